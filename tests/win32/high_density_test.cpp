// The shell on screens of any DPI: the DPI read from the window and its
// fallbacks, the clock's stacking, the menu's zoom and on-top items with their
// check marks, and the hint and the About window laid out for the DPI of their
// screen. The whole suite also runs in a Wine prefix at 192 dpi
// (HOROLUNE_EXPECT_DPI tells it the system's DPI there).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/about_window.h"
#include "platform/win32/clock_menu.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/hint_window.h"
#include "platform/win32/screen_dpi.h"
#include "platform/win32/ui_fonts.h"
#include "running_clock.h"

namespace horolune::win32 {
namespace {

using testing::RunningClock;

// The handle is that of the running test executable. GetModuleHandleW adds no reference, so
// callers have nothing to free.
HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// A top-level window of the system's STATIC class, so no class has to be registered. It is created
// without WS_VISIBLE and stays hidden, serving as the window whose DPI is read or as owner for a
// hint or About window. The caller destroys it.
HWND MakeHolder() {
  return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, Instance(),
                         nullptr);
}

// The system's DPI the test command set up for this run; 96 unless told.
UINT ExpectedSystemDpi() {
  // With the variable unset the result is kBaseDpi. Text that is no number becomes 0 through atoi,
  // and the DPI checks then compare against 0 instead of falling back.
  const char* text = std::getenv("HOROLUNE_EXPECT_DPI");
  return text != nullptr ? static_cast<UINT>(std::atoi(text)) : kBaseDpi;
}

// What the system would send on a move to a screen of dpi.
void SendDpiChanged(HWND hwnd, UINT dpi, RECT suggested) {
  // Both halves of wParam carry the same DPI, for x and y. SendMessageW returns after the message
  // is handled, so the pointer to the by-value suggested rectangle stays valid for as long as the
  // window needs it.
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

LOGFONTW FontOf(HWND hwnd) {
  // The zeroed LOGFONT is returned unchanged when the window reports no font, so lfHeight 0 means
  // that it draws with the system font. The font handle stays the window's and is not deleted
  // here.
  LOGFONTW font{};
  const auto handle = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  if (handle != nullptr) GetObjectW(handle, sizeof(font), &font);
  return font;
}

RECT ClientRectIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // A null source window means screen coordinates. The RECT is passed as two points, its top-left
  // and bottom-right corners, so both are moved into the parent's client area in one call.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// --- Reading the DPI ---

UINT WINAPI Dpi144ForWindow(HWND) { return 144; }
UINT WINAPI NoDpiForWindow(HWND) { return 0; }
UINT WINAPI Dpi120ForSystem() { return 120; }

TEST(ScreenDpiTest, WindowDpiFallsBackToTheSystemsAndThenToTheDeviceCaps) {
  const HWND hwnd = MakeHolder();
  const struct {
    const char* name;
    DpiFunctions api;
    UINT expected;
  } cases[] = {
      {"the window's own", {Dpi144ForWindow, Dpi120ForSystem}, 144},
      {"a window the function knows nothing of", {NoDpiForWindow, Dpi120ForSystem}, 120},
      {"no per-window function", {nullptr, Dpi120ForSystem}, 120},
      {"neither function (before Windows 10)", {}, ExpectedSystemDpi()},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowDpi(hwnd, c.api), c.expected) << c.name;
  // Without a window the per-window function must be passed over, even though this one would
  // answer 144 for any handle.
  EXPECT_EQ(WindowDpi(nullptr, {Dpi144ForWindow, Dpi120ForSystem}), 120u) << "no window";
  DestroyWindow(hwnd);
}

TEST(ScreenDpiTest, TheSystemsFunctionsReadThisSystemsDpi) {
  const HWND hwnd = MakeHolder();
  EXPECT_EQ(SystemDpi(), ExpectedSystemDpi());
  EXPECT_EQ(WindowDpi(hwnd), ExpectedSystemDpi());
  DestroyWindow(hwnd);
}

// A length is multiplied by dpi / 96 and a half is rounded up: 14 at 120 dpi is 17.5 and becomes
// 18, 15 at 144 dpi is 22.5 and becomes 23. The results for -12 are exact at each DPI listed, so
// these rows show that the sign is kept but not how a negative half is rounded.
TEST(ScreenDpiTest, ScalesAndLengthsRound) {
  const struct {
    UINT dpi;
    int32_t scale;
    int length_14;
    int length_minus_12;
    int length_15;
  } cases[] = {
      {96, 100, 14, -12, 15},  {120, 125, 18, -15, 19}, {144, 150, 21, -18, 23},
      {192, 200, 28, -24, 30}, {288, 300, 42, -36, 45},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleOfDpi(c.dpi), c.scale) << c.dpi;
    EXPECT_EQ(ScaledLength(14, c.dpi), c.length_14) << c.dpi;
    EXPECT_EQ(ScaledLength(-12, c.dpi), c.length_minus_12) << c.dpi;
    EXPECT_EQ(ScaledLength(15, c.dpi), c.length_15) << c.dpi;
  }
}

// --- The clock window ---

TEST(HighDensityClockTest, ScreenScaleIsTheWindowsDpiInPercent) {
  RunningClock clock;
  EXPECT_EQ(clock.window().ScreenScale(), ScaleOfDpi(ExpectedSystemDpi()));
}

bool Topmost(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// True when upper is above lower in the Z order of the top-level windows.
bool Above(HWND upper, HWND lower) {
  // The walk goes from the top of the Z order downwards, so whichever of the two windows is met
  // first is the higher one. If neither is found the answer is false.
  for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == upper) return true;
    if (w == lower) return false;
  }
  return false;
}

