// TMainForm: the clock window's state and event handlers, free of any
// platform. A shell creates it with its ClockWindowPlatform, forwards each
// platform event to the handler of the same name and does nothing else.
//
// Event order a shell follows: FormCreate once after construction (it also
// gives the application its title); FormShow just before the window first
// becomes visible (a program started minimized shows it at the first restore;
// AppEventsRestore then runs FormShow itself if the shell has not); every close
// request (menu, Alt+F4, the taskbar) goes to Close; SessionEnding when the
// user logs off or the system shuts down; FormDestroy once at the end.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/local_clock.h"
#include "clock/world_time.h"
#include "clock/zone_rules.h"
#include "images/geometry.h"
#include "io/file_store.h"
#include "io/text_codec.h"
#include "skin/clock_face.h"
#include "skin/region.h"
#include "skin/skin_loader.h"
#include "ui/about_placement.h"
#include "ui/alarm_schedule.h"
#include "ui/clock_window_platform.h"
#include "ui/login_startup.h"
#include "ui/planner_platform.h"
#include "ui/pointer_hint.h"
#include "ui/shown_frame.h"
#include "ui/tick_timer.h"
#include "ui/window_texts.h"

namespace horolune {

inline constexpr char kApplicationTitle[] = "Horolune Lite";

// What the clock window is built on. Everything must outlive the TMainForm.
struct TMainFormServices {
  ClockWindowPlatform* platform = nullptr;
  const LocalClock* clock = nullptr;
  FileStore* files = nullptr;
  const TextCodec* codec = nullptr;
  std::string program_path;  // the program file's own path; its folder holds config.txt
  // The settings file when it lives elsewhere than the program's folder (an
  // installed program keeps it in the user's configuration folder); "" for
  // config.txt in the program's folder.
  std::string settings_path{};
  // Relative picture names not found beside the settings file are looked for
  // here next ("" for nowhere).
  std::string defaults_folder{};
  // The platform's start-at-login entry; null where there is none (the
  // menu item then stays unchecked and does nothing).
  LoginStartup* login_startup = nullptr;
  // The planner window; null where the shell has none (the menu item then
  // does nothing).
  PlannerPlatform* planner = nullptr;
  // Where an alarm is told besides the beep; null for the beep alone.
  DesktopNotifier* notifier = nullptr;
  // The local zone's rules, for real waits; null: the wall clock as if no
  // zone change ever came.
  const ZoneRules* zone = nullptr;
  // The desktop's language, which the automatic language choice follows
  // (lang/language_choice.h): on Linux MessagesLocale() of the environment,
  // on Windows the user's UI language name ("ja-JP"); "" gives English.
  std::string desktop_locale{};
};

// A message the application's loop takes from its queue.
struct AppMessage {
  enum class Kind { kHotKey, kOther };
  Kind kind = Kind::kOther;
  int64_t id = 0;  // the hot key's identifier for kHotKey
};

enum class MouseButton { kLeft, kRight, kMiddle };

class TMainForm final : public SkinHost {
 public:
  explicit TMainForm(const TMainFormServices& services);
  ~TMainForm() override;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // --- Lifecycle ---
  void FormCreate();
  void FormShow();
  // The close handling. True when the window may close; false when the save
  // failed (the error has been shown and the clock goes on as before), or when
  // a skin is loading (the close then follows as soon as the load has ended).
  bool FormClose();
  void FormDestroy();
  // Any close request: FormClose, and when it agrees, the program ends.
  void Close();
  // Log off or shut down: the platform ends the program without a close, so the
  // position and the skin are saved here. No box can be shown then.
  void SessionEnding();

  // --- Clock tick and painting ---
  void TimerTimer();
  void UpdateWorldTime();
  void FormPaint();

  // --- Pointer (client pixels of the window at its zoom, as the platform
  // reports them; may be negative while captured) ---
  // The shell keeps the pointer captured while the left button is down, and
  // when the system cancels that capture it calls FormMouseUp(kLeft, ...), so a
  // drag never stays on without the button.
  void FormMouseDown(MouseButton button, int32_t x, int32_t y);
  void FormMouseUp(MouseButton button, int32_t x, int32_t y);
  void FormMouseMove(int32_t x, int32_t y);
  // The pointer has left the clock window, or is found not over it when the
  // window shows: the ticks stop looking for it until the next
  // FormMouseMove. A shell that cannot tell leaves never calls this.
  void FormMouseLeave();

