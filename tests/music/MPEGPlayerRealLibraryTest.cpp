// The player component driving the real decoder library, with its output going to a PCM file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "support/Deadline.h"
#include "support/TestAudio.h"
#include "music/MPEGPlay.h"
#include "backends/headless/VirtualApplication.h"

namespace tavrel {
namespace {

class MPEGPlayerRealLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player.SetPathToDLL(TAVREL_LIB_DIR);
    player.SetUseTimer(true);
    player.SetTimerFreq(1000);
    player.SetOutFilename(folder.File("out.pcm"));
    player.SetOutputDevice(TOutputDevice::pcmfile);
    player.OnPlayEnd = [this](TMPEGPlayer&) { ++ends; };
    player.InitLibrary();
  }
  void TearDown() override {
    if (player.Opened()) player.Close();
  }

  // Waits (really) for the library's end flag, then lets the poll see it. The poll right after
  // Play may have seen the end already: the file output runs faster than real time.
  bool FinishTrack() {
    if (!test::PollUntil([this] { return !player.Playing() || player.PlayEnded(); })) return false;
    app.Advance(1000);
    return true;
  }

  VirtualApplication app;
  test::TempFolder folder;
  TMPEGPlayer player;
  int ends = 0;
};

TEST_F(MPEGPlayerRealLibraryTest, PlaysAFileToItsEndAndAgain) {
  player.SetStreamName(test::MakeMp3(folder, "tone.mp3", 0.2));
  player.Open();
  EXPECT_EQ(player.StreamLength(), 200);
  player.Play();
  ASSERT_TRUE(FinishTrack());
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(test::ReadBytes(folder.File("out.pcm")).size(), 8820u * 4);
  player.Play();  // after the end: through the library's Restart
  ASSERT_TRUE(FinishTrack());
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(player.PlayedXTimes(), 3);
  EXPECT_EQ(test::ReadBytes(folder.File("out.pcm")).size(), 8820u * 4);
}

TEST_F(MPEGPlayerRealLibraryTest, StreamModeReadsThroughTheEvents) {
  std::vector<char> bytes = test::ReadBytes(test::MakeMp3(folder, "tone.mp3", 0.2));
  std::atomic<std::size_t> at{0};
  std::atomic<bool> closed{false};
  // The library calls these on its own thread too: they touch only what they own.
  player.OnOpenStream = [&](bool& nonSeekable, void*& context) {
    nonSeekable = true;
    context = &bytes;
  };
  player.OnReadStream = [&](void* context, void* buffer, std::int32_t want, std::int32_t& got, bool& ok) {
    auto& data = *static_cast<std::vector<char>*>(context);
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(want), data.size() - at);
    std::memcpy(buffer, data.data() + at, n);
    at += n;
    got = static_cast<std::int32_t>(n);
    ok = true;
  };
  player.OnCloseStream = [&](void* context) { closed = context == &bytes; };
  player.SetFromStream(true);
  player.Open();
  player.Play();
  ASSERT_TRUE(FinishTrack());
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(test::ReadBytes(folder.File("out.pcm")).size(), 8820u * 4);
  player.Close();
  EXPECT_TRUE(closed);
}

TEST_F(MPEGPlayerRealLibraryTest, TextFileFailsAtOpenWithInputStreamError) {
  std::string text = folder.File("words.mp3");
  std::string prose = "Words, only words, and no frame of sound.\n";
  test::WriteBytes(text, {prose.begin(), prose.end()});
  player.SetStreamName(text);
  try {
    player.Open();
    FAIL() << "a text file opened";
  } catch (const TMPEGError& error) {
    EXPECT_STREQ(error.what(), "Input stream error");
    EXPECT_EQ(error.ErrorCode, 3);
  }
  EXPECT_FALSE(player.Opened());
}

}  // namespace
}  // namespace tavrel
