#include "ui/main_form.h"

#include <exception>
#include <utility>

#include "clock/date_text.h"
#include "lang/language_choice.h"
#include "settings/alarm_settings.h"
#include "settings/int_text.h"
#include "settings/settings.h"
#include "ui/language_menu.h"
#include "ui/planner_view.h"
#include "ui/screen_fit.h"

namespace horolune {
namespace {

// The standard error box ends its text with a full stop unless the text
// already ends in one (or in a character that sorts before it).
std::string WithFullStop(std::string text) {
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

// What the error box says of an error that is not a std::exception.
constexpr char kUnknownErrorText[] = "unknown error";

std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return kUnknownErrorText;
  }
}

}  // namespace

TMainForm::TMainForm(const TMainFormServices& services)
    : FPlatform(*services.platform),
      FClock(*services.clock),
      FFiles(*services.files),
      FCodec(*services.codec),
      FLoginStartup(services.login_startup),
      FPlanner(services.planner),
      FNotifier(services.notifier),
      FZone(services.zone != nullptr ? *services.zone : FWallClockZone),
      FProgramPath(services.program_path),
      FSettingsPath(services.settings_path),
      FDefaultsFolder(services.defaults_folder),
      FTimer(*services.platform),
      FHint(*services.platform),
      FDesktopLocale(services.desktop_locale) {}

TMainForm::~TMainForm() = default;

std::string TMainForm::SettingsPath() const {
  if (!FSettingsPath.empty()) return FSettingsPath;
  return FFiles.Join(FAppDir, kSettingsFileName);
}

void TMainForm::FormCreate() {
  // The application is titled before its main window exists; a program started
  // minimized shows this on the taskbar until its first restore.
  SetTitle(kApplicationTitle);
  FEpoch = WorldEpoch;
  FDragging = false;
  FAppDir = FFiles.FolderOf(FFiles.Absolute(FProgramPath));
  FMinimized = false;
  // Another program may hold Ctrl+Alt+S; the clock then runs without it.
  FPlatform.RegisterHotKey(kHotKeyId, kHotKeyModifiers, kHotKeyKey);
}

void TMainForm::FormShow() {
  if (FShown || FClosed) return;  // the window is never hidden, so this runs once
  FShown = true;

  FFace = std::make_unique<ClockFace>();
  FRegion = std::make_unique<TRegion>(FRegions);
  SetTitle(kApplicationTitle);

  const ProfileDocument doc = LoadProfile(FFiles, FCodec, SettingsPath());
  const StartSettings settings = ReadStartSettings(doc);
  FReadPosition = {settings.left, settings.top};
  FPlatform.MoveWindow(FReadPosition);
  FSkinCount = settings.skin_count;
  FSkinIndex = settings.skin_index;

  const DisplaySettings display = ReadDisplaySettings(doc);
  FZoomChoice = display.zoom;
  FAlwaysOnTop = display.always_on_top;
  FPlatform.SetAlwaysOnTop(FAlwaysOnTop);
  // Set before the window first shows, opaque included: it never flashes at
  // another opacity, and the platform's default is not trusted.
  FOpacity = IsMenuValue(kOpacityMenu, display.opacity) ? display.opacity : kOpaque;
  // The windows are built in Japanese: another language rebuilds them before
  // they first show, so the marks below go to the rebuilt menu.
  FLanguageChoice = display.language;
  FTexts = &ChosenLanguage(FLanguageChoice, FDesktopLocale);
  if (FTexts != &JapaneseCatalog()) {
    FPlatform.SetLanguage(*FTexts);
    if (FPlanner != nullptr) FPlanner->SetPlannerLanguage(*FTexts);
  }
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kLanguageItem,
                               LanguageMenuValueOf(FLanguageChoice), true);
  FPlatform.SetWindowOpacity(FOpacity);
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kOpacityItem, FOpacity, true);
  CheckDisplayItems(true);
  // The screen at the saved position decides an automatic zoom.
  FZoom = ChosenZoom();

  // The skin's section from the same reading: the start reads the file once.
  LoadSkin(&doc);

  // A position saved on a screen that is gone would leave the clock unreachable.
  const std::vector<Rect> screens = FPlatform.ScreenWorkAreas();
  if (const auto pulled = PullOntoNearestScreen(FReadPosition, FClientSize, screens)) {
    FPlatform.MoveWindow(*pulled);
    FPulledIn = true;
  }

  BuildSkinMenu(settings.skin_names);
  FAlarmsBeforeShow = false;
  FAlarms = ReadAlarmSettings(doc);
  ScheduleAlarms(WallClockMilliseconds(FClock.Now()));
  RunPendingClose();
}