// The order of calls covers switching on, switching off and repeating the state already set, since
// a repeated call must leave the stacking as it was.
TEST(HighDensityClockTest, AlwaysOnTopIsOffUntilAskedAndFollowsEachCall) {
  // The hint and the About window are made when first used: before the clock
  // first goes on top, or while it is there.
  for (const bool made_on_top : {false, true}) {
    RunningClock clock;
    const HWND hwnd = clock.hwnd();
    // Both calls are made for their side effect of creating the windows; their results are not
    // used. Running this again on later rounds must not disturb the windows that exist.
    auto make_owned = [&clock] {
      clock.window().MoveHint({0, 0});
      clock.window().AboutWindowSize();
    };
    if (!made_on_top) make_owned();
    // An unowned window that plays another program's part in the stacking. It is shown without
    // activation so that it does not take the focus from the clock, and it is destroyed separately
    // at the end of each pass.
    const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                       Instance(), nullptr);
    ShowWindow(other, SW_SHOWNOACTIVATE);
    EXPECT_FALSE(Topmost(hwnd)) << "at the start";
    for (const bool on : {true, true, false, true, false, false}) {
      clock.window().SetAlwaysOnTop(on);
      // In this pass the first SetAlwaysOnTop(true) has already run, so the hint and the About
      // window are created while their owner is topmost and must come up in the right place by
      // themselves.
      if (made_on_top) make_owned();
      const HWND hint = FindWindowW(L"HoroluneHint", nullptr);
      const HWND about = FindWindowW(L"HoroluneAbout", nullptr);
      ASSERT_NE(hint, nullptr) << made_on_top;
      ASSERT_NE(about, nullptr) << made_on_top;
      EXPECT_EQ(Topmost(hwnd), on);
      // An ordinary window brought forward goes under a clock on top only.
      SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      // HWND_TOP raises a window without the topmost style to the head of the ordinary windows,
      // which is still below every topmost one. The clock is therefore above it exactly when on is
      // true.
      EXPECT_EQ(Above(hwnd, other), on) << on << made_on_top;
      // The windows the clock owns stay above it, and with it.
      EXPECT_TRUE(Above(hint, hwnd)) << on << made_on_top;
      EXPECT_TRUE(Above(about, hwnd)) << on << made_on_top;
      EXPECT_EQ(GetWindow(hint, GW_OWNER), hwnd);
      EXPECT_EQ(GetWindow(about, GW_OWNER), hwnd);
      EXPECT_TRUE(Topmost(hint)) << "the hint is always on top";
      // Unlike the hint, the About window takes its topmost state from the clock, so it must lose
      // the style again when the clock does.
      EXPECT_EQ(Topmost(about), on) << made_on_top;
    }
    DestroyWindow(other);
  }
}

