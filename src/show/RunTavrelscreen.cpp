#include "show/RunTavrelscreen.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <vector>

#include "platform/system/FileSystem.h"
#include "platform/system/Random.h"
#include "settings/Catalogue.h"
#include "settings/PathHelpers.h"
#include "settings/SaverSetting.h"
#include "settings/SettingsFile.h"
#include "stage/PicturePreparation.h"
#include "stage/ScrambledPicture.h"

namespace tavrel {

namespace {

constexpr std::array<TransitionSpeed, 5> kSpeeds{{
    {10, 1},  // 1: fastest, 10 steps
    {6, 20},  // 2: 17 steps
    {4, 30},  // 3: 25 steps
    {2, 30},  // 4: 50 steps
    {1, 30},  // 5: slowest, 100 steps
}};

constexpr int kMaxShuffleRedraws = 300;

// A listed path is written the Windows way ("\" separates folders too); IsRegularFile reads it so.
// A pipe or device counts as missing: it could never be read as a picture, and opening one may
// wait for a writer.
bool IsExistingFile(const std::string& path) { return !path.empty() && IsRegularFile(path); }

}  // namespace

const TransitionSpeed* SpeedFor(std::int32_t effectSpeed2) {
  if (effectSpeed2 < 1 || effectSpeed2 > 5) return nullptr;
  return &kSpeeds[effectSpeed2 - 1];
}

PreparationSettings PreparationFor(const TSaverSetting& s, bool preview, std::int32_t width, std::int32_t height) {
  PreparationSettings p;
  p.Width = width;
  p.Height = height;
  p.Color = s.BackgroundColor;
  p.FitMode = s.ImageSize;
  p.CaptionPosition = s.Position;
  p.CaptionX = s.X;
  p.CaptionY = s.Y;
  p.CaptionFont.Name = s.FontName;
  p.CaptionFont.Size = s.FontSize;
  p.CaptionFont.Color = s.FontColor;
  p.CaptionFont.Bold = s.FontBold;
  p.CaptionFont.Italic = s.FontItalic;
  p.CaptionFont.Underline = s.FontUnderline;
  p.CaptionFont.StrikeOut = s.FontStrikeout;
  p.PreviewPadding = preview;
  // The background picture is looked for as a listed picture is: where it says, else by its name
  // beside the program or in the install folder's samples (a "C:\..." path from the builder).
  std::string backImage = s.Back_Image_Filename;
  if (!preview && !s.Back_Mode_UseColor && ResolveContentPath(backImage) && IsExistingFile(backImage)) {
    try {
      const PreparationStage reading(p);
      Bitmap picture;
      LoadGraphicFile(reading, picture, backImage);
      p.BackFillPicture = std::make_shared<const Bitmap>(std::move(picture));
      p.BackFill = s.Back_Image_UseTiled ? 1 : 2;
    } catch (...) {
      // Unreadable: the back fill stays the colour.
    }
  }
  return p;
}

TRunTavrelscreen::TRunTavrelscreen(Window& window, Application& app, bool preview)
    : window_(window), preview_(preview), app_(app) {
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
    stage_->OnComplete = [this](TTavrelscreen&) { TransitionComplete(); };
    OnPictureRefused = [](TRunTavrelscreen&, const std::string& why) {
      std::cerr << "tavrel: a picture is not shown: " << why << "\n";
    };
    currentPicture_.clear();
    pictureIndex_ = -1;
    slideTimer_ = std::make_unique<Timer>(app);
    slideTimer_->SetInterval(kFirstTickDelayMs);
    slideTimer_->OnTimer = [this](Timer&) { TimerTick(); };
    slideTimer_->SetEnabled(true);
    splashPending_ = true;
    // The first picture (or the splash) is prepared from the loop's first round on, before the
    // first tick; the window has its size by then.
    app_.Post([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.lock()) KeepPreparingAhead();
    });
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
  alive_.reset();
  if (shared_) shared_->Forget(monitor_);
  next_.reset();  // waits for a picture being prepared
  slideTimer_.reset();
  stage_.reset();  // ends a running pacing thread first
}

