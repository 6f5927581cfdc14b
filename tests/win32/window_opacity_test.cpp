// The clock window's opacity on Windows: the alpha of each opacity, the
// opacity submenu's radio items, and the layered window a choice makes, with
// its shape kept. That the ticks still show on a layered window is seen on the
// screen by the end-to-end scenarios.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "alpha_skin_config.h"
#include "platform/win32/clock_menu.h"
#include "platform/win32/window_opacity.h"
#include "running_clock.h"

namespace horolune::win32 {
namespace {

using testing::RunningClock;

TEST(WindowOpacityTest, AlphaOfEachOpacity) {
  // The 1 % row tells rounding from truncation: 1 * 255 / 100 is 2.55 and 3 is expected. 80 and 60
  // come out whole (204 and 153). The last two rows hold a percent below 0 or above 100 to the
  // nearest end of the range.
  const struct {
    int32_t percent;
    BYTE alpha;
  } cases[] = {{100, 255}, {80, 204}, {60, 153}, {0, 0}, {1, 3}, {-5, 0}, {150, 255}};
  for (const auto& c : cases) EXPECT_EQ(AlphaOfOpacity(c.percent), c.alpha) << c.percent;
}

// Looks items up by position because an item that opens a submenu is found by its place, not by a
// command identifier. The zeroed buffer makes a failed lookup an empty string.
std::wstring ItemText(HMENU menu, int position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  return text;
}

// The opacity submenu: the item right after the zoom submenu.
HMENU OpacityMenu(HMENU menu) {
  const std::wstring zoom = L"表示倍率(&Z)";
  const std::wstring opacity = L"不透明度(&O)";
  // Stops one short of the end so that item i + 1 exists when the zoom submenu is found.
  for (int i = 0; i + 1 < GetMenuItemCount(menu); ++i) {
    const std::wstring text = ItemText(menu, i);
    if (text == zoom) {
      const std::wstring next = ItemText(menu, i + 1);
      // EXPECT rather than ASSERT, which cannot be used in a function that returns a value;
      // callers assert that the handle is not null.
      EXPECT_EQ(next, opacity);
      return GetSubMenu(menu, i + 1);
    }
  }
  return nullptr;
}

// MF_BYCOMMAND searches submenus too, so the top menu's handle serves for the opacity items. The
// id must exist: for a missing one GetMenuState returns -1, which has the MF_CHECKED bit set.
bool Checked(HMENU menu, UINT id) {
  return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST(WindowOpacityTest, TheSubmenuHoldsRadioItemsThatChooseTheirOpacity) {
  ClockMenu menu;
  const HMENU opacity = OpacityMenu(menu.Handle());
  ASSERT_NE(opacity, nullptr);
  const std::wstring captions[] = {L"100 %", L"80 %", L"60 %"};
  const int32_t values[] = {100, 80, 60};
  // Must hold before the loop, which indexes both arrays by menu position.
  ASSERT_EQ(GetMenuItemCount(opacity), static_cast<int>(std::size(captions)));
  for (int i = 0; i < GetMenuItemCount(opacity); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ItemText(opacity, i), captions[i]);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoW(opacity, static_cast<UINT>(i), TRUE, &info));
    // The flag only gives the mark its round look; Windows does not clear the other items by it.
    EXPECT_NE(info.fType & MFT_RADIOCHECK, 0u);
    const UINT id = GetMenuItemID(opacity, i);
    const auto choice = ClockMenu::ChoiceOf(id);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->command, ClockMenuCommand::kOpacityItem);
    EXPECT_EQ(choice->value, values[i]);
    EXPECT_FALSE(Checked(menu.Handle(), id));
    // Marks and unmarks through the menu's own method, so each item is back to unchecked before
    // the next is tried.
    menu.SetChecked(ClockMenuCommand::kOpacityItem, values[i], true);
    EXPECT_TRUE(Checked(menu.Handle(), id));
    menu.SetChecked(ClockMenuCommand::kOpacityItem, values[i], false);
    EXPECT_FALSE(Checked(menu.Handle(), id));
  }
  // The identifier after the last item's is no opacity item's.
  const UINT last = GetMenuItemID(opacity, GetMenuItemCount(opacity) - 1);
  const auto past = ClockMenu::ChoiceOf(last + 1);
  EXPECT_FALSE(past && past->command == ClockMenuCommand::kOpacityItem);
}