TEST(HighDensityClockTest, SizeLimitsAreTheZoomedSkinsLimits) {
  RunningClock clock;
  // The message is sent by hand with a zeroed structure, without the defaults the system would
  // fill in, so the limits read below were written while it was handled. They are expected in the
  // same pixels at whatever DPI the suite runs.
  MINMAXINFO info{};
  SendMessageW(clock.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, kMinWindowClientSize.width);
  EXPECT_EQ(info.ptMinTrackSize.y, kMinWindowClientSize.height);
  EXPECT_EQ(info.ptMaxTrackSize.x, 1440);
  EXPECT_EQ(info.ptMaxTrackSize.y, 1920);
}

// --- The menu ---

std::wstring ItemText(HMENU menu, int position) {
  // The text includes the "&" of the access key, which is why the captions compared in these tests
  // contain it. Text beyond 127 characters would be cut.
  wchar_t text[128] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  return text;
}

// MF_BYCOMMAND searches submenus too, so the main menu's handle also serves for the zoom items.
// The id must be one the menu holds: GetMenuState returns -1 for a missing one, and that has the
// MF_CHECKED bit set.
bool Checked(HMENU menu, UINT id) {
  return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The zoom submenu and the on-top item's identifier, found by their captions.
struct DisplayItems {
  HMENU zoom = nullptr;
  // In menu order, so a test can pick a zoom by index: 0 is automatic, then 100, 150, 200 and 300
  // percent.
  std::vector<UINT> zoom_ids;
  UINT on_top = 0;
};

// The captions are matched exactly, so the menu must be in Japanese. An item not found leaves zoom
// null, zoom_ids empty or on_top 0, which callers check before relying on the rest.
DisplayItems FindDisplayItems(HMENU menu) {
  DisplayItems items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const std::wstring text = ItemText(menu, i);
    if (text == L"表示倍率(&Z)") items.zoom = GetSubMenu(menu, i);
    if (text == L"常に手前に表示(&T)") items.on_top = GetMenuItemID(menu, i);
  }
  for (int i = 0; items.zoom != nullptr && i < GetMenuItemCount(items.zoom); ++i) {
    items.zoom_ids.push_back(GetMenuItemID(items.zoom, i));
  }
  return items;
}

// Goes from caption to identifier and back through ChoiceOf, so that the text a user reads and the
// command the program receives are known to belong together. The automatic zoom is carried as
// value 0.
TEST(ClockMenuTest, ZoomSubmenuAndOnTopItemChooseTheirCommands) {
  ClockMenu menu;
  const DisplayItems items = FindDisplayItems(menu.Handle());
  ASSERT_NE(items.zoom, nullptr);
  const std::wstring captions[] = {L"自動(&A)", L"100%(&1)", L"150%(&5)", L"200%(&2)", L"300%(&3)"};
  const int32_t zooms[] = {0, 100, 150, 200, 300};
  ASSERT_EQ(items.zoom_ids.size(), std::size(captions));
  for (size_t i = 0; i < std::size(captions); ++i) {
    EXPECT_EQ(ItemText(items.zoom, static_cast<int>(i)), captions[i]);
    const auto choice = ClockMenu::ChoiceOf(items.zoom_ids[i]);
    ASSERT_TRUE(choice.has_value()) << i;
    EXPECT_EQ(choice->command, ClockMenuCommand::kZoomItem) << i;
    EXPECT_EQ(choice->value, zooms[i]) << i;
  }
  // The identifier after the last item's is no zoom item's.
  const auto past = ClockMenu::ChoiceOf(items.zoom_ids.back() + 1);
  // The next identifier may belong to another command or to nothing at all; both are accepted, as
  // long as the zoom range ends with its last item.
  EXPECT_FALSE(past && past->command == ClockMenuCommand::kZoomItem);
  const auto on_top = ClockMenu::ChoiceOf(items.on_top);
  // Had the caption not been found, on_top would still be 0, for which ChoiceOf gives no choice,
  // so this also guards the lookup.
  ASSERT_TRUE(on_top.has_value());
  EXPECT_EQ(on_top->command, ClockMenuCommand::kAlwaysOnTop);
  // Every item of the main menu has its own identifier.
  EXPECT_EQ(ClockMenu::ChoiceOf(0), std::nullopt);
}

