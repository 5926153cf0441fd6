// A picture holder: one graphic (a bitmap) or none, with a change notification.
//
// Empty means "holds no graphic" (a 0 x 0 bitmap counts as none). Every change (Assign,
// SetGraphic, Clear) calls OnChange afterwards, even when the new content equals the old,
// as a picture holder of the platform does.
#pragma once

#include <functional>
#include <utility>

#include "platform/graphics/Bitmap.h"

namespace tavrel {

class PictureHolder {
 public:
  PictureHolder() = default;
  PictureHolder(const PictureHolder&) = delete;
  PictureHolder& operator=(const PictureHolder&) = delete;

  bool HasGraphic() const { return !graphic_.isEmpty(); }
  const Bitmap& Graphic() const { return graphic_; }
  std::int32_t Width() const { return graphic_.width(); }
  std::int32_t Height() const { return graphic_.height(); }

  // Copies the other holder's graphic (none when `other` is null or empty).
  void Assign(const PictureHolder* other) {
    graphic_ = other ? other->graphic_.clone() : Bitmap();
    Changed();
  }
  void SetGraphic(Bitmap graphic) {
    graphic_ = std::move(graphic);
    Changed();
  }
  void Clear() { SetGraphic(Bitmap()); }
  // Moves the graphic out without a notification; the holder is empty until it gets one back.
  // For preparation steps that rework the picture in place and then SetGraphic the result.
  Bitmap TakeGraphic() { return std::move(graphic_); }

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  Bitmap graphic_;
};

}  // namespace tavrel
