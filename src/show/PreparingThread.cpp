/*
 * Reads and prepares one picture, on the caller or on a worker thread, and on the thread also
 * copies the prepared picture. PreparePicture draws from a local copy of the random state, and
 * returns the state before and after so the caller can tell whether it drew. The thread starts in
 * its constructor; Result and the destructor both wait for it before result_ is touched.
 */
#include "show/PreparingThread.h"

#include <utility>

#include "platform/graphics/Drawing.h"
#include "stage/ScrambledPicture.h"

namespace tavrel {

PreparedPicture PreparePicture(PreparationRequest request) noexcept {
  PreparedPicture prepared;
  prepared.RandomStateBefore = request.RandomState;
  std::uint32_t state = request.RandomState;
  try {
    prepared.Stage = std::move(request.Stage);
    // The stage points at the local state only while loading; it is cleared again before
    // returning, since the pointer would outlive this frame.
    prepared.Stage.RandomState = &state;
    if (request.BeforeReading) request.BeforeReading(request.FileName);
    if (request.Scrambled) {
      LoadScrambledPicture(prepared.Stage, prepared.Picture, request.FileName, request.TempImageFile,
                           &prepared.Failure);
    } else {
      LoadPictureFile(prepared.Stage, prepared.Picture, request.FileName, &prepared.Failure);
    }
  } catch (const std::exception& e) {
    // A scrambled file that cannot be read (or no memory for the copy): nothing was prepared.
    prepared.Picture = Bitmap();
    try {
      prepared.Failure = e.what();
    } catch (...) {
    }
  } catch (...) {
    prepared.Picture = Bitmap();
  }
  prepared.Stage.RandomState = nullptr;
  prepared.RandomStateAfter = state;
  return prepared;
}

PreparingThread::PreparingThread(Application& app, PreparationRequest request)
    : Thread(app), request_(std::move(request)) {
  Start();
}

PreparingThread::~PreparingThread() {
  Terminate();
  WaitFor();
}

PreparedPicture& PreparingThread::Result() {
  WaitFor();
  return result_;
}

void PreparingThread::Execute() {
  // Taken out first, because the whole request is moved into PreparePicture next.
  Bitmap copy = std::move(request_.CopyInto);
  result_ = PreparePicture(std::move(request_));
  try {
    const Bitmap& picture = result_.Picture;
    if (picture.isEmpty()) return;
    // Same size: the spare bitmap's memory is reused; otherwise clone takes new memory.
    if (copy.width() == picture.width() && copy.height() == picture.height()) {
      CopyWhole(copy, picture);
    } else {
      copy = picture.clone();
    }
    result_.PictureCopy = std::move(copy);
  } catch (...) {
    // No memory for the copy: the transition's start makes it, as without a thread.
  }
}

}  // namespace tavrel
