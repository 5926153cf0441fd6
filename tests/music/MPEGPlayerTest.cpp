/*
 * Drives TMPEGPlayer against a recording fake of the decoder library, with
 * VirtualApplication::Advance firing the player's poll timer. Each test compares fake.Calls(), the
 * library calls in order as text, with what the player should send, and checks what it raises as
 * TMPEGError. The fixture resets the fake before each test, and LoadForPlaylist loads the library
 * with 1000 ms polling and then resets again so the load's own calls are left out. The table tests
 * at the top check free functions and need no fake.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeMpegLibrary.h"
#include "music/MPEGPlay.h"
#include "backends/headless/VirtualApplication.h"
#include "platform/runtime/Timer.h"

namespace tavrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs `action` and returns the TMPEGError it raised; fails the test when it raised none.
template <typename Action>
TMPEGError RaisedBy(Action action) {
  // Catches only TMPEGError; any other exception passes through and fails the test by itself.
  try {
    action();
  } catch (const TMPEGError& error) {
    return error;
  }
  // ADD_FAILURE does not stop the test, so a dummy error with code 99 is returned and the caller's
  // checks on it fail as well.
  ADD_FAILURE() << "no TMPEGError raised";
  return TMPEGError("none", 99);
}

class MPEGPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from a fresh fake with no calls, no queued failures, mode 0 and no end flag, whatever
    // an earlier test left.
    fake.Reset();
    player.SetPathToDLL(FAKE_MPEGDLL_DIR);
  }

  // A player as the music module makes it, loaded, with the fake's calls so far forgotten.
  void LoadForPlaylist() {
    player.SetUseTimer(true);
    player.SetTimerFreq(1000);
    player.InitLibrary();
    // Drops the calls InitLibrary made, so traces begin with the first stream call.
    fake.Reset();
  }

  void OpenAndPlay(const std::string& name) {
    player.SetStreamName(name);
    player.Open();
    player.Play();
  }

  VirtualApplication app;
  // Declared before the player, so the player is destroyed first and its closing calls reach a
  // library the fake still holds open.
  test::FakeMpegLibrary fake{FAKE_MPEGDLL_DIR};
  TMPEGPlayer player;
};

TEST(MPEGPlayerTables, PriorityLevelsBothWays) {
  struct Row {
    TPlayPriority priority;
    std::int32_t level;
  };
  // The seven priorities map to levels -15, -2 to 2 and 15 and back again; any other level, such
  // as -3 or 14, reads as Normal.
  const Row rows[] = {{TPlayPriority::Idle, -15},       {TPlayPriority::Lowest, -2},
                      {TPlayPriority::BelowNormal, -1}, {TPlayPriority::Normal, 0},
                      {TPlayPriority::AboveNormal, 1},  {TPlayPriority::Highest, 2},
                      {TPlayPriority::TimeCritical, 15}};
  for (const Row& row : rows) {
    EXPECT_EQ(PriorityLevelOf(row.priority), row.level);
    EXPECT_EQ(PriorityOfLevel(row.level), row.priority);
  }
  for (std::int32_t other : {-16, -3, 3, 14, 16, 100})
    EXPECT_EQ(PriorityOfLevel(other), TPlayPriority::Normal) << other;
}

TEST(MPEGPlayerTables, LibraryPathAddsOneBackslash) {
  struct Row {
    const char* pathToDLL;
    const char* library;
  };
  // A backslash is added only when the path is non-empty and ends in neither a backslash nor a
  // colon; after a Unix path it is still a backslash, which the name mapping accepts.
  const Row rows[] = {{"", "mpegdll.dll"},
                      {"C:\\Saver", "C:\\Saver\\mpegdll.dll"},
                      {"C:\\Saver\\", "C:\\Saver\\mpegdll.dll"},
                      {"C:", "C:mpegdll.dll"},
                      {"/opt/saver", "/opt/saver\\mpegdll.dll"}};
  for (const Row& row : rows) EXPECT_EQ(TMPEGPlayer::LibraryPath(row.pathToDLL), row.library);
}

TEST(MPEGPlayerTables, ErrorMessagesAndCodes) {
  const char* messages[] = {"MPEG library not loaded", "Internal decoder error",       "Incorrect mode",
                            "Input stream error",      "Input stream is non-seekable", "Output device failure"};
  for (int code = 0; code <= 5; ++code) {
    TMPEGError error = MPEGLibraryError(code);
    EXPECT_STREQ(error.what(), messages[code]);
    EXPECT_EQ(error.ErrorCode, code);
  }
  EXPECT_EQ(MPEGLibraryError(9).ErrorCode, 9);
  // 4096 is 16 × 256, so a plain byte cast would give 0 and read as "not loaded"; the code is
  // clamped to 255.
  EXPECT_EQ(MPEGLibraryError(4096).ErrorCode, 255);  // never reads as 0, "not loaded"
}

TEST(MPEGPlayerNew, StartsEmptyAndNeverPolls) {
  TMPEGPlayer player;
  EXPECT_FALSE(player.LibraryLoaded());
  EXPECT_EQ(player.PlayerPriority(), TPlayPriority::Normal);
  EXPECT_EQ(player.OutputDevice(), TOutputDevice::wavemapper);
  EXPECT_EQ(player.TimerFreq(), 0);
  EXPECT_FALSE(player.UseTimer());
  EXPECT_EQ(player.PlayedXTimes(), 0);
  EXPECT_FALSE(player.Opened());
}

// A missing file has its own message, though its code is 0 like "not loaded".
TEST_F(MPEGPlayerTest, MissingLibraryCannotBeLoaded) {
  player.SetPathToDLL("/nonexistent/folder");
  TMPEGError error = RaisedBy([&] { player.InitLibrary(); });
  EXPECT_STREQ(error.what(), "Can't load MPEG library");
  EXPECT_EQ(error.ErrorCode, 0);
  EXPECT_FALSE(player.LibraryLoaded());
}

TEST_F(MPEGPlayerTest, LibraryLackingOneExportIsRefused) {
  // This build of the fake loads but lacks one export, so the player refuses it and stays
  // unloaded.
  player.SetPathToDLL(FAKE_MPEGDLL_NOSEEK_DIR);
  TMPEGError error = RaisedBy([&] { player.InitLibrary(); });
  EXPECT_STREQ(error.what(), "MPEG library not loaded");
  EXPECT_EQ(error.ErrorCode, 0);
  EXPECT_FALSE(player.LibraryLoaded());
  // Later attempts fail at Open, as the music module relies on.
  player.SetStreamName("a.mp3");
  EXPECT_STREQ(RaisedBy([&] { player.Open(); }).what(), "MPEG library not loaded");
}

TEST_F(MPEGPlayerTest, InitFailureRaisesTheLibraryCode) {
  // With init failing, the player raises the code the library reports, with that code's message,
  // and keeps it in LastErrorCode.
  fake.SetInitResult(false);
  fake.FailNext("init", 1);
  TMPEGError error = RaisedBy([&] { player.InitLibrary(); });
  EXPECT_STREQ(error.what(), "Internal decoder error");
  EXPECT_EQ(error.ErrorCode, 1);
  EXPECT_EQ(player.LastErrorCode(), 1);
  EXPECT_FALSE(player.LibraryLoaded());
}

TEST_F(MPEGPlayerTest, EveryOperationNeedsTheLibrary) {
  player.SetStreamName("a.mp3");
  const std::vector<std::function<void()>> operations = {[&] { player.Open(); },
                                                         [&] { player.Play(); },
                                                         [&] { player.Close(); },
                                                         [&] { player.Restart(); },
                                                         [&] { player.SetPaused(false); },
                                                         [&] { (void)player.PlayerMode(); },
                                                         [&] { (void)player.CurrentPos(); }};
  // The getters raise too, and every operation raises before any call reaches the fake.
  for (const auto& operation : operations) {
    TMPEGError error = RaisedBy(operation);
    EXPECT_STREQ(error.what(), "MPEG library not loaded");
    EXPECT_EQ(error.ErrorCode, 0);
  }
  EXPECT_THAT(fake.Calls(), IsEmpty());
}

TEST_F(MPEGPlayerTest, OpenWithoutNameRaisesWithoutCallingTheLibrary) {
  player.InitLibrary();
  fake.Reset();
  TMPEGError error = RaisedBy([&] { player.Open(); });
  EXPECT_STREQ(error.what(), "Can't play non-specified stream");
  // Code 254 comes from the player's own check, made before any library call.
  EXPECT_EQ(error.ErrorCode, 254);
  EXPECT_THAT(fake.Calls(), IsEmpty());
}

TEST_F(MPEGPlayerTest, FirstPlayPassesArgumentsInOrder) {
  player.SetStartPos(250);
  player.SetEndPos(900);
  player.SetPlayerPriority(TPlayPriority::Highest);
  LoadForPlaylist();
  fake.SetLength(5000);
  OpenAndPlay("music/a.mp3");
  // The trace shows the whole setup: Open in file mode with seven null callbacks, GetLength for
  // StreamLength, SetPriority(2) for Highest, SetOutputDevice(0) for the default wavemapper, Play
  // with the start, end and end-flag pointer, then one immediate poll.
  EXPECT_THAT(fake.Calls(),
              ElementsAre("Open(\"music/a.mp3\",0,null,null,null,null,null,null,null)", "GetLength()", "SetPriority(2)",
                          "SetOutputDevice(0,\"\")", "Play(250,900,set)", "GetCurrentPos()"));
  EXPECT_TRUE(player.Playing());
  // After the first Play the counter is 2; each later Play adds one, as the 3 in the next test
  // shows.
  EXPECT_EQ(player.PlayedXTimes(), 2);
  EXPECT_EQ(player.StreamLength(), 5000);
  EXPECT_TRUE(player.PollTimer()->Enabled());
  EXPECT_EQ(player.PollTimer()->Interval(), 1000u);
}

TEST_F(MPEGPlayerTest, PlayAfterStopRestartsWithoutSettingUpAgain) {
  LoadForPlaylist();
  OpenAndPlay("a.mp3");
  player.Stop();
  EXPECT_FALSE(player.Playing());
  EXPECT_TRUE(player.Opened());
  fake.Reset();
  player.Play();
  // Stop keeps the stream open, so the next Play sends only Restart and the poll, with no Open or
  // output setup.
  EXPECT_THAT(fake.Calls(), ElementsAre("Restart()", "GetCurrentPos()"));
  EXPECT_EQ(player.PlayedXTimes(), 3);
}

TEST_F(MPEGPlayerTest, PlayAfterTheEndRestarts) {
  LoadForPlaylist();
  OpenAndPlay("a.mp3");
  ASSERT_TRUE(fake.EndPlayback());
  // The next tick's poll sees the end flag that EndPlayback set and stops playing.
  app.Advance(1000);
  EXPECT_FALSE(player.Playing());
  EXPECT_TRUE(player.PlayEnded());  // no OnPlayEnd: the flag stays until the next Restart
  fake.Reset();
  player.Play();
  EXPECT_THAT(fake.Calls(), ElementsAre("Restart()", "GetCurrentPos()"));
  EXPECT_FALSE(player.PlayEnded());
}

TEST_F(MPEGPlayerTest, PauseResumeAndPlayWhilePlaying) {
  LoadForPlaylist();
  OpenAndPlay("a.mp3");
  fake.Reset();
  // In this trace Pause(0) pauses and Pause(1) resumes, and a Play while playing sends nothing.
  player.Play();  // playing: nothing
  player.SetPaused(true);
  EXPECT_TRUE(player.Paused());
  player.Play();  // paused: resumes
  EXPECT_FALSE(player.Paused());
  EXPECT_THAT(fake.Calls(), ElementsAre("Pause(0)", "Pause(1)"));
}

TEST_F(MPEGPlayerTest, IncorrectModeWhenNothingPlays) {
  LoadForPlaylist();
  player.SetStreamName("a.mp3");
  player.Open();
  fake.Reset();
  // Both raise code 2 from the player itself; the empty trace shows the library was never asked.
  for (auto action : std::vector<std::function<void()>>{[&] { player.Stop(); }, [&] { player.SetPaused(true); }}) {
    TMPEGError error = RaisedBy(action);
    EXPECT_STREQ(error.what(), "Incorrect mode");
    EXPECT_EQ(error.ErrorCode, 2);
  }
  player.SetPaused(false);  // does nothing
  EXPECT_THAT(fake.Calls(), IsEmpty());
  player.Close();
  EXPECT_STREQ(RaisedBy([&] { player.Restart(); }).what(), "Incorrect mode");
}

TEST_F(MPEGPlayerTest, NewStreamNameClosesTheOpenStream) {
  LoadForPlaylist();
  OpenAndPlay("a.mp3");
  fake.Reset();
  player.SetStreamName("b.mp3");
  // A new name closes the open stream with one Close and sets the play counter back to 0.
  EXPECT_THAT(fake.Calls(), ElementsAre("Close()"));
  EXPECT_EQ(player.PlayedXTimes(), 0);
  EXPECT_FALSE(player.Opened());
  EXPECT_FALSE(player.Playing());
}

TEST_F(MPEGPlayerTest, OutputDeviceNeedsAFileName) {
  // Without an out file name, pcmfile is ignored: the code stays 0 and the device stays
  // wavemapper.
  player.SetOutputDevice(TOutputDevice::pcmfile);
  EXPECT_EQ(player.DeviceCode(), 0);
  EXPECT_EQ(player.OutputDevice(), TOutputDevice::wavemapper);
  player.SetOutFilename("out.pcm");
  player.SetOutputDevice(TOutputDevice::pcmfile);
  EXPECT_EQ(player.DeviceCode(), 2);
  EXPECT_EQ(player.OutputDevice(), TOutputDevice::pcmfile);
  LoadForPlaylist();
  OpenAndPlay("a.mp3");
  EXPECT_THAT(fake.Calls(), ::testing::Contains("SetOutputDevice(2,\"out.pcm\")"));
}

TEST_F(MPEGPlayerTest, TimerFreqZeroTurnsPollingOff) {
  player.SetUseTimer(true);
  player.SetTimerFreq(500);
  // A frequency of 0 also clears UseTimer, so Play makes no poll and no tick ever reports the end:
  // 10000 ms with the end flag set calls no OnPlayEnd.
  player.SetTimerFreq(0);
  EXPECT_FALSE(player.UseTimer());
  player.InitLibrary();
  fake.Reset();
  OpenAndPlay("a.mp3");
  EXPECT_THAT(fake.Calls(), ::testing::Not(::testing::Contains("GetCurrentPos()")));
  ASSERT_TRUE(fake.EndPlayback());
  bool ended = false;
  player.OnPlayEnd = [&](TMPEGPlayer&) { ended = true; };
  app.Advance(10000);
  EXPECT_FALSE(ended);
}

TEST_F(MPEGPlayerTest, PriorityGoesToTheLoadedLibraryAtOnceOnChange) {
  LoadForPlaylist();
  player.SetPlayerPriority(TPlayPriority::Idle);
  // Each change goes to the loaded library at once; setting the same priority twice sends one
  // call.
  player.SetPlayerPriority(TPlayPriority::Idle);
  EXPECT_THAT(fake.Calls(), ElementsAre("SetPriority(-15)"));
  EXPECT_EQ(player.PlayerPriority(), TPlayPriority::Idle);
}

TEST_F(MPEGPlayerTest, PollReportsPositionAndEndThenLetsTheHandlerPlayOn) {
  LoadForPlaylist();
  fake.SetLength(3000);
  std::vector<std::pair<int, int>> reports;
  player.OnPosUpdate = [&](std::int32_t pos, std::int32_t len) { reports.emplace_back(pos, len); };
  bool sawStateChanged = false;
  player.OnPlayEnd = [&](TMPEGPlayer& sender) {
    EXPECT_EQ(&sender, &player);
    // By the time the handler runs, the end has been cleared: not playing, no end flag and the
    // timer off.
    sawStateChanged = !sender.Playing() && !sender.PlayEnded() && !sender.PollTimer()->Enabled();
    sender.SetStreamName("next.mp3");
    sender.Open();
    sender.Play();
  };
  OpenAndPlay("a.mp3");
  fake.SetPosition(1200);
  app.Advance(1000);
  // Traced reports: Play's immediate poll gives (0,3000), this tick (1200,3000), 3500 past the
  // length (0,3000), and the end tick's poll after fake.Reset (0,3000).
  fake.SetPosition(3500);  // beyond the length: reported as 0
  app.Advance(1000);
  ASSERT_TRUE(fake.EndPlayback());
  fake.Reset();
  app.Advance(1000);
  EXPECT_THAT(reports, ElementsAre(std::pair{0, 3000}, std::pair{1200, 3000}, std::pair{0, 3000}, std::pair{0, 3000}));
  EXPECT_TRUE(sawStateChanged);
  // SetStreamName sends the Close; unlike a Play from outside, the Play inside the handler ends
  // without its own GetCurrentPos.
  EXPECT_THAT(fake.Calls(),
              ElementsAre("GetCurrentPos()", "Close()", "Open(\"next.mp3\",0,null,null,null,null,null,null,null)",
                          "GetLength()", "SetPriority(0)", "SetOutputDevice(0,\"\")", "Play(0,0,set)"));
  EXPECT_TRUE(player.Playing());
  EXPECT_TRUE(player.PollTimer()->Enabled());
  // The next stream's first poll is the timer's, not a nested one.
  fake.ClearCalls();
  app.Advance(1000);
  EXPECT_THAT(fake.Calls(), ElementsAre("GetCurrentPos()"));
}

TEST_F(MPEGPlayerTest, StreamsThatEndAtOnceDoNotNestEndHandlers) {
  LoadForPlaylist();
  int depth = 0, deepest = 0, ends = 0;
  player.OnPlayEnd = [&](TMPEGPlayer& sender) {
    ++depth;
    deepest = std::max(deepest, depth);
    if (++ends < 50) {
      sender.SetStreamName(ends % 2 ? "b.mp3" : "a.mp3");
      sender.Open();
      sender.Play();
      // If a Play inside the handler polled at once, it would see this end and run the handler
      // again from inside itself; a deepest of 1 shows each end waits for a later tick, with 60
      // ticks for the 50 ends.
      fake.EndPlayback();  // the new stream is over before anyone polls
    }
    --depth;
  };
  OpenAndPlay("a.mp3");
  fake.EndPlayback();
  for (int tick = 0; tick < 60; ++tick) app.Advance(1000);
  EXPECT_EQ(ends, 50);
  EXPECT_EQ(deepest, 1);
}

TEST_F(MPEGPlayerTest, LibraryErrorCodesRaiseTheirMessages) {
  LoadForPlaylist();
  player.SetStreamName("a.mp3");
  // 77 lies outside the message table yet still keeps its code; Opened stays false, so the loop
  // can open again.
  for (std::int32_t code : {1, 2, 3, 4, 5, 77}) {
    fake.FailNext("Open", code);
    TMPEGError error = RaisedBy([&] { player.Open(); });
    EXPECT_EQ(error.ErrorCode, code);
    EXPECT_EQ(error.what(), MPEGErrorMessage(code));
    EXPECT_EQ(player.LastErrorCode(), code);
    EXPECT_FALSE(player.Opened());
  }
}

TEST_F(MPEGPlayerTest, FailedPlayLeavesThePlayerNotPlaying) {
  LoadForPlaylist();
  player.SetStreamName("a.mp3");
  player.Open();
  // Play returns 5 and LastError reports 5, so the player raises the output failure and leaves the
  // timer off.
  fake.FailNext("Play", 5);
  fake.SetPlayResult(5);
  TMPEGError error = RaisedBy([&] { player.Play(); });
  EXPECT_STREQ(error.what(), "Output device failure");
  EXPECT_EQ(error.ErrorCode, 5);
  EXPECT_FALSE(player.Playing());
  EXPECT_FALSE(player.PollTimer()->Enabled());
}

TEST_F(MPEGPlayerTest, NamesLongerThanTheBuffersAreRefused) {
  LoadForPlaylist();
  player.SetStreamName(std::string(TMPEGPlayer::MaxStreamName + 1, 'a'));
  // Too long a name raises code 3 before any call; exactly MaxStreamName still opens.
  TMPEGError tooLong = RaisedBy([&] { player.Open(); });
  EXPECT_EQ(tooLong.ErrorCode, 3);
  EXPECT_THAT(fake.Calls(), IsEmpty());

  player.SetStreamName(std::string(TMPEGPlayer::MaxStreamName, 'a'));
  player.Open();
  EXPECT_TRUE(player.Opened());

  player.SetOutFilename(std::string(TMPEGPlayer::MaxOutFilename + 1, 'o'));
  player.SetOutputDevice(TOutputDevice::pcmfile);
  TMPEGError outTooLong = RaisedBy([&] { player.Play(); });
  // Too long an out file name raises code 5 when Play sets up the output, and no Play call is
  // sent.
  EXPECT_EQ(outTooLong.ErrorCode, 5);
  EXPECT_FALSE(player.Playing());
  EXPECT_THAT(fake.Calls(), ::testing::Not(::testing::Contains(::testing::StartsWith("Play("))));
}

TEST_F(MPEGPlayerTest, StreamModeForwardsCallbacksOrFallsBack) {
  LoadForPlaylist();
  player.SetFromStream(true);
  player.Open();
  // In stream mode Open gets a null name, mode 1 and seven callbacks, with the player as their
  // user pointer.
  EXPECT_THAT(fake.Calls(), ElementsAre("Open(null,1,set,set,set,set,set,set,set)", "GetLength()"));
  void* user = fake.CallbackUser();
  EXPECT_EQ(user, &player);
  auto open = reinterpret_cast<mpeg::OpenStreamProc>(fake.Callback(0));
  auto restart = reinterpret_cast<mpeg::RestartStreamProc>(fake.Callback(2));
  auto read = reinterpret_cast<mpeg::ReadStreamProc>(fake.Callback(3));
  auto seek = reinterpret_cast<mpeg::SeekStreamProc>(fake.Callback(4));
  auto size = reinterpret_cast<mpeg::GetStreamSizeProc>(fake.Callback(5));

  // No handlers: the fallback results.
  bool nonSeekable = true, res = true;
  void* context = &res;
  std::int32_t number = 0, got = 7;
  // Without handlers, the context becomes null, restart and read report failure, and seek and size
  // give -1.
  open(user, &nonSeekable, &context);
  EXPECT_EQ(context, nullptr);
  EXPECT_TRUE(nonSeekable);
  restart(user, nullptr, &res);
  EXPECT_FALSE(res);
  res = true;
  read(user, nullptr, nullptr, 10, &got, &res);
  EXPECT_FALSE(res);
  seek(user, nullptr, 5, 0, &number);
  EXPECT_EQ(number, -1);
  number = 0;
  size(user, nullptr, &number);
  EXPECT_EQ(number, -1);

  // Handlers: the events receive the arguments and set the results.
  int marker = 0;
  player.OnOpenStream = [&](bool& ns, void*& ctx) {
    ns = true;
    ctx = &marker;
  };
  player.OnSeekStream = [&](void* ctx, std::int32_t bytes, std::int32_t method, std::int32_t& r) {
    EXPECT_EQ(ctx, &marker);
    r = bytes * 10 + method;
  };
  player.OnReadStream = [&](void*, void* buffer, std::int32_t want, std::int32_t& n, bool& ok) {
    static_cast<char*>(buffer)[0] = 'x';
    n = want - 1;
    ok = true;
  };
  nonSeekable = false;
  open(user, &nonSeekable, &context);
  EXPECT_TRUE(nonSeekable);
  EXPECT_EQ(context, &marker);
  // The seek handler sees the context that open returned and gives 4 × 10 + 2 = 42.
  seek(user, context, 4, 2, &number);
  EXPECT_EQ(number, 42);
  char buffer[4] = {};
  read(user, context, buffer, 4, &got, &res);
  EXPECT_EQ(buffer[0], 'x');
  // The read handler writes 'x' and reports want - 1, 4 - 1 = 3 bytes.
  EXPECT_EQ(got, 3);
  EXPECT_TRUE(res);
}

TEST_F(MPEGPlayerTest, DestroyingAPlayingPlayerReleasesTheLibrary) {
  {
    TMPEGPlayer local;
    local.SetPathToDLL(FAKE_MPEGDLL_DIR);
    local.InitLibrary();
    local.SetStreamName("a.mp3");
    local.Open();
    local.Play();
    // The reset leaves only the destructor's calls: Stop for the playing stream, then Close.
    fake.Reset();
  }
  EXPECT_THAT(fake.Calls(), ElementsAre("Stop()", "Close()"));
}

}  // namespace
}  // namespace tavrel
