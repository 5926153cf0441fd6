/*
 * Tests the playlist that plays music during a show: the order in which NextMusicFile picks
 * entries, which player each file goes to, how the end of a track starts the next one, and which
 * entries stop the music for good. There are two players. MP3s go to an MPEG player that loads a
 * fake recording library, and other files go to a media control built by a swappable factory that
 * writes into a shared log. The fixture saves the global music settings and restores them in
 * TearDown. The tests advance a VirtualApplication clock so that the player's polling timer can
 * notice a track that has ended.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <thread>

#include "support/FakeMediaControl.h"
#include "support/Deadline.h"
#include "FakeMpegLibrary.h"
#include "support/TestAudio.h"
#include "music/MusicPlaylist.h"
#include "backends/headless/VirtualApplication.h"
#include "settings/SaverSetting.h"

namespace tavrel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class MusicPlaylistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake library keeps its state in process-wide globals, so every test starts it from
    // scratch.
    fake.Reset();
    mediaLog = std::make_shared<test::MediaLog>();
    // Every media control the playlist makes writes to this one log. Tests read the played files
    // and the calls from it, and EndMediaTrack finishes its control.
    SetMediaControlFactory([log = mediaLog] { return std::make_unique<test::FakeMediaControl>(log); });
    // The hook reads libraryFolder only when a player is created. Changing libraryFolder and then
    // calling FreeMusicPlayers therefore makes the next player load from the new folder.
    AfterCreateMPEGPlayer = [this](TMPEGPlayer& player) { player.SetPathToDLL(libraryFolder); };
    TSaverSetting& settings = Settings();
    // These settings are global and outlive the test, so they are saved here for TearDown.
    savedSettings = {settings.MusicList, settings.PlayMusic, settings.RandomMusic, settings.LoopMusic,
                     settings.MediaPlayerMp3};
    // Baseline for every test: music on, MP3s handled by the MPEG player, list order, no loop.
    settings.MediaPlayerMp3 = false;
    settings.PlayMusic = true;
    settings.RandomMusic = false;
    settings.LoopMusic = false;
  }

  void TearDown() override {
    // Music is stopped before the players are freed. The factory and the hook are cleared last
    // because the hook captures this fixture, and a later test must not call into it.
    ClearMusic();
    StopMusic();
    FreeMusicPlayers();
    SetMediaControlFactory(nullptr);
    AfterCreateMPEGPlayer = nullptr;
    TSaverSetting& settings = Settings();
    settings.MusicList = savedSettings.list;
    settings.PlayMusic = savedSettings.play;
    settings.RandomMusic = savedSettings.random;
    settings.LoopMusic = savedSettings.loop;
    settings.MediaPlayerMp3 = savedSettings.mediaForMp3;
  }

  // Makes (empty) files of these names in the temporary folder and returns their paths.
  std::vector<std::string> Files(std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names) {
      std::string path = folder.File(name);
      // Each file holds one byte, so every entry names an existing regular file.
      test::WriteBytes(path, {'x'});
      paths.push_back(path);
    }
    return paths;
  }

  void StartWith(const std::vector<std::string>& list, bool random = false, bool loop = false) {
    Settings().MusicList = list;
    Settings().RandomMusic = random;
    Settings().LoopMusic = loop;
    // StartShowMusic stops whatever is playing and starts the list from the beginning (see
    // StartShowMusicStopsWhatPlaysAndStartsOver).
    StartShowMusic();
  }

  // The files the MPEG player opened, in order.
  std::vector<std::string> MpegOpened() {
    std::vector<std::string> names;
    for (const std::string& call : fake.Calls()) {
      // rfind(..., 0) == 0 is a prefix test. The fake records Open("/tmp/x/a.mp3",0,null,...), and
      // the path runs from offset 6, just past Open(", to the next quote.
      if (call.rfind("Open(\"", 0) != 0) continue;
      std::size_t end = call.find('"', 6);
      names.push_back(call.substr(6, end - 6));
    }
    return names;
  }
  int MpegPlays() {
    int plays = 0;
    // The comparison adds 1 for each record that starts with Play( and 0 for every other record.
    for (const std::string& call : fake.Calls()) plays += call.rfind("Play(", 0) == 0;
    return plays;
  }

  // Ends the MPEG track the way the library does and lets the poll notice it.
  void EndMpegTrack() {
    // EndPlayback fails when no Play has handed the fake an end flag yet. ASSERT_TRUE then returns
    // from this helper only, not from the test.
    ASSERT_TRUE(fake.EndPlayback());
    // 1000 is the player's timer frequency that CreatesTheMpegPlayerWithItsSettings expects, so
    // advancing the clock by that much lets the poll see the flag.
    app.Advance(1000);
  }
  void EndMediaTrack() {
    ASSERT_NE(mediaLog->control, nullptr);
    // The playlist reacts to Finish at once: MixedListMovesBetweenThePlayers checks the next MPEG
    // Open without advancing the clock.
    mediaLog->control->Finish();
  }

  struct Saved {
    std::vector<std::string> list;
    bool play, random, loop, mediaForMp3;
  } savedSettings;
  VirtualApplication app;
  test::FakeMpegLibrary fake{FAKE_MPEGDLL_DIR};
  std::shared_ptr<test::MediaLog> mediaLog;
  // The default hook points each new MPEG player at this folder.
  std::string libraryFolder = FAKE_MPEGDLL_DIR;
  test::TempFolder folder;
};

TEST(MusicPlaylistOrder, ListOrderWithAndWithoutLoop) {
  struct Row {
    bool loop;
    std::vector<std::int32_t> indexes;  // after each NextMusicFile
  };
  // Without loop the list runs 0, 1, 2 and then -1, with an empty CurrentFile. The next call
  // starts again at 0. With loop the list wraps straight from 2 back to 0.
  const Row rows[] = {{false, {0, 1, 2, -1, 0, 1}}, {true, {0, 1, 2, 0, 1, 2}}};
  for (const Row& row : rows) {
    SetMusicList({"a", "b", "c"}, false, row.loop);
    std::vector<std::int32_t> seen;
    for (std::size_t i = 0; i < row.indexes.size(); ++i) {
      NextMusicFile();
      seen.push_back(MusicSet.CurrentIndex);
      // CurrentFile always matches CurrentIndex, and it is empty when the index is -1.
      EXPECT_EQ(MusicSet.CurrentFile, MusicSet.CurrentIndex < 0 ? "" : (*MusicSet.Files)[MusicSet.CurrentIndex]);
    }
    EXPECT_EQ(seen, row.indexes) << "loop " << row.loop;
  }
  ClearMusic();
}

TEST(MusicPlaylistOrder, RandomWithoutLoopPicksExactlyCount) {
  SetMusicList({"a", "b", "c"}, true, false);
  for (int pick = 0; pick < 3; ++pick) {
    NextMusicFile();
    EXPECT_GE(MusicSet.CurrentIndex, 0);
    EXPECT_LT(MusicSet.CurrentIndex, 3);
    // PickCount counts random picks from 0. After the list's count of picks, one more call gives
    // index -1 and PickCount -1.
    EXPECT_EQ(MusicSet.PickCount, pick);
  }
  NextMusicFile();
  EXPECT_EQ(MusicSet.CurrentIndex, -1);
  EXPECT_EQ(MusicSet.CurrentFile, "");
  EXPECT_EQ(MusicSet.PickCount, -1);
  ClearMusic();
}

TEST(MusicPlaylistOrder, EmptyListSelectsNothing) {
  ClearMusic();
  NextMusicFile();
  EXPECT_EQ(MusicSet.CurrentFile, "");
  EXPECT_EQ(MusicSet.CurrentIndex, -1);
}

TEST_F(MusicPlaylistTest, NothingPlaysWhenMusicIsOffOrTheListEmpty) {
  // Two starts in one test: music off with files listed, then music on with an empty list. Neither
  // start may create a player or call the library.
  Settings().PlayMusic = false;
  StartWith(Files({"a.mp3", "b.wav"}));
  Settings().PlayMusic = true;
  StartWith({});
  EXPECT_EQ(MPEGPlayer, nullptr);
  EXPECT_EQ(MediaPlayer, nullptr);
  EXPECT_THAT(fake.Calls(), IsEmpty());
}

TEST_F(MusicPlaylistTest, CreatesTheMpegPlayerWithItsSettings) {
  bool checked = false;
  AfterCreateMPEGPlayer = [&](TMPEGPlayer& p) {
    EXPECT_FALSE(p.Seekable());
    EXPECT_FALSE(p.FromStream());
    EXPECT_EQ(p.PlayerPriority(), TPlayPriority::Normal);
    EXPECT_TRUE(p.UseTimer());
    EXPECT_EQ(p.TimerFreq(), 1000);
    EXPECT_FALSE(p.AutoPlay());
    EXPECT_EQ(p.OutputDevice(), TOutputDevice::wavemapper);
    EXPECT_EQ(p.StartPos(), 0);
    EXPECT_EQ(p.EndPos(), 0);
    EXPECT_EQ(p.PathToDLL(), "");
    EXPECT_TRUE(static_cast<bool>(p.OnPlayEnd));
    checked = true;
    p.SetPathToDLL(libraryFolder);
  };
  StartWith(Files({"a.mp3"}));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(MPEGPlayer->Playing());
}

TEST_F(MusicPlaylistTest, ExtensionChoosesThePlayer) {
  struct Row {
    const char* name;
    bool mediaForMp3;
    bool byMpeg;
  };
  // The .mp3 match ignores case (B.Mp3). Only .mp3 goes to the MPEG player, not .mp2. With
  // MediaPlayerMp3 set, MP3s go to the media player too.
  const Row rows[] = {{"a.mp3", false, true},  {"B.Mp3", false, true},  {"a.wav", false, false},
                      {"a.mid", false, false}, {"a.mp2", false, false}, {"noext", false, false},
                      {"a.mp3", true, false},  {"B.Mp3", true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.mediaForMp3 ? " with MediaPlayerMp3" : ""));
    // The fake and the log live on across rows, so each row clears them before it checks its own
    // calls.
    fake.ClearCalls();
    mediaLog->played.clear();
    Settings().MediaPlayerMp3 = row.mediaForMp3;
    std::vector<std::string> file = Files({row.name});
    StartWith(file);
    if (row.byMpeg) {
      EXPECT_THAT(MpegOpened(), ElementsAre(file[0]));
      EXPECT_THAT(mediaLog->played, IsEmpty());
    } else {
      EXPECT_THAT(MpegOpened(), IsEmpty());
      EXPECT_THAT(mediaLog->played, ElementsAre(file[0]));
    }
  }
}

// A listed path written the Windows way reaches either player with "/" between its folders.
TEST_F(MusicPlaylistTest, WindowsPathsReachThePlayersAsTheSystemNamesThem) {
  const std::vector<std::string> files = Files({"tune.mp3", "song.wav"});
  std::vector<std::string> listed;
  for (const std::string& path : files) {
    std::string windows = path;
    // Only the last separator is changed, so "/tmp/x/tune.mp3" is listed as "/tmp/x\tune.mp3", and
    // the players must still receive the first form.
    windows.replace(windows.rfind('/'), 1, "\\");
    listed.push_back(windows);
  }
  StartWith(listed);
  EXPECT_THAT(MpegOpened(), ElementsAre(files[0]));
  EndMpegTrack();
  EXPECT_THAT(mediaLog->played, ElementsAre(files[1]));
}

TEST_F(MusicPlaylistTest, ListOrderPlaysEachOnceThenStops) {
  std::vector<std::string> files = Files({"1.mp3", "2.mp3", "3.mp3"});
  StartWith(files);
  EndMpegTrack();
  EndMpegTrack();
  EndMpegTrack();
  // The extra five seconds show that nothing starts after the third track.
  app.Advance(5000);
  EXPECT_EQ(MpegOpened(), files);
  EXPECT_EQ(MPEGPlayer->Playing(), false);
  EXPECT_EQ(MusicSet.CurrentIndex, -1);
}

TEST_F(MusicPlaylistTest, OneEntryLoopsOrPlaysOnce) {
  struct Row {
    bool loop;
    int plays;  // after four ends
  };
  // With loop, one entry plays once at the start and again after each of the four ends: 5 plays.
  // Without loop it plays once and then stops.
  for (Row row : {Row{true, 5}, Row{false, 1}}) {
    SCOPED_TRACE(row.loop ? "loop" : "once");
    fake.ClearCalls();
    StartWith(Files({"only.mp3"}), false, row.loop);
    for (int i = 0; i < 4; ++i) {
      // After a play-once track ends the player is no longer playing, so later rounds end nothing.
      if (MPEGPlayer->Playing()) EndMpegTrack();
    }
    EXPECT_EQ(MpegPlays(), row.plays);
    // The playlist is reset between rows so that the next row's StartWith begins fresh.
    ClearMusic();
    StopMusic();
  }
}

TEST_F(MusicPlaylistTest, RandomWithoutLoopPlaysExactlyCountTracks) {
  StartWith(Files({"a.mp3", "b.mp3", "c.mp3"}), true, false);
  for (int i = 0; i < 3; ++i) EndMpegTrack();
  app.Advance(5000);
  EXPECT_EQ(MpegOpened().size(), 3u);
  EXPECT_FALSE(MPEGPlayer->Playing());
}

TEST_F(MusicPlaylistTest, RandomWithLoopGoesOn) {
  std::vector<std::string> files = Files({"a.mp3", "b.mp3", "c.mp3"});
  StartWith(files, true, true);
  // The first track and one new track per end: nine ends give ten opens.
  for (int i = 0; i < 9; ++i) EndMpegTrack();
  std::vector<std::string> opened = MpegOpened();
  EXPECT_EQ(opened.size(), 10u);
  for (const std::string& name : opened) EXPECT_THAT(files, ::testing::Contains(name));
  EXPECT_TRUE(MPEGPlayer->Playing());
}

TEST_F(MusicPlaylistTest, MixedListMovesBetweenThePlayers) {
  std::vector<std::string> files = Files({"a.mp3", "b.wav", "c.mp3"});
  StartWith(files);
  EndMpegTrack();
  EXPECT_THAT(mediaLog->played, ElementsAre(files[1]));
  EndMediaTrack();
  EXPECT_THAT(MpegOpened(), ElementsAre(files[0], files[2]));
}

TEST_F(MusicPlaylistTest, EntriesThatNameNoFileStallTheMusic) {
  std::vector<std::string> first = Files({"first.mp3"});
  std::filesystem::create_directory(folder.File("songs"));
  // Each of these names something that is not a playable regular file: a missing file, a folder
  // with either separator, a resource name and a URL. Loop is on, so if the music skipped the
  // staller it would come back to first.mp3.
  const std::string stallers[] = {folder.File("missing.mp3"), folder.File("songs") + "\\", folder.File("songs") + "/",
                                  "(Resource) Song1", "http://example.invalid/a.mp3"};
  for (const std::string& staller : stallers) {
    SCOPED_TRACE(staller);
    fake.ClearCalls();
    StartWith({first[0], staller, first[0]}, false, true);
    EndMpegTrack();
    app.Advance(10000);
    EXPECT_THAT(MpegOpened(), ElementsAre(first[0]));
    // The playlist stays on the staller and ten seconds bring no further Open.
    EXPECT_EQ(MusicSet.CurrentFile, staller);
    ClearMusic();
    StopMusic();
  }
}

TEST_F(MusicPlaylistTest, APipeIsNeverHandedToAPlayerAndStallsTheMusic) {
  // Opening a pipe no one writes waits forever: neither player may ever see one.
  std::vector<std::string> first = Files({"first.mp3"});
  for (const char* name : {"pipe.mp3", "pipe.ogg"}) {
    SCOPED_TRACE(name);
    const std::string pipe = folder.File(name);
    // mkfifo makes a named pipe, readable and writable by the owner only.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fake.ClearCalls();
    StartWith({first[0], pipe, first[0]}, false, true);
    EndMpegTrack();
    app.Advance(10000);
    EXPECT_THAT(MpegOpened(), ElementsAre(first[0]));
    // The media log records each file name given to the control as "FileName=<path>".
    EXPECT_THAT(mediaLog->calls, Not(Contains("FileName=" + pipe)));
    EXPECT_EQ(MusicSet.CurrentFile, pipe);
    ClearMusic();
    StopMusic();
  }
}

TEST_F(MusicPlaylistTest, UnplayableMediaFileStallsTheMusic) {
  std::vector<std::string> files = Files({"unplayable.wav", "b.wav"});
  StartWith(files, false, true);
  EXPECT_THAT(mediaLog->played, IsEmpty());
  // The control is closed, given the name and opened, and then plays nothing, not even b.wav.
  EXPECT_THAT(mediaLog->calls, ElementsAre("Close", "FileName=" + files[0], "Open"));
}

TEST_F(MusicPlaylistTest, NoMediaControlOnThePlatformStallsSilently) {
  SetMediaControlFactory(nullptr);
  StartWith(Files({"a.ogg", "b.ogg"}));
  EXPECT_EQ(MediaPlayer, nullptr);
  // Without a factory no media player exists, and the playlist stays on its first entry.
  EXPECT_EQ(MusicSet.CurrentIndex, 0);
}

TEST_F(MusicPlaylistTest, UnusableLibraryStallsTheMusicAtTheFirstMp3) {
  // The first folder holds no library. The second holds the fake built without its Seek export.
  for (std::string library : {std::string("/nonexistent"), std::string(FAKE_MPEGDLL_NOSEEK_DIR)}) {
    SCOPED_TRACE(library);
    libraryFolder = library;
    // Frees the player made in the previous round, so that the hook creates a new one from this
    // round's folder.
    FreeMusicPlayers();
    testing::internal::CaptureStderr();
    StartWith(Files({"a.mp3", "b.wav"}), false, true);
    ASSERT_NE(MPEGPlayer, nullptr);
    EXPECT_FALSE(MPEGPlayer->LibraryLoaded());
    app.Advance(5000);
    EXPECT_THAT(mediaLog->played, IsEmpty());
    // A later MP3 fails at Open, without another word.
    PlayByMPEGPlayer(folder.File("a.mp3"));
    EXPECT_FALSE(MPEGPlayer->Opened());
    ClearMusic();
    // The saver's author hears of the library once.
    const std::string said = testing::internal::GetCapturedStderr();
    // Exactly one line of stderr for the whole round, including the later failed Open.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("libmpegdll.so cannot be used"), std::string::npos) << said;
  }
}

TEST_F(MusicPlaylistTest, ClosingTheShowStopsTheTrackAndStartsNothingMore) {
  std::vector<std::string> files = Files({"a.mp3", "b.wav", "c.mp3"});
  StartWith(files, false, true);
  fake.ClearCalls();
  ClearMusic();
  StopMusic();
  // Stopping a playing MPEG track queries the mode, then stops and closes it.
  EXPECT_THAT(fake.Calls(), ElementsAre("GetPlayerMode()", "Stop()", "Close()"));
  EXPECT_FALSE(MPEGPlayer->Playing());
  app.Advance(10000);
  EXPECT_THAT(MpegOpened(), IsEmpty());

  // The media player too, and an end notice that comes late starts nothing.
  StartWith(files, false, true);
  EndMpegTrack();
  ASSERT_THAT(mediaLog->played, ElementsAre(files[1]));
  fake.ClearCalls();
  mediaLog->calls.clear();
  ClearMusic();
  StopMusic();
  EXPECT_THAT(mediaLog->calls, ElementsAre("Stop", "Close"));
  // An end notice from a media control that has already been stopped.
  mediaLog->control->Finish();
  app.Advance(10000);
  EXPECT_THAT(MpegOpened(), IsEmpty());
  EXPECT_THAT(mediaLog->played, ElementsAre(files[1]));
}

TEST_F(MusicPlaylistTest, StartShowMusicStopsWhatPlaysAndStartsOver) {
  std::vector<std::string> files = Files({"a.mp3", "b.mp3"});
  StartWith(files);
  EndMpegTrack();
  fake.ClearCalls();
  StartWith(files);
  std::vector<std::string> calls = fake.Calls();
  ASSERT_GE(calls.size(), 3u);
  // A restart first stops and closes the track that is playing, then opens the first entry again.
  EXPECT_EQ(calls[0], "GetPlayerMode()");
  EXPECT_EQ(calls[1], "Stop()");
  EXPECT_EQ(calls[2], "Close()");
  EXPECT_THAT(MpegOpened(), ElementsAre(files[0]));
}

// A show's music makes its media controls with the maker it was given, and frees both players when
// it goes, so no player outlives the show's application.
TEST_F(MusicPlaylistTest, TheShowsMusicPlaysWithItsOwnMakerAndFreesItsPlayersWhenItGoes) {
  const std::vector<std::string> files = Files({"a.mp3", "b.wav"});
  auto ownLog = std::make_shared<test::MediaLog>();
  {
    // A show's own music gets its own factory, separate from the one the fixture installed.
    TShowMusic music([ownLog] { return std::make_unique<test::FakeMediaControl>(ownLog); });
    Settings().MusicList = files;
    Settings().LoopMusic = true;
    music.Start();
    EXPECT_THAT(MpegOpened(), ElementsAre(files[0]));
    EndMpegTrack();
    EXPECT_THAT(ownLog->played, ElementsAre(files[1]));
    EXPECT_THAT(mediaLog->played, IsEmpty());
    ASSERT_NE(MPEGPlayer, nullptr);
    ASSERT_NE(MediaPlayer, nullptr);
  }
  EXPECT_EQ(MPEGPlayer, nullptr);
  EXPECT_EQ(MediaPlayer, nullptr);
  EXPECT_EQ(ownLog->control, nullptr);
  // Once the show's music is gone, no factory is left, even the one SetUp installed.
  EXPECT_THROW(MakeMediaControl(), MediaControlError);
}

// The real decoder library behind the playlist, writing PCM files instead of sound.
class MusicPlaylistRealLibraryTest : public MusicPlaylistTest {
 protected:
  void SetUp() override {
    MusicPlaylistTest::SetUp();
    AfterCreateMPEGPlayer = [this](TMPEGPlayer& player) {
      player.SetPathToDLL(TAVREL_LIB_DIR);
      // The real library writes its samples to out.pcm instead of a sound device.
      player.SetOutFilename(folder.File("out.pcm"));
      player.SetOutputDevice(TOutputDevice::pcmfile);
      // Records each finished stream and then still calls MPEGPlayEnded, so the playlist goes on
      // to the next entry.
      player.OnPlayEnd = [this](TMPEGPlayer& sender) {
        ended.push_back(sender.StreamName());
        MPEGPlayEnded(sender);
      };
    };
  }
  // Waits (really) for the library's end flag, then lets the poll see it.
  bool FinishRealTrack() {
    // Waits in real time for the library's own end flag. It returns false if the flag never comes.
    if (!test::PollUntil([this] { return MPEGPlayer->PlayEnded(); })) return false;
    app.Advance(1000);
    return true;
  }
  std::vector<std::string> ended;
};

TEST_F(MusicPlaylistRealLibraryTest, DamagedFilesPlayWhatTheyCanAndTextStalls) {
  std::string good = test::MakeMp3(folder, "good.mp3", 0.2);
  std::vector<char> bytes = test::ReadBytes(good);
  std::string truncated = folder.File("truncated.mp3");
  // Keeps only the first half of a valid MP3's bytes.
  test::WriteBytes(truncated, {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)});
  std::string text = folder.File("text.mp3");
  std::string prose = "Not a song at all, only words.\n";
  test::WriteBytes(text, {prose.begin(), prose.end()});

  StartWith({truncated, good, text, good}, false, false);
  ASSERT_TRUE(MPEGPlayer->LibraryLoaded());
  // The loop stops early once a track fails and the player is no longer playing.
  for (int track = 0; track < 4 && MPEGPlayer->Playing(); ++track) ASSERT_TRUE(FinishRealTrack());
  EXPECT_THAT(ended, ElementsAre(truncated, good));
  // The output holds the samples of the truncated track and of the good track together.
  EXPECT_EQ(test::ReadBytes(folder.File("out.pcm")).size(), 8820u * 4);
  // The text file fails at Open: the music stays silent for the rest of the show.
  EXPECT_EQ(MusicSet.CurrentFile, text);
  EXPECT_FALSE(MPEGPlayer->Playing());
  app.Advance(10000);
  EXPECT_EQ(MusicSet.CurrentFile, text);
  EXPECT_THAT(ended, ElementsAre(truncated, good));
}

TEST_F(MusicPlaylistRealLibraryTest, LoopOfAShortTrackPlaysOnePerPoll) {
  std::string good = test::MakeMp3(folder, "good.mp3", 0.2);
  StartWith({good}, false, true);
  for (int track = 0; track < 3; ++track) ASSERT_TRUE(FinishRealTrack());
  // Each poll ends at most one track; the first may end at the poll right after Play.
  EXPECT_GE(ended.size(), 3u);
  EXPECT_LE(ended.size(), 4u);
  EXPECT_TRUE(MPEGPlayer->Playing() || MPEGPlayer->PlayEnded());
}

}  // namespace
}  // namespace tavrel
