// The fixed texts and menu of the program's windows, so that every shell shows
// the same ones. UTF-8; "&" marks an access key. The texts are the Japanese
// ones, marked N_() for the translations (lang/catalog.h): a window shows
// Translate(texts, caption) in the clock's language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "lang/catalog.h"

namespace horolune {

// The right-click menu of the clock window, top to bottom. The skin items go
// under the first one. Shortcuts use the menu shortcut encoding: virtual key in
// the low byte, $2000 Shift, $4000 Ctrl, $8000 Alt.
enum class ClockMenuCommand {
  kSkinSubmenu,
  kZoomSubmenu,      // its items come from kZoomMenu
  kZoomItem,         // one item of the zoom submenu; its value is the zoom choice
  kOpacitySubmenu,   // its items come from kOpacityMenu
  kOpacityItem,      // one item of the opacity submenu; its value is the opacity
  kLanguageSubmenu,  // its items come from LanguageMenu()
  kLanguageItem,     // one item of the language submenu; its value is the language choice
  kAlwaysOnTop,      // a check item
  kStartAtLogin,     // a check item: an entry starts this program at login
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
    {ClockMenuCommand::kSkinSubmenu, N_("スキン(&S)"), 0},
    {ClockMenuCommand::kZoomSubmenu, N_("表示倍率(&Z)"), 0},
    {ClockMenuCommand::kOpacitySubmenu, N_("不透明度(&O)"), 0},
    // Translators: the language submenu; its English word stays beside the
    // language's own, so that a player who cannot read this language finds
    // it. The access key must not collide with the menu's others.
    {ClockMenuCommand::kLanguageSubmenu, N_("言語 (Language)(&G)"), 0},
    {ClockMenuCommand::kAlwaysOnTop, N_("常に手前に表示(&T)"), 0},
    {ClockMenuCommand::kStartAtLogin, N_("ログイン時に起動(&L)"), 0},
    {ClockMenuCommand::kSeparator, nullptr, 0},
    {ClockMenuCommand::kPlanner, N_("予定表(&P)..."), 0},
    {ClockMenuCommand::kAbout, N_("バージョン情報(&A)"), 0},
    {ClockMenuCommand::kSeparator, nullptr, 0},
    {ClockMenuCommand::kMinimize, N_("最小化(&N)"), kShortcutMinimize},
    {ClockMenuCommand::kSeparator, nullptr, 0},
    {ClockMenuCommand::kExit, N_("終了(&C)"), kShortcutExit},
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
    {kZoomAutomatic, N_("自動(&A)")},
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
// break, then the system's reason (the system's own words).
inline constexpr char kStartAtLoginEnableFailed[] =
    N_("ログイン時に起動するよう登録できませんでした。");
inline constexpr char kStartAtLoginDisableFailed[] = N_("ログイン時の起動を取り消せませんでした。");

// The About window.
// Translators: the About window's title.
inline constexpr char kAboutCaption[] = N_("バージョン情報");
inline constexpr char kAboutTitleText[] = "Horolune Lite";
inline constexpr char kAboutOkCaption[] = "&OK";
// The maker's web page, the caption of the About window's link label. The
// project has no home page yet; example.org is reserved and never resolves to
// somebody else's site.
inline constexpr char kMakerWebAddress[] = "https://horolune.example.org/";

// The planner window: the world days to come, and the alarms.
inline constexpr char kPlannerCaption[] = N_("予定表");
// The day list's columns, left to right: element, world date, local start,
// the countdown of the day in progress.
inline constexpr const char* kPlannerDayColumns[] = {N_("属性"), N_("日付"), N_("開始"),
                                                     N_("残り")};
inline constexpr char kPlannerAlarmsCaption[] = N_("アラーム");
// The alarm list's columns; the first one carries the on/off box.
inline constexpr const char* kPlannerAlarmColumns[] = {N_("時刻"), N_("曜日"), N_("予告"),
                                                       N_("メモ")};
inline constexpr char kPlannerAddCaption[] = N_("追加(&A)...");
inline constexpr char kPlannerChangeCaption[] = N_("変更(&E)...");
inline constexpr char kPlannerRemoveCaption[] = N_("削除(&D)");
inline constexpr char kPlannerCloseCaption[] = N_("閉じる");

// The alarm editor.
inline constexpr char kAlarmAddCaption[] = N_("アラームの追加");
inline constexpr char kAlarmChangeCaption[] = N_("アラームの変更");
inline constexpr char kAlarmTimeLabel[] = N_("時刻(&T):");  // hour and minute of the world
inline constexpr char kAlarmDayLabel[] = N_("曜日(&D):");   // every day, or one element's
inline constexpr char kAlarmEveryDayText[] = N_("毎日");
inline constexpr char kAlarmLeadLabel[] = N_("予告(&L):");  // before it, in Earth minutes
// Translators: after the editor's lead field, a number of Earth minutes.
inline constexpr char kAlarmLeadUnit[] = N_("分前");
inline constexpr char kAlarmTextLabel[] = N_("メモ(&M):");
inline constexpr char kAlarmOnCaption[] = N_("有効(&N)");
inline constexpr char kAlarmOkCaption[] = "OK";
inline constexpr char kAlarmCancelCaption[] = N_("キャンセル");

// The planner's texts that the form writes into its rows.
// Translators: the time left until the next world day begins, in Earth
// minutes, rounded up.
inline constexpr char kCountdownMinutesFormat[] = N_("あと %d分");
// Translators: the same below one minute, in seconds.
inline constexpr char kCountdownSecondsFormat[] = N_("あと %d秒");
// Translators: an alarm's lead in the alarm list, in Earth minutes.
inline constexpr char kAlarmLeadFormat[] = N_("%d分前");
// Translators: the alarm list's lead of an alarm without one.
inline constexpr char kAlarmNoLeadText[] = N_("なし");
// Translators: the planner's world date: year, month, day ("1520年 4月 9日").
inline constexpr char kPlannerDateFormat[] = N_("%d年 %d月 %d日");
// The alarm list holds kMaxAlarmCount (32) alarms.
inline constexpr char kAlarmListFullText[] = N_("アラームは32個までです");
// A desktop notification's summary for an alarm without a text of its own.
inline constexpr char kAlarmDefaultSummary[] = N_("アラーム");
// The caption of the error box of a picture that does not load.
inline constexpr char kImageErrorCaption[] = N_("エラー");

// The link label's context menu.
inline constexpr char kLinkOpenCaption[] = N_("開く(&O)");  // the default item
inline constexpr char kLinkCopyCaption[] = N_("コピー(&C)");

}  // namespace horolune
