// The media control: plays one sound file at a time through the platform's media layer (on
// Linux SDL2_mixer: WAV, OGG, FLAC, MP3, and MIDI where a synthesiser is installed).
//
// Flow: Close; SetFileName; Open (raises MediaControlError when the file cannot be opened or the
// audio output is unusable); Play (from the beginning). When a track plays to its end, OnNotify
// runs on the main thread (posted through the application's loop). Stop and Close end a track
// without a notice, so a stopped track never moves a playlist on. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace tavrel {

class MediaControlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MediaControl {
 public:
  virtual ~MediaControl();

  // Closes the open file, if any; stops it first when it plays. No notice.
  virtual void Close() = 0;
  virtual void SetFileName(const std::string& fileName) = 0;
  virtual const std::string& FileName() const = 0;
  virtual void Open() = 0;
  virtual void Play() = 0;
  // True while a track plays (the media control's playing mode).
  virtual bool Playing() const = 0;
  // Stops the track; no notice.
  virtual void Stop() = 0;

  std::function<void(MediaControl& sender)> OnNotify;
};

// How media controls are made: the show's music sets the backend's maker while it plays
// (MusicPlaylist.h's TShowMusic).
using MediaControlFactory = std::function<std::unique_ptr<MediaControl>()>;
void SetMediaControlFactory(MediaControlFactory factory);
// A new media control; raises MediaControlError when no backend registered a factory.
std::unique_ptr<MediaControl> MakeMediaControl();

}  // namespace tavrel
