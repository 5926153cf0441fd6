// The stage: the drawing surface of the slideshow.
//
// A windowless control that fills (part of) a host window (platform/Window.h) and paints itself
// through an off-screen buffer. It holds the picture shown or about to be shown (`Picture`), an
// optional background picture (`BgPicture`), the four bitmaps a transition works on and the
// transition state.
//
// Contract for the code that hosts it (the slideshow driver, the show and preview windows):
//   - Make it with its host window (or attach it later with SetParent); with SetAlign(alClient)
//     it takes the window's client size and follows it, up to MaxStageSide pixels a side and
//     MaxStagePixels in all (a larger host window gets a stage that size, its height lowered
//     first, centred in it, and one line on standard error). Main thread only, for everything.
//   - Put the next picture into `Picture()` (or let LoadPictureFile do it), then Start(): the
//     stage cuts StartBitmap out of what it shows, and the pacing moves `Progress` from 0 to 100
//     by `Step` every `Delay` ms (a TAnimateThread with `Threaded`, else a loop inside Start that
//     keeps the application's messages served). Each change of Progress composes one frame
//     (ComposeFrame), marks the changed rectangle of the window and paints it at once.
//   - OnComplete fires once per transition that ends by itself; Stop() ends one at once without
//     it. With `Manual` the application sets Progress itself.
//   - The host window's paint requests come back through Window::OnPaint, which the stage sets
//     (and OnResize, to follow the window's size). The window must outlive the stage, or be
//     taken away first with SetParent(nullptr). The stage's place in the window is its own
//     (SetBounds); frame rectangles are shifted by it before they reach the window.
//   - The driver sets the transparency fields directly. What a picture is prepared with (fitting,
//     back fill, caption) is the driver's, not the stage's: the stage is given the prepared
//     picture and draws it.
// The composer's style families live in stage/styles (StyleCases.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PictureHolder.h"
#include "platform/runtime/Thread.h"

namespace tavrel {

class TTavrelscreen;
class TAnimateThread;

enum class TBackgroundMode : std::uint8_t { bmNone, bmTiled, bmStretched, bmCentered };
// How a control follows its parent: not at all, or filling its client area.
enum class TAlign : std::uint8_t { alNone, alClient };

// The largest stage: more than any screen has (an 8K screen is 7680 x 4320), at most 16384 pixels
// a side and 64 Mi pixels in all (16384 x 4096, eight 4K screens side by side). Each of the
// stage's bitmaps takes its 24-bit pixels, so a host window of 16384 x 16384 would otherwise ask
// for 805 MB per bitmap, and the stage holds several.
inline constexpr std::int32_t MaxStageSide = 16384;
inline constexpr std::int64_t MaxStagePixels = 16384LL * 4096;
// Where a stage aligned to a client area of `width` x `height` goes: all of it, or the largest
// stage centred in it.
Rect StageRectIn(std::int32_t width, std::int32_t height);

using TNotifyEvent = std::function<void(TTavrelscreen& Sender)>;
using TCustomDrawEvent = std::function<void(TTavrelscreen& Sender, Bitmap& Picture, Bitmap& Screen)>;
using TShowStyle = std::uint8_t;

class TTavrelscreen {
 public:
  explicit TTavrelscreen(Window* parent = nullptr);
  virtual ~TTavrelscreen();
  TTavrelscreen(const TTavrelscreen&) = delete;
  TTavrelscreen& operator=(const TTavrelscreen&) = delete;

  // ---- Place in the host window -------------------------------------------------------------
  Window* Parent() const { return parent_; }
  void SetParent(Window* parent);
  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // Moves and sizes the stage; a new size runs the size handling (picture rectangle, repaint).
  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  void SetClientSize(std::int32_t width, std::int32_t height) { SetBounds(left_, top_, width, height); }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  Rect ClientRect() const { return {0, 0, width_, height_}; }
  Rect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  // Fill colour of the stage (0x00BBGGRR); a new value repaints.
  Colour Color() const { return color_; }
  void SetColor(Colour c);

  // ---- Published properties ------------------------------------------------------------------
  PictureHolder& Picture() { return picture_; }
  const PictureHolder& Picture() const { return picture_; }
  // Copies `p` into the stage's own holder (null empties it); the holder then reports the change.
  void SetPicture(const PictureHolder* p) { picture_.Assign(p); }
  PictureHolder& BgPicture() { return bgPicture_; }
  void SetBgPicture(const PictureHolder* p) { bgPicture_.Assign(p); }
  TBackgroundMode BgMode() const { return bgMode_; }
  void SetBgMode(TBackgroundMode m);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Center() const { return center_; }
  void SetCenter(bool on);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);
  bool StretchFine() const { return stretchFine_; }
  void SetStretchFine(bool on);
  bool Threaded() const { return threaded_; }
  void SetThreaded(bool on) { threaded_ = on; }
  ThreadPriority GetThreadPriority() const { return threadPriority_; }
  void SetThreadPriority(ThreadPriority p) { threadPriority_ = p; }
  bool Manual() const { return manual_; }
  void SetManual(bool on);
  // Any byte is stored; numbers above 127 compose nothing but the reset to StartBitmap.
  TShowStyle Style() const { return style_; }
  void SetStyle(TShowStyle s) { style_ = s; }
  // 0 is stored as 1, values above 100 as 100.
  std::uint16_t Step() const { return step_; }
  void SetStep(std::uint16_t s);
  std::uint16_t Delay() const { return delay_; }
  void SetDelay(std::uint16_t ms) { delay_ = ms; }
  bool Reverse() const { return reverse_; }
  void SetReverse(bool on) { reverse_ = on; }

