// The frame composer: one frame of a transition, rebuilt from scratch from StartBitmap and
// PictureBitmap for the current Progress and Style.
//
// The steps, in this order: reset ScreenBitmap to StartBitmap; OnBeforeNewFrame; the frame
// quantities (read after the handler, which may change the bitmaps); stop for styles above 127;
// the style's case (pieces drawn and marked, or D/S, or the reveal region R, or the whole frame);
// the finish by Progress (100: the whole picture, and D becomes all of it; 0: nothing; else the
// style group's copy); mark D; OnAfterNewFrame; paint now unless the stage is painting.
#include <array>
#include <optional>

#include "platform/graphics/Drawing.h"
#include "platform/graphics/Region.h"
#include "stage/FrameQuantities.h"
#include "stage/RectangleStyles.h"
#include "stage/Tavrelscreen.h"
#include "stage/styles/StyleCases.h"

namespace tavrel {
namespace {

enum class Family : std::uint8_t { Immediate, Rectangle, Shaped, BarStrip, PixelEffect, Dissolve };

// Every number 0..127 belongs to exactly one family.
constexpr std::array<Family, 128> MakeFamilies() {
  std::array<Family, 128> f{};
  auto range = [&f](int first, int last, Family family) {
    for (int s = first; s <= last; ++s) f[std::size_t(s)] = family;
  };
  range(0, 0, Family::Immediate);
  range(1, 57, Family::Rectangle);
  range(58, 59, Family::Shaped);
  range(60, 68, Family::BarStrip);
  range(69, 70, Family::Shaped);
  range(71, 79, Family::BarStrip);
  range(80, 85, Family::Shaped);
  range(86, 109, Family::BarStrip);
  range(110, 117, Family::Shaped);
  range(118, 122, Family::PixelEffect);
  range(123, 127, Family::Dissolve);
  return f;
}
constexpr std::array<Family, 128> Families = MakeFamilies();

// Stretch-copies S of `source` onto D of `target`, mirrored in the given direction: S is cut to
// the source's bounds, and D is widened by one pixel on each mirrored side and reversed there, so
// the first column (row) of S lands at the far end of D.
void MirrorStretchCopy(Bitmap& target, Rect D, const Bitmap& source, Rect S, bool leftRight, bool topBottom) {
  S = S.intersected(source.rect());
  if (leftRight) D = {D.Right + 1, D.Top, D.Left - 1, D.Bottom};
  if (topBottom) D = {D.Left, D.Bottom + 1, D.Right, D.Top - 1};
  StretchCopy(target, D, source, S);
}

const Bitmap& OrEmpty(const std::unique_ptr<Bitmap>& b) {
  static const Bitmap empty;
  return b ? *b : empty;
}

}  // namespace

void TTavrelscreen::ComposeFrame() {
  Bitmap noPicture;
  Bitmap& screen = ScreenBitmap;
  Bitmap& picture = PictureBitmap ? *PictureBitmap : noPicture;
  struct Lock {
    bool& flag;
    ~Lock() { flag = false; }
  };
  screenCanvasLocked_ = true;
  Lock lock{screenCanvasLocked_};

  // The frame starts as the clean start image, which the handler may paint over.
  CopyWhole(screen, OrEmpty(StartBitmap));
  if (OnBeforeNewFrame) OnBeforeNewFrame(*this, picture, screen);

  // The frame quantities, read only now: the handler may have changed the bitmaps.
  const FrameQuantities q = FrameQuantities::For(picture.width(), picture.height(), progress_, step_);
  Rect D{0, 0, q.W, q.H};
  Rect S = D;
  std::optional<Region> R;

  // A style above 127 composes nothing more: the frame stays the start image, nothing is marked.
  if (style_ > 127) return;

  // The style's own case: pieces drawn and marked, or D and S, or the reveal region R, or the
  // whole frame.
  const Family family = Families[style_];
  switch (family) {
    case Family::Immediate:
      if (OnCustomDraw) {
        OnCustomDraw(*this, picture, screen);
      } else {
        CopyWhole(screen, picture);
        R = Region::rect(D);
        progress_ = 100;
      }
      break;
    case Family::Rectangle: {
      const TermValues terms = TermValues::For(q);
      const auto pieces = RectangleStyleFor(style_).Pieces();
      for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const Rect pd = terms.Eval(piece.D), ps = terms.Eval(piece.S);
        if (piece.mirror == Mirror::None) {
          StretchCopy(screen, pd, picture, ps);
          InvalidateFrameRect(pd);
        } else {
          MirrorStretchCopy(screen, pd, picture, ps, piece.mirror == Mirror::LeftRight,
                            piece.mirror == Mirror::TopBottom);
          // The band is drawn one pixel wider on each mirrored side; mark all of it.
          const bool lr = piece.mirror == Mirror::LeftRight;
          InvalidateFrameRect(
              {pd.Left - (lr ? 1 : 0), pd.Top - (lr ? 0 : 1), pd.Right + (lr ? 1 : 0), pd.Bottom + (lr ? 0 : 1)});
        }
      }
      D = terms.Eval(pieces.back().D);
      S = terms.Eval(pieces.back().S);
      break;
    }
    case Family::Shaped:
      R = ShapedRevealRegion(style_, q);
      break;
    case Family::BarStrip:
      R = BarStripRegion(style_, q);
      break;
    case Family::Dissolve:
      R = DissolveRegion(style_, q);
      break;
    case Family::PixelEffect:
      DrawPixelEffect(style_, screen, picture, q);
      break;
  }

  // The finish by Progress, read again because style 0 may have set it: the whole picture at
  // 100, nothing at 0, else the copy of the style's family. At 100 the whole picture is also what
  // is marked: pieces that meet in the middle of an odd size leave a seam D does not cover.
  if (progress_ == 100) {
    CopyWhole(screen, picture);
    D = picture.rect();
  } else if (progress_ != 0) {
    if (family == Family::Rectangle) {
      StretchCopy(screen, D, picture, S);
    } else if (family != Family::PixelEffect && R) {
      CopyThroughRegion(screen, picture, *R);
    }
  }

  // The region is freed and the canvas unlocked, D is marked, OnAfterNewFrame runs, and the frame
  // is painted at once unless the stage is painting already.
  R.reset();
  lock.flag = false;
  InvalidateFrameRect(D);
  if (OnAfterNewFrame) OnAfterNewFrame(*this, picture, screen);
  if (!painting_) Update();
}

}  // namespace tavrel
