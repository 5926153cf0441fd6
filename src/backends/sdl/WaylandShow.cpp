#include "backends/sdl/WaylandShow.h"

#include <SDL.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/MediaControlSdl.h"
#include "backends/sdl/SdlSignals.h"
#include "backends/sdl/WaylandDisplay.h"
#include "backends/sdl/WaylandEventSource.h"
#include "backends/sdl/WaylandSeat.h"
#include "backends/sdl/WaylandWindow.h"
#include "screens/Show.h"
#include "screens/ShowScreens.h"
#include "screens/ShowSequence.h"

namespace tavrel {
namespace {

// One window of the show, on one output.
class WaylandScreen final : public FullscreenFormHost {
 public:
  WaylandScreen(WaylandDisplay& display, const WaylandDisplay::Monitor& monitor, std::int32_t handle)
      : window_(display, monitor.output, monitor.place, std::string(TFullscreenForm::kCaption)),
        output_(monitor.name),
        place_(monitor.place),
        handle_(handle) {}

  Window& Surface() override { return window_; }
  std::int32_t Handle() const override { return handle_; }
  bool Visible() const override { return !window_.Hidden(); }
  // Full-screen on its output from the start; a Wayland client cannot place itself above others,
  // and a full-screen window is the top one on its output.
  void MakeBorderlessFullScreen() override {}
  void SetTopmost(bool) override {}
  void Hide() override { window_.Hide(); }

  WaylandWindow& Wayland() { return window_; }
  std::uint32_t OutputName() const { return output_; }
  const Rect& Place() const { return place_; }

 private:
  WaylandWindow window_;
  std::uint32_t output_;
  Rect place_;
  std::int32_t handle_;
};

// The event source of the show that runs, for SIGTERM and SIGINT (SdlSignals.h).
std::atomic<WaylandEventSource*> signalledSource{nullptr};
void EndOnSignal() {
  if (WaylandEventSource* source = signalledSource.load()) source->RequestEnd();
}

class WaylandShowBackend final : public ShowBackend {
 public:
  explicit WaylandShowBackend(std::unique_ptr<WaylandDisplay> display)
      : display_(std::move(display)), events_(display_->Display()), seat_(*display_) {
    seat_.ScaleOf = [this](wl_surface* surface) {
      WaylandScreen* screen = ScreenOf(surface);
      return screen ? screen->Wayland().Scale() : 1;
    };
  }
  ~WaylandShowBackend() override {
    signalledSource.store(nullptr);
    display_->OnMonitorsChanged = {};
    screens_.clear();
  }

  EventSource& Events() override { return events_; }
  MediaControlFactory MediaControls() override { return &MakeSdlMediaControl; }

  bool OpenScreens(TShow& show) override {
    const auto monitors = display_->Monitors();
    std::vector<Rect> places;
    for (const auto& m : monitors) places.push_back(m.place);
    for (const Rect& place : CompareScreens({}, places).Added) OpenScreen(place);
    if (screens_.empty()) {
      std::cerr << "tavrel: the Wayland compositor reports no output to show on\n";
      return false;
    }
    show_ = &show;
    for (auto& screen : screens_) show.AddScreen(*screen);
    seat_.OnInput = [this](wl_surface* surface, const FormMessage& message) { Route(surface, message); };
    display_->OnMonitorsChanged = [this] { FollowMonitors(); };
    events_.OnLost = [this](const char* why) {
      std::cerr << "tavrel: " << why << "; the show ends\n";
      if (show_) show_->Close();
    };
    // A signal ends the show as the system's own end does.
    events_.OnEndRequested = [this] {
      if (show_) show_->Close();
    };
    signalledSource.store(&events_);
    AlsoTellOfEndSignal(&EndOnSignal);
    return true;
  }

  void ShowScreens() override {
    for (auto& screen : screens_) screen->Wayland().Show();
    // Each window is drawn once the compositor has configured it: wait for that, a few round
    // trips at most (a compositor that never answers is not waited for).
    for (int i = 0; i < 4 && !AllConfigured(); ++i) {
      if (wl_display_roundtrip(display_->Display()) < 0) break;
    }
  }

  void StopRouting() override {
    signalledSource.store(nullptr);
    seat_.OnInput = {};
    display_->OnMonitorsChanged = {};
    show_ = nullptr;
  }

  void CloseScreens() override {
    for (auto& screen : screens_) seat_.Forget(screen->Wayland().Surface());
    screens_.clear();
  }

  void SetCursorVisible(bool visible) override { seat_.SetCursorVisible(visible); }

 private:
  bool AllConfigured() const {
    for (const auto& screen : screens_) {
      if (!screen->Wayland().Configured()) return false;
    }
    return true;
  }