void TRunTavrelscreen::ApplySettings() {
  const TSaverSetting& s = Settings();
  TTavrelscreen& stage = *stage_;

  stage.SetColor(s.BackgroundColor);

  if (const TransitionSpeed* speed = SpeedFor(s.EffectSpeed2)) {
    stage.SetStep(speed->Step);
    stage.SetDelay(speed->Delay);
  }

  // A picture being prepared ahead goes on with the record it has; its tick compares the two.
  PreparationSettings made = PreparationFor(s, preview_, stage.Width(), stage.Height());
  made.CaptionFont.DotsPerInch = window_.DotsPerInch();
  made.CaptionText = std::move(preparation_.CaptionText);
  made.RandomPlacement = preparation_.RandomPlacement;
  preparation_ = std::move(made);

  stage.TransparentPaint = s.TransparentMode;
  stage.TransparentColor = s.TransparentModeColor;
}

PreparationSettings TRunTavrelscreen::Preparation() const {
  PreparationSettings now = preparation_;
  // The stage follows its window, and the caption the scale of its monitor.
  now.Width = stage_->Width();
  now.Height = stage_->Height();
  now.CaptionFont.DotsPerInch = window_.DotsPerInch();
  return now;
}

TRunTavrelscreen::PreparationBasis TRunTavrelscreen::BasisNow() const {
  PreparationBasis basis{Preparation(), fittedRect_, std::nullopt};
  if (lastPicture_) basis.LastPicture = lastPicture_->rect();
  return basis;
}

void TRunTavrelscreen::TimerTick() {
  ticked_ = true;
  if (shared_) shared_->SetTicked(monitor_, app_.TickCount());
  slideTimer_->SetEnabled(false);
  slideTimer_->SetInterval(static_cast<std::uint32_t>(Settings().ImageInterval) * 1000u);
  // The next picture is still being read: the tick goes on when its thread ends
  // (PreparationEnded), and the main thread keeps serving input meanwhile, so a key ends the
  // show at once however long a picture takes to read.
  if (next_ && next_->Preparing && !next_->Preparing->Finished()) {
    tickWaiting_ = true;
    return;
  }
  tickWaiting_ = false;
  if (LoadNextPicture()) {
    StartNextTransition();
  } else {
    splashPending_ = false;
  }
  // The show goes on only through OnComplete. When no transition runs now (no entry of the list
  // could be read, or the start failed) the next pass comes one interval later, so a list of
  // nothing but unreadable entries waits on the stage colour instead of stopping for good or
  // spinning. An empty list stays as it is.
  const TTavrelscreen& stage = *stage_;
  if (!Settings().PictureList.empty() && !stage.Busy() && !slideTimer_->Enabled()) {
    slideTimer_->SetEnabled(true);
    KeepPreparingAhead();
  }
}

void TRunTavrelscreen::TransitionComplete() {
  KeepTurn();
  slideTimer_->SetEnabled(true);
  KeepPreparingAhead();
}

bool TRunTavrelscreen::SplashDue() {
  TSaverSetting& s = Settings();
  return splashPending_ && !splashUnreadable_ && s.ShowSplash && ResolveContentPath(s.SplashImage) &&
         IsExistingFile(s.SplashImage);
}

void TRunTavrelscreen::SetPrepareAhead(bool on) {
  if (prepareAhead_ == on) return;
  prepareAhead_ = on;
  if (!on) DropPreparation();
}

void TRunTavrelscreen::SetMonitorStart(const MonitorStart& start) {
  if (ticked_) return;
  listOffset_ = start.ListOffset;
  turnMs_ = start.FirstTickDelayMs > kFirstTickDelayMs ? start.FirstTickDelayMs - kFirstTickDelayMs : 0;
  if (shared_) shared_->Join(monitor_, listOffset_, turnMs_);
  // An interval of 0 would never fire.
  slideTimer_->SetInterval(std::max<std::uint32_t>(start.FirstTickDelayMs, 1));
  ChooseAgainBeforeFirstTick();
}

void TRunTavrelscreen::SetPicturesOnShow(std::shared_ptr<PicturesOnShow> shared, std::size_t monitor) {
  if (ticked_) return;
  if (shared_) shared_->Forget(monitor_);
  shared_ = std::move(shared);
  monitor_ = monitor;
  if (shared_) shared_->Join(monitor_, listOffset_, turnMs_);
  ChooseAgainBeforeFirstTick();
}