void TMainForm::BuildSkinMenu(const std::vector<std::string>& names) {
  FSkinItems.clear();
  for (int32_t i = 0; i < FSkinCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    FSkinItems.push_back(at < names.size() ? names[at] : IntToStr(i));
    FPlatform.AddSkinMenuItem(i, FSkinItems.back(), FSkinItems.back() == "-");
    FPlatform.SetSkinMenuChecked(i, i == FSkinIndex);
  }
}

void TMainForm::LoadSkin(const ProfileDocument* doc) {
  // A picture's error box runs its own message loop, which can deliver a close
  // request; the pictures being loaded must outlive it.
  struct LoadingScope {
    bool& flag;
    explicit LoadingScope(bool& f) : flag(f) { flag = true; }
    ~LoadingScope() { flag = false; }
  } scope(FLoading);
  const SkinSource source{&FFiles, &FCodec, SettingsPath(), FDefaultsFolder, FTexts};
  // A zoom that changed during a load (from an error box's loop) loads again.
  do {
    FZoomPending = false;
    FFace->FZoom = FZoom;
    FClientSize = doc != nullptr
                      ? horolune::LoadSkin(*FFace, *FRegion, FSkinIndex, *doc, source, *this)
                      : horolune::LoadSkin(*FFace, *FRegion, FSkinIndex, source, *this);
    FGaugeWidth = FFace->FGaugeWidth;
    // The load reduced the whole buffer; what it held before is not known.
    FReduced.Forget();
  } while (FZoomPending && !FClosePending);
}

int32_t TMainForm::ChosenZoom() const {
  if (FZoomChoice != kZoomAutomatic) return LimitZoom(FZoomChoice);
  return ZoomForScreenScale(FPlatform.ScreenScale());
}

void TMainForm::ApplyZoom(int32_t zoom) {
  if (zoom == FZoom) return;
  // A drag in progress keeps the same spot of the face under the pointer.
  if (FDragging) {
    FDragX = SaturateToInt32(int64_t{FDragX} * zoom / FZoom);
    FDragY = SaturateToInt32(int64_t{FDragY} * zoom / FZoom);
  }
  FZoom = zoom;
  if (FPlannerOpen) FPlanner->SetPlannerScale(FZoom);
  if (FLoading) {
    FZoomPending = true;
    return;
  }
  LoadSkin();
  FormPaint();
  RunPendingClose();
}

void TMainForm::CheckDisplayItems(bool checked) {
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kZoomItem, FZoomChoice, checked);
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kAlwaysOnTop, 0, checked && FAlwaysOnTop);
}

void TMainForm::RunPendingClose() {
  if (!FClosePending) return;
  FClosePending = false;
  Close();
}

Point TMainForm::PositionToSave() const {
  if (FPulledIn && !FUserMoved) return FReadPosition;
  return FPlatform.WindowPosition();
}

std::optional<std::string> TMainForm::SaveSettings() {
  const Point position = PositionToSave();
  std::optional<DisplaySettings> display;
  if (FDisplayChanged) {
    display = DisplaySettings{FZoomChoice, FAlwaysOnTop, FOpacity, FLanguageChoice};
  }
  return SaveWindowSettings(FFiles, FCodec, SettingsPath(), position.x, position.y, FSkinIndex,
                            display, *FTexts);
}

bool TMainForm::FormClose() {
  // Closed before it was ever shown: the settings were never read, so the
  // stored position and skin stay as they are.
  if (!FShown || FClosed) {
    FTimer.SetEnabled(false);  // the alarms' wake of a clock never shown
    FAlarmsBeforeShow = false;
    FClosed = true;
    return true;
  }
  // Asked while a skin loads (from an error box's loop) or while the alarm
  // editor runs: done when it ends.
  if (FLoading || FEditing) {
    FClosePending = true;
    return false;
  }

  if (const auto error = SaveSettings()) {
    ShowErrorBox(*error);
    return false;
  }
  PlannerCloseClick();
  // The timer stops before any picture goes, so no tick can draw with them.
  FTimer.SetEnabled(false);
  FFace.reset();
  FRegion.reset();
  FPlatform.RemoveSkinMenuItems();
  FSkinItems.clear();
  FClosed = true;
  return true;
}

