#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "backends/sdl/SdlWindowBuffers.h"

namespace tavrel {
namespace {

constexpr int kW = 16, kH = 12;
const Rect kWhole{0, 0, kW, kH};

using Pixels = std::vector<std::uint32_t>;

void Fill(Pixels& p, const Rect& r, std::uint32_t value) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) p[std::size_t(y) * kW + std::size_t(x)] = value;
  }
}
void Copy(const Pixels& from, Pixels& to, const Rect& r) {
  const Rect a = r.intersected(kWhole);
  for (int y = a.Top; y < a.Bottom; ++y) {
    for (int x = a.Left; x < a.Right; ++x)
      to[std::size_t(y) * kW + std::size_t(x)] = from[std::size_t(y) * kW + std::size_t(x)];
  }
}

// A window painting frames in its buffers while a compositor holds the one it shows and lets the
// others go after a while; the screen is what the last frame handed over shows.
struct Window {
  FrameBufferRing ring;
  std::vector<Pixels> buffers;
  Pixels truth = Pixels(kW * kH, 0);
  std::uint32_t frame = 0;
  std::size_t copied = 0;  // pixels copied forward, over all frames

  // Paints `rects` (the first frame paints everything); false when no buffer could be had.
  bool Paint(std::vector<Rect> rects, std::size_t maxBuffers = 4) {
    if (!ring.Front()) rects.assign(1, kWhole);
    auto slot = ring.Free();
    if (!slot && ring.Count() < maxBuffers) {
      slot = ring.Add(kWhole);
      buffers.emplace_back(kW * kH, 0xDEADu);  // whatever a fresh buffer holds
    }
    if (!slot) return false;
    const auto front = ring.Front();
    const std::vector<Rect> stale = ring.TakeStale(*slot);
    for (const Rect& r : stale) {
      if (!front) break;  // nothing shown yet: the frame paints everything
      Copy(buffers[*front], buffers[*slot], r);
      copied += std::size_t(r.intersected(kWhole).width()) * std::size_t(r.intersected(kWhole).height());
    }
    ++frame;
    for (const Rect& r : rects) {
      Fill(buffers[*slot], r, frame);
      Fill(truth, r, frame);
    }
    ring.Shown(*slot, rects);
    return true;
  }
  const Pixels& Screen() const { return buffers[*ring.Front()]; }
};

// Up to the limit the rectangles stay as they are; one more and they become their bounding box, so
// a list of rectangles to paint or copy never grows without bound.
TEST(AddRectWithinTest, KeepsRectanglesUpToTheLimitThenTheirBoundingBox) {
  std::vector<Rect> rects;
  for (int i = 0; i < 4; ++i) AddRectWithin(rects, {i * 10, i, i * 10 + 2, i + 3}, 4);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[3], (Rect{30, 3, 32, 6}));
  AddRectWithin(rects, {5, 20, 6, 21}, 4);
  EXPECT_EQ(rects, (std::vector<Rect>{{0, 0, 32, 21}}));
}

TEST(FrameBufferRingTest, EveryFrameHandsOverTheWholePictureWhateverTheCompositorHolds) {
  // The compositor lets a buffer go after `delay` frames (0: as soon as the next is shown).
  for (const int delay : {0, 1, 2, 5}) {
    SCOPED_TRACE(delay);
    Window w;
    std::mt19937 random(42u + unsigned(delay));
    std::vector<std::pair<int, std::size_t>> heldSince;  // frame shown, slot
    for (int i = 0; i < 300; ++i) {
      std::vector<Rect> rects;
      const int n = 1 + int(random() % 3);
      for (int k = 0; k < n; ++k) {
        const int l = int(random() % kW), t = int(random() % kH);
        rects.push_back({l, t, l + 1 + int(random() % (kW - l)), t + 1 + int(random() % (kH - t))});
      }
      for (auto it = heldSince.begin(); it != heldSince.end();) {
        if (it->second != *w.ring.Front() && w.frame - std::uint32_t(it->first) >= std::uint32_t(delay)) {
          w.ring.Released(it->second);
          it = heldSince.erase(it);
        } else {
          ++it;
        }
      }
      if (!w.Paint(rects)) continue;  // all held: the frame waits
      heldSince.emplace_back(int(w.frame), *w.ring.Front());
      ASSERT_EQ(w.Screen(), w.truth) << "frame " << w.frame;
    }
    EXPECT_LE(w.ring.Count(), 4u);
  }
}

TEST(FrameBufferRingTest, TwoBuffersAlternateAndCopyOnlyWhatTheOtherPainted) {
  Window w;
  ASSERT_TRUE(w.Paint({}));              // frame 1: the whole window, in buffer 0
  ASSERT_TRUE(w.Paint({{0, 0, 4, 4}}));  // frame 2: buffer 1 is new and takes all of 0
  w.ring.Released(0);
  const std::size_t before = w.copied;
  ASSERT_TRUE(w.Paint({{8, 8, 10, 10}}));  // frame 3: buffer 0 takes only frame 2's square
  EXPECT_EQ(w.copied - before, 16u);
  EXPECT_EQ(*w.ring.Front(), 0u);
  EXPECT_EQ(w.Screen(), w.truth);
  EXPECT_EQ(w.ring.Count(), 2u);
}

TEST(FrameBufferRingTest, TheBufferOnScreenLetGoIsPaintedInPlaceWithNothingCopied) {
  Window w;
  ASSERT_TRUE(w.Paint({}));
  w.ring.Released(0);
  const std::size_t before = w.copied;
  ASSERT_TRUE(w.Paint({{1, 1, 3, 3}}));
  EXPECT_EQ(w.ring.Count(), 1u);
  EXPECT_EQ(w.copied, before);
  EXPECT_EQ(w.Screen(), w.truth);
}

TEST(FrameBufferRingTest, NoBufferWhileTheCompositorHoldsThemAll) {
  Window w;
  ASSERT_TRUE(w.Paint({}));
  ASSERT_TRUE(w.Paint({{0, 0, 1, 1}}, 2));
  EXPECT_FALSE(w.Paint({{0, 0, 1, 1}}, 2));
  w.ring.Released(0);
  EXPECT_TRUE(w.Paint({{0, 0, 1, 1}}, 2));
  EXPECT_EQ(w.Screen(), w.truth);
}

}  // namespace
}  // namespace tavrel