// The menu sets and clears just the mark it is told to. Keeping a single zoom checked is left to
// the caller, so two zoom marks can stand side by side here.
TEST(ClockMenuTest, CheckMarksFollowSetCheckedOnly) {
  ClockMenu menu;
  const DisplayItems items = FindDisplayItems(menu.Handle());
  ASSERT_EQ(items.zoom_ids.size(), 5u);
  const UINT automatic = items.zoom_ids[0], z150 = items.zoom_ids[2], z300 = items.zoom_ids[4];
  for (const UINT id : items.zoom_ids) EXPECT_FALSE(Checked(menu.Handle(), id));
  EXPECT_FALSE(Checked(menu.Handle(), items.on_top));

  const struct {
    ClockMenuCommand command;
    int32_t value;
    bool checked;
    UINT id;  // the item that changes
  } steps[] = {
      {ClockMenuCommand::kZoomItem, 150, true, z150},
      {ClockMenuCommand::kZoomItem, 0, true, automatic},  // a second check mark stays
      {ClockMenuCommand::kZoomItem, 150, false, z150},
      {ClockMenuCommand::kZoomItem, 300, true, z300},
      {ClockMenuCommand::kAlwaysOnTop, 0, true, items.on_top},
      {ClockMenuCommand::kAlwaysOnTop, 0, false, items.on_top},
  };
  for (const auto& step : steps) {
    menu.SetChecked(step.command, step.value, step.checked);
    EXPECT_EQ(Checked(menu.Handle(), step.id), step.checked) << step.value;
  }
  EXPECT_TRUE(Checked(menu.Handle(), automatic));
  EXPECT_FALSE(Checked(menu.Handle(), z150));
  // A zoom the menu does not offer and commands without a check mark change
  // nothing.
  menu.SetChecked(ClockMenuCommand::kZoomItem, 175, true);
  menu.SetChecked(ClockMenuCommand::kAbout, 0, true);
  int checked = 0;
  for (const UINT id : items.zoom_ids) checked += Checked(menu.Handle(), id) ? 1 : 0;
  // The steps leave automatic and 300 percent checked, as 150 was set and cleared again. The
  // unknown zoom 175 must neither add a mark nor remove one.
  EXPECT_EQ(checked, 2);
  EXPECT_FALSE(Checked(menu.Handle(), items.on_top));
}

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// Follows a menu command the whole way: the window receives WM_COMMAND, the form changes its zoom
// or stacking, and the window's size and the menu's marks follow. SendMessageW returns after
// handling, so the results can be read at once.
TEST(HighDensityClockTest, DisplayCommandsReachTheFormWhichSetsTheChecks) {
  RunningClock clock;
  const HWND hwnd = clock.hwnd();
  const HMENU menu = clock.window().Menu().Handle();
  const DisplayItems items = FindDisplayItems(menu);
  ASSERT_EQ(items.zoom_ids.size(), 5u);
  const UINT automatic = items.zoom_ids[0], z100 = items.zoom_ids[1], z200 = items.zoom_ids[3];
  EXPECT_TRUE(Checked(menu, automatic)) << "the automatic zoom at the start";
  EXPECT_FALSE(Checked(menu, items.on_top));
  const RECT start = WindowRect(hwnd);
  const int zoom = clock.form().Zoom();
  // The size is brought back to 100 percent so that each choice can be computed from it: a width
  // of 480 at zoom 200 gives 240, and then 240 at zoom 100. Multiplying before dividing keeps the
  // integer division from losing the fraction too early.
  const LONG width_1x = (start.right - start.left) * 100 / zoom;
  const LONG height_1x = (start.bottom - start.top) * 100 / zoom;

  const struct {
    UINT id;
    // The automatic choice comes last and must lead back to the zoom the clock started with.
    int32_t zoom;
  } choices[] = {{z200, 200}, {z100, 100}, {automatic, zoom}};
  for (const auto& c : choices) {
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    EXPECT_EQ(clock.form().Zoom(), c.zoom);
    // Exactly the chosen item is marked. As SetChecked leaves other marks alone, the form has to
    // clear the previous one itself.
    for (const UINT id : items.zoom_ids) EXPECT_EQ(Checked(menu, id), id == c.id) << c.zoom;
    const RECT r = WindowRect(hwnd);
    EXPECT_EQ(r.left, start.left) << "the top-left stays, " << c.zoom;
    EXPECT_EQ(r.top, start.top) << "the top-left stays, " << c.zoom;
    EXPECT_EQ(r.right - r.left, width_1x * c.zoom / 100) << c.zoom;
    EXPECT_EQ(r.bottom - r.top, height_1x * c.zoom / 100) << c.zoom;
  }
  for (const bool on : {true, false}) {
    // The same command is sent twice and acts as a switch: the first turns the clock on top, the
    // second turns it off.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(items.on_top, 0), 0);
    EXPECT_EQ(Topmost(hwnd), on);
    EXPECT_EQ(Checked(menu, items.on_top), on);
  }
}