std::uint32_t TRunTavrelscreen::ShowPeriodMs() const {
  const std::uint32_t step = std::max<std::uint32_t>(stage_->Step(), 1);
  const std::uint32_t steps = (100 + step - 1) / step;
  // The first step comes at the start, each further one a Delay later.
  return static_cast<std::uint32_t>(std::max(Settings().ImageInterval, 0)) * 1000u + (steps - 1) * stage_->Delay();
}

void TRunTavrelscreen::KeepTurn() {
  if (!shared_ || shared_->Monitors() < 2) return;
  const std::uint32_t interval = static_cast<std::uint32_t>(std::max(Settings().ImageInterval, 0)) * 1000u;
  if (interval == 0) return;  // an interval of 0 never fires, with or without a turn
  const std::int32_t move =
      shared_->TurnCorrection(monitor_, app_.TickCount() + interval, ShowPeriodMs(), interval / 4);
  slideTimer_->SetInterval(static_cast<std::uint32_t>(static_cast<std::int64_t>(interval) + move));
}

void TRunTavrelscreen::ChooseAgainBeforeFirstTick() {
  if (ticked_ || !next_ || next_->Splash) return;
  next_.reset();  // waits for a preparation under way
  pass_ = Pass{};
  if (shared_) shared_->SetChosen(monitor_, -1);
  KeepPreparingAhead();
}

std::int32_t TRunTavrelscreen::PickIndex(std::int32_t last, const std::vector<bool>& tried, bool firstOfPass) {
  if (shared_ && shared_->Choice() == MonitorChoice::SamePicture) {
    const auto n = static_cast<std::int32_t>(tried.size());
    // The show's pick, made by whichever monitor comes to it first, from the show's last pick.
    std::int32_t i =
        shared_->SharedPick(monitor_, [&](std::int32_t showLast) { return OwnPick(showLast, tried, firstOfPass); });
    if (i < 0 || i >= n) return OwnPick(last, tried, firstOfPass);
    // An entry this monitor tried already in this pass (it could not be read here): the next one.
    for (std::int32_t k = 0; k < n && tried[static_cast<std::size_t>(i)]; ++k) i = i < n - 1 ? i + 1 : 0;
    return i;
  }
  return OwnPick(last, tried, firstOfPass);
}

std::int32_t TRunTavrelscreen::OwnPick(std::int32_t last, const std::vector<bool>& tried, bool firstOfPass) {
  const TSaverSetting& s = Settings();
  const auto n = static_cast<std::int32_t>(s.PictureList.size());
  const auto untriedFrom = [&](std::int32_t i) {
    for (std::int32_t k = 0; k < n && tried[static_cast<std::size_t>(i)]; ++k) i = i < n - 1 ? i + 1 : 0;
    return i;
  };
  if (!s.RandomImage) return untriedFrom(last < n - 1 ? last + 1 : 0);
  if (firstOfPass) Randomize();
  // Among other monitors showing pictures of their own; alone, a driver draws as it always did.
  if (shared_ && shared_->Choice() != MonitorChoice::SamePicture && shared_->Monitors() > 1) {
    const std::int32_t i = shared_->Draw(monitor_, last, tried, [](std::uint32_t k) { return Random(k); });
    if (i >= 0) return i;
  }
  const auto draw = [&] { return static_cast<std::int32_t>(Random(static_cast<std::uint32_t>(n))); };
  std::int32_t i = draw();
  for (int redraws = 0; ((i == last && n >= 2) || tried[static_cast<std::size_t>(i)]) && redraws < kMaxShuffleRedraws;
       ++redraws) {
    i = draw();
  }
  // An unlucky run of draws falls back to list order among the entries not tried yet.
  return untriedFrom(i);
}

