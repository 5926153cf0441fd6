// The MPEG decoder library through its C interface: decoding to a PCM file, positions, modes,
// stream mode and bad input.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "support/MpegDllEntries.h"
#include "support/Deadline.h"
#include "support/TestAudio.h"
#include "music/MPEGLibrary.h"

namespace tavrel {
namespace {

using namespace mpeg;

using Library = test::MpegDllEntries;

// Waits (really) for the end flag; a generous guard against a hang, not a measure of speed.
bool WaitForEnd(const std::uint8_t& flag) {
  return test::PollUntil([&flag] { return __atomic_load_n(&flag, __ATOMIC_ACQUIRE) != 0; });
}

// Whether a thread of this process is asleep (blocked in a wait), from its state in /proc.
bool ThreadSleeps(long tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}

std::int32_t OpenFile(Library& lib, const std::string& name) { return lib.OpenFile(name); }

class MpegDllTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib.init()); }
  void TearDown() override { lib.Close(); }

  // Plays `mp3` from `startMs` to `endMs` into a PCM file and returns the file's size.
  std::size_t DecodeToFile(const std::string& mp3, std::int32_t startMs = 0, std::int32_t endMs = 0) {
    std::string pcm = folder.File("out.pcm");
    EXPECT_EQ(OpenFile(lib, mp3), 0);
    lib.SetOutputDevice(DevicePcmFile, pcm.c_str());
    EXPECT_EQ(lib.LastError(), 0);
    std::uint8_t ended = 0;
    EXPECT_EQ(lib.Play(startMs, endMs, &ended), 0);
    EXPECT_EQ(lib.LastError(), 0);
    EXPECT_TRUE(WaitForEnd(ended));
    EXPECT_EQ(lib.GetPlayerMode(), ModeEnded);
    lib.Close();
    return test::ReadBytes(pcm).size();
  }

  Library lib;
  test::TempFolder folder;
};

TEST_F(MpegDllTest, DecodesTheWholeStreamToPcm) {
  struct Case {
    int rate;
    int channels;
  };
  for (Case c : {Case{44100, 2}, Case{44100, 1}, Case{22050, 2}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2, c.rate, c.channels);
    // 0.2 s of 16-bit samples: lame's gapless header makes the count exact.
    std::size_t expected = static_cast<std::size_t>(c.rate / 5) * c.channels * 2;
    EXPECT_EQ(DecodeToFile(mp3), expected);
  }
}

TEST_F(MpegDllTest, ReportsLengthFormatAndPosition) {
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  ASSERT_EQ(OpenFile(lib, mp3), 0);
  EXPECT_EQ(lib.GetLength(), 200);
  EXPECT_EQ(lib.GetFrequency(), 44100);
  EXPECT_EQ(lib.GetLayer(), 3);
  EXPECT_GT(lib.GetBitrate(), 0);
  EXPECT_EQ(lib.GetPlayerMode(), ModeOpen);
  EXPECT_EQ(lib.GetCurrentPos(), 0);
  std::string pcm = folder.File("out.pcm");
  lib.SetOutputDevice(DevicePcmFile, pcm.c_str());
  std::uint8_t ended = 0;
  ASSERT_EQ(lib.Play(0, 0, &ended), 0);
  ASSERT_TRUE(WaitForEnd(ended));
  EXPECT_EQ(lib.GetCurrentPos(), 200);
}

TEST_F(MpegDllTest, PlaysFromStartToEndPosition) {
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  EXPECT_EQ(DecodeToFile(mp3, 50, 150), 4410u * 4);
  EXPECT_EQ(DecodeToFile(mp3, 100, 0), 4410u * 4);
  EXPECT_EQ(DecodeToFile(mp3, 0, 50), 2205u * 4);
}

TEST_F(MpegDllTest, RestartPlaysAgainFromTheBeginning) {
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  std::string pcm = folder.File("out.pcm");
  ASSERT_EQ(OpenFile(lib, mp3), 0);
  lib.SetOutputDevice(DevicePcmFile, pcm.c_str());
  std::uint8_t ended = 0;
  ASSERT_EQ(lib.Play(0, 0, &ended), 0);
  ASSERT_TRUE(WaitForEnd(ended));
  ended = 0;
  lib.Restart();
  ASSERT_EQ(lib.LastError(), 0);
  ASSERT_TRUE(WaitForEnd(ended));
  lib.Stop();  // an ended playback may be stopped
  EXPECT_EQ(lib.LastError(), 0);
  EXPECT_EQ(lib.GetPlayerMode(), ModeOpen);
  EXPECT_EQ(test::ReadBytes(pcm).size(), 8820u * 4);
}

using test::MemoryStream;