void TMainForm::Close() {
  if (FormClose()) FPlatform.QuitApplication();
}

void TMainForm::SessionEnding() {
  if (!FShown || FClosed) return;
  // The session cannot be kept for a failed save; there is nobody to tell.
  (void)SaveSettings();
}

void TMainForm::FormDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  FPlatform.UnregisterHotKey(kHotKeyId);
}

void TMainForm::UpdateWorldTime() {
  FReading = FClock.Now();
  // WorldTimeAt(FReading, FEpoch), with the reading's wall-clock count kept
  // for the alarms' comparison.
  FReadingMs = WallClockMilliseconds(FReading);
  const int64_t from_epoch = FReadingMs - WallClockMilliseconds(FEpoch);
  FWorld = WorldTimeFromMilliseconds(from_epoch < 0 ? -from_epoch : from_epoch);
  FGaugeFill = horolune::GaugeFill(FWorld, FGaugeWidth);
}

void TMainForm::HoverStep() {
  HoverProbe probe;
  probe.minimized = FMinimized;
  probe.over_window = FPlatform.PointerOverClockWindow();
  if (!probe.over_window) {
    FHint.Hide();
    return;
  }
  probe.pointer = FPlatform.PointerPosition();
  probe.window = FPlatform.WindowPosition();
  probe.client = FClientSize;
  if (HoverShowsHint(probe, WindowMask(*FFace))) {
    FHint.Show(HintText(FWorld, *FTexts));
  } else {
    FHint.Hide();
  }
}

void TMainForm::TimerTimer() {
  if (!FFace) {
    // Before the first show only the alarms of a clock started minimized
    // wake it; no tick belongs after the close.
    if (FAlarmsBeforeShow) AlarmWakeBeforeShow();
    return;
  }
  UpdateWorldTime();
  if (static_cast<uint64_t>(FReadingMs) - static_cast<uint64_t>(FDueFrom) >= FDueSpan) {
    DueStep(FReadingMs);
  }
  if (HoverTestDue(FMinimized, FPointer, FHint.Visible())) HoverStep();
  if (FMinimized) {
    // A wake that finds the minute it already shows (the local clock set
    // back) leaves the system's title alone.
    AssignTitleText(FNextTitle, FWorld, *FTexts);
    if (FNextTitle != FTitle) {
      FTitle.swap(FNextTitle);
      FPlatform.SetApplicationTitle(FTitle);
    }
    // Asked anew at each wake: the wall clock may have jumped since the last.
    FTimer.NextPeriodicTickIn(MinimizedWakeDelay(FReading), kMinimizedTickPeriod);
    return;
  }
  Rect drawn = DrawFrame(*FFace, FWorld, FGaugeFill);
  if (!IsIntegerZoom(FFace->FZoom)) drawn = FReduced.Update(FFace->FBuffer, drawn);
  const Rect dirty = PresentFrame(*FFace, drawn);
  if (!dirty.IsEmpty()) FPlatform.PutFrame(WindowFrame(*FFace), dirty);
}

void TMainForm::FormPaint() {
  if (!FFace) return;
  const Bitmap& frame = WindowFrame(*FFace);
  if (frame.IsEmpty()) return;
  FPlatform.PutFrame(frame, Rect{0, 0, frame.Width(), frame.Height()});
}

void TMainForm::FormMouseDown(MouseButton button, int32_t x, int32_t y) {
  if (button != MouseButton::kLeft) return;
  FDragging = true;
  FDragX = x;
  FDragY = y;
}

void TMainForm::FormMouseUp(MouseButton button, int32_t, int32_t) {
  if (button == MouseButton::kLeft) FDragging = false;
}

void TMainForm::FormMouseMove(int32_t x, int32_t y) {
  FPointer = PointerPresence::kOver;
  const Point window = FPlatform.WindowPosition();
  if (!FDragging) {
    FHint.MoveTo(HintPositionFor(window, x, y, FZoom));
    return;
  }
  // Two moves, horizontal first, as the window's Left and Top are set.
  const int32_t left = DraggedCoordinate(x, window.x, FDragX);
  FPlatform.MoveWindow({left, window.y});
  const int32_t top = DraggedCoordinate(y, window.y, FDragY);
  FPlatform.MoveWindow({left, top});
  if (left != window.x || top != window.y) FUserMoved = true;
}