std::optional<TRunTavrelscreen::Choice> TRunTavrelscreen::Choose() {
  const TSaverSetting& s = Settings();
  if (SplashDue()) {
    Choice splash;
    splash.Splash = true;
    splash.Path = s.SplashImage;
    return splash;
  }
  const auto n = s.PictureList.size();
  if (!pass_.Started) {
    pass_.Started = true;
    pass_.Tried.assign(n, false);
    pass_.Last = pictureIndex_;
    // The first picture of a show on several monitors: this monitor's place in the list.
    if (pictureIndex_ < 0 && !s.RandomImage && !(shared_ && shared_->Choice() == MonitorChoice::SamePicture)) {
      pass_.Last = shared_ ? shared_->EntryBeforeFirst(monitor_, n) : EntryBefore(listOffset_, n);
    }
  }
  while (std::find(pass_.Tried.begin(), pass_.Tried.end(), false) != pass_.Tried.end()) {
    const bool first = std::find(pass_.Tried.begin(), pass_.Tried.end(), true) == pass_.Tried.end();
    pass_.Last = PickIndex(pass_.Last, pass_.Tried, first);
    pass_.Tried[static_cast<std::size_t>(pass_.Last)] = true;
    const std::string& entry = s.PictureList[static_cast<std::size_t>(pass_.Last)];
    // Addresses, "(Resource) " entries and missing files name no file to read: skipped here.
    if (IsExistingFile(entry)) {
      Choice choice;
      choice.Index = pass_.Last;
      choice.Path = entry;
      if (shared_) shared_->SetChosen(monitor_, choice.Index);
      return choice;
    }
  }
  if (shared_) shared_->SetChosen(monitor_, -1);
  return std::nullopt;
}

void TRunTavrelscreen::BeginPreparing(Choice& choice, bool onThread) {
  const TSaverSetting& s = Settings();
  choice.Preparing.reset();
  choice.Basis = BasisNow();
  // The splash keeps the caption the show has; a picture gets its own.
  if (!choice.Splash) choice.Basis.Settings.CaptionText = CaptionFor(choice.Path);
  PreparationRequest request;
  request.FileName = choice.Path;
  request.Scrambled = !choice.Splash && s.ImageEncrypt;
  request.TempImageFile = s.TempImageFile;
  request.Stage = PreparationStage(choice.Basis.Settings);
  request.Stage.FittedRect = fittedRect_;
  if (lastPicture_) request.Stage.LastPicture = lastPicture_->clone();
  request.RandomState = RandomSeed();
  request.BeforeReading = BeforeReading;
  choice.RandomState = request.RandomState;
  if (!onThread) {
    choice.Request = std::move(request);
    return;
  }
  choice.Request.reset();
  // The last transition's picture memory is reused for the copy the thread makes: copies made on
  // the thread would otherwise pile up in the thread's own part of the heap.
  request.CopyInto = stage_->TakeSpareBitmap();
  choice.Preparing = std::make_unique<PreparingThread>(app_, std::move(request));
  choice.Preparing->OnTerminate = [this, alive = std::weak_ptr<bool>(alive_)](Thread&) {
    // Posted, not run here: the end handler may run while the tick waits for this thread.
    app_.Post([this, alive] {
      if (alive.lock()) PreparationEnded();
    });
  };
}

void TRunTavrelscreen::KeepPreparingAhead() {
  if (!prepareAhead_ || next_) return;
  try {
    next_ = Choose();
    if (next_) BeginPreparing(*next_, true);
  } catch (...) {
    next_.reset();  // chosen again, and prepared, at the tick
  }
}

void TRunTavrelscreen::ReportRefused(const std::string& path, const PreparedPicture& prepared) {
  if (!prepared.Picture.isEmpty() || prepared.Failure.empty() || !OnPictureRefused) return;
  if (!refusedNamed_.insert(path).second) return;
  OnPictureRefused(*this, prepared.Failure);
}

void TRunTavrelscreen::PreparationEnded() {
  if (next_ && next_->Preparing && next_->Preparing->Finished() && next_->Preparing->Result().Picture.isEmpty()) {
    ReportRefused(next_->Path, next_->Preparing->Result());
    if (next_->Splash) splashUnreadable_ = true;
    next_.reset();
    KeepPreparingAhead();
  }
  // A tick that waited for this picture goes on now, unless another one is being read for it.
  const bool reading = next_ && next_->Preparing && !next_->Preparing->Finished();
  if (tickWaiting_ && !reading) TimerTick();
}