  // --- Menu ---
  void SkinMenuClick(int32_t tag);
  void pmAboutClick();
  void pmMinimizeClick();
  void pmExitClick();
  // kZoomAutomatic, or a zoom in percent (kZoomMenu's values).
  void ZoomMenuClick(int32_t zoom);
  void pmAlwaysOnTopClick();
  // An opacity in percent (kOpacityMenu's values).
  void OpacityMenuClick(int32_t opacity);
  // Removes the entry when it starts this program, else makes it start this
  // program; the check mark then shows the entry as it really is.
  void pmStartAtLoginClick();
  // Opens the planner window, or brings it to the front when open.
  void pmPlannerClick();
  // An item of the language submenu: a language's place in Catalogs(), or
  // kLanguageAutomatic (ui/language_menu.h). The item already checked
  // changes nothing; another one is saved with the display choices, and
  // every text the clock shows follows it at once.
  void LanguageMenuClick(int32_t value);
  // The right-click menu is about to open: its marks that follow the world
  // outside the clock (the start-at-login entry) are read again.
  void PopupMenuOpening();
  // The one way in for a chosen menu item: the shells map their platform's
  // item to command and value and call this. value: the skin's index for
  // kSkinSubmenu, the zoom for kZoomItem, the opacity for kOpacityItem,
  // unused otherwise. The submenus' own rows and separators do nothing.
  void MenuClick(ClockMenuCommand command, int32_t value = 0);

  // --- The planner window (ui/planner_platform.h) ---
  // row: the alarm list's selected row, -1 for none (the button then does
  // nothing).
  void PlannerAddClick();
  void PlannerChangeClick(int32_t row);
  void PlannerRemoveClick(int32_t row);
  // The row's on/off box was switched.
  void PlannerAlarmSwitched(int32_t row, bool on);
  // Esc, the close box or the close button.
  void PlannerCloseClick();

  // --- Screens ---
  // The clock window's screen has another scale now: the window moved to a
  // screen of another scale, or the screen's setting changed. suggested: where
  // the platform proposes the window's top-left for the new scale (Windows'
  // WM_DPICHANGED); without one the window keeps its top-left.
  void ScreenScaleChanged(std::optional<Point> suggested_top_left = std::nullopt);

  // --- Application events ---
  void AppEventsMessage(const AppMessage& msg, bool& handled);
  void AppEventsMinimize();
  void AppEventsRestore();
  // Another start of the program with the same settings file found this
  // clock running and ended: the clock is restored when minimized, then
  // brought to the front.
  void ActivationRequested();

  // --- SkinHost, used while a skin loads ---
  void SetTimerEnabled(bool enabled) override;
  void SetClientSize(Size size) override;
  bool SetWindowShape(TRegion& region) override;
  void SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) override;
  void ImageLoadFailed(const std::string& text) override;

  // --- Failures ---
  // Reports an error that escaped one of the handlers above in the
  // application's standard error box: caption the application's title, the
  // error's text ending in a full stop, a stop icon, an OK button; the program
  // then goes on. The shells run every handler inside a catch-all and hand
  // whatever it caught to this one place.
  void HandlerFailed(std::exception_ptr error) noexcept;
  // Runs handler, a call into this form from the shell's event loop, and
  // hands anything it throws to HandlerFailed: nothing may unwind into a
  // platform's event loop or window procedure. Does nothing without a form.
  static void Guard(TMainForm* form, const std::function<void()>& handler) noexcept;

