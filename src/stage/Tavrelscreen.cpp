/*
 * Implements the stage control inside a host window. It hooks the parent's paint and resize
 * callbacks, tracks its bounds, and composes each frame in BackBitmap from the colour, the back
 * fill picture and ScreenBitmap before presenting it. Geometry flows from the parent's client area
 * through StageRectIn and SetBounds to SizeMessage and UpdatePictureRect, which place ScreenBitmap
 * as PictureRect. The flags destroying_ and painting_ silence invalidation during teardown and
 * during Paint, and the canvas locks stop ClearScreen from dropping a bitmap in use.
 */
#include "stage/Tavrelscreen.h"

#include <algorithm>
#include <iostream>

#include "platform/graphics/Drawing.h"
#include "platform/runtime/Application.h"
#include "platform/system/MulDiv.h"

namespace tavrel {
namespace {

// Sets a flag for the lifetime of the scope, also when the scope is left by an exception.
struct FlagScope {
  // Holds a reference, so the flag must outlive the scope; nesting two scopes on one flag clears
  // it when the inner one ends.
  bool& flag;
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
};

// Without an Application, every thread counts as the main thread.
bool OnMainThread() { return !Application::HasCurrent() || Application::Current().IsMainThread(); }

}  // namespace

TTavrelscreen::TTavrelscreen(Window* parent) {
  // The cached copy belongs to the previous picture, so it is dropped before listeners hear of the
  // change.
  picture_.OnChange = [this] {
    pictureCopy_ = Bitmap();  // a copy of the picture before
    PictureChanged();
  };
  bgPicture_.OnChange = [this] { BgPictureChanged(); };
  SetParent(parent);
}

TTavrelscreen::~TTavrelscreen() {
  // Set first, so that Invalidate, Update and PictureChanged do nothing for the rest of teardown.
  destroying_ = true;
  EndPacingThread();
  if (parent_) {
    parent_->OnPaint = nullptr;
    parent_->OnResize = nullptr;
  }
}

// ---- Place in the host window -------------------------------------------------------------------

void TTavrelscreen::SetParent(Window* parent) {
  // The old parent's callbacks capture this, so they are cleared before switching; a null parent
  // leaves the stage unhooked.
  if (parent_ == parent) return;
  if (parent_) {
    parent_->OnPaint = nullptr;
    parent_->OnResize = nullptr;
  }
  parent_ = parent;
  if (!parent_) return;
  parent_->OnPaint = [this] { PaintMessage(); };
  parent_->OnResize = [this] { FollowParent(); };
  FollowParent();
  Invalidate();
}

// Negative sizes count as zero, and each side is capped at MaxStageSide. If the area still exceeds
// MaxStagePixels, the height is cut to MaxStagePixels / w, which rounds down, so w * h stays
// within the limit. The w > 0 test keeps that division defined. The kept rectangle is centred,
// with halves rounding down.
Rect StageRectIn(std::int32_t width, std::int32_t height) {
  width = std::max(width, 0), height = std::max(height, 0);
  const std::int32_t w = std::min(width, MaxStageSide);
  std::int32_t h = std::min(height, MaxStageSide);
  if (w > 0 && std::int64_t(w) * h > MaxStagePixels) h = static_cast<std::int32_t>(MaxStagePixels / w);
  const std::int32_t left = (width - w) / 2, top = (height - h) / 2;
  return {left, top, left + w, top + h};
}

void TTavrelscreen::FollowParent() {
  if (parent_ && align_ == TAlign::alClient) {
    const Rect c = parent_->ClientRect();
    const Rect r = StageRectIn(c.width(), c.height());
    // saidCapped_ limits the report to once per stage, however often the window is resized.
    if ((r.width() != c.width() || r.height() != c.height()) && !saidCapped_) {
      saidCapped_ = true;
      std::cerr << "tavrel: the window is " << c.width() << "x" << c.height() << " pixels, more than any screen; the "
                << "show uses " << r.width() << "x" << r.height() << " of it, centred\n";
    }
    SetBounds(r.Left, r.Top, r.width(), r.height());
  }
}

void TTavrelscreen::SetAlign(TAlign align) {
  if (align_ == align) return;
  align_ = align;
  FollowParent();
}

void TTavrelscreen::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // A move alone only invalidates; just a size change reaches SizeMessage.
  const bool resized = width != width_ || height != height_;
  // The window shows something else where the stage was, and the stage where it is now.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  if (resized) SizeMessage();
}