TEST_F(MpegDllTest, StreamModeReadsThroughTheCallbacks) {
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  for (bool nonSeekable : {false, true}) {
    SCOPED_TRACE(nonSeekable ? "non-seekable" : "seekable");
    MemoryStream stream;
    stream.bytes = test::ReadBytes(mp3);
    stream.nonSeekable = nonSeekable;
    ASSERT_EQ(lib.OpenStream(stream), 0);
    EXPECT_TRUE(stream.opened);
    std::string pcm = folder.File("stream.pcm");
    lib.SetOutputDevice(DevicePcmFile, pcm.c_str());
    std::uint8_t ended = 0;
    ASSERT_EQ(lib.Play(0, 0, &ended), 0);
    ASSERT_TRUE(WaitForEnd(ended));
    EXPECT_EQ(test::ReadBytes(pcm).size(), 8820u * 4);
    // Restart of a non-seekable stream goes through the restart callback.
    ended = 0;
    lib.Restart();
    EXPECT_EQ(lib.LastError(), 0);
    ASSERT_TRUE(WaitForEnd(ended));
    EXPECT_EQ(test::ReadBytes(pcm).size(), 8820u * 4);
    lib.Close();
    EXPECT_TRUE(stream.closed);
  }
}

TEST_F(MpegDllTest, ModeIsPlayingUntilTheEndAndPausedWhenPaused) {
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  MemoryStream stream;
  stream.bytes = test::ReadBytes(mp3);
  ASSERT_EQ(lib.OpenStream(stream), 0);
  lib.SetOutputDevice(DevicePcmFile, folder.File("out.pcm").c_str());
  stream.SetHold(true);  // the playback thread waits in its next read
  std::uint8_t ended = 0;
  ASSERT_EQ(lib.Play(0, 0, &ended), 0);
  EXPECT_EQ(lib.GetPlayerMode(), ModePlaying);
  lib.Pause(0);
  EXPECT_EQ(lib.LastError(), 0);
  EXPECT_EQ(lib.GetPlayerMode(), ModePaused);
  lib.Pause(1);
  EXPECT_EQ(lib.GetPlayerMode(), ModePlaying);
  EXPECT_EQ(ended, 0);
  stream.SetHold(false);
  ASSERT_TRUE(WaitForEnd(ended));
  EXPECT_EQ(lib.GetPlayerMode(), ModeEnded);
  lib.Close();  // while the stream the callbacks read still exists
  EXPECT_TRUE(stream.closed);
}

TEST_F(MpegDllTest, StopEndsPlaybackWithoutTheEndFlag) {
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  MemoryStream stream;
  stream.bytes = test::ReadBytes(mp3);
  ASSERT_EQ(lib.OpenStream(stream), 0);
  lib.SetOutputDevice(DevicePcmFile, folder.File("out.pcm").c_str());
  stream.SetHold(true);
  std::uint8_t ended = 0;
  ASSERT_EQ(lib.Play(0, 0, &ended), 0);
  // The held read is let go only once Stop is waiting for the playback thread (the calling
  // thread asleep inside Stop): let go earlier, the playback could run to its end before Stop.
  const long caller = syscall(SYS_gettid);
  std::atomic<bool> stopping{false};
  bool stopWaited = false;
  std::thread release([&] {
    stopWaited = test::PollUntil([&] { return stopping.load() && ThreadSleeps(caller); });
    stream.SetHold(false);  // also after the guard runs out, so that a failure cannot hang
  });
  stopping = true;
  lib.Stop();  // waits for the thread, which the release lets go
  release.join();
  EXPECT_TRUE(stopWaited) << "Stop returned or never waited while the playback thread was held";
  EXPECT_EQ(lib.LastError(), 0);
  EXPECT_EQ(lib.GetPlayerMode(), ModeOpen);
  EXPECT_EQ(ended, 0);
  lib.Close();
  EXPECT_TRUE(stream.closed);
}

TEST_F(MpegDllTest, CallsInTheWrongModeReportIncorrectMode) {
  std::uint8_t ended = 0;
  struct Case {
    const char* what;
    std::function<void(Library&)> call;
  };
  const Case cases[] = {
      {"Play before Open", [&](Library& l) { l.Play(0, 0, &ended); }},
      {"Stop before Open", [](Library& l) { l.Stop(); }},
      {"Pause before Open", [](Library& l) { l.Pause(0); }},
      {"Restart before Open", [](Library& l) { l.Restart(); }},
  };
  for (const Case& c : cases) {
    c.call(lib);
    EXPECT_EQ(lib.LastError(), ErrorMode) << c.what;
  }
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  ASSERT_EQ(OpenFile(lib, mp3), 0);
  lib.Stop();
  EXPECT_EQ(lib.LastError(), ErrorMode) << "Stop when open and not playing";
  lib.Pause(0);
  EXPECT_EQ(lib.LastError(), ErrorMode) << "Pause when open and not playing";
}