  // A window over the output at `place`; null when no output is there.
  WaylandScreen* OpenScreen(const Rect& place) {
    for (const auto& monitor : display_->Monitors()) {
      if (monitor.place != place) continue;
      screens_.push_back(std::make_unique<WaylandScreen>(*display_, monitor, ++lastHandle_));
      WaylandScreen* screen = screens_.back().get();
      screen->Wayland().OnCloseRequest = [this, screen] {
        bool handled = false;
        if (show_) show_->Input(*screen, FormMessage{FormMessageKind::CloseRequest}, handled);
      };
      return screen;
    }
    return nullptr;
  }

  // The outputs changed: a new one gets a window and a stage of its own at once, one that went
  // takes its stage and window with it, and the show goes on. New screens come first, so an
  // output that only changed its place, size or scale never leaves the show without a screen.
  void FollowMonitors() {
    if (!show_ || show_->Closed()) return;
    // A new scale of an output whose place stays shows at once.
    for (auto& screen : screens_) screen->Wayland().Update();
    const auto monitors = display_->Monitors();
    std::vector<Rect> places;
    for (const auto& m : monitors) places.push_back(m.place);
    // A screen whose output went covers nothing, even where another output now lies.
    std::vector<Rect> covered;
    for (const auto& screen : screens_) {
      bool present = false;
      for (const auto& m : monitors) present |= m.name == screen->OutputName();
      covered.push_back(present ? screen->Place() : Rect{});
    }
    const ScreenChanges changes = CompareScreens(covered, places);
    if (changes.Added.empty() && changes.Gone.empty()) return;
    // A compositor may move the windows of an output that went onto another output, and show
    // them there in place of the window that covered it: every window that stays asks again to
    // be full-screen on its own output.
    std::vector<WaylandScreen*> staying;
    for (std::size_t i = 0; i < screens_.size(); ++i) {
      if (std::find(changes.Gone.begin(), changes.Gone.end(), i) == changes.Gone.end()) {
        staying.push_back(screens_[i].get());
      }
    }
    std::vector<WaylandScreen*> gone;
    for (const std::size_t index : changes.Gone) gone.push_back(screens_[index].get());
    for (const Rect& place : changes.Added) {
      if (WaylandScreen* screen = OpenScreen(place)) {
        screen->Wayland().Show();
        show_->AddScreen(*screen);
      }
    }
    for (WaylandScreen* screen : gone) {
      show_->RemoveScreen(*screen);
      seat_.Forget(screen->Wayland().Surface());
      std::erase_if(screens_, [screen](const auto& each) { return each.get() == screen; });
    }
    for (WaylandScreen* screen : staying) screen->Wayland().FullscreenAgain();
  }

  WaylandScreen* ScreenOf(wl_surface* surface) {
    for (auto& screen : screens_) {
      if (surface && screen->Wayland().Surface() == surface) return screen.get();
    }
    return nullptr;
  }

  // Keys go to the window with the keyboard, the pointer's to the window under it; an event of
  // no window of ours is the main output's.
  void Route(wl_surface* surface, const FormMessage& message) {
    if (!show_ || screens_.empty()) return;
    WaylandScreen* screen = ScreenOf(surface);
    bool handled = false;
    show_->Input(screen ? *screen : *screens_.front(), message, handled);
  }

  std::unique_ptr<WaylandDisplay> display_;
  WaylandEventSource events_;
  WaylandSeat seat_;
  std::vector<std::unique_ptr<WaylandScreen>> screens_;
  std::int32_t lastHandle_ = 0;
  TShow* show_ = nullptr;
};

}  // namespace

bool ShowGoesToWayland() {
  const auto named = [](const char* variable) -> std::string_view {
    const char* value = std::getenv(variable);
    return value ? value : "";
  };
  if (!named("SDL_VIDEODRIVER").empty()) return named("SDL_VIDEODRIVER") == "wayland";
  return !named("WAYLAND_DISPLAY").empty();
}

std::optional<bool> RunFullscreenShowWayland() {
  std::string why;
  auto display = WaylandDisplay::Connect(why);
  if (!display) {
    std::cerr << "tavrel: " << why << "; the show's windows are SDL's\n";
    return std::nullopt;
  }
  // As SdlVideo does for SDL's show: SIGTERM and SIGINT are ours (SdlSignals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  EndOnSignals();
  bool opened = false;
  {
    WaylandShowBackend backend(std::move(display));
    opened = RunShow(backend);
  }
  // The music's audio, if it was opened.
  SDL_Quit();
  return opened;
}

}  // namespace tavrel