  // --- Read-only views for the shells and the tests ---
  const std::string& AppDir() const { return FAppDir; }
  bool Minimized() const { return FMinimized; }
  // The working pictures from FormShow to FormClose; null outside it.
  const ClockFace* Face() const { return FFace.get(); }
  const TRegion* Region() const { return FRegion.get(); }
  const WorldTime& World() const { return FWorld; }
  int32_t GaugeFill() const { return FGaugeFill; }
  bool Dragging() const { return FDragging; }
  int32_t DragX() const { return FDragX; }
  int32_t DragY() const { return FDragY; }
  int32_t SkinCount() const { return FSkinCount; }
  int32_t SkinIndex() const { return FSkinIndex; }
  const TickTimer& Timer() const { return FTimer; }
  const HoverHint& Hint() const { return FHint; }
  PointerPresence Pointer() const { return FPointer; }
  const std::string& ApplicationTitle() const { return FTitle; }
  Size ClientSize() const { return FClientSize; }
  // The regions alive: the holder's own and the one the window carries.
  const RegionStore& Regions() const { return FRegions; }
  bool Shown() const { return FShown; }
  // The zoom the clock is drawn at, in percent.
  int32_t Zoom() const { return FZoom; }
  // The player's choice: kZoomAutomatic or a zoom in percent.
  int32_t ZoomChoice() const { return FZoomChoice; }
  bool AlwaysOnTop() const { return FAlwaysOnTop; }
  // The window's opacity in percent.
  int32_t Opacity() const { return FOpacity; }
  // The language the clock speaks, and the player's choice as saved ("" for
  // none: Japanese).
  const Catalog& Texts() const { return *FTexts; }
  const std::string& LanguageChoice() const { return FLanguageChoice; }
  bool Closed() const { return FClosed; }
  std::string SettingsPath() const;
  // The player's alarms as the clock keeps them (malformed ones left out).
  const std::vector<AlarmSetting>& Alarms() const { return FAlarms; }
  // The wall-clock moment (WallClockMilliseconds) of the next alarm to fire,
  // kNoAlarmMoment for none.
  int64_t NextAlarmAt() const { return FNextAlarmAt; }
  bool PlannerOpen() const { return FPlannerOpen; }

 private:
  // doc: the settings file as just read, or null to read it afresh.
  void LoadSkin(const ProfileDocument* doc = nullptr);
  // The zoom the choice and the screen give.
  int32_t ChosenZoom() const;
  // Draws the clock at zoom from now on (the skin loads again at it).
  void ApplyZoom(int32_t zoom);
  void CheckDisplayItems(bool checked);
  // The platform's windows speak FTexts' language: the menu built again and
  // filled, the planner's rows sent again.
  void ShowLanguage();
  // Reads the start-at-login entry and checks the item when it starts this
  // program (an entry that cannot be read counts as none).
  LoginEntryState ShowLoginEntry();
  // Runs a close that was asked for while a skin was loading.
  void RunPendingClose();
  void BuildSkinMenu(const std::vector<std::string>& names);
  void HoverStep();
  void SetTitle(const std::string& title);
  // The application's standard error box with message (its full stop added).
  void ShowErrorBox(const std::string& message);
  // Writes the position and the skin; the error text on failure.
  std::optional<std::string> SaveSettings();
  Point PositionToSave() const;

  // The minimized clock's next wake, in ms from now: the title's next change
  // or the next alarm's moment, whichever comes first; never before either.
  int32_t MinimizedWakeDelay(const LocalDateTime& now) const;
  // A tick reached FNextDueAt, or found the wall clock set back before
  // FDueFrom: the alarms due fire, the planner's countdown and days follow;
  // after a set-back everything is planned again from the new reading.
  void DueStep(int64_t now_wall);
  void FireDueAlarms(int64_t now_wall);
  // Each alarm's next moment after the reading plan_from (now_wall when not
  // given) and after every occurrence already told, then FNextAlarmAt and
  // FNextDueAt, planned at now_wall.
  void ScheduleAlarms(int64_t now_wall, std::optional<int64_t> plan_from = std::nullopt);
  void UpdateNextDue();
  // A clock started minimized reads its alarms at once and wakes for them
  // alone until the first show (AppEventsMinimize before FormShow).
  void ArmAlarmsBeforeShow();
  void ArmAlarmWakeBeforeShow(const LocalDateTime& now);
  void AlarmWakeBeforeShow();
  // The planner's days and countdown from the reading now_wall.
  void ShowPlannerDays(int64_t now_wall);
  void ShowPlannerCountdown(int64_t now_wall);
  void ShowPlannerAlarms();
  // The alarm editor, with FEditing set while it runs its own loop.
  std::optional<AlarmSetting> EditAlarm(const AlarmSetting& initial, bool adding);
  // Saves alarms and keeps them; on failure the error box, and the list as before.
  void CommitAlarms(std::vector<AlarmSetting> alarms);
  bool PlannerRowValid(int32_t row) const;
  // Closes the planner when a close came while the editor ran.
  void RunPendingPlannerClose();

  ClockWindowPlatform& FPlatform;
  // Where FRegion builds the shapes. The region the window took stays here,
  // the window's, until the window takes the next one. Declared before
  // FRegion, which deletes its region from here when it goes.
  RegionStore FRegions;
  RegionHandle FWindowRegion = 0;
  const LocalClock& FClock;
  FileStore& FFiles;
  const TextCodec& FCodec;
  LoginStartup* FLoginStartup;
  PlannerPlatform* FPlanner;
  DesktopNotifier* FNotifier;
  WallClockZone FWallClockZone;
  const ZoneRules& FZone;  // the platform's, or FWallClockZone
  std::string FProgramPath;
  std::string FSettingsPath;
  std::string FDefaultsFolder;

