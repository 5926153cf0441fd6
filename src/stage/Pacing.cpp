// Transition pacing: Start, the Progress setter, the steps, the local loop and the thread,
// TransitionDone, Stop and the Manual setter.
//
// States: Idle (not Busy) -> Start -> Prepared (Busy, Progress at its start value) -> Animate ->
// Running -> end value reached -> TransitionDone + OnComplete -> Idle. Manual on while Running
// (or Start with Manual) -> Manual (Busy, no pacing) -> Manual off -> Running. Stop from any
// Busy state -> Idle without OnComplete.
#include <memory>

#include "platform/graphics/Drawing.h"
#include "platform/runtime/Application.h"
#include "stage/AnimateThread.h"
#include "stage/Tavrelscreen.h"

namespace tavrel {

// ---- The thread -------------------------------------------------------------------------------------

TAnimateThread::TAnimateThread(Application& app, TTavrelscreen& stage) : Thread(app), stage_(&stage) {}

TAnimateThread::~TAnimateThread() {
  Terminate();
  // Released from inside its own Execute (a detached thread), it ends by itself.
  if (Started() && App().IsMainThread()) WaitFor();
}

void TAnimateThread::Detach() {
  Terminate();
  stage_ = nullptr;
}

void TAnimateThread::Execute() {
  for (;;) {
    TTavrelscreen* stage = stage_.load();
    if (!stage || Terminated() || stage->manual_ || stage->aborting_) break;
    const std::uint32_t t0 = App().TickCount();
    Synchronize([this] {
      TTavrelscreen* s = stage_.load();
      if (!s) return;
      s->steppingForThread_ = true;
      struct Reset {
        TAnimateThread& t;
        ~Reset() {
          if (TTavrelscreen* s = t.stage_.load()) s->steppingForThread_ = false;
        }
      } reset{*this};
      s->StepOnce();
    });
    // A stage that detached the thread during the step may be gone: touch nothing after that.
    if (Terminated() || !(stage = stage_.load())) break;
    const std::uint32_t elapsed = App().TickCount() - t0;
    if (stage->AtEndValue()) {
      Terminate();
    } else if (elapsed < stage->delay_) {
      Sleep(stage->delay_ - elapsed);
    }
  }
}

// ---- Start and preparation ----------------------------------------------------------------------------

void TTavrelscreen::Start() {
  if (busy_ || !picture_.HasGraphic()) return;
  busy_ = true;
  try {
    PrepareTransition();
    if (!manual_) Animate();
  } catch (...) {
    ReleaseTransitionBitmaps();
    busy_ = false;
    throw;
  }
}

void TTavrelscreen::PrepareTransition() {
  // Area added by the resize takes the stage's colour.
  ScreenBitmap.resize(picture_.Width(), picture_.Height(), color_);
  UpdatePictureRect();

  // StartBitmap: what the screen shows where the picture will appear. Parts of that rectangle
  // the last paint did not cover (outside the client area, or no paint yet) take the colour;
  // only those are filled, the rest is copied over at once.
  const Rect C = ClientRect();
  std::unique_ptr<Bitmap> start;
  if (!stretch_) {
    start = std::make_unique<Bitmap>(Bitmap::forOverwrite(ScreenBitmap.width(), ScreenBitmap.height()));
    const Point at{-PictureRect.Left, -PictureRect.Top};
    FillOutside(*start, start->rect(), BackBitmap.rect().translated(at.x, at.y), color_);
    DrawAt(*start, BackBitmap, at);
  } else {
    start = std::make_unique<Bitmap>(ScreenBitmap.width(), ScreenBitmap.height(), color_);
    StretchCopy(*start, start->rect(), BackBitmap, stretchFine_ ? AspectFitRect(PictureRect, C) : C);
  }
  StartBitmap = std::move(start);
  // The picture's copy made ahead, when there is one of this picture; else one is made now.
  if (!pictureCopy_.isEmpty() && pictureCopy_.width() == picture_.Width() &&
      pictureCopy_.height() == picture_.Height()) {
    PictureBitmap = std::make_unique<Bitmap>(std::move(pictureCopy_));
  } else {
    PictureBitmap = std::make_unique<Bitmap>(picture_.Graphic().clone());
  }
  pictureCopy_ = Bitmap();

  SetProgress(StartValue());
}

void TTavrelscreen::ReleaseTransitionBitmaps() {
  if (PictureBitmap) spareBitmap_ = std::move(*PictureBitmap);
  PictureBitmap.reset();
  StartBitmap.reset();
}

// ---- Progress and steps -------------------------------------------------------------------------------

void TTavrelscreen::SetProgress(std::int32_t value) {
  const std::uint8_t v = std::uint8_t(value < 0 ? 0 : value > 100 ? 100 : value);
  if (!busy_ || v == progress_) return;
  // Going back uncovers what later frames drew: the whole picture must be shown again.
  if (v < progress_ && !painting_) InvalidateFrameRect(ScreenBitmap.rect());
  progress_ = v;
  ComposeFrame();
  if (OnProgress && !destroying_) OnProgress(*this);
}

void TTavrelscreen::StepOnce() {
  if (destroying_) return;
  const std::uint8_t p = progress_, step = std::uint8_t(step_);
  if (reverse_) {
    SetProgress(p < step ? 0 : p - step);
  } else {
    SetProgress(p + step);
  }
}

void TTavrelscreen::Animate() {
  Application& app = Application::Current();
  if (threaded_) {
    // One pacing thread per stage: one still winding down (Manual turned off again before it
    // noticed Manual on) is detached and released later, so its end cannot end the new one.
    if (animateThread_) DetachPacingThread();
    auto thread = std::make_shared<TAnimateThread>(app, *this);
    TAnimateThread* raw = thread.get();
    thread->OnTerminate = [raw](Thread&) {
      if (TTavrelscreen* stage = raw->Stage()) stage->TransitionDone();
    };
    thread->SetPriority(threadPriority_);
    animateThread_ = thread;
    thread->Start();
    return;
  }
  // The local loop: one step, then serve the messages until the step's time is over. It waits
  // for the next message or the due time instead of spinning.
  bool done = false;
  do {
    const std::uint32_t t0 = app.TickCount();
    StepOnce();
    done = AtEndValue();
    while (!done) {
      app.ProcessMessages();
      if (!busy_ || manual_ || aborting_) break;
      const std::uint32_t elapsed = app.TickCount() - t0;
      if (elapsed > delay_) break;
      app.WaitForWork(delay_ - elapsed + 1);
    }
  } while (!done && busy_ && !manual_ && !aborting_);
  // A handler of the last step may have stopped the transition already: it ends only once.
  if (done && busy_) TransitionDone();
}

// ---- The end --------------------------------------------------------------------------------------------

void TTavrelscreen::TransitionDone() {
  // The thread object may be the one running this as its end handler; it is released on return.
  std::shared_ptr<TAnimateThread> ended = std::move(animateThread_);
  animateThread_.reset();
  if (!aborting_ && manual_) return;  // the application took over; the transition stays Busy
  busy_ = false;
  ReleaseTransitionBitmaps();
  if (OnComplete && !destroying_ && !aborting_) OnComplete(*this);
}

void TTavrelscreen::Stop() {
  if (!busy_ || aborting_) return;
  aborting_ = true;
  struct Clear {
    std::atomic<bool>& flag;
    ~Clear() { flag = false; }
  } clear{aborting_};
  if (animateThread_ && !steppingForThread_) {
    // Wait for the thread; WaitFor keeps serving its hand-overs (a pending step, the end
    // handler), and the end handler TransitionDone ends the transition without OnComplete.
    std::shared_ptr<TAnimateThread> thread = animateThread_;
    thread->Terminate();
    thread->WaitFor();
    if (busy_) TransitionDone();  // the end handler did not run (it cannot be served here)
  } else {
    // Local loop, Manual, or a step the thread is waiting for: the thread cannot be waited
    // for from inside its own hand-over, so it is detached and ends after this step.
    if (animateThread_) DetachPacingThread();
    TransitionDone();
  }
}

void TTavrelscreen::DetachPacingThread() {
  std::shared_ptr<TAnimateThread> thread = std::move(animateThread_);
  animateThread_.reset();
  thread->Detach();
  // Released on a later pass of the loop, when its thread has ended.
  Application::Current().Post([thread] {});
}

void TTavrelscreen::EndPacingThread() {
  if (!animateThread_) return;
  if (steppingForThread_) {
    DetachPacingThread();
    return;
  }
  std::shared_ptr<TAnimateThread> thread = animateThread_;
  thread->Terminate();
  thread->WaitFor();
  animateThread_.reset();
}

void TTavrelscreen::SetManual(bool on) {
  if (manual_ == on) return;
  manual_ = on;
  if (!busy_) {
    progress_ = StartValue();
  } else if (!on) {
    Animate();
  }
}

}  // namespace tavrel
