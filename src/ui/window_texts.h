// The fixed texts and menu of the program's windows, so that every shell shows
// the same ones. UTF-8; "&" marks an access key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace horolune {

// The right-click menu of the clock window, top to bottom. The skin items go
// under the first one. Shortcuts use the menu shortcut encoding: virtual key in
// the low byte, $2000 Shift, $4000 Ctrl, $8000 Alt.
enum class ClockMenuCommand {
  kSkinSubmenu,
  kZoomSubmenu,     // its items come from kZoomMenu
  kZoomItem,        // one item of the zoom submenu; its value is the zoom choice
  kOpacitySubmenu,  // its items come from kOpacityMenu
  kOpacityItem,     // one item of the opacity submenu; its value is the opacity
  kAlwaysOnTop,     // a check item
  kStartAtLogin,    // a check item: an entry starts this program at login
  kSeparator,
  kPlanner,  // opens the planner window
  kAbout,
  kMinimize,
  kExit
};

struct ClockMenuEntry {
  ClockMenuCommand command;
  const char* caption;  // nullptr for a separator
  uint16_t shortcut;    // 0: none
};

inline constexpr uint16_t kShortcutMinimize = 0xC04E;  // Ctrl+Alt+N
inline constexpr uint16_t kShortcutExit = 0x8073;      // Alt+F4

inline constexpr ClockMenuEntry kClockMenu[] = {
    {ClockMenuCommand::kSkinSubmenu, "スキン(&S)", 0},
    {ClockMenuCommand::kZoomSubmenu, "表示倍率(&Z)", 0},
    {ClockMenuCommand::kOpacitySubmenu, "不透明度(&O)", 0},
    {ClockMenuCommand::kAlwaysOnTop, "常に手前に表示(&T)", 0},
    {ClockMenuCommand::kStartAtLogin, "ログイン時に起動(&L)", 0},
    {ClockMenuCommand::kSeparator, nullptr, 0},
    {ClockMenuCommand::kPlanner, "予定表(&P)...", 0},
    {ClockMenuCommand::kAbout, "バージョン情報(&A)", 0},
    {ClockMenuCommand::kSeparator, nullptr, 0},
    {ClockMenuCommand::kMinimize, "最小化(&N)", kShortcutMinimize},
    {ClockMenuCommand::kSeparator, nullptr, 0},
    {ClockMenuCommand::kExit, "終了(&C)", kShortcutExit},
};

// One item of a submenu whose choice is a value: the zoom and opacity
// submenus.
struct ValueMenuEntry {
  int32_t value;
  const char* caption;
};

// The place of the item with this value in a value submenu, if it has one.
constexpr std::optional<size_t> MenuPlaceOf(std::span<const ValueMenuEntry> menu, int32_t value) {
  for (size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].value == value) return i;
  }
  return std::nullopt;
}

// True for the value of one of the submenu's items, all a shell sends.
constexpr bool IsMenuValue(std::span<const ValueMenuEntry> menu, int32_t value) {
  return MenuPlaceOf(menu, value).has_value();
}

// The zoom submenu, top to bottom: each item's choice goes to
// TMainForm::ZoomMenuClick(zoom). kZoomAutomatic follows the screen's scale;
// the others are zooms in percent (skin/zoom.h).
inline constexpr int32_t kZoomAutomatic = 0;
inline constexpr ValueMenuEntry kZoomMenu[] = {
    {kZoomAutomatic, "自動(&A)"},
    {100, "100%(&1)"},
    {150, "150%(&5)"},
    {200, "200%(&2)"},
    {300, "300%(&3)"},
};

// The opacity submenu, top to bottom: the whole clock window's opacity in
// percent, one of them checked (radio style); a choice goes to
// TMainForm::OpacityMenuClick(opacity).
inline constexpr int32_t kOpaque = 100;
inline constexpr ValueMenuEntry kOpacityMenu[] = {
    {kOpaque, "100 %"},
    {80, "80 %"},
    {60, "60 %"},
};

// The error box of a start-at-login choice that failed: the text, a line
// break, then the system's reason.
inline constexpr char kStartAtLoginEnableFailed[] =
    "ログイン時に起動するよう登録できませんでした。";
inline constexpr char kStartAtLoginDisableFailed[] = "ログイン時の起動を取り消せませんでした。";

// The About window.
inline constexpr char kAboutCaption[] = "バージョン情報";
inline constexpr char kAboutTitleText[] = "Horolune Lite";
inline constexpr char kAboutOkCaption[] = "&OK";
// The maker's web page, the caption of the About window's link label. The
// project has no home page yet; example.org is reserved and never resolves to
// somebody else's site.
inline constexpr char kMakerWebAddress[] = "https://horolune.example.org/";

// The planner window: the world days to come, and the alarms.
inline constexpr char kPlannerCaption[] = "予定表";
// The day list's columns, left to right: element, world date, local start,
// the countdown of the day in progress.
inline constexpr const char* kPlannerDayColumns[] = {"属性", "日付", "開始", "残り"};
inline constexpr char kPlannerAlarmsCaption[] = "アラーム";
// The alarm list's columns; the first one carries the on/off box.
inline constexpr const char* kPlannerAlarmColumns[] = {"時刻", "曜日", "予告", "メモ"};
inline constexpr char kPlannerAddCaption[] = "追加(&A)...";
inline constexpr char kPlannerChangeCaption[] = "変更(&E)...";
inline constexpr char kPlannerRemoveCaption[] = "削除(&D)";
inline constexpr char kPlannerCloseCaption[] = "閉じる";

// The alarm editor.
inline constexpr char kAlarmAddCaption[] = "アラームの追加";
inline constexpr char kAlarmChangeCaption[] = "アラームの変更";
inline constexpr char kAlarmTimeLabel[] = "時刻(&T):";  // hour and minute of the world
inline constexpr char kAlarmDayLabel[] = "曜日(&D):";   // every day, or one element's
inline constexpr char kAlarmEveryDayText[] = "毎日";
inline constexpr char kAlarmLeadLabel[] = "予告(&L):";  // before it, in Earth minutes
inline constexpr char kAlarmLeadUnit[] = "分前";
inline constexpr char kAlarmTextLabel[] = "メモ(&M):";
inline constexpr char kAlarmOnCaption[] = "有効(&N)";
inline constexpr char kAlarmOkCaption[] = "OK";
inline constexpr char kAlarmCancelCaption[] = "キャンセル";

// The planner's texts that the form writes into its rows.
inline constexpr char kCountdownPrefix[] = "あと ";  // "あと 12分"
inline constexpr char kCountdownMinutes[] = "分";
inline constexpr char kCountdownSeconds[] = "秒";  // below one minute: "あと 45秒"
inline constexpr char kAlarmNoLeadText[] = "なし";
// The alarm list holds kMaxAlarmCount (32) alarms.
inline constexpr char kAlarmListFullText[] = "アラームは32個までです";
// A desktop notification's summary for an alarm without a text of its own.
inline constexpr char kAlarmDefaultSummary[] = "アラーム";

// The link label's context menu.
inline constexpr char kLinkOpenCaption[] = "開く(&O)";  // the default item
inline constexpr char kLinkCopyCaption[] = "コピー(&C)";

}  // namespace horolune