TEST(HighDensityClockTest, DpiChangeTakesTheSuggestedTopLeft) {
  RunningClock clock;
  const HWND hwnd = clock.hwnd();
  const RECT before = WindowRect(hwnd);
  // The same DPI as the screen's, as a setting changed back and forth.
  const UINT dpi = ExpectedSystemDpi();
  // The suggested size of 10 by 10 is deliberately unlike the clock's, so the size check below
  // shows that the position alone is taken from the suggestion.
  SendDpiChanged(hwnd, dpi, {300, 200, 300 + 10, 200 + 10});
  const RECT after = WindowRect(hwnd);
  EXPECT_EQ(after.left, 300);
  EXPECT_EQ(after.top, 200);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "the zoom stays";
  EXPECT_EQ(clock.form().Zoom(), ScaleOfDpi(dpi));
}

// The size of the window's own icon (WM_GETICON); 0 without one.
int IconSize(HWND hwnd, WPARAM which) {
  // The icon stays the window's and is not destroyed here. GetIconInfo, however, creates new
  // bitmaps for the caller, which have to be deleted or each call would leak them.
  const auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, which, 0));
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  // A monochrome icon has no colour bitmap. Its mask then holds both halves one above the other,
  // so its width is still the icon's width while its height is not.
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// What the taskbar and Alt+Tab show: the window's own icons at its screen's
// DPI, from the start and again after a move to a screen of another DPI.
TEST(HighDensityClockTest, IconsAreTheScreensSizes) {
  RunningClock clock;
  const HWND hwnd = clock.hwnd();
  // Counted once the clock has made its icons. Each DPI change below may replace them but must
  // bring the count back to this figure.
  const int64_t icons = LiveHandles(HandleKind::kIcon);
  const UINT dpi = ExpectedSystemDpi();
  EXPECT_EQ(IconSize(hwnd, ICON_BIG), ScaledLength(32, dpi));
  EXPECT_EQ(IconSize(hwnd, ICON_SMALL), ScaledLength(16, dpi));
  const RECT at = WindowRect(hwnd);
  // The icons are 32 and 16 pixels at 96 dpi, so 144 dpi gives 32 * 1.5 = 48 and 24. The last row
  // returns to the screen's real DPI, so going back is covered too.
  const struct {
    UINT dpi;
    int big, small;
  } cases[] = {{144, 48, 24},
               {120, 40, 20},
               {288, 96, 48},
               {dpi, ScaledLength(32, dpi), ScaledLength(16, dpi)}};
  for (const auto& c : cases) {
    SendDpiChanged(hwnd, c.dpi, at);
    EXPECT_EQ(IconSize(hwnd, ICON_BIG), c.big) << c.dpi << " dpi";
    EXPECT_EQ(IconSize(hwnd, ICON_SMALL), c.small) << c.dpi << " dpi";
    EXPECT_EQ(LiveHandles(HandleKind::kIcon), icons) << "the icons replaced are destroyed";
  }
}

// --- The hint ---

