// The preview window's logic, free of any toolkit: TPreviewForm runs the same show as the
// full-screen window inside the window the system hands over (HostWindow), without music,
// caption, background picture, cursor handling or exit conditions. A backend window
// (PreviewFormHost) hosts it.
//
// With HostWindow 0 the window keeps its designed place and size, 517 by 392 at (235, 129).
// With a host window the backend draws straight into that window, so the preview's client area
// is the host's whole area: Bounds() is (0, 0, host width, host height), in the host's own
// coordinates. The window handles no input, and nothing in it ends the program; the backend ends
// it when the host window goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/runtime/Application.h"
#include "screens/PreviewFormHost.h"
#include "show/RunTavrelscreen.h"

namespace tavrel {

class TPreviewForm {
 public:
  static constexpr std::string_view kCaption = "PreviewForm";
  static constexpr Rect kDesignedBounds{235, 129, 235 + 517, 129 + 392};

  // Runs FormCreate. `host` and `app` outlive the form; `hostWindow` is HostWindow.
  TPreviewForm(PreviewFormHost& host, Application& app, std::int32_t hostWindow);
  ~TPreviewForm();
  TPreviewForm(const TPreviewForm&) = delete;
  TPreviewForm& operator=(const TPreviewForm&) = delete;

  void FormCreate();
  void FormShow();

  // Where the window lies: on the screen without a host, in the host's coordinates with one.
  Rect Bounds() const { return bounds_; }
  TRunTavrelscreen* Slideshow() { return slideshow_.get(); }

 private:
  PreviewFormHost& host_;
  Application& app_;
  std::int32_t hostWindow_;
  Rect bounds_ = kDesignedBounds;
  std::unique_ptr<TRunTavrelscreen> slideshow_;
};

}  // namespace tavrel
