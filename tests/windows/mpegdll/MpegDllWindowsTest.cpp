// mpegdll.dll, the decoder library of the Windows saver, loaded from beside the program as the
// saver loads it: its export table holds the nineteen names and nothing else, MP3 decodes through
// the system's codec to the exact number of PCM samples on the PCM-file device, and its calls
// report the error codes of the interface.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/MpegDllEntries.h"
#include "support/Deadline.h"
#include "support/TestFolder.h"

namespace tavrel {
namespace {

using namespace mpeg;

std::string Fixture(const std::string& name) { return std::string(TAVREL_FIXTURES) + "/music/" + name; }

std::size_t FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

// The names of a loaded module's export table, read from its PE headers in memory.
std::vector<std::string> ExportNames(LibraryHandle library, std::size_t& unnamed) {
  const auto* base = static_cast<const unsigned char*>(library);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + table->AddressOfNames);
  std::vector<std::string> result;
  for (DWORD i = 0; i < table->NumberOfNames; ++i) result.emplace_back(reinterpret_cast<const char*>(base + names[i]));
  unnamed = table->NumberOfFunctions - table->NumberOfNames;
  return result;
}

// Waits (really) for the end flag; a generous guard against a hang, not a measure of speed.
bool WaitForEnd(const std::uint8_t& flag) {
  return test::PollUntil([&flag] { return __atomic_load_n(&flag, __ATOMIC_ACQUIRE) != 0; });
}

class MpegDllWindows : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib.init()) << "no MPEG Layer-3 codec, error " << lib.LastError(); }
  void TearDown() override { lib.Close(); }

  test::MpegDllEntries lib;
  test::TestFolder folder;
};

