// The background music of the full-screen show: one playlist, played track by track through the
// MPEG player component (".mp3" files) or the media control (every other file, and MP3 files too
// when the settings' MediaPlayerMp3 is on). Each player's end-of-track event moves the playlist on.
//
// The show holds a TShowMusic for as long as it runs, all on the main thread: made with the
// backend's media control maker, Start when the show starts, Stop when it closes, and when it
// goes both players are freed, before the application object whose timers they use.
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

// The music of one show, from its start to its end. One at a time: it drives the module's state.
class TShowMusic {
 public:
  // `mediaControls` makes the media control (empty: tracks for it stay silent).
  explicit TShowMusic(MediaControlFactory mediaControls);
  // Stops the music and frees both players (the MPEG player's poll timer belongs to the
  // application, which outlives the show).
  ~TShowMusic();
  TShowMusic(const TShowMusic&) = delete;
  TShowMusic& operator=(const TShowMusic&) = delete;

  // Plays the settings' music list, when they ask for music.
  void Start();
  // Stops the music and forgets the list; nothing plays again in this show.
  void Stop();
};

// Inside the module, and for its tests.
void StartShowMusic();
void ClearMusic();
void StopMusic();
// Frees both players.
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
