#include "screens/PreviewForm.h"

#include "settings/PathHelpers.h"

namespace tavrel {

TPreviewForm::TPreviewForm(PreviewFormHost& host, Application& app, std::int32_t hostWindow)
    : host_(host), app_(app), hostWindow_(hostWindow) {
  FormCreate();
}

TPreviewForm::~TPreviewForm() { slideshow_.reset(); }

void TPreviewForm::FormCreate() {
  if (hostWindow_ == 0) return;
  // The show paints the host window itself, so there is no frame to push out of view: the
  // client area is exactly the host's.
  const Rect host = host_.HostWindowRect();
  bounds_ = {0, 0, host.width(), host.height()};
}

void TPreviewForm::FormShow() {
  if (!slideshow_) slideshow_ = std::make_unique<TRunTavrelscreen>(host_.Surface(), app_, true);
}

}  // namespace tavrel