void TMainForm::FormMouseLeave() { FPointer = PointerPresence::kAway; }

void TMainForm::SkinMenuClick(int32_t tag) {
  if (!FShown || FClosed || tag < 0 || tag >= FSkinCount) return;
  FPlatform.SetSkinMenuChecked(FSkinIndex, false);
  FSkinIndex = tag;
  FPlatform.SetSkinMenuChecked(FSkinIndex, true);
  LoadSkin();
  FormPaint();
  RunPendingClose();
}

void TMainForm::pmAboutClick() {
  FPlatform.SetAboutVersionText(kAboutVersionText);
  FPlatform.ShowAboutModal(
      FAbout.ForShowing(FPlatform.WindowPosition(), FClientSize, FPlatform.AboutWindowSize()));
}

void TMainForm::pmMinimizeClick() { FPlatform.MinimizeApplication(); }

void TMainForm::pmExitClick() { Close(); }

void TMainForm::ZoomMenuClick(int32_t zoom) {
  if (!FShown || FClosed) return;
  // The item already checked changes nothing, and nothing is saved for it.
  if (!IsMenuValue(kZoomMenu, zoom) || zoom == FZoomChoice) return;
  CheckDisplayItems(false);
  FZoomChoice = zoom;
  FDisplayChanged = true;
  CheckDisplayItems(true);
  ApplyZoom(ChosenZoom());
}

void TMainForm::pmAlwaysOnTopClick() {
  if (!FShown || FClosed) return;
  FAlwaysOnTop = !FAlwaysOnTop;
  FDisplayChanged = true;
  FPlatform.SetAlwaysOnTop(FAlwaysOnTop);
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kAlwaysOnTop, 0, FAlwaysOnTop);
}

void TMainForm::OpacityMenuClick(int32_t opacity) {
  if (!FShown || FClosed) return;
  // The item already checked changes nothing, and nothing is saved for it.
  if (!IsMenuValue(kOpacityMenu, opacity) || opacity == FOpacity) return;
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kOpacityItem, FOpacity, false);
  FOpacity = opacity;
  FDisplayChanged = true;
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kOpacityItem, FOpacity, true);
  FPlatform.SetWindowOpacity(FOpacity);
}

LoginEntryState TMainForm::ShowLoginEntry() {
  LoginEntryState state;
  if (FLoginStartup != nullptr) state = FLoginStartup->State();
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kStartAtLogin, 0,
                               state.entry == LoginEntry::kThisProgram);
  return state;
}

void TMainForm::PopupMenuOpening() {
  if (FClosed) return;
  ShowLoginEntry();
}

void TMainForm::MenuClick(ClockMenuCommand command, int32_t value) {
  switch (command) {
    case ClockMenuCommand::kSkinSubmenu:
      SkinMenuClick(value);
      break;
    case ClockMenuCommand::kZoomItem:
      ZoomMenuClick(value);
      break;
    case ClockMenuCommand::kOpacityItem:
      OpacityMenuClick(value);
      break;
    case ClockMenuCommand::kAlwaysOnTop:
      pmAlwaysOnTopClick();
      break;
    case ClockMenuCommand::kStartAtLogin:
      pmStartAtLoginClick();
      break;
    case ClockMenuCommand::kPlanner:
      pmPlannerClick();
      break;
    case ClockMenuCommand::kLanguageItem:
      LanguageMenuClick(value);
      break;
    case ClockMenuCommand::kAbout:
      pmAboutClick();
      break;
    case ClockMenuCommand::kMinimize:
      pmMinimizeClick();
      break;
    case ClockMenuCommand::kExit:
      pmExitClick();
      break;
    case ClockMenuCommand::kZoomSubmenu:
    case ClockMenuCommand::kOpacitySubmenu:
    case ClockMenuCommand::kLanguageSubmenu:
    case ClockMenuCommand::kSeparator:
      break;
  }
}