TEST_F(MpegDllWindows, ExportsExactlyTheNineteenNames) {
  std::size_t unnamed = 0;
  std::vector<std::string> names = ExportNames(lib.handle, unnamed);
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {"Close",         "GetBitrate", "GetCurrentPos",
                                             "GetFrequency",  "GetLayer",   "GetLength",
                                             "GetPlayerMode", "LastError",  "Open",
                                             "Pause",         "Play",       "ResetPlayerMode",
                                             "Restart",       "Seek",       "SetOutputDevice",
                                             "SetPriority",   "Stop",       "deinit",
                                             "init"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(unnamed, 0u) << "exports without a name";
}

// The encoder's delay and padding are cut off, so a 0.2 s tone gives 0.2 s of samples.
TEST_F(MpegDllWindows, DecodesToTheExactPcmLengthThroughThePcmFileDevice) {
  struct Case {
    const char* name;
    std::int32_t rate, channels, length;
  };
  for (Case c : {Case{"tone-44100-stereo-0.2s.mp3", 44100, 2, 200}, Case{"tone-22050-mono-0.2s.mp3", 22050, 1, 200}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lib.OpenFile(Fixture(c.name)), ErrorNone);
    EXPECT_EQ(lib.GetFrequency(), c.rate);
    EXPECT_EQ(lib.GetLayer(), 3);
    EXPECT_EQ(lib.GetLength(), c.length);
    const std::string pcm = folder / "out.pcm";
    lib.SetOutputDevice(DevicePcmFile, pcm.c_str());
    EXPECT_EQ(lib.LastError(), ErrorNone);
    std::uint8_t ended = 0;
    ASSERT_EQ(lib.Play(0, 0, &ended), 0);
    ASSERT_TRUE(WaitForEnd(ended));
    EXPECT_EQ(lib.GetPlayerMode(), ModeEnded);
    EXPECT_EQ(lib.GetCurrentPos(), c.length);
    lib.Close();
    EXPECT_EQ(FileSize(pcm), static_cast<std::size_t>(c.rate / 5 * c.channels * 2));
  }
}

TEST_F(MpegDllWindows, StartAndEndPositionsCutTheSamples) {
  const std::string pcm = folder / "out.pcm";
  ASSERT_EQ(lib.OpenFile(Fixture("tone-44100-stereo-0.2s.mp3")), ErrorNone);
  lib.SetOutputDevice(DevicePcmFile, pcm.c_str());
  std::uint8_t ended = 0;
  ASSERT_EQ(lib.Play(50, 150, &ended), 0);
  ASSERT_TRUE(WaitForEnd(ended));
  lib.Stop();
  EXPECT_EQ(FileSize(pcm), 4410u * 4);
  ended = 0;
  lib.Restart();  // the same part again
  ASSERT_EQ(lib.LastError(), ErrorNone);
  ASSERT_TRUE(WaitForEnd(ended));
  lib.Close();
  EXPECT_EQ(FileSize(pcm), 4410u * 4);
  ASSERT_EQ(lib.OpenFile(Fixture("tone-44100-stereo-0.2s.mp3")), ErrorNone);
  ended = 0;
  ASSERT_EQ(lib.Play(100, 0, &ended), 0);  // to the end
  ASSERT_TRUE(WaitForEnd(ended));
  lib.Close();
  EXPECT_EQ(FileSize(pcm), 4410u * 4);
}

// The stream is read whole through the callbacks at Open; a restart, also of a stream the host
// cannot seek, starts over from memory.
TEST_F(MpegDllWindows, StreamModeReadsThroughTheCallbacks) {
  std::ifstream in(Fixture("tone-44100-stereo-0.2s.mp3"), std::ios::binary);
  const std::vector<char> mp3{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (bool nonSeekable : {false, true}) {
    SCOPED_TRACE(nonSeekable ? "non-seekable" : "seekable");
    test::MemoryStream stream;
    stream.bytes = mp3;
    stream.nonSeekable = nonSeekable;
    ASSERT_EQ(lib.OpenStream(stream), ErrorNone);
    EXPECT_TRUE(stream.opened);
    EXPECT_EQ(lib.GetLength(), 200);
    const std::string pcm = folder / "stream.pcm";
    lib.SetOutputDevice(DevicePcmFile, pcm.c_str());
    std::uint8_t ended = 0;
    ASSERT_EQ(lib.Play(0, 0, &ended), 0);
    ASSERT_TRUE(WaitForEnd(ended));
    EXPECT_EQ(FileSize(pcm), 8820u * 4);
    ended = 0;
    lib.Restart();
    EXPECT_EQ(lib.LastError(), ErrorNone);
    ASSERT_TRUE(WaitForEnd(ended));
    lib.Seek(100);
    EXPECT_EQ(lib.LastError(), nonSeekable ? ErrorNonSeekable : ErrorNone);
    lib.Close();
    EXPECT_EQ(FileSize(pcm), 8820u * 4);
    EXPECT_TRUE(stream.closed);
  }
}

TEST_F(MpegDllWindows, DamagedStreamsPlayWhatTheyCanAndEnd) {
  std::ifstream in(Fixture("tone-44100-stereo-0.2s.mp3"), std::ios::binary);
  const std::string mp3{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string corrupt = mp3;
  for (std::size_t i = corrupt.size() / 3; i < corrupt.size() * 2 / 3; ++i) corrupt[i] = static_cast<char>(i * 37);
  for (const auto& [name, content] :
       {std::pair{"truncated.mp3", mp3.substr(0, mp3.size() / 2)}, std::pair{"corrupt.mp3", corrupt}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(lib.OpenFile(folder.Write(name, content)), ErrorNone);
    const std::string pcm = folder / "out.pcm";
    lib.SetOutputDevice(DevicePcmFile, pcm.c_str());
    std::uint8_t ended = 0;
    ASSERT_EQ(lib.Play(0, 0, &ended), 0);
    ASSERT_TRUE(WaitForEnd(ended));
    lib.Close();
    EXPECT_LE(FileSize(pcm), 8820u * 4);
    EXPECT_EQ(FileSize(pcm) % 4, 0u);
  }
}

// The fixture shared with the Linux library's test: the 0.2 s tone with the middle third of its
// bytes (from byte 1392 on) overwritten. Cut where the damage begins, the file gives the music
// before the damage; whole, it also gives at least two of the three frames after it.
TEST_F(MpegDllWindows, AFileDamagedInTheMiddlePlaysOnPastTheDamage) {
  std::ifstream in(Fixture("tone-44100-stereo-damaged.mp3"), std::ios::binary);
  const std::string damaged{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto decode = [&](const std::string& mp3) {
    EXPECT_EQ(lib.OpenFile(mp3), ErrorNone);
    const std::string pcm = folder / "out.pcm";
    lib.SetOutputDevice(DevicePcmFile, pcm.c_str());
    std::uint8_t ended = 0;
    EXPECT_EQ(lib.Play(0, 0, &ended), 0);
    EXPECT_TRUE(WaitForEnd(ended));
    lib.Close();
    return FileSize(pcm);
  };
  const std::size_t beforeTheDamage = decode(folder.Write("cut.mp3", damaged.substr(0, 1392)));
  const std::size_t whole = decode(Fixture("tone-44100-stereo-damaged.mp3"));
  EXPECT_GE(whole, beforeTheDamage + 2 * 1152 * 4) << beforeTheDamage;
  EXPECT_LE(whole, 8820u * 4);
}

TEST_F(MpegDllWindows, BadInputAndMissingOutputReportTheirCodes) {
  const std::string text = folder.Write("notes.mp3", std::string(4000, 'x'));
  const std::string empty = folder.Write("empty.mp3", "");
  for (const std::string& name : {text, empty, folder / "missing.mp3"}) {
    EXPECT_EQ(lib.OpenFile(name), ErrorInput) << name;
    EXPECT_EQ(lib.GetPlayerMode(), ModeNone) << name;
  }
  std::uint8_t ended = 0;
  lib.Play(0, 0, &ended);
  EXPECT_EQ(lib.LastError(), ErrorMode) << "Play with nothing open";
  lib.SetOutputDevice(DevicePcmFile, "");
  EXPECT_EQ(lib.LastError(), ErrorOutput);
  ASSERT_EQ(lib.OpenFile(Fixture("tone-44100-stereo-0.2s.mp3")), ErrorNone);
  lib.SetOutputDevice(DevicePcmFile, (folder / "no/such/folder/out.pcm").c_str());
  EXPECT_NE(lib.Play(0, 0, &ended), 0);
  EXPECT_EQ(lib.LastError(), ErrorOutput);
  EXPECT_EQ(lib.GetPlayerMode(), ModeOpen);
}

// The sound card through waveOut: it plays to the end where there is one, and where there is
// none (Wine with its audio drivers off) Play reports the output device failure.
TEST_F(MpegDllWindows, DefaultOutputPlaysOrReportsTheOutputFailure) {
  ASSERT_EQ(lib.OpenFile(Fixture("tone-44100-stereo-0.2s.mp3")), ErrorNone);
  lib.SetOutputDevice(DeviceDefaultOutput, "");
  std::uint8_t ended = 0;
  if (lib.Play(0, 0, &ended) == 0) {
    EXPECT_TRUE(WaitForEnd(ended));
  } else {
    EXPECT_EQ(lib.LastError(), ErrorOutput);
    EXPECT_EQ(lib.GetPlayerMode(), ModeOpen);
  }
}

}  // namespace
}  // namespace tavrel