  std::string FAppDir;               // program folder with its trailing separator
  bool FMinimized = false;           // title mode: the application is minimized
  std::unique_ptr<ClockFace> FFace;  // the working pictures, FormShow to FormClose
  std::unique_ptr<TRegion> FRegion;  // builds the window shape, FormShow to FormClose
  LocalDateTime FEpoch = WorldEpoch;
  LocalDateTime FReading = WorldEpoch;  // the local clock's reading FWorld was made from
  int64_t FReadingMs = 0;               // WallClockMilliseconds(FReading)
  WorldTime FWorld;
  int32_t FGaugeFill = 0;
  int32_t FGaugeWidth = 0;
  bool FDragging = false;
  int32_t FDragX = 0;
  int32_t FDragY = 0;
  int32_t FSkinCount = 0;  // 1..kMaxSkinCount once the settings are read
  int32_t FSkinIndex = 0;
  std::vector<std::string> FSkinItems;  // captions of the skin submenu's items

  // At a fractional zoom: the frame buffer as last reduced to the window, so
  // a tick reduces only the pixels that changed (usually two digit cells).
  ShownFrame FReduced;
  TickTimer FTimer;
  HoverHint FHint;
  PointerPresence FPointer = PointerPresence::kUnknown;
  AboutPlacement FAbout;
  std::string FTitle = kApplicationTitle;
  std::string FNextTitle;  // the minimized tick's title, built here without an allocation
  Size FClientSize = kDesignClientSize;
  bool FShown = false;
  bool FClosed = false;
  bool FDestroyed = false;
  bool FLoading = false;       // inside LoadSkin
  bool FClosePending = false;  // a close came while loading
  bool FZoomPending = false;   // the zoom changed while loading
  // The position the settings gave; written back unless the user has dragged
  // the clock since a pull onto a screen moved it.
  Point FReadPosition;
  bool FPulledIn = false;
  bool FUserMoved = false;

  // The display choices; saved only once the player has changed one.
  int32_t FZoomChoice = kZoomAutomatic;
  int32_t FZoom = kMinZoom;
  bool FAlwaysOnTop = false;
  int32_t FOpacity = kOpaque;
  std::string FLanguageChoice;  // "Display"/"Language" as read or chosen; "" for none
  bool FDisplayChanged = false;
  std::string FDesktopLocale;
  const Catalog* FTexts = &JapaneseCatalog();  // the language every text is shown in

  // The alarms, each with its next moment (the same index), and the earliest
  // of those. FNextDueAt is the earlier of FNextAlarmAt and FPlannerDueAt,
  // planned at the reading FDueFrom. A tick makes one comparison, the
  // reading's distance from FDueFrom against FDueSpan, unsigned: it is due
  // at FNextDueAt and whenever the wall clock has been set back before
  // FDueFrom (the difference wraps round).
  std::vector<AlarmSetting> FAlarms;
  std::vector<AlarmMoment> FAlarmMoments;
  int64_t FNextAlarmAt = kNoAlarmMoment;
  // The latest moment an alarm fired at: a wall clock set back does not tell
  // an occurrence at or before it again (for as long as the program runs).
  // Skipped occurrences do not count, so a clock set far ahead by mistake
  // and back again goes on as before.
  int64_t FAlarmsDoneTo = std::numeric_limits<int64_t>::min();
  int64_t FNextDueAt = kNoAlarmMoment;
  bool FAlarmsBeforeShow = false;
  bool FPlannerPlaced = false;  // the planner has had its first position  // started minimized, the
                                // alarms armed, not yet shown
  int64_t FDueFrom = std::numeric_limits<int64_t>::min();
  uint64_t FDueSpan = std::numeric_limits<uint64_t>::max();
  // The planner window: open, and when its countdown's text or its days
  // next change (kNoAlarmMoment when closed).
  bool FPlannerOpen = false;
  int64_t FPlannerDueAt = kNoAlarmMoment;
  int64_t FPlannerDayEnd = kNoAlarmMoment;
  std::string FCountdown;
  bool FEditing = false;              // inside the alarm editor's own loop
  bool FPlannerClosePending = false;  // the planner's close came while editing
};

}  // namespace horolune