void TMainForm::LanguageMenuClick(int32_t value) {
  if (!FShown || FClosed) return;
  const std::string choice = LanguageSettingOf(value);
  // The item already checked changes nothing, and nothing is saved for it.
  if (choice.empty() || value == LanguageMenuValueOf(FLanguageChoice)) return;
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kLanguageItem,
                               LanguageMenuValueOf(FLanguageChoice), false);
  FLanguageChoice = choice;
  FDisplayChanged = true;
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kLanguageItem, value, true);
  // Automatic on a desktop of the language already shown changes no text.
  const Catalog& texts = ChosenLanguage(FLanguageChoice, FDesktopLocale);
  if (&texts == FTexts) return;
  FTexts = &texts;
  ShowLanguage();
}

void TMainForm::ShowLanguage() {
  FPlatform.SetLanguage(*FTexts);
  // The menu built again holds no skin items and no marks yet.
  for (size_t i = 0; i < FSkinItems.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    FPlatform.AddSkinMenuItem(index, FSkinItems[i], FSkinItems[i] == "-");
    FPlatform.SetSkinMenuChecked(index, index == FSkinIndex);
  }
  CheckDisplayItems(true);
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kOpacityItem, FOpacity, true);
  FPlatform.SetMenuItemChecked(ClockMenuCommand::kLanguageItem,
                               LanguageMenuValueOf(FLanguageChoice), true);
  ShowLoginEntry();
  if (FHint.Visible()) FHint.Show(HintText(FWorld, *FTexts));
  if (FPlanner == nullptr) return;
  FPlanner->SetPlannerLanguage(*FTexts);
  if (!FPlannerOpen) return;
  const int64_t now = WallClockMilliseconds(FClock.Now());
  ShowPlannerDays(now);
  FCountdown.clear();
  ShowPlannerCountdown(now);
  ShowPlannerAlarms();
}

void TMainForm::pmStartAtLoginClick() {
  if (FClosed || FLoginStartup == nullptr) return;
  // The entry as it is now, not as the menu showed it: an entry of another
  // program file is pointed at this one.
  const bool remove = FLoginStartup->State().entry == LoginEntry::kThisProgram;
  const std::optional<std::string> error =
      remove ? FLoginStartup->Disable() : FLoginStartup->Enable();
  ShowLoginEntry();
  if (error) {
    ShowErrorBox(std::string(Translate(
                     *FTexts, remove ? kStartAtLoginDisableFailed : kStartAtLoginEnableFailed)) +
                 "\n" + *error);
  }
}

int32_t TMainForm::MinimizedWakeDelay(const LocalDateTime& now) const {
  const int32_t title = MinimizedTickDelay(now, FEpoch);
  if (FNextAlarmAt == kNoAlarmMoment) return title;
  // The same margin as the title's: the wake never finds the alarm not yet due.
  const int64_t alarm = FNextAlarmAt - WallClockMilliseconds(now) + kTitleWakeMargin;
  if (alarm >= title) return title;
  return static_cast<int32_t>(alarm < 1 ? 1 : alarm);
}

void TMainForm::DueStep(int64_t now_wall) {
  if (now_wall < FDueFrom) {
    // Set back: the day in progress and every next moment may be earlier
    // now. The wall clock may have passed a moment between the set-back and
    // this tick: the moments are planned from as far back as one may be told
    // late.
    ScheduleAlarms(now_wall, now_wall - kAlarmLateLimitMs);
    if (FPlannerOpen) {
      ShowPlannerDays(now_wall);
      ShowPlannerCountdown(now_wall);
    }
  }
  if (now_wall >= FNextAlarmAt) FireDueAlarms(now_wall);
  if (now_wall >= FPlannerDueAt) {
    if (now_wall >= FPlannerDayEnd) ShowPlannerDays(now_wall);
    ShowPlannerCountdown(now_wall);
  }
  // Everything stays planned for the readings from here on: a set-back
  // below this one is found at the next tick.
  FDueFrom = now_wall;
  UpdateNextDue();
}

void TMainForm::FireDueAlarms(int64_t now_wall) {
  bool beeped = false;
  for (size_t i = 0; i < FAlarms.size(); ++i) {
    const AlarmMoment& moment = FAlarmMoments[i];
    if (moment.at > now_wall) continue;
    // Late by more than the limit: the wall clock jumped over it.
    if (now_wall - moment.at >= kAlarmLateLimitMs) continue;
    if (!beeped) FPlatform.Beep();
    beeped = true;
    if (moment.at > FAlarmsDoneTo) FAlarmsDoneTo = moment.at;
    // Without a notification service the beep alone tells it.
    if (FNotifier != nullptr)
      (void)FNotifier->Notify(AlarmSummary(FAlarms[i], *FTexts), AlarmBody(moment.world, *FTexts));
  }
  ScheduleAlarms(now_wall);
}

