#include "backends/sdl/MediaControlSdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/runtime/Application.h"

namespace tavrel {

namespace {

// What the mixer's finished hook needs to know, shared with the audio thread.
struct Playback {
  std::mutex mutex;
  std::weak_ptr<struct Token> owner;  // the control whose track plays
  std::uint64_t generation = 0;       // of the track that plays
};

Playback& CurrentPlayback() {
  static Playback* playback = new Playback;  // outlives every control, also at exit
  return *playback;
}

// A control's identity for posted notices: generation of its current track, and the control
// itself while it lives (main thread only).
struct Token {
  std::uint64_t generation = 0;
  MediaControl* control = nullptr;
};

bool audioOpen = false;

// Opens the audio output once per process; an SDL error text when it cannot.
void EnsureAudio() {
  if (audioOpen) return;
  if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    throw MediaControlError(std::string("audio cannot start: ") + SDL_GetError());
  Mix_Init(MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0)
    throw MediaControlError(std::string("audio output cannot be opened: ") + Mix_GetError());
  audioOpen = true;
}

// Runs on the mixer's thread, or inside Mix_HaltMusic on the caller's.
void MusicFinished() {
  Playback& playback = CurrentPlayback();
  std::weak_ptr<Token> owner;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(playback.mutex);
    owner = playback.owner;
    generation = playback.generation;
  }
  if (!Application::HasCurrent()) return;
  Application::Current().Post([owner, generation] {
    std::shared_ptr<Token> token = owner.lock();
    if (!token || !token->control || token->generation != generation) return;
    ++token->generation;  // one notice per track
    MediaControl& control = *token->control;
    if (control.OnNotify) control.OnNotify(control);
  });
}

class SdlMediaControl : public MediaControl {
 public:
  SdlMediaControl() : token_(std::make_shared<Token>()) { token_->control = this; }
  ~SdlMediaControl() override {
    token_->control = nullptr;
    // At program exit the backend may have closed the audio already; the mixer is then gone
    // and its music with it.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) Close();
  }

  void Close() override {
    if (!music_) return;
    Halt();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }

  void SetFileName(const std::string& fileName) override { fileName_ = fileName; }
  const std::string& FileName() const override { return fileName_; }

  void Open() override {
    Close();
    EnsureAudio();
    music_ = Mix_LoadMUS(fileName_.c_str());
    if (!music_) throw MediaControlError(fileName_ + ": cannot be opened: " + Mix_GetError());
  }

  void Play() override {
    if (!music_) throw MediaControlError("no file is open to play");
    Halt();
    std::uint64_t generation = ++token_->generation;
    {
      Playback& playback = CurrentPlayback();
      std::lock_guard lock(playback.mutex);
      playback.owner = token_;
      playback.generation = generation;
    }
    Mix_HookMusicFinished(&MusicFinished);
    if (Mix_PlayMusic(music_, 0) != 0) {
      ++token_->generation;
      throw MediaControlError(fileName_ + ": cannot be played: " + Mix_GetError());
    }
    playing_ = true;
  }

  bool Playing() const override { return playing_ && Mix_PlayingMusic() != 0; }

  void Stop() override { Halt(); }

 private:
  // Ends the track without a notice: the generation moves on before the mixer halts.
  void Halt() {
    ++token_->generation;
    if (playing_) Mix_HaltMusic();
    playing_ = false;
  }

  std::shared_ptr<Token> token_;
  std::string fileName_;
  Mix_Music* music_ = nullptr;
  bool playing_ = false;
};

}  // namespace

std::unique_ptr<MediaControl> MakeSdlMediaControl() { return std::make_unique<SdlMediaControl>(); }

}  // namespace tavrel