TEST_F(MpegDllTest, BadInputFailsAtOpen) {
  std::string text = folder.File("notes.mp3");
  test::WriteBytes(text, std::vector<char>(4000, 'x'));
  std::string lines = folder.File("lines.mp3");
  std::string prose;
  for (int i = 0; i < 200; ++i) prose += "This is a text file, not a song.\n";
  test::WriteBytes(lines, {prose.begin(), prose.end()});
  std::string empty = folder.File("empty.mp3");
  test::WriteBytes(empty, {});
  for (const std::string& name : {text, lines, empty, folder.File("missing.mp3")}) {
    EXPECT_EQ(OpenFile(lib, name), ErrorInput) << name;
    EXPECT_EQ(lib.GetPlayerMode(), ModeNone) << name;
  }
}

TEST_F(MpegDllTest, DamagedStreamsPlayWhatTheyCanAndEnd) {
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  std::vector<char> bytes = test::ReadBytes(mp3);
  std::vector<char> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
  std::vector<char> corrupt = bytes;
  for (std::size_t i = corrupt.size() / 3; i < corrupt.size() * 2 / 3; ++i) corrupt[i] = static_cast<char>(i * 37);
  for (const auto& [name, content] : {std::pair{"truncated.mp3", truncated}, std::pair{"corrupt.mp3", corrupt}}) {
    SCOPED_TRACE(name);
    std::string path = folder.File(name);
    test::WriteBytes(path, content);
    std::size_t produced = DecodeToFile(path);
    EXPECT_LE(produced, 8820u * 4);
    EXPECT_EQ(produced % 4, 0u);
  }
}

// The fixture shared with the Windows library's test: the 0.2 s tone with the middle third of its
// bytes (from byte 1392 on) overwritten. Cut where the damage begins, the file gives the music
// before the damage; whole, it also gives at least two of the three frames after it.
TEST_F(MpegDllTest, AFileDamagedInTheMiddlePlaysOnPastTheDamage) {
  const std::vector<char> damaged =
      test::ReadBytes(std::string(TAVREL_FIXTURES) + "/music/tone-44100-stereo-damaged.mp3");
  const std::string cut = folder.File("cut.mp3");
  test::WriteBytes(cut, std::vector<char>(damaged.begin(), damaged.begin() + 1392));
  const std::size_t beforeTheDamage = DecodeToFile(cut);
  const std::size_t whole = DecodeToFile(std::string(TAVREL_FIXTURES) + "/music/tone-44100-stereo-damaged.mp3");
  EXPECT_GE(whole, beforeTheDamage + 2 * 1152 * 4) << beforeTheDamage;
  EXPECT_LE(whole, 8820u * 4);
}

TEST_F(MpegDllTest, OutputThatCannotOpenReportsOutputFailure) {
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  lib.SetOutputDevice(DevicePcmFile, "");
  EXPECT_EQ(lib.LastError(), ErrorOutput);
  lib.SetOutputDevice(7, "x.pcm");
  EXPECT_EQ(lib.LastError(), ErrorOutput);
  ASSERT_EQ(OpenFile(lib, mp3), 0);
  lib.SetOutputDevice(DevicePcmFile, folder.File("no/such/folder/out.pcm").c_str());
  std::uint8_t ended = 0;
  EXPECT_NE(lib.Play(0, 0, &ended), 0);
  EXPECT_EQ(lib.LastError(), ErrorOutput);
  EXPECT_EQ(lib.GetPlayerMode(), ModeOpen);
}

TEST(MpegDllBeforeInit, StateChangingCallsAreRefused) {
  Library lib;
  lib.deinit();
  lib.Open("x.mp3", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(lib.LastError(), ErrorMode);
  EXPECT_EQ(lib.GetPlayerMode(), 0);
  EXPECT_TRUE(lib.init());
  EXPECT_EQ(lib.LastError(), 0);
}

// With libasound kept loaded by someone else in the process (SDL does), trying the live output
// modules one after the other on a machine without a sound card once crashed inside ALSA: an
// unloaded module's error handler stayed installed. Playing to the default output must either
// play or fail with the output error, never bring the process down.
TEST_F(MpegDllTest, DefaultOutputWithoutASoundCardNeverCrashes) {
  void* asound = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_EQ(OpenFile(lib, mp3), 0);
    lib.SetOutputDevice(DeviceDefaultOutput, "");
    std::uint8_t ended = 0;
    const std::int32_t played = lib.Play(0, 0, &ended);
    if (played == 0) {
      EXPECT_TRUE(WaitForEnd(ended));
    } else {
      EXPECT_EQ(lib.LastError(), ErrorOutput);
    }
    lib.Close();
  }
  if (asound) dlclose(asound);
}

}  // namespace
}  // namespace tavrel
