#include "show/RunTavrelscreen.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "music/MusicPlaylist.h"
#include "platform/system/Random.h"
#include "settings/Catalogue.h"
#include "settings/PathHelpers.h"
#include "settings/SaverSetting.h"
#include "settings/SettingsFile.h"
#include "stage/StagePictures.h"

namespace tavrel {

namespace {

constexpr std::array<TransitionSpeed, 5> kSpeeds{{
    {10, 1},  // 1: fastest, 10 steps
    {6, 20},  // 2: 17 steps
    {4, 30},  // 3: 25 steps
    {2, 30},  // 4: 50 steps
    {1, 30},  // 5: slowest, 100 steps
}};

constexpr std::uint32_t kFirstTickMs = 100;
constexpr int kMaxShuffleRedraws = 300;

bool IsExistingFile(const std::string& path) {
  std::error_code ec;
  // The path's text is UTF-8 on every system; Windows would read a plain string in its 8-bit
  // code page instead.
  return !path.empty() && std::filesystem::is_regular_file(std::u8string(path.begin(), path.end()), ec);
}

}  // namespace

const TransitionSpeed* SpeedFor(std::int32_t effectSpeed2) {
  if (effectSpeed2 < 1 || effectSpeed2 > 5) return nullptr;
  return &kSpeeds[effectSpeed2 - 1];
}

TRunTavrelscreen::TRunTavrelscreen(Window& window, Application& app, bool preview) : preview_(preview) {
  try {
    stage_ = std::make_unique<TTavrelscreen>(&window);
    stage_->SetColor(0);
    stage_->SetAlign(TAlign::alClient);
    stage_->SetAutoSize(false);
    stage_->SetBgMode(TBackgroundMode::bmNone);
    stage_->SetCenter(true);
    stage_->SetStretch(false);
    stage_->SetStretchFine(false);
    ApplySettings();
    if (preview_) stage_->PreviewPadding = true;
    stage_->OnComplete = [this](TTavrelscreen&) { TransitionComplete(); };
    currentPicture_.clear();
    pictureIndex_ = -1;
    slideTimer_ = std::make_unique<Timer>(app);
    slideTimer_->SetInterval(kFirstTickMs);
    slideTimer_->OnTimer = [this](Timer&) { TimerTick(); };
    slideTimer_->SetEnabled(true);
    splashPending_ = true;
  } catch (...) {
    // The driver is returned as far as it got.
  }
  if (!slideTimer_) {
    // Keep the windows' contract (they disable the timer on close) even after a failure.
    slideTimer_ = std::make_unique<Timer>(app);
    slideTimer_->SetEnabled(false);
  }
}

TRunTavrelscreen::~TRunTavrelscreen() {
  slideTimer_.reset();
  stage_.reset();  // ends a running pacing thread first
}

void TRunTavrelscreen::ApplySettings() {
  const TSaverSetting& s = Settings();
  TTavrelscreen& stage = *stage_;

  SetUseMediaPlayerForMp3(s.MediaPlayerMp3);
  stage.FitMode = s.ImageSize;
  stage.SetColor(s.BackgroundColor);

  if (const TransitionSpeed* speed = SpeedFor(s.EffectSpeed2)) {
    stage.SetStep(speed->Step);
    stage.SetDelay(speed->Delay);
  }

  stage.CaptionPosition = s.Position;
  stage.CaptionX = s.X;
  stage.CaptionY = s.Y;
  stage.CaptionFont.Name = s.FontName;
  stage.CaptionFont.Size = s.FontSize;
  stage.CaptionFont.Color = s.FontColor;
  stage.CaptionFont.Bold = s.FontBold;
  stage.CaptionFont.Italic = s.FontItalic;
  stage.CaptionFont.Underline = s.FontUnderline;
  stage.CaptionFont.StrikeOut = s.FontStrikeout;

  stage.BackFill = 0;
  if (!preview_ && !s.Back_Mode_UseColor && IsExistingFile(s.Back_Image_Filename)) {
    try {
      if (!stage.BackFillPicture) stage.BackFillPicture = std::make_unique<PictureHolder>();
      LoadGraphicFile(stage, *stage.BackFillPicture, s.Back_Image_Filename);
      stage.BackFill = s.Back_Image_UseTiled ? 1 : 2;
    } catch (...) {
      stage.BackFill = 0;
    }
  }

  stage.TransparentPaint = s.TransparentMode;
  stage.TransparentColor = s.TransparentModeColor;
}

void TRunTavrelscreen::TimerTick() {
  slideTimer_->SetEnabled(false);
  slideTimer_->SetInterval(static_cast<std::uint32_t>(Settings().ImageInterval) * 1000u);
  LoadNextPicture();
  StartNextTransition();
}

void TRunTavrelscreen::TransitionComplete() { slideTimer_->SetEnabled(true); }

bool TRunTavrelscreen::SplashDue() {
  TSaverSetting& s = Settings();
  return splashPending_ && s.ShowSplash && ResolveContentPath(s.SplashImage);
}

void TRunTavrelscreen::LoadNextPicture() {
  try {
    const TSaverSetting& s = Settings();
    if (SplashDue()) {
      LoadPictureFile(*stage_, Settings().SplashImage);
    } else if (!s.PictureList.empty()) {
      const auto n = static_cast<std::uint32_t>(s.PictureList.size());
      if (s.RandomImage) {
        Randomize();
        auto i = static_cast<std::int32_t>(Random(n));
        for (int redraws = 0; i == pictureIndex_ && n >= 2 && redraws < kMaxShuffleRedraws; ++redraws) {
          i = static_cast<std::int32_t>(Random(n));
        }
        pictureIndex_ = i;
      } else {
        pictureIndex_ = pictureIndex_ < static_cast<std::int32_t>(n) - 1 ? pictureIndex_ + 1 : 0;
      }
      currentPicture_ = s.PictureList[static_cast<std::size_t>(pictureIndex_)];
    }
    if (IsExistingFile(currentPicture_)) {
      UpdateCaption();
      if (s.ImageEncrypt) {
        LoadScrambledPicture(*stage_, currentPicture_, s.TempImageFile);
      } else {
        LoadPictureFile(*stage_, currentPicture_);
      }
    }
  } catch (...) {
    // A picture that cannot be read leaves the previous one in the stage.
  }
}

void TRunTavrelscreen::UpdateCaption() {
  const TSaverSetting& s = Settings();
  stage_->CaptionText.clear();
  if (s.ForceHide || s.Position == 0 || preview_) return;
  const std::string name = FileNameOf(currentPicture_);
  constexpr char kCaptionsSection[] = "captions";
  // A missing key and an empty value differ: only a missing key falls back to the file name.
  constexpr char kMissing[] = "\x01missing\x01";
  std::string text = SettingsFile().ReadString(kCaptionsSection, name, kMissing);
  stage_->CaptionText = text == kMissing ? FileBaseName(currentPicture_) : text;
}

void TRunTavrelscreen::StartNextTransition() {
  const TSaverSetting& s = Settings();
  if (s.PictureList.empty()) return;
  try {
    TTavrelscreen& stage = *stage_;
    if (stage.Busy()) stage.Stop();
    if (SplashDue()) {
      stage.ClearScreen();
      stage.Update();
      stage.SetStyle(0);
      stage.SetReverse(false);
      stage.Start();
    } else {
      TShowStyle style = 0;
      if (!s.EnabledStyles.Empty()) {
        do {
          style = static_cast<TShowStyle>(1 + Random(127));
        } while (!s.EnabledStyles.Contains(style));
      }
      stage.RandomPlacement = s.RandomPosition;
      stage.SetStyle(style);
      if (s.ClearOldImage) {
        stage.ClearScreen();
        stage.Update();
      }
      stage.Start();
    }
  } catch (...) {
    // The show goes on through OnComplete; a failed start leaves the stage as it was.
  }
  splashPending_ = false;
}

}  // namespace tavrel