void TMainForm::ScheduleAlarms(int64_t now_wall, std::optional<int64_t> plan_from) {
  FDueFrom = now_wall;
  const int64_t after = plan_from.value_or(now_wall);
  const int64_t from = after > FAlarmsDoneTo ? after : FAlarmsDoneTo;
  const LocalDateTime reading = WallClockReading(from);
  FAlarmMoments.assign(FAlarms.size(), AlarmMoment{});
  FNextAlarmAt = kNoAlarmMoment;
  for (size_t i = 0; i < FAlarms.size(); ++i) {
    if (!FAlarms[i].on) continue;
    FAlarmMoments[i] = NextAlarmMoment(FAlarms[i], reading, FZone);
    if (FAlarmMoments[i].at < FNextAlarmAt) FNextAlarmAt = FAlarmMoments[i].at;
  }
  UpdateNextDue();
}

void TMainForm::UpdateNextDue() {
  FNextDueAt = FNextAlarmAt < FPlannerDueAt ? FNextAlarmAt : FPlannerDueAt;
  FDueSpan = static_cast<uint64_t>(FNextDueAt) - static_cast<uint64_t>(FDueFrom);
}

void TMainForm::ShowPlannerDays(int64_t now_wall) {
  const PlannerDays days = PlannerDaysAt(WallClockReading(now_wall), FZone, *FTexts);
  FPlannerDayEnd = WallClockMilliseconds(days.end);
  FPlanner->SetPlannerDays(days.rows);
}

void TMainForm::ShowPlannerCountdown(int64_t now_wall) {
  const LocalDateTime now = WallClockReading(now_wall);
  const int64_t now_utc = FirstInstant(FZone, now);
  const PlanResult plan = PlanNextBeginning(now, now_utc, kEveryWorldDay, FZone);
  std::string text;
  FPlannerDueAt = FPlannerDayEnd;
  if (plan.beginning) {
    text = CountdownText(plan.beginning->wait_ms, *FTexts);
    const int64_t change = now_wall + CountdownChangeIn(plan.beginning->wait_ms);
    if (change < FPlannerDueAt) FPlannerDueAt = change;
  }
  if (text != FCountdown) {
    FCountdown = text;
    FPlanner->SetPlannerCountdown(FCountdown);
  }
  UpdateNextDue();
}

void TMainForm::ShowPlannerAlarms() {
  if (FPlannerOpen) FPlanner->SetPlannerAlarms(PlannerAlarmRows(FAlarms, *FTexts));
}

void TMainForm::pmPlannerClick() {
  if (FPlanner == nullptr || !FShown || FClosed) return;
  if (!FPlannerOpen) {
    // The rows go first, so that the window opens laid out for them.
    FPlannerOpen = true;
    const int64_t now = WallClockMilliseconds(FClock.Now());
    if (now < FDueFrom) ScheduleAlarms(now);  // set back since the last tick
    ShowPlannerDays(now);
    FCountdown.clear();
    ShowPlannerCountdown(now);
    ShowPlannerAlarms();
    if (!FPlannerPlaced) {
      FPlannerPlaced = true;
      FPlanner->MovePlanner(PlacementBesideClock(FPlatform.WindowPosition(), FClientSize,
                                                 FPlanner->PlannerWindowSize(FZoom),
                                                 FPlatform.ScreenWorkAreas()));
    }
  }
  // Opened again while open: only brought to the front, its rows current.
  FPlanner->ShowPlanner(FZoom);
}

bool TMainForm::PlannerRowValid(int32_t row) const {
  return FPlannerOpen && !FEditing && !FClosed && row >= 0 &&
         static_cast<size_t>(row) < FAlarms.size();
}

