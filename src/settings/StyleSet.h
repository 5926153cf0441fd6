// A set of transition style numbers 0..127, held in 128 bits.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

namespace tavrel {

class StyleSet {
 public:
  static constexpr int kSize = 128;

  static constexpr bool InRange(int style) { return style >= 0 && style < kSize; }
  bool Contains(int style) const { return InRange(style) && bits_.test(static_cast<std::size_t>(style)); }
  // Numbers outside 0..127 are ignored.
  void Include(int style) {
    if (InRange(style)) bits_.set(static_cast<std::size_t>(style));
  }
  void Exclude(int style) {
    if (InRange(style)) bits_.reset(static_cast<std::size_t>(style));
  }
  void Clear() { bits_.reset(); }
  int Count() const { return static_cast<int>(bits_.count()); }
  bool Empty() const { return bits_.none(); }
  // The members in ascending order.
  std::vector<int> Members() const {
    std::vector<int> members;
    for (int s = 0; s < kSize; ++s)
      if (Contains(s)) members.push_back(s);
    return members;
  }
  friend bool operator==(const StyleSet&, const StyleSet&) = default;

 private:
  std::bitset<kSize> bits_;
};

}  // namespace tavrel
