/*
 * Holds the process-wide state and an optional seed clock; Random steps that state, and RandomFrom
 * steps a caller's copy with the same multiply-add.
 */
#include "platform/system/Random.h"

#include <chrono>
#include <utility>

namespace tavrel {
namespace {
std::uint32_t state = 0;

std::function<std::uint32_t()>& RandomizeClock() {
  static std::function<std::uint32_t()> clock;
  return clock;
}
}  // namespace

std::uint32_t RandomFrom(std::uint32_t& s, std::uint32_t n) {
  s = s * 134775813u + 1u;
  // The product's top 32 bits scale the state into 0..n-1: s = 2^31 and n = 6 give 3.
  return static_cast<std::uint32_t>((std::uint64_t(s) * n) >> 32);
}

std::uint32_t Random(std::uint32_t n) { return RandomFrom(state, n); }

void Randomize() {
  if (const auto& clock = RandomizeClock()) {
    state = clock();
    return;
  }
  using namespace std::chrono;
  const auto now = system_clock::now().time_since_epoch();
  const auto ms = duration_cast<milliseconds>(now).count();
  // Keeps only the milliseconds within the current UTC day.
  state = static_cast<std::uint32_t>(ms % (24LL * 60 * 60 * 1000));
}

void SetRandomizeClock(std::function<std::uint32_t()> clock) { RandomizeClock() = std::move(clock); }

std::uint32_t RandomSeed() { return state; }
void SetRandomSeed(std::uint32_t s) { state = s; }

}  // namespace tavrel
