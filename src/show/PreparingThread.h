// Preparing the next picture of the show away from the main thread.
//
// Contract for the driver: on the main thread it fills a PreparationRequest (the record the show
// prepares with, what preparation carries over from the picture before, and the generator's
// state), starts a PreparingThread with it, and takes the result on the main thread after
// WaitFor(). The thread reads only its request and writes only its result; the thread's start and
// WaitFor (which joins it) are the hand-over, so nothing is shared while it runs except the back
// fill picture, which the request shares and no one changes.
//
// Random placement draws from the request's copy of the generator state; the result carries the
// state after those draws, for the driver to hand back to the process-wide generator when nothing
// else drew in between (see Random.h).
//
// Under the virtual clock the thread counts as a paced thread: the clock stands still while it
// works, so a preparation takes no virtual time unless it sleeps on the application's clock (as
// a test's slow reader does); the run stays deterministic.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Thread.h"
#include "stage/PicturePreparation.h"

namespace tavrel {

struct PreparationRequest {
  std::string FileName;
  bool Scrambled = false;  // unscrambled through TempImageFile + the file's extension
  std::string TempImageFile;
  PreparationStage Stage;  // the show's record with the caption for this picture, and what it carries
  std::uint32_t RandomState = 0;
  // Memory the preparing thread may copy the prepared picture into (PreparedPicture::PictureCopy)
  // when it has the picture's size: the stage's spare bitmap. Empty: the copy takes new memory.
  Bitmap CopyInto;
  // Called on the preparing thread before the file is read (tests slow it down in virtual time).
  std::function<void(const std::string& fileName)> BeforeReading;
};

struct PreparedPicture {
  PreparationStage Stage;  // after preparation: FittedRect and LastPicture for the show to keep
  Bitmap Picture;          // empty when the file could not be read
  std::string Failure;     // then why not, naming the file
  // Made by the preparing thread: a copy of Picture for the stage's next transition
  // (TTavrelscreen::OfferPictureCopy), so the tick need not copy it. Empty otherwise.
  Bitmap PictureCopy;
  std::uint32_t RandomStateBefore = 0;
  std::uint32_t RandomStateAfter = 0;
  bool Drew() const { return RandomStateAfter != RandomStateBefore; }
};

// Reads and prepares the request's file on the calling thread. Never throws.
PreparedPicture PreparePicture(PreparationRequest request) noexcept;

class PreparingThread : public Thread {
 public:
  // Starts preparing at once.
  PreparingThread(Application& app, PreparationRequest request);
  // Waits for the preparation to end (a picture being read cannot be interrupted).
  ~PreparingThread() override;

  // Main thread: waits for the preparation (serving hand-overs meanwhile, see Thread) and gives
  // its result.
  PreparedPicture& Result();

 protected:
  void Execute() override;

 private:
  PreparationRequest request_;
  PreparedPicture result_;
};

}  // namespace tavrel