TEST(HighDensityHintTest, FontAndHeightFollowTheHintsScreen) {
  const HWND owner = MakeHolder();
  HintWindow hint(Instance(), owner);
  const UINT system = ExpectedSystemDpi();
  EXPECT_EQ(hint.Dpi(), system);
  const std::wstring text = L"天晶1453年 7月 15日(水)";
  // Font and window height are scaled separately from 14 and 15 pixels: at 144 dpi they are 21 and
  // 22.5, the latter rounded to 23. The heights are positive because a positive LOGFONT height
  // means the whole cell, including the leading.
  const struct {
    UINT dpi;
    int font_height;  // cell height
    int window_height;
  } cases[] = {{96, 14, 15}, {192, 28, 30}, {144, 21, 23}, {288, 42, 45}};
  for (const auto& c : cases) {
    SendDpiChanged(hint.Handle(), c.dpi, {500, 400, 600, 450});
    hint.SetText(text + std::to_wstring(c.dpi));  // a new text each time
    EXPECT_EQ(hint.Dpi(), c.dpi);
    EXPECT_EQ(FontOf(hint.Handle()).lfHeight, c.font_height) << c.dpi;
    RECT r{};
    GetWindowRect(hint.Handle(), &r);
    EXPECT_EQ(r.bottom - r.top, c.window_height) << c.dpi;
    // As wide as the text in the scaled font; the position stays where the
    // form put it, not the system's suggestion.
    const UniqueFont font = MakeUiFont(c.font_height);
    const std::wstring shown = text + std::to_wstring(c.dpi);
    EXPECT_EQ(r.right - r.left,
              MeasureText(font.get(), shown.data(), static_cast<int>(shown.size())).cx)
        << c.dpi;
    EXPECT_NE(r.left, 500) << c.dpi;
  }
  // The text in the font the screen asks for, also when the text stays.
  SendDpiChanged(hint.Handle(), 192, {0, 0, 10, 10});
  RECT r{};
  GetWindowRect(hint.Handle(), &r);
  EXPECT_EQ(r.bottom - r.top, 30);
  DestroyWindow(owner);
}

// --- The About window ---

Size ClientSizeOf(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Returns the first matching child in Z order, or null. Class names are compared without regard to
// case, as window classes are. All of style_bits must be set; SS_BITMAP thus tells the picture
// from the static controls that hold text.
HWND ChildOfClass(HWND parent, const wchar_t* cls, DWORD style_bits = 0) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    if (_wcsicmp(name, cls) == 0 && (style & style_bits) == style_bits) return child;
  }
  return nullptr;
}

TEST(HighDensityAboutTest, LayoutAndSizeFollowTheDpi) {
  const HWND owner = MakeHolder();
  AboutWindow about(Instance(), owner);
  const UINT system = ExpectedSystemDpi();
  EXPECT_EQ(about.Dpi(), system);
  const HWND hwnd = about.Handle();
  EXPECT_EQ(ClientSizeOf(hwnd), (Size{ScaledLength(232, system), ScaledLength(112, system)}))
      << "as created";
  // At 144 dpi the picture's place at 192, 8 with a side of 32 becomes 288, 12 with a side of 48.
  // The art stays 32 pixels there, so (48 - 32) / 2 = 8 is added on each side, giving 296, 20. The
  // font heights are negative, which in a LOGFONT means the character height without the leading.
  const struct {
    UINT dpi;
    Size client;
    RECT ok;       // client pixels
    RECT picture;  // client pixels: the 32-pixel art repeated and centred
    int ok_font;   // LOGFONT height
  } cases[] = {
      {192, {464, 224}, {304, 160, 448, 210}, {384, 16, 448, 80}, -24},
      {144, {348, 168}, {228, 120, 336, 158}, {296, 20, 328, 52}, -18},
      {288, {696, 336}, {456, 240, 672, 315}, {576, 24, 672, 120}, -36},
      {96, {232, 112}, {152, 80, 224, 105}, {192, 8, 224, 40}, -12},
  };
  for (const auto& c : cases) {
    // The suggestion is 460 by 370, which matches none of the expected sizes: the window takes the
    // position and works out its size from its own layout.
    SendDpiChanged(hwnd, c.dpi, {40, 30, 500, 400});
    EXPECT_EQ(about.Dpi(), c.dpi);
    EXPECT_EQ(ClientSizeOf(hwnd), c.client) << c.dpi;
    RECT window{};
    GetWindowRect(hwnd, &window);
    EXPECT_EQ(window.left, 40) << "the suggested top-left, " << c.dpi;
    EXPECT_EQ(window.top, 30) << "the suggested top-left, " << c.dpi;
    const Size outer = about.OuterSize();
    EXPECT_EQ(outer.width, window.right - window.left) << c.dpi;
    EXPECT_GT(outer.width, c.client.width) << "the frame is included, " << c.dpi;

    const HWND ok = ChildOfClass(hwnd, L"Button");
    ASSERT_NE(ok, nullptr);
    const RECT ok_rect = ClientRectIn(hwnd, ok);
    EXPECT_TRUE(EqualRect(&ok_rect, &c.ok)) << c.dpi << ": " << ok_rect.left << "," << ok_rect.top
                                            << "," << ok_rect.right << "," << ok_rect.bottom;
    EXPECT_EQ(FontOf(ok).lfHeight, c.ok_font) << c.dpi;
    const HWND image = ChildOfClass(hwnd, L"Static", SS_BITMAP);
    ASSERT_NE(image, nullptr);
    const RECT image_rect = ClientRectIn(hwnd, image);
    EXPECT_TRUE(EqualRect(&image_rect, &c.picture))
        << c.dpi << ": " << image_rect.left << "," << image_rect.top << "," << image_rect.right
        << "," << image_rect.bottom;
  }
  DestroyWindow(owner);
}

