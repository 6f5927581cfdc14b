#include "ui/main_form.h"

#include <utility>

#include "clock/date_text.h"
#include "settings/int_text.h"
#include "settings/settings.h"
#include "ui/screen_fit.h"

namespace horolune {
namespace {

// The standard error box ends its text with a full stop unless the text
// already ends in one (or in a character that sorts before it).
std::string WithFullStop(std::string text) {
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace

TMainForm::TMainForm(const TMainFormServices& services)
    : platform_(*services.platform),
      clock_(*services.clock),
      files_(*services.files),
      codec_(*services.codec),
      program_path_(services.program_path),
      settings_path_(services.settings_path),
      defaults_folder_(services.defaults_folder),
      timer_(*services.platform),
      hint_(*services.platform) {}

// The region holder deletes its region from regions_, which the members' order
// would destroy before it.
TMainForm::~TMainForm() { FRegion.reset(); }

std::string TMainForm::SettingsPath() const {
  if (!settings_path_.empty()) return settings_path_;
  return files_.Join(FAppDir, kSettingsFileName);
}

void TMainForm::FormCreate() {
  // The application is titled before its main window exists; a program started
  // minimized shows this on the taskbar until its first restore.
  SetTitle(kApplicationTitle);
  FEpoch = WorldEpoch;
  FDragging = false;
  FAppDir = files_.FolderOf(files_.Absolute(program_path_));
  FMinimized = false;
  // Another program may hold Ctrl+Alt+S; the clock then runs without it.
  platform_.RegisterHotKey(kHotKeyId, kHotKeyModifiers, kHotKeyKey);
}

void TMainForm::FormShow() {
  if (shown_ || closed_) return;  // the window is never hidden, so this runs once
  shown_ = true;

  FFace = std::make_unique<ClockFace>();
  FRegion = std::make_unique<TRegion>(regions_);
  SetTitle(kApplicationTitle);

  const ProfileDocument doc = LoadProfile(files_, codec_, SettingsPath());
  const StartSettings settings = ReadStartSettings(doc);
  read_position_ = {settings.Left, settings.Top};
  platform_.MoveWindow(read_position_);
  FSkinCount = settings.SkinCount;
  FSkinIndex = settings.SkinIndex;

  LoadSkin();

  // A position saved on a screen that is gone would leave the clock unreachable.
  const std::vector<Rect> screens = platform_.ScreenWorkAreas();
  if (const auto pulled = PullOntoNearestScreen(read_position_, client_size_, screens)) {
    platform_.MoveWindow(*pulled);
    pulled_in_ = true;
  }

  BuildSkinMenu(settings.SkinNames);
  RunPendingClose();
}

void TMainForm::BuildSkinMenu(const std::vector<std::string>& names) {
  FSkinItems.clear();
  for (int32_t i = 0; i < FSkinCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    FSkinItems.push_back(at < names.size() ? names[at] : IntToStr(i));
    platform_.AddSkinMenuItem(i, FSkinItems.back(), FSkinItems.back() == "-");
    platform_.SetSkinMenuChecked(i, i == FSkinIndex);
  }
}

void TMainForm::LoadSkin() {
  // A picture's error box runs its own message loop, which can deliver a close
  // request; the pictures being loaded must outlive it.
  struct LoadingScope {
    bool& flag;
    explicit LoadingScope(bool& f) : flag(f) { flag = true; }
    ~LoadingScope() { flag = false; }
  } scope(loading_);
  const SkinSource source{&files_, &codec_, SettingsPath(), defaults_folder_};
  client_size_ = horolune::LoadSkin(*FFace, *FRegion, FSkinIndex, source, *this);
  FGaugeWidth = FFace->FGaugeWidth;
}

void TMainForm::RunPendingClose() {
  if (!close_pending_) return;
  close_pending_ = false;
  Close();
}

Point TMainForm::PositionToSave() const {
  if (pulled_in_ && !user_moved_) return read_position_;
  return platform_.WindowPosition();
}

std::optional<std::string> TMainForm::SaveSettings() {
  const Point position = PositionToSave();
  return SaveWindowSettings(files_, codec_, SettingsPath(), position.x, position.y, FSkinIndex);
}

bool TMainForm::FormClose() {
  // Closed before it was ever shown: the settings were never read, so the
  // stored position and skin stay as they are.
  if (!shown_ || closed_) {
    closed_ = true;
    return true;
  }
  // Asked while a skin loads (from an error box's loop): done when it ends.
  if (loading_) {
    close_pending_ = true;
    return false;
  }

  if (const auto error = SaveSettings()) {
    platform_.ShowMessageBox(WithFullStop(*error), title_, BoxIcon::kStop);
    return false;
  }
  // The timer stops before any picture goes, so no tick can draw with them.
  timer_.SetEnabled(false);
  FFace.reset();
  FRegion.reset();
  platform_.RemoveSkinMenuItems();
  FSkinItems.clear();
  closed_ = true;
  return true;
}

void TMainForm::Close() {
  if (FormClose()) platform_.QuitApplication();
}

void TMainForm::SessionEnding() {
  if (!shown_ || closed_) return;
  // The session cannot be kept for a failed save; there is nobody to tell.
  (void)SaveSettings();
}

void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  platform_.UnregisterHotKey(kHotKeyId);
}

void TMainForm::UpdateWorldTime() {
  FWorld = WorldTimeAt(clock_.Now(), FEpoch);
  FGaugeFill = GaugeFill(FWorld, FGaugeWidth);
}

void TMainForm::HoverStep() {
  HoverProbe probe;
  probe.minimized = FMinimized;
  probe.over_window = platform_.PointerOverClockWindow();
  probe.pointer = platform_.PointerPosition();
  probe.window = platform_.WindowPosition();
  probe.client = client_size_;
  if (HoverShowsHint(probe, FFace->FMask)) {
    hint_.Show(HintText(FWorld));
  } else {
    hint_.Hide();
  }
}

void TMainForm::TimerTimer() {
  if (!FFace) return;  // no tick belongs before the first show or after the close
  UpdateWorldTime();
  HoverStep();
  if (FMinimized) {
    SetTitle(TitleText(FWorld));
    return;
  }
  const Rect dirty = DrawFrame(*FFace, FWorld, FGaugeFill);
  if (!dirty.IsEmpty()) platform_.PutFrame(FFace->FBuffer, dirty);
}

void TMainForm::FormPaint() {
  if (!FFace || FFace->FBuffer.IsEmpty()) return;
  const Bitmap& buffer = FFace->FBuffer;
  platform_.PutFrame(buffer, Rect{0, 0, buffer.Width(), buffer.Height()});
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
  const Point window = platform_.WindowPosition();
  if (!FDragging) {
    hint_.MoveTo(HintPositionFor(window, x, y));
    return;
  }
  // Two moves, horizontal first, as the window's Left and Top are set.
  const int32_t left = DraggedCoordinate(x, window.x, FDragX);
  platform_.MoveWindow({left, window.y});
  const int32_t top = DraggedCoordinate(y, window.y, FDragY);
  platform_.MoveWindow({left, top});
  if (left != window.x || top != window.y) user_moved_ = true;
}

void TMainForm::SkinMenuClick(int32_t tag) {
  if (!shown_ || closed_ || tag < 0 || tag >= FSkinCount) return;
  platform_.SetSkinMenuChecked(FSkinIndex, false);
  FSkinIndex = tag;
  platform_.SetSkinMenuChecked(FSkinIndex, true);
  LoadSkin();
  FormPaint();
  RunPendingClose();
}

void TMainForm::pmAboutClick() {
  platform_.SetAboutVersionText(kAboutVersionText);
  platform_.ShowAboutModal(
      about_.ForShowing(platform_.WindowPosition(), client_size_, platform_.AboutWindowSize()));
}

void TMainForm::pmMinimizeClick() { platform_.MinimizeApplication(); }

void TMainForm::pmExitClick() { Close(); }

void TMainForm::AppEventsMessage(const AppMessage& msg, bool& handled) {
  if (msg.kind == AppMessage::Kind::kHotKey && msg.id == kHotKeyId) platform_.Beep();
  handled = false;
}

void TMainForm::AppEventsMinimize() {
  timer_.SetInterval(kMinimizedTickInterval);
  FMinimized = true;
  // The clock is hidden now; its hint must not stay behind on the screen.
  hint_.Hide();
}

void TMainForm::AppEventsRestore() {
  // Started minimized: the window shows for the first time now.
  if (!shown_) FormShow();
  SetTitle(kApplicationTitle);
  timer_.SetInterval(kShownTickInterval);
  FMinimized = false;
}

void TMainForm::SetTitle(const std::string& title) {
  title_ = title;
  platform_.SetApplicationTitle(title_);
}

void TMainForm::SetTimerEnabled(bool enabled) { timer_.SetEnabled(enabled); }

void TMainForm::SetClientSize(Size size) {
  client_size_ = size;
  platform_.SetClientSize(size);
}

bool TMainForm::SetWindowShape(TRegion& region) {
  if (!platform_.SetWindowShape(region.Rects())) return false;
  // The window now carries this region; its previous one goes, as the system
  // discards a window's old region when it receives a new one.
  if (window_region_ != region.FHandle) regions_.Delete(window_region_);
  window_region_ = region.FHandle;
  return true;
}

void TMainForm::ImageLoadFailed(const std::string& text) {
  platform_.ShowMessageBox(text, kImageErrorCaption, BoxIcon::kNone);
}

}  // namespace horolune