void TTavrelscreen::SizeMessage() {
  if (!picture_.HasGraphic()) return;
  UpdatePictureRect();
  if (!ScreenBitmap.isEmpty() && !painting_) Invalidate();
}

void TTavrelscreen::SetColor(Colour c) {
  if (color_ == c) return;
  color_ = c;
  Invalidate();
}

void TTavrelscreen::Invalidate() {
  if (parent_ && !destroying_) parent_->Invalidate(BoundsRect());
}

void TTavrelscreen::Update() {
  if (parent_ && !destroying_) parent_->Update();
}

// ---- Property setters -----------------------------------------------------------------------------

void TTavrelscreen::SetBgMode(TBackgroundMode m) {
  if (bgMode_ == m) return;
  bgMode_ = m;
  if (bgPicture_.HasGraphic() && !painting_) Invalidate();
}

void TTavrelscreen::SetAutoSize(bool on) {
  if (autoSize_ == on) return;
  autoSize_ = on;
  if (on) SizeToPicture();
}

void TTavrelscreen::SetCenter(bool on) {
  if (center_ == on) return;
  center_ = on;
  if (!picture_.HasGraphic()) return;
  UpdatePictureRect();
  if (!ScreenBitmap.isEmpty() && !painting_) Invalidate();
}

void TTavrelscreen::SetStretch(bool on) {
  if (stretch_ == on) return;
  stretch_ = on;
  if (!ScreenBitmap.isEmpty() && !painting_) Invalidate();
}

void TTavrelscreen::SetStretchFine(bool on) {
  if (stretchFine_ == on) return;
  stretchFine_ = on;
  if (!ScreenBitmap.isEmpty() && !painting_) Invalidate();
}

// Out-of-range steps are clamped, so 0 becomes 1 and 250 becomes 100.
void TTavrelscreen::SetStep(std::uint16_t s) { step_ = std::clamp<std::uint16_t>(s, 1, 100); }

// ---- Picture notifications --------------------------------------------------------------------------

void TTavrelscreen::OfferPictureCopy(Bitmap copy) { pictureCopy_ = picture_.HasGraphic() ? std::move(copy) : Bitmap(); }

// An auto-sized stage resizes to the new picture before OnChange listeners run.
void TTavrelscreen::PictureChanged() {
  if (destroying_) return;
  if (picture_.HasGraphic() && autoSize_) SizeToPicture();
  if (OnChange) OnChange(*this);
}

void TTavrelscreen::BgPictureChanged() {
  if (bgMode_ != TBackgroundMode::bmNone && !painting_) Invalidate();
}

// Applies only when the stage is not aligned to its parent, whose client area otherwise sets the
// bounds.
void TTavrelscreen::SizeToPicture() {
  if (picture_.HasGraphic() && align_ == TAlign::alNone) SetClientSize(picture_.Width(), picture_.Height());
}

// ---- Geometry ---------------------------------------------------------------------------------------

void TTavrelscreen::UpdatePictureRect() {
  // PictureRect follows ScreenBitmap's size, not the picture's. Centring offsets it by half the
  // difference, so a 600x400 bitmap on an 800x600 stage starts at (100, 100). A larger bitmap gets
  // a negative offset.
  if (ScreenBitmap.isEmpty()) return;
  PictureRect = ScreenBitmap.rect();
  if (center_) {
    PictureRect = PictureRect.translated((width_ - ScreenBitmap.width()) / 2, (height_ - ScreenBitmap.height()) / 2);
  }
}

Rect TTavrelscreen::AspectFitRect(const Rect& S, const Rect& T) {
  const std::int32_t sW = S.width(), sH = S.height(), tW = T.width(), tH = T.height();
  // A source without area has no aspect ratio: nothing of it can be shown.
  if (sW <= 0 || sH <= 0) return {T.Left, T.Top, T.Left, T.Top};
  std::int32_t w, h;
  // tH / sH > tW / sW, compared exactly: tH * sW > tW * sH (both divisors positive).
  if (std::int64_t(tH) * sW > std::int64_t(tW) * sH) {
    w = MulDiv(sW, tW, sW);
    h = MulDiv(sH, tW, sW);
  } else {
    w = MulDiv(sW, tH, sH);
    h = MulDiv(sH, tH, sH);
  }
  // For S 400x300 in T 800x800, 800*400 > 800*300, so the scale is 800/400, giving 800x600 placed
  // at T.Left, T.Top + 100.
  return Rect{0, 0, w, h}.translated(T.Left + (tW - w) / 2, T.Top + (tH - h) / 2);
}