// The colour of every pixel of a bitmap, top row first.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap, int& width, int& height) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  width = info.bmWidth;
  height = info.bmHeight;
  std::vector<COLORREF> pixels;
  HDC dc = CreateCompatibleDC(nullptr);
  // GetPixel reads through a device context, so the bitmap is selected into a memory one. It is
  // put back before DeleteDC, since a bitmap still selected cannot be used freely elsewhere, and
  // this one belongs to the control.
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixels;
}

TEST(HighDensityAboutTest, PictureRepeatsEachPixelAtWholeScales) {
  const HWND owner = MakeHolder();
  AboutWindow about(Instance(), owner);
  const HWND image = ChildOfClass(about.Handle(), L"Static", SS_BITMAP);
  ASSERT_NE(image, nullptr);
  // The window is created at the system's DPI, which may be 192, so it is first brought to 96 to
  // get the art at its own size for comparison.
  SendDpiChanged(about.Handle(), 96, {0, 0, 10, 10});
  int w1 = 0, h1 = 0;
  const auto original = PixelsOf(
      reinterpret_cast<HBITMAP>(SendMessageW(image, STM_GETIMAGE, IMAGE_BITMAP, 0)), w1, h1);
  ASSERT_EQ(w1, 32);
  ASSERT_EQ(h1, 32);
  // 150 % keeps the art 1:1 (centred, see above); 200 % and 300 % repeat it.
  for (const int factor : {2, 3}) {
    SendDpiChanged(about.Handle(), kBaseDpi * static_cast<UINT>(factor), {0, 0, 10, 10});
    int w = 0, h = 0;
    // The control is asked for its bitmap again after each change, because a handle taken earlier
    // need not be the picture now shown.
    const auto scaled = PixelsOf(
        reinterpret_cast<HBITMAP>(SendMessageW(image, STM_GETIMAGE, IMAGE_BITMAP, 0)), w, h);
    ASSERT_EQ(w, 32 * factor);
    ASSERT_EQ(h, 32 * factor);
    // Differences are counted and reported once, as a wrong picture at 3x could otherwise print up
    // to 96 * 96 failures.
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Integer division maps each scaled pixel to its source: at factor 3 the pixel x 7, y 4 is
        // entry 4 * 96 + 7 = 391 and must equal x 2, y 1 of the original, entry 1 * 32 + 2 = 34.
        // Smoothing between pixels would fail this.
        if (scaled[static_cast<size_t>(y * w + x)] !=
            original[static_cast<size_t>((y / factor) * 32 + x / factor)]) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels not repeated at " << factor << "x";
  }
  DestroyWindow(owner);
}

}  // namespace
}  // namespace horolune::win32
