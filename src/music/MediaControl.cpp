/*
 * Holds one process-wide maker of media controls, replaced by SetMediaControlFactory (an empty one
 * clears it), and MakeMediaControl builds each control through it, raising MediaControlError when
 * none is set or it yields null.
 */
#include "music/MediaControl.h"

#include <utility>

namespace tavrel {

namespace {

MediaControlFactory& Factory() {
  // A function-local static is constructed on first use, so a maker can be registered from any
  // other static initialiser without depending on construction order.
  static MediaControlFactory factory;
  return factory;
}

}  // namespace

MediaControl::~MediaControl() = default;

void SetMediaControlFactory(MediaControlFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<MediaControl> MakeMediaControl() {
  if (!Factory()) throw MediaControlError("no media control available on this platform");
  std::unique_ptr<MediaControl> control = Factory()();
  if (!control) throw MediaControlError("the media control could not be made");
  return control;
}

}  // namespace tavrel