  // ---- Public state ---------------------------------------------------------------------------
  std::uint8_t Progress() const { return progress_; }
  // Values above 100 count as 100 (negative ones as 0). Acts only while Busy and on a change:
  // going down marks the whole picture for repaint first; then the frame is composed and
  // OnProgress fires.
  void SetProgress(std::int32_t value);
  bool Busy() const { return busy_; }
  bool Painting() const { return painting_; }
  bool Aborting() const { return aborting_; }
  TAnimateThread* AnimateThread() const { return animateThread_.get(); }
  // Stores Progress without composing (for tools that compose single frames).
  void StoreProgress(std::uint8_t value) { progress_ = value > 100 ? 100 : value; }

  // ---- Events (called only when set, Sender first) --------------------------------------------
  TNotifyEvent OnChange, OnProgress, OnComplete, OnMouseEnter, OnMouseLeave;
  TCustomDrawEvent OnCustomDraw, OnBeforeNewFrame, OnAfterNewFrame;

  // ---- The bitmaps ----------------------------------------------------------------------------
  Bitmap ScreenBitmap;                                 // the frame; what Paint shows as the picture
  Bitmap BackBitmap;                                   // off-screen image of the whole stage, client size
  std::unique_ptr<Bitmap> StartBitmap, PictureBitmap;  // only while Busy
  Rect PictureRect{};                                  // where ScreenBitmap lies in the client area

  // ---- Painting with a transparent colour -----------------------------------------------------
  // With TransparentPaint, pixels of TransparentColor are not drawn: the window keeps what it
  // showed there.
  bool TransparentPaint = false;
  Colour TransparentColor = 0;

  // ---- Operations -----------------------------------------------------------------------------
  void SizeToPicture();
  void UpdatePictureRect();
  // R in ScreenBitmap coordinates: marks the matching part of the window for repaint.
  void InvalidateFrameRect(Rect R);
  void ClearScreen();
  // Builds one frame of the transition into ScreenBitmap from StartBitmap and PictureBitmap.
  void ComposeFrame();
  // Begins a transition to the current Picture; Stop ends it at once without OnComplete.
  void Start();
  void Stop();
  // A copy of Picture's graphic made ahead of Start (the show makes it on its preparing thread
  // while the previous picture is on screen): the next Start takes it as PictureBitmap instead of
  // copying a 4K picture at the moment the transition should begin. The caller vouches that it
  // equals the graphic; any change of Picture forgets it.
  void OfferPictureCopy(Bitmap copy);
  // The pixels of the last transition's PictureBitmap, kept when it ended, so that the next
  // picture's copy can be written into them instead of into new memory; empty when there are none.
  Bitmap TakeSpareBitmap() { return std::move(spareBitmap_); }
  // Asks the window to repaint the stage's rectangle / to paint the invalid area now.
  void Invalidate();
  void Update();

  // The largest rectangle with the aspect ratio of S, centred in T (enlarges as well).
  static Rect AspectFitRect(const Rect& S, const Rect& T);

  // ---- Messages from the host -----------------------------------------------------------------
  // The erase-background request: handled (true) without erasing anything.
  bool EraseBackgroundMessage() const { return true; }
  // The paint request; ignored while painting and off the main thread.
  void PaintMessage();
  void MouseEnterMessage();
  void MouseLeaveMessage();

 protected:
  virtual void Paint();
  virtual void PictureChanged();
  void BgPictureChanged();
  bool Destroying() const { return destroying_; }

 private:
  friend class TAnimateThread;
  void SizeMessage();
  void FollowParent();
  void PrepareTransition();
  void StepOnce();
  void Animate();
  void TransitionDone();
  void EndPacingThread();
  void DetachPacingThread();
  void ReleaseTransitionBitmaps();
  // Where Paint draws ScreenBitmap in the client area (all of it is covered there); empty when
  // there is no picture to draw.
  Rect ScreenBitmapArea() const;
  bool AtEndValue() const { return progress_ == (reverse_ ? 0 : 100); }
  std::uint8_t StartValue() const { return reverse_ ? 100 : 0; }

  Window* parent_ = nullptr;
  std::int32_t left_ = 0, top_ = 0, width_ = 100, height_ = 100;
  TAlign align_ = TAlign::alNone;
  bool saidCapped_ = false;
  Colour color_ = 0;  // black until the driver sets the background colour

  PictureHolder picture_;
  PictureHolder bgPicture_;
  TBackgroundMode bgMode_ = TBackgroundMode::bmTiled;
  bool autoSize_ = true;
  bool center_ = false;
  bool stretch_ = false;
  bool stretchFine_ = false;
  bool threaded_ = true;
  ThreadPriority threadPriority_ = ThreadPriority::Normal;
  // Read by the pacing thread between its hand-overs; written on the main thread.
  std::atomic<bool> manual_{false};
  TShowStyle style_ = 101;
  std::uint16_t step_ = 4;
  std::atomic<std::uint16_t> delay_{30};
  std::atomic<std::uint8_t> progress_{0};
  std::atomic<bool> reverse_{false};
  bool busy_ = false;
  bool painting_ = false;
  std::atomic<bool> aborting_{false};
  bool steppingForThread_ = false;  // inside a step handed over by the pacing thread
  bool destroying_ = false;
  // Canvas locks of the main thread: held while a bitmap is drawn into, so ClearScreen can
  // refuse to replace a bitmap in use (it only tries, never waits).
  bool screenCanvasLocked_ = false;
  bool backCanvasLocked_ = false;
  std::shared_ptr<TAnimateThread> animateThread_;
  Bitmap pictureCopy_;  // OfferPictureCopy's, until Start takes it or Picture changes
  Bitmap spareBitmap_;  // the last PictureBitmap's pixels, for TakeSpareBitmap
};

}  // namespace tavrel
