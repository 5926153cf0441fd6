// The pacing thread of a stage: one step every Delay milliseconds.
//
// Each step is handed to the main thread (Synchronize runs the stage's StepOnce there and waits),
// so composing, painting and events never leave the main thread. The thread itself only reads
// the stage's Manual, Aborting, Progress, Reverse and Delay between hand-overs, measures time and
// sleeps the rest of Delay. It ends when Progress reaches its end value, when it is asked to end,
// or when Manual or Aborting turns on; its end handler (the stage's TransitionDone) then runs on
// the main thread.
//
// A stage that cannot wait for its thread (it is stopped or destroyed from inside a step the
// thread handed over) detaches it: the thread ends after that step without touching the stage
// again, and its end handler does nothing.
#pragma once

#include <atomic>

#include "platform/runtime/Thread.h"

namespace tavrel {

class TTavrelscreen;

class TAnimateThread : public Thread {
 public:
  TAnimateThread(Application& app, TTavrelscreen& stage);
  // Ends the thread while this object is still whole: Execute and the end handler read it.
  ~TAnimateThread() override;

  TTavrelscreen* Stage() const { return stage_.load(); }
  // Main thread: asks the thread to end and forgets the stage.
  void Detach();

 protected:
  void Execute() override;

 private:
  std::atomic<TTavrelscreen*> stage_;
};

}  // namespace tavrel