void TRunTavrelscreen::DropPreparation() {
  if (!next_) return;
  // The same choice stays; its tick prepares it from the stage as it is then.
  next_->Preparing.reset();
  next_->Request.reset();
  // A tick waiting for that preparation hears no end of it now: it goes on from the loop.
  if (tickWaiting_) {
    tickWaiting_ = false;
    app_.Post([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.lock()) TimerTick();
    });
  }
}

bool TRunTavrelscreen::TakePrepared(Choice& choice) {
  std::optional<PreparedPicture> prepared;
  if (choice.Preparing) {
    prepared = std::move(choice.Preparing->Result());
    choice.Preparing.reset();
    // Prepared from a basis the show no longer has (another size, another caption, other
    // settings, ...), or with placement draws the generator has since moved past: prepared
    // again, now.
    const bool stale = !prepared->Picture.isEmpty() &&
                       (choice.Basis != BasisNow() || (prepared->Drew() && RandomSeed() != choice.RandomState));
    if (stale) prepared.reset();
  }
  if (!prepared) {
    if (!choice.Request || choice.Basis != BasisNow() || RandomSeed() != choice.RandomState) {
      BeginPreparing(choice, false);
    }
    prepared = PreparePicture(std::move(*choice.Request));
    choice.Request.reset();
  }
  if (prepared->Picture.isEmpty()) {
    ReportRefused(choice.Path, *prepared);
    return false;
  }
  if (prepared->Drew()) SetRandomSeed(prepared->RandomStateAfter);
  fittedRect_ = prepared->Stage.FittedRect;
  if (prepared->Stage.LastPicture) lastPicture_ = std::move(prepared->Stage.LastPicture);
  stage_->Picture().SetGraphic(std::move(prepared->Picture));
  if (!prepared->PictureCopy.isEmpty()) stage_->OfferPictureCopy(std::move(prepared->PictureCopy));
  return true;
}

bool TRunTavrelscreen::LoadNextPicture() {
  try {
    const TSaverSetting& s = Settings();
    for (;;) {
      if (!next_) {
        next_ = Choose();
        if (!next_) break;  // the pass is over: nothing could be shown
        BeginPreparing(*next_, false);
      }
      Choice& choice = *next_;
      if (!choice.Splash) {
        pictureIndex_ = choice.Index;
        currentPicture_ = choice.Path;
        UpdateCaption();
        // A caption that changed since the choice was made is drawn afresh by TakePrepared.
      }
      const bool shown = TakePrepared(choice);
      if (choice.Splash && !shown) {
        // A splash that cannot be read is skipped: the list's first picture comes at once.
        splashUnreadable_ = true;
        splashPending_ = false;
      }
      const std::int32_t onShow = choice.Splash ? -1 : choice.Index;
      next_.reset();
      if (shown) {
        if (shared_) shared_->SetShowing(monitor_, onShow);
        pass_ = Pass{};
        return true;
      }
    }
    // Every entry was tried once. The pass ends on the last entry tried, as a failed entry
    // always did, and the next pass starts afresh.
    if (pass_.Started && pass_.Last >= 0 && static_cast<std::size_t>(pass_.Last) < s.PictureList.size()) {
      pictureIndex_ = pass_.Last;
      currentPicture_ = s.PictureList[static_cast<std::size_t>(pass_.Last)];
    }
    pass_ = Pass{};
  } catch (...) {
    // Nothing new to show; the stage keeps what it has.
    next_.reset();
    pass_ = Pass{};
  }
  return false;
}

void TRunTavrelscreen::UpdateCaption() { preparation_.CaptionText = CaptionFor(currentPicture_); }

std::string TRunTavrelscreen::CaptionFor(const std::string& picture) const {
  const TSaverSetting& s = Settings();
  if (s.ForceHide || s.Position == 0 || preview_) return {};
  const std::string name = FileNameOf(picture);
  constexpr char kCaptionsSection[] = "captions";
  // A missing key and an empty value differ: only a missing key falls back to the file name.
  constexpr char kMissing[] = "\x01missing\x01";
  std::string text = SettingsFile().ReadString(kCaptionsSection, name, kMissing);
  return text == kMissing ? FileBaseName(picture) : text;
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
      preparation_.RandomPlacement = s.RandomPosition;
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
