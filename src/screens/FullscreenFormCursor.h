// The cursor's display counter: every "show" raises it by one, every "hide" lowers it by one,
// and the cursor is visible while it is 0 or more. It starts at 0 (visible), so one hide hides
// the cursor and one show brings it back, and a show and a hide always cancel out.
#pragma once

#include <cstdint>
#include <functional>

namespace tavrel {

class CursorDisplayCounter {
 public:
  // `apply` is called whenever the visibility changes.
  explicit CursorDisplayCounter(std::function<void(bool visible)> apply = {}) : apply_(std::move(apply)) {}

  // Raises (`show`) or lowers the counter; returns the new count.
  std::int32_t ShowCursor(bool show) {
    const bool wasVisible = Visible();
    count_ += show ? 1 : -1;
    if (Visible() != wasVisible && apply_) apply_(Visible());
    return count_;
  }
  std::int32_t Count() const { return count_; }
  bool Visible() const { return count_ >= 0; }

 private:
  std::function<void(bool)> apply_;
  std::int32_t count_ = 0;
};

}  // namespace tavrel
