// The media control over MCI under the application's message loop: a track that plays to its
// end gives one notice, through the loop; Stop and Close give none; a file that cannot be opened,
// or a name that would break the command string, raises an error naming the file.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "backends/win32/MediaControlMci.h"

#include "support/Deadline.h"

namespace tavrel {
namespace {

std::string Fixture(const std::string& name) { return std::string(TAVREL_FIXTURES) + "/music/" + name; }

// Runs the thread's message loop until `done` holds; a generous guard against a hang, not a
// measure of speed.
bool LoopUntil(const std::function<bool()>& done) {
  return test::PollUntil(done, [] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  });
}

class MediaControlMci : public ::testing::Test {
 protected:
  void SetUp() override {
    control = MakeMciMediaControl();
    control->OnNotify = [this](MediaControl& sender) {
      EXPECT_EQ(&sender, control.get());
      ++notices;
    };
  }

  std::unique_ptr<MediaControl> control;
  int notices = 0;
};

// WAV through the wave audio device, MP3 through the media framework's device.
TEST_F(MediaControlMci, TrackPlayedToItsEndNotifiesThroughTheLoop) {
  for (const char* name : {"beep-0.2s.wav", "tone-44100-stereo-0.2s.mp3"}) {
    SCOPED_TRACE(name);
    notices = 0;
    control->SetFileName(Fixture(name));
    control->Open();
    control->Play();
    EXPECT_EQ(notices, 0) << "the notice comes through the loop, not from Play";
    ASSERT_TRUE(LoopUntil([&] { return notices > 0; }));
    EXPECT_FALSE(control->Playing());
    // Opened and played again, as the playlist plays one track twice, it notifies again.
    control->Close();
    control->Open();
    control->Play();
    ASSERT_TRUE(LoopUntil([&] { return notices > 1; }));
    control->Close();
  }
}

// MCI delivers its notices in order: the stopped track's notice, had there been one, comes before
// the notice of the track played after it.
TEST_F(MediaControlMci, StopAndCloseGiveNoNotice) {
  control->SetFileName(Fixture("beep-0.2s.wav"));
  control->Open();
  control->Play();
  control->Stop();
  EXPECT_FALSE(control->Playing());
  control->Play();
  control->Close();
  control->Open();
  control->Play();
  ASSERT_TRUE(LoopUntil([&] { return notices > 0; }));
  EXPECT_EQ(notices, 1);
}

TEST_F(MediaControlMci, FilesThatCannotBeOpenedRaiseAnErrorNamingThem) {
  const std::string missing = Fixture("missing.wav");
  const std::string quoted = Fixture("beep-0.2s.wav\" alias other");
  for (const std::string& name : {missing, quoted, std::string()}) {
    control->SetFileName(name);
    try {
      control->Open();
      ADD_FAILURE() << name << " opened";
    } catch (const MediaControlError& error) {
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
    EXPECT_FALSE(control->Playing());
  }
  EXPECT_THROW(control->Play(), MediaControlError);
}

}  // namespace
}  // namespace tavrel
