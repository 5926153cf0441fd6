// The background music of the full-screen show: one playlist, played track by track through the
// MPEG player component (".mp3" files) or the media control (every other file, and MP3 files too
// when UseMediaPlayerForMp3 is on). Each player's end-of-track event moves the playlist on.
//
// Wiring, all on the main thread:
//   the full-screen window's FormShow   -> StartShowMusic()
//   its FormClose                       -> ClearMusic(), then StopMusic()
//   LoadSettings and the slideshow start -> SetUseMediaPlayerForMp3(Settings().MediaPlayerMp3)
//   before the application object goes  -> FreeMusicPlayers()
// The backend registers the media control's maker (SetMediaControlFactory) at start.
//
// Music never disturbs the show: every failure of playback is swallowed. A track that cannot be
// played (missing file, folder or "(Resource) " entry, no library, bad file, no audio output)
// sends no end event, so the music stays silent for the rest of the show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "music/MPEGPlay.h"
#include "music/MediaControl.h"

namespace tavrel {

using MusicFileList = std::vector<std::string>;

struct TMyMusicSet {
  std::unique_ptr<MusicFileList> Files;  // the playlist's own copy, made on first use
  bool RandomPlay = false;
  bool LoopPlay = false;
  std::string CurrentFile;         // empty when none
  std::int32_t CurrentIndex = -1;  // -1 when none
  std::int32_t PickCount = -1;     // random order: picks since the list was set, minus one
};

// The module's state.
extern TMyMusicSet MusicSet;
extern std::unique_ptr<TMPEGPlayer> MPEGPlayer;    // made on the first MP3 track, no owner
extern std::unique_ptr<MediaControl> MediaPlayer;  // made on the first media-control track
extern bool UseMediaPlayerForMp3;

// Called from outside the module.
void StartShowMusic();
void ClearMusic();
void StopMusic();
void SetUseMediaPlayerForMp3(bool on);
// The module's end: frees both players. Call before the application object is destroyed (the
// MPEG player's poll timer belongs to it).
void FreeMusicPlayers();

// Inside the module.
void SetMusicList(const MusicFileList& Source, bool RandomPlay, bool LoopPlay);
void NextMusicFile();
void PlayNextMusic();
void PlayByMPEGPlayer(const std::string& FileName);
void StopMPEGPlayer();
void CreateMPEGPlayer();
void PlayByMediaPlayer(const std::string& FileName);
void StopMediaPlayer();
void CreateMediaPlayer();
void MPEGPlayEnded(TMPEGPlayer& Sender);
void MediaPlayerNotified(MediaControl& Sender);

// For tests and tools: runs right after CreateMPEGPlayer set its properties (a test points
// PathToDLL at a stand-in library there).
extern std::function<void(TMPEGPlayer&)> AfterCreateMPEGPlayer;

}  // namespace tavrel