void TTavrelscreen::InvalidateFrameRect(Rect R) {
  if (stretch_) {
    const Rect C = ClientRect();
    const Rect D = stretchFine_ ? AspectFitRect(PictureRect, C) : C;
    const std::int32_t pW = PictureRect.width(), pH = PictureRect.height();
    // Scales each edge from picture pixels into D, so Left 50 of a 400-wide picture in an 800-wide
    // D becomes D.Left + 100.
    R = {D.Left + MulDiv(R.Left, D.width(), pW), D.Top + MulDiv(R.Top, D.height(), pH),
         MulDiv(R.Right, D.width(), pW) + D.Left, MulDiv(R.Bottom, D.height(), pH) + D.Top};
  } else {
    if (center_) R = R.translated(PictureRect.Left, PictureRect.Top);
    R = R.intersected(PictureRect);
  }
  if (destroying_ || !parent_) return;
  parent_->Invalidate(R.translated(left_, top_));
}

// ---- Painting ---------------------------------------------------------------------------------------

void TTavrelscreen::PaintMessage() {
  // Paint requests that arrive during a paint or from another thread are dropped.
  if (painting_ || !OnMainThread()) return;
  FlagScope painting(painting_);
  Paint();
}

void TTavrelscreen::Paint() {
  const Rect C = ClientRect();
  if (BackBitmap.width() != C.width() || BackBitmap.height() != C.height()) BackBitmap.resize(C.width(), C.height());
  {
    FlagScope locked(backCanvasLocked_);
    // The colour goes only where the picture does not: a 4K frame is not filled to be drawn over.
    FillOutside(BackBitmap, C, ScreenBitmapArea(), color_);
    if (bgPicture_.HasGraphic()) {
      const Bitmap& g = bgPicture_.Graphic();
      switch (bgMode_) {
        case TBackgroundMode::bmTiled:
          DrawTiled(BackBitmap, C, g);
          break;
        case TBackgroundMode::bmStretched:
          StretchDraw(BackBitmap, C, g);
          break;
        case TBackgroundMode::bmCentered:
          DrawAt(BackBitmap, g, {(C.width() - g.width()) / 2, (C.height() - g.height()) / 2});
          break;
        case TBackgroundMode::bmNone:
          break;
      }
    }
    // ScreenBitmap is drawn last, over the back fill, either at PictureRect or scaled into
    // ScreenBitmapArea.
    if (!ScreenBitmap.isEmpty()) {
      if (!stretch_) {
        DrawAt(BackBitmap, ScreenBitmap, {PictureRect.Left, PictureRect.Top});
      } else {
        StretchDraw(BackBitmap, ScreenBitmapArea(), ScreenBitmap);
      }
    }
  }
  // Presenting happens after the canvas lock is released; TransparentColor is passed only when
  // TransparentPaint is set.
  if (parent_) {
    parent_->Present(BackBitmap, {left_, top_},
                     TransparentPaint ? std::optional<Colour>(TransparentColor) : std::nullopt);
  }
}

// The area Paint leaves uncoloured: the unscaled bitmap at PictureRect's corner, the aspect-fitted
// rectangle under stretchFine_, or the whole client area.
Rect TTavrelscreen::ScreenBitmapArea() const {
  if (ScreenBitmap.isEmpty()) return {};
  if (!stretch_) {
    return Rect{0, 0, ScreenBitmap.width(), ScreenBitmap.height()}.translated(PictureRect.Left, PictureRect.Top);
  }
  return stretchFine_ ? AspectFitRect(PictureRect, ClientRect()) : ClientRect();
}

void TTavrelscreen::ClearScreen() {
  // Does nothing while busy_ is set or while the screen canvas is locked.
  if (busy_) return;
  if (ScreenBitmap.isEmpty() || screenCanvasLocked_) return;
  ScreenBitmap = Bitmap();
  Invalidate();
}

void TTavrelscreen::MouseEnterMessage() {
  if (OnMouseEnter) OnMouseEnter(*this);
}

void TTavrelscreen::MouseLeaveMessage() {
  if (OnMouseLeave) OnMouseLeave(*this);
}

}  // namespace tavrel