std::optional<AlarmSetting> TMainForm::EditAlarm(const AlarmSetting& initial, bool adding) {
  // The editor runs its own loop: ticks may fire alarms and a close request
  // waits (FormClose) until it has returned.
  struct EditingScope {
    bool& flag;
    explicit EditingScope(bool& f) : flag(f) { flag = true; }
    ~EditingScope() { flag = false; }
  } scope(FEditing);
  std::optional<AlarmSetting> edited = FPlanner->EditAlarmModal(initial, adding);
  if (edited) *edited = LimitedAlarm(*edited);
  return edited;
}

void TMainForm::RunPendingPlannerClose() {
  if (FPlannerClosePending) PlannerCloseClick();
}

void TMainForm::CommitAlarms(std::vector<AlarmSetting> alarms) {
  if (const auto error = SaveAlarmSettings(FFiles, FCodec, SettingsPath(), alarms, *FTexts)) {
    ShowPlannerAlarms();  // an on/off box the player switched shows its state again
    ShowErrorBox(*error);
    return;
  }
  FAlarms = std::move(alarms);
  ShowPlannerAlarms();
  const LocalDateTime now = FClock.Now();
  ScheduleAlarms(WallClockMilliseconds(now));
  // A minimized clock asleep until its title changes wakes for the new next
  // alarm instead.
  if (FMinimized && FTimer.Enabled()) FTimer.NextTickIn(MinimizedWakeDelay(now));
}

void TMainForm::PlannerAddClick() {
  if (!FPlannerOpen || FEditing || FClosed) return;
  if (FAlarms.size() >= static_cast<size_t>(kMaxAlarmCount)) {
    ShowErrorBox(Translate(*FTexts, kAlarmListFullText));
    return;
  }
  if (const auto added = EditAlarm(AlarmSetting{}, true); added && !FClosed) {
    std::vector<AlarmSetting> alarms = FAlarms;
    alarms.push_back(*added);
    CommitAlarms(std::move(alarms));
  }
  RunPendingPlannerClose();
  RunPendingClose();
}

void TMainForm::PlannerChangeClick(int32_t row) {
  if (!PlannerRowValid(row)) return;
  const auto at = static_cast<size_t>(row);
  const auto changed = EditAlarm(FAlarms[at], false);
  // The list is the form's own: nothing else changes it while the editor runs.
  if (changed && !FClosed && *changed != FAlarms[at]) {
    std::vector<AlarmSetting> alarms = FAlarms;
    alarms[at] = *changed;
    CommitAlarms(std::move(alarms));
  }
  RunPendingPlannerClose();
  RunPendingClose();
}

void TMainForm::PlannerRemoveClick(int32_t row) {
  if (!PlannerRowValid(row)) return;
  std::vector<AlarmSetting> alarms = FAlarms;
  alarms.erase(alarms.begin() + row);
  CommitAlarms(std::move(alarms));
}

void TMainForm::PlannerAlarmSwitched(int32_t row, bool on) {
  if (!PlannerRowValid(row)) return;
  const auto at = static_cast<size_t>(row);
  if (FAlarms[at].on == on) return;
  std::vector<AlarmSetting> alarms = FAlarms;
  alarms[at].on = on;
  CommitAlarms(std::move(alarms));
}

void TMainForm::PlannerCloseClick() {
  if (!FPlannerOpen) return;
  // The editor is modal over the planner window: the window goes once the
  // editor has returned.
  if (FEditing) {
    FPlannerClosePending = true;
    return;
  }
  FPlannerClosePending = false;
  FPlannerOpen = false;
  FPlannerDueAt = kNoAlarmMoment;
  FPlannerDayEnd = kNoAlarmMoment;
  UpdateNextDue();
  FPlanner->ClosePlanner();
}

void TMainForm::ScreenScaleChanged(std::optional<Point> suggested_top_left) {
  if (!FShown || FClosed) return;
  if (suggested_top_left) FPlatform.MoveWindow(*suggested_top_left);
  ApplyZoom(ChosenZoom());
}

void TMainForm::AppEventsMessage(const AppMessage& msg, bool& handled) {
  if (msg.kind == AppMessage::Kind::kHotKey && msg.id == kHotKeyId) FPlatform.Beep();
  handled = false;
}

void TMainForm::AppEventsMinimize() {
  // The first minimized tick comes when the title has something new to show.
  FTimer.NextTickIn(MinimizedWakeDelay(FClock.Now()));
  FMinimized = true;
  // The clock is hidden now; its hint must not stay behind on the screen.
  FHint.Hide();
  if (!FShown && !FClosed && !FAlarmsBeforeShow) ArmAlarmsBeforeShow();
}

