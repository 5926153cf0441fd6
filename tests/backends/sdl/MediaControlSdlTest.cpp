/*
 * Tests the SDL media control over SDL's dummy audio driver, with test tones made by sox in a
 * temporary folder. Each test gets a fresh control whose notice handler records the file name the
 * control reports. A track played to its end must give exactly one notice, delivered while the
 * test drives the application's message loop. Stopping, replacing or destroying the control must
 * give none, and files that cannot be opened must throw MediaControlError.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/TestAudio.h"
#include "support/Deadline.h"
#include "backends/headless/VirtualApplication.h"
#include "backends/sdl/MediaControlSdl.h"

namespace tavrel {
namespace {

class MediaControlSdlTest : public ::testing::Test {
 protected:
  // SetUpTestSuite runs once before the suite's first test, so SDL starts with the dummy driver
  // and needs no sound device.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

  void SetUp() override {
    control = MakeSdlMediaControl();
    control->OnNotify = [this](MediaControl& sender) {
      // A notice must come from this fixture's control and no other.
      EXPECT_EQ(&sender, control.get());
      notices.push_back(sender.FileName());
    };
  }

  std::string MakeWav(const std::string& name) {
    std::string path = folder.File(name);
    // The path is single-quoted for the shell; the tone is 0.2 s of a 440 Hz sine, 44100 Hz,
    // stereo, 16 bit.
    std::string command = "sox -n -r 44100 -c 2 -b 16 '" + path + "' synth 0.2 sine 440";
    // On failure the test is marked failed but the path is still returned.
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot make " << path;
    return path;
  }

  // Runs the main loop (really) until a notice came; a guard against a hang, not a measure.
  bool WaitForNotice(std::size_t count) {
    return test::PollUntil([&] { return notices.size() >= count; },
                           [this] {
                             app.ProcessMessages();
                             std::this_thread::sleep_for(std::chrono::milliseconds(2));
                           });
  }

  void PlayFile(const std::string& path) {
    // Close comes first, so a track that is open or playing is shut before the name changes.
    control->Close();
    control->SetFileName(path);
    control->Open();
    control->Play();
  }

  VirtualApplication app;
  test::TempFolder folder;
  std::unique_ptr<MediaControl> control;
  std::vector<std::string> notices;
};

TEST_F(MediaControlSdlTest, PlaysToTheEndAndNotifiesOnce) {
  for (const std::string& path : {MakeWav("tone.wav"), test::MakeMp3(folder, "tone.mp3", 0.2)}) {
    SCOPED_TRACE(path);
    notices.clear();
    PlayFile(path);
    EXPECT_TRUE(control->Playing());
    ASSERT_TRUE(WaitForNotice(1));
    // Exactly one notice, carrying the name of the file just played.
    EXPECT_EQ(notices, std::vector<std::string>{path});
    EXPECT_FALSE(control->Playing());
  }
}

TEST_F(MediaControlSdlTest, StoppedOrReplacedTracksSendNoNotice) {
  std::string first = MakeWav("first.wav");
  std::string second = MakeWav("second.wav");
  PlayFile(first);
  control->Stop();
  EXPECT_FALSE(control->Playing());
  PlayFile(first);
  PlayFile(second);  // Close of a playing track: no notice either
  ASSERT_TRUE(WaitForNotice(1));
  // One more pass after the notice, so a late notice from the first track would show up as a
  // second entry.
  app.ProcessMessages();
  EXPECT_EQ(notices, std::vector<std::string>{second});
}

TEST_F(MediaControlSdlTest, FilesThatCannotBeOpenedRaise) {
  std::string text = folder.File("notes.wav");
  // A file that exists under a .wav name but holds 300 'x' bytes, not audio.
  test::WriteBytes(text, std::vector<char>(300, 'x'));
  for (const std::string& path : {folder.File("missing.ogg"), text}) {
    control->SetFileName(path);
    EXPECT_THROW(control->Open(), MediaControlError) << path;
    EXPECT_THROW(control->Play(), MediaControlError) << path;
    EXPECT_FALSE(control->Playing());
  }
}

TEST_F(MediaControlSdlTest, DestroyedControlGetsNoLateNotice) {
  PlayFile(MakeWav("tone.wav"));
  // The control is destroyed while its 0.2 s tone is still playing.
  control.reset();
  // Whatever the mixer posts now finds no control; the loop runs on undisturbed.
  for (int i = 0; i < 10; ++i) app.ProcessMessages();
  EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace tavrel
