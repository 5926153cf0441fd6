#include "music/MusicPlaylist.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "platform/system/FileNames.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Library.h"
#include "platform/system/Random.h"
#include "settings/SaverSetting.h"

namespace tavrel {

TMyMusicSet MusicSet;
std::unique_ptr<TMPEGPlayer> MPEGPlayer;
std::unique_ptr<MediaControl> MediaPlayer;
std::function<void(TMPEGPlayer&)> AfterCreateMPEGPlayer;

namespace {

// Runs `steps`, swallowing whatever they raise: an error skips the remaining steps and nothing
// reaches the show.
template <typename Steps>
void Quietly(Steps steps) {
  try {
    steps();
  } catch (...) {
  }
}

}  // namespace

TShowMusic::TShowMusic(MediaControlFactory mediaControls) { SetMediaControlFactory(std::move(mediaControls)); }

TShowMusic::~TShowMusic() {
  Stop();
  FreeMusicPlayers();
  SetMediaControlFactory(nullptr);
}

void TShowMusic::Stop() {
  ClearMusic();
  StopMusic();
}

void TShowMusic::Start() { StartShowMusic(); }

void StartShowMusic() {
  const TSaverSetting& settings = Settings();
  if (!settings.PlayMusic) return;
  if (settings.MusicList.empty()) return;
  StopMusic();
  SetMusicList(settings.MusicList, settings.RandomMusic, settings.LoopMusic);
  PlayNextMusic();
}

void SetMusicList(const MusicFileList& Source, bool RandomPlay, bool LoopPlay) {
  if (!MusicSet.Files) MusicSet.Files = std::make_unique<MusicFileList>();
  *MusicSet.Files = Source;
  MusicSet.RandomPlay = RandomPlay;
  MusicSet.LoopPlay = LoopPlay;
  Randomize();
  MusicSet.CurrentFile.clear();
  MusicSet.CurrentIndex = -1;
  MusicSet.PickCount = -1;
}

void NextMusicFile() {
  TMyMusicSet& set = MusicSet;
  set.CurrentFile.clear();
  if (!set.Files || set.Files->empty()) return;
  const auto count = static_cast<std::int32_t>(set.Files->size());
  if (set.RandomPlay) {
    ++set.PickCount;
    if (!set.LoopPlay && set.PickCount >= count)
      set.CurrentIndex = -1;  // the run is over
    else
      set.CurrentIndex = static_cast<std::int32_t>(Random(static_cast<std::uint32_t>(count)));
  } else if (set.CurrentIndex == -1) {
    set.CurrentIndex = 0;
  } else {
    ++set.CurrentIndex;
    if (set.CurrentIndex >= count) set.CurrentIndex = set.LoopPlay ? 0 : -1;
  }
  if (set.CurrentIndex != -1)
    set.CurrentFile = (*set.Files)[static_cast<std::size_t>(set.CurrentIndex)];
  else
    set.PickCount = -1;
}

void PlayNextMusic() {
  Quietly([] {
    NextMusicFile();
    const std::string file = MusicSet.CurrentFile;
    // Folders, "(Resource) " entries and missing files name no file: the music stops here. So
    // does a pipe or device: the decoder library and the mixer would open it and wait for a
    // writer on the main thread, so it is treated like a missing file and never handed over.
    if (file.empty() || !IsRegularFile(file)) return;
    // The players open the file through the system, which knows only "/" between folders.
    if (UpperCaseExtension(file) == ".MP3" && !Settings().MediaPlayerMp3)
      PlayByMPEGPlayer(SystemPath(file));
    else
      PlayByMediaPlayer(SystemPath(file));
  });
}

void CreateMPEGPlayer() {
  auto player = std::make_unique<TMPEGPlayer>();
  player->SetSeekable(false);
  player->SetFromStream(false);
  player->SetPlayerPriority(TPlayPriority::Normal);
  player->SetUseTimer(true);
  player->SetTimerFreq(1000);
  player->SetAutoPlay(false);
  player->SetOutputDevice(TOutputDevice::wavemapper);
  player->SetStartPos(0);
  player->SetEndPos(0);
  player->SetPathToDLL("");  // "mpegdll.dll" through the library search
  player->OnPlayEnd = &MPEGPlayEnded;
  MPEGPlayer = std::move(player);
  if (AfterCreateMPEGPlayer) AfterCreateMPEGPlayer(*MPEGPlayer);
}

void PlayByMPEGPlayer(const std::string& FileName) {
  Quietly([&] {
    if (!MPEGPlayer) {
      CreateMPEGPlayer();
      try {
        MPEGPlayer->InitLibrary();
      } catch (const std::exception& failure) {
        // Said once, since the player is made once: MP3 music stays silent from here on.
        std::cerr << "tavrel: the MPEG decoder library " << SharedLibraryName("mpegdll.dll") << " cannot be used ("
                  << failure.what() << "): MP3 music stays silent\n";
        throw;
      }
    }
    MPEGPlayer->SetStreamName(FileName);
    MPEGPlayer->Open();
    try {
      MPEGPlayer->Play();
    } catch (const TMPEGError& failure) {
      // No sound card and no sound server: said once, in one line, for every MP3 after it.
      static bool said = false;
      if (failure.ErrorCode == mpeg::ErrorOutput && !said) {
        said = true;
        std::cerr << "tavrel: no sound output can be opened (no sound card or sound server): MP3 music stays "
                     "silent\n";
      }
      throw;
    }
  });
}

void StopMPEGPlayer() {
  if (!MPEGPlayer) return;
  Quietly([] {
    if (MPEGPlayer->PlayerMode() == mpeg::ModePlaying) {
      MPEGPlayer->Stop();
      MPEGPlayer->Close();
    }
  });
}

void CreateMediaPlayer() {
  MediaPlayer = MakeMediaControl();
  MediaPlayer->OnNotify = &MediaPlayerNotified;
}

void PlayByMediaPlayer(const std::string& FileName) {
  Quietly([&] {
    if (!MediaPlayer) CreateMediaPlayer();
    MediaPlayer->Close();
    MediaPlayer->SetFileName(FileName);
    MediaPlayer->Open();
    MediaPlayer->Play();
  });
}

void StopMediaPlayer() {
  if (!MediaPlayer) return;
  Quietly([] {
    if (MediaPlayer->Playing()) {
      MediaPlayer->Stop();
      MediaPlayer->Close();
    }
  });
}

void StopMusic() {
  StopMPEGPlayer();
  StopMediaPlayer();
  MusicSet.CurrentFile.clear();
}

void ClearMusic() {
  if (MusicSet.Files) MusicSet.Files->clear();
  MusicSet.CurrentFile.clear();
  MusicSet.CurrentIndex = -1;
  MusicSet.PickCount = -1;
}

void MPEGPlayEnded(TMPEGPlayer& /*Sender*/) { PlayNextMusic(); }

void MediaPlayerNotified(MediaControl& /*Sender*/) { PlayNextMusic(); }

void FreeMusicPlayers() {
  MPEGPlayer.reset();
  MediaPlayer.reset();
}

}  // namespace tavrel