void TMainForm::ArmAlarmsBeforeShow() {
  // Started minimized: the window, its skin and its title wait for the first
  // restore, but an alarm is the player's and comes at its moment. Only the
  // alarms are read; nothing is saved before the show.
  const ProfileDocument doc = LoadProfile(FFiles, FCodec, SettingsPath());
  FAlarms = ReadAlarmSettings(doc);
  FAlarmsBeforeShow = true;
  const LocalDateTime now = FClock.Now();
  ScheduleAlarms(WallClockMilliseconds(now));
  ArmAlarmWakeBeforeShow(now);
}

void TMainForm::ArmAlarmWakeBeforeShow(const LocalDateTime& now) {
  if (FNextAlarmAt == kNoAlarmMoment) {
    FTimer.SetEnabled(false);
    return;
  }
  // As the minimized clock wakes, though its title stays: a wall clock set
  // forward is found within a world minute, not only at the alarm's moment.
  FTimer.NextTickIn(MinimizedWakeDelay(now));
  FTimer.SetEnabled(true);
}

void TMainForm::AlarmWakeBeforeShow() {
  UpdateWorldTime();
  if (static_cast<uint64_t>(FReadingMs) - static_cast<uint64_t>(FDueFrom) >= FDueSpan) {
    DueStep(FReadingMs);
  }
  ArmAlarmWakeBeforeShow(FReading);
}

void TMainForm::AppEventsRestore() {
  // Started minimized: the window shows for the first time now.
  if (!FShown) FormShow();
  SetTitle(kApplicationTitle);
  FTimer.SetInterval(kShownTickInterval);
  FMinimized = false;
}

void TMainForm::ActivationRequested() {
  if (FClosed) return;
  // Through the platform's own restore, so that AppEventsRestore switches
  // the title and the tick as after the taskbar button's restore.
  if (FMinimized) FPlatform.RestoreApplication();
  // The hint goes while the clock comes up, and the next tick puts it back
  // over the raised clock when the pointer is still there. A window system
  // may stack the clock only when nothing of its own is above it: Wine
  // leaves it under the window that covered it while its topmost hint shows.
  FHint.Hide();
  FPlatform.BringToFront();
}

void TMainForm::HandlerFailed(std::exception_ptr error) noexcept {
  if (!error) return;
  try {
    ShowErrorBox(MessageOf(error));
  } catch (...) {
    // The box itself failed (out of memory, a shell that is going away):
    // there is no other place left to tell it, and the clock goes on.
  }
}

void TMainForm::Guard(TMainForm* form, const std::function<void()>& handler) noexcept {
  if (form == nullptr) return;
  try {
    handler();
  } catch (...) {
    form->HandlerFailed(std::current_exception());
  }
}

void TMainForm::ShowErrorBox(const std::string& message) {
  FPlatform.ShowMessageBox(WithFullStop(message), FTitle, BoxIcon::kStop);
}

void TMainForm::SetTitle(const std::string& title) {
  FTitle = title;
  FPlatform.SetApplicationTitle(FTitle);
}

void TMainForm::SetTimerEnabled(bool enabled) {
  // A skin loaded while minimized (the screen's scale changed) would restart
  // the timer at a delay measured before the load.
  if (enabled && FMinimized && !FTimer.Enabled()) {
    FTimer.NextTickIn(MinimizedWakeDelay(FClock.Now()));
  }
  FTimer.SetEnabled(enabled);
}

void TMainForm::SetClientSize(Size size) {
  FClientSize = size;
  FPlatform.SetClientSize(size);
}

void TMainForm::SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) {
  FPlatform.SetFrameAlpha(alpha, fallback_shape);
}

bool TMainForm::SetWindowShape(TRegion& region) {
  if (!FPlatform.SetWindowShape(region.Rects())) return false;
  // The window now carries this region; its previous one goes, as the system
  // discards a window's old region when it receives a new one.
  if (FWindowRegion != region.FHandle) FRegions.Delete(FWindowRegion);
  FWindowRegion = region.FHandle;
  return true;
}

void TMainForm::ImageLoadFailed(const std::string& text) {
  FPlatform.ShowMessageBox(text, Translate(*FTexts, kImageErrorCaption), BoxIcon::kNone);
}

}  // namespace horolune