bool Layered(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

// The window's region as its rectangles' bytes; empty without a region.
std::vector<char> RegionBytes(HWND hwnd) {
  // GetWindowRgn copies into a region that already exists, so an empty one is made first and
  // deleted here; the window keeps its own.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  std::vector<char> bytes;
  if (GetWindowRgn(hwnd, region) != ERROR) {
    // The first call, without a buffer, returns the size needed; the second fills the bytes.
    bytes.resize(GetRegionData(region, 0, nullptr));
    GetRegionData(region, static_cast<DWORD>(bytes.size()),
                  reinterpret_cast<RGNDATA*>(bytes.data()));
  }
  DeleteObject(region);
  return bytes;
}

// The mask skins: an ordinary window with the mask's region, which a choice
// below 100 % makes layered with a constant alpha.
TEST(WindowOpacityTest, AChoiceMakesTheWindowLayeredWithItsAlphaAndKeepsItsShape) {
  RunningClock clock(testing::UseMaskSkins);
  const HWND hwnd = clock.hwnd();
  const HMENU menu = clock.window().Menu().Handle();
  const HMENU opacity = OpacityMenu(menu);
  ASSERT_NE(opacity, nullptr);
  EXPECT_FALSE(Layered(hwnd)) << "opaque at the start";
  EXPECT_TRUE(Checked(menu, GetMenuItemID(opacity, 0)));
  const std::vector<char> shape = RegionBytes(hwnd);
  ASSERT_FALSE(shape.empty()) << "the skin's mask gives the window a region";

  // The order covers each kind of change: opaque to layered (100 to 80), one alpha to another (80
  // to 60), back to opaque, then layered and opaque once more.
  const struct {
    int position;  // in the submenu
    int32_t percent;
    BYTE alpha;
  } choices[] = {{1, 80, 204}, {2, 60, 153}, {0, 100, 255}, {2, 60, 153}, {0, 100, 255}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.percent);
    // A zero high word and a zero LPARAM are the form in which Windows reports a menu choice.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(GetMenuItemID(opacity, c.position), 0), 0);
    RunningClock::Pump();
    EXPECT_EQ(clock.form().Opacity(), c.percent);
    for (int i = 0; i < GetMenuItemCount(opacity); ++i) {
      // The chosen item is marked and the others are not.
      EXPECT_EQ(Checked(menu, GetMenuItemID(opacity, i)), i == c.position) << i;
    }
    EXPECT_EQ(Layered(hwnd), c.alpha < 255);
    // The attributes can be read only while the window is layered, so the opaque choices skip
    // this.
    if (c.alpha < 255) {
      BYTE alpha = 0;
      DWORD flags = 0;
      ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags));
      EXPECT_EQ(alpha, c.alpha);
      // LWA_ALPHA alone: no colour key is set.
      EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    }
    EXPECT_EQ(RegionBytes(hwnd), shape);
    EXPECT_TRUE(IsWindowVisible(hwnd));
  }
}

TEST(WindowOpacityTest, TheOpacityStaysThroughSkinAndZoomChanges) {
  RunningClock clock(testing::UseMaskSkins);
  const HWND hwnd = clock.hwnd();
  clock.form().OpacityMenuClick(60);
  // SkinMenuClick(1) below needs a second skin.
  ASSERT_GT(clock.form().SkinCount(), 1) << "the default settings list several skins";
  const RECT before = [hwnd] {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
  }();
  clock.form().SkinMenuClick(1);
  clock.form().ZoomMenuClick(200);
  RunningClock::Pump();
  RECT after{};
  GetWindowRect(hwnd, &after);
  EXPECT_FALSE(EqualRect(&before, &after)) << "a new size and shape";
  EXPECT_TRUE(Layered(hwnd));
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 153);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
  // Only the presence of a region is checked, since the new skin and zoom change its bytes.
  EXPECT_FALSE(RegionBytes(hwnd).empty());
}

}  // namespace
}  // namespace horolune::win32
