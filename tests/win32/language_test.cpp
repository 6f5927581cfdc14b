// The Windows windows in either language: the right-click menu built again in
// English and back, its language items and their check marks, the shortcuts
// after a rebuild, the About window's fixed texts, the planner and the alarm
// editor re-captioned and sized to the English texts, and a clock started
// with Language=en saved. Needs a display (Wine on Xvfb in the test command).
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock/date_text.h"
#include "owner_window.h"
#include "platform/win32/about_window.h"
#include "platform/win32/alarm_editor.h"
#include "platform/win32/clock_menu.h"
#include "platform/win32/link_label_control.h"
#include "platform/win32/planner_window.h"
#include "platform/win32/wide_text.h"
#include "running_clock.h"
#include "ui/language_menu.h"
#include "ui/menu_shortcut.h"
#include "ui/window_texts.h"

namespace horolune::win32 {
namespace {

using testing::RunningClock;

const Catalog& English() {
  const Catalog* english = CatalogFor("en");
  EXPECT_NE(english, nullptr);
  return english != nullptr ? *english : JapaneseCatalog();
}

std::string ItemText(HMENU menu, int position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  return Narrow(text);
}

UINT ItemType(HMENU menu, int position) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
  return info.fType;
}

bool CheckedAt(HMENU menu, int position) {
  return (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_CHECKED) != 0;
}

std::string WindowText(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return Narrow(text);
}

// The submenu whose caption is caption in texts' language.
HMENU Submenu(HMENU menu, const Catalog& texts, const char* caption) {
  const std::string wanted = Translate(texts, caption);
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (ItemText(menu, i) == wanted) return GetSubMenu(menu, i);
  }
  return nullptr;
}

// Every caption of the menu, its submenus' after their row: what a player
// reads on opening each one.
std::vector<std::string> Captions(HMENU menu) {
  std::vector<std::string> captions;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    captions.push_back(ItemText(menu, i));
    if (HMENU sub = GetSubMenu(menu, i)) {
      for (const std::string& caption : Captions(sub)) {
        captions.push_back(std::string("  ").append(caption));
      }
    }
  }
  return captions;
}

// The captions the menu must show in texts' language, built from the core's
// tables in the same order.
std::vector<std::string> ExpectedCaptions(const Catalog& texts) {
  std::vector<std::string> captions;
  for (const ClockMenuEntry& entry : kClockMenu) {
    if (entry.command == ClockMenuCommand::kSeparator) {
      captions.emplace_back();
      continue;
    }
    std::string caption = Translate(texts, entry.caption);
    if (entry.shortcut != 0) caption.append("\t").append(ShortcutText(entry.shortcut));
    captions.push_back(caption);
    std::vector<ValueMenuEntry> items;
    if (entry.command == ClockMenuCommand::kZoomSubmenu)
      items.assign(kZoomMenu, std::end(kZoomMenu));
    if (entry.command == ClockMenuCommand::kOpacitySubmenu) {
      items.assign(kOpacityMenu, std::end(kOpacityMenu));
    }
    for (const ValueMenuEntry& item : items) {
      captions.push_back(std::string("  ").append(Translate(texts, item.caption)));
    }
    // The language items' captions come translated: each language's own name.
    if (entry.command == ClockMenuCommand::kLanguageSubmenu) {
      for (const ValueMenuEntry& item : LanguageMenu(texts)) {
        captions.push_back(std::string("  ").append(item.caption));
      }
    }
  }
  return captions;
}

TEST(ClockMenuLanguageTest, RebuiltInEnglishAndBackInJapanese) {
  ClockMenu menu;
  const std::vector<std::string> japanese = Captions(menu.Handle());
  EXPECT_EQ(japanese, ExpectedCaptions(JapaneseCatalog()));
  EXPECT_EQ(ItemText(menu.Handle(), 3), "言語 (Language)(&G)");

  menu.Build(English());
  const std::vector<std::string> english = Captions(menu.Handle());
  EXPECT_EQ(english, ExpectedCaptions(English()));
  // Spot checks that the tables above are really the translated ones.
  EXPECT_EQ(ItemText(menu.Handle(), 0), "&Skin");
  EXPECT_EQ(ItemText(menu.Handle(), 3), "Lan&guage (言語)");
  EXPECT_EQ(ItemText(Submenu(menu.Handle(), English(), kClockMenu[1].caption), 0), "&Automatic");
  // Each language under its own name, whatever the menu's language.
  HMENU languages = Submenu(menu.Handle(), English(), kClockMenu[3].caption);
  ASSERT_NE(languages, nullptr);
  EXPECT_EQ(ItemText(languages, 0), "日本語");
  EXPECT_EQ(ItemText(languages, 1), "English");
  EXPECT_EQ(ItemText(languages, 2), "Automatic");
  EXPECT_NE(english, japanese);

  menu.Build(JapaneseCatalog());
  EXPECT_EQ(Captions(menu.Handle()), japanese);
}

TEST(ClockMenuLanguageTest, LanguageItemsAreRadioItemsThatChooseTheirLanguage) {
  ClockMenu menu;
  for (const Catalog* texts : {&JapaneseCatalog(), &English()}) {
    SCOPED_TRACE(texts->code);
    menu.Build(*texts);
    HMENU languages = Submenu(menu.Handle(), *texts, kClockMenu[3].caption);
    ASSERT_NE(languages, nullptr);
    const std::vector<ValueMenuEntry> items = LanguageMenu(*texts);
    ASSERT_EQ(GetMenuItemCount(languages), static_cast<int>(items.size()));
    for (int i = 0; i < GetMenuItemCount(languages); ++i) {
      EXPECT_NE(ItemType(languages, i) & MFT_RADIOCHECK, 0u) << i;
      const auto choice = ClockMenu::ChoiceOf(GetMenuItemID(languages, i));
      ASSERT_TRUE(choice.has_value()) << i;
      EXPECT_EQ(choice->command, ClockMenuCommand::kLanguageItem) << i;
      EXPECT_EQ(choice->value, items[static_cast<size_t>(i)].value) << i;
      EXPECT_FALSE(CheckedAt(languages, i)) << "a rebuilt menu has no marks";
    }
    // The marks follow SetChecked, one language at a time as the form sends.
    const struct {
      int32_t value;
      bool checked;
      int place;
    } steps[] = {{0, true, 0}, {0, false, 0}, {kLanguageAutomatic, true, 2}, {1, true, 1}};
    for (const auto& step : steps) {
      menu.SetChecked(ClockMenuCommand::kLanguageItem, step.value, step.checked);
      EXPECT_EQ(CheckedAt(languages, step.place), step.checked) << step.value;
    }
    // A value that is no item's changes nothing.
    menu.SetChecked(ClockMenuCommand::kLanguageItem, 7, true);
    int checked = 0;
    for (int i = 0; i < GetMenuItemCount(languages); ++i) checked += CheckedAt(languages, i);
    EXPECT_EQ(checked, 2);
  }
}

TEST(ClockMenuLanguageTest, ShortcutsStayAfterARebuild) {
  ClockMenu menu;
  const auto shortcuts = [&menu] {
    std::vector<std::pair<WORD, ClockMenuCommand>> found;
    ACCEL accels[8] = {};
    const int count = CopyAcceleratorTableW(menu.Accelerators(), accels, 8);
    for (int i = 0; i < count; ++i) {
      const auto choice = ClockMenu::ChoiceOf(accels[i].cmd);
      if (choice) found.emplace_back(accels[i].key, choice->command);
    }
    return found;
  };
  menu.Build(English());
  const std::vector<std::pair<WORD, ClockMenuCommand>> expected = {
      {'N', ClockMenuCommand::kMinimize}, {VK_F4, ClockMenuCommand::kExit}};
  EXPECT_EQ(shortcuts(), expected);
  menu.Build(JapaneseCatalog());
  EXPECT_EQ(shortcuts(), expected);
}

// The About window's fixed texts, and its width at the layout's or wider,
// so that a long version text is never cut.
TEST(AboutWindowLanguageTest, FixedTextsFollowTheLanguage) {
  RunningClock clock;
  AboutWindow about(GetModuleHandleW(nullptr), clock.hwnd());
  EXPECT_EQ(WindowText(about.Handle()), kAboutCaption);
  const Size before = about.OuterSize();
  about.SetTexts(English());
  EXPECT_EQ(WindowText(about.Handle()), "About");
  EXPECT_EQ(WindowText(GetDlgItem(about.Handle(), IDOK)), "&OK");
  ASSERT_NE(about.Link(), nullptr);
  EXPECT_EQ(ItemText(about.Link()->Menu(), 0), "&Open");
  EXPECT_EQ(ItemText(about.Link()->Menu(), 1), "&Copy");
  EXPECT_EQ(GetMenuDefaultItem(about.Link()->Menu(), TRUE, 0), 0u);
  EXPECT_EQ(about.OuterSize(), before) << "the English texts fit the layout";
  about.SetTexts(JapaneseCatalog());
  EXPECT_EQ(WindowText(about.Handle()), kAboutCaption);
  EXPECT_EQ(ItemText(about.Link()->Menu(), 0), kLinkOpenCaption);

  // A version text longer than the layout's room widens the window.
  about.SetVersionText(L"Version 1.00 (a build with a much longer version text than usual)");
  EXPECT_GT(about.OuterSize().width, before.width);
}

// A clock started with Language=en saved: the real window's menu in English
// with the skins and every mark the form sends, and Japanese again through
// the menu's own command.
TEST(ClockWindowLanguageTest, StartsInTheSavedLanguageAndSwitchesBack) {
  RunningClock clock([](std::string& config) { config += "\r\n[Display]\r\nLanguage=en\r\n"; });
  HMENU menu = clock.window().Menu().Handle();
  EXPECT_EQ(ItemText(menu, 0), "&Skin");
  HMENU skins = GetSubMenu(menu, 0);
  ASSERT_EQ(GetMenuItemCount(skins), 2) << "the form adds the skins again";
  EXPECT_TRUE(CheckedAt(skins, 0));
  HMENU languages = Submenu(menu, English(), kClockMenu[3].caption);
  ASSERT_NE(languages, nullptr);
  EXPECT_TRUE(CheckedAt(languages, 1));
  EXPECT_FALSE(CheckedAt(languages, 0));
  HMENU opacity = Submenu(menu, English(), kClockMenu[2].caption);
  ASSERT_NE(opacity, nullptr);
  EXPECT_TRUE(CheckedAt(opacity, 0));
  // The About window, made only when first asked for, takes the language
  // chosen before it.
  EXPECT_GT(clock.window().AboutWindowSize().width, 0);
  const HWND about = FindWindowW(L"HoroluneAbout", nullptr);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(WindowText(about), "About");

  clock.form().MenuClick(ClockMenuCommand::kLanguageItem, 0);
  RunningClock::Pump();
  menu = clock.window().Menu().Handle();
  EXPECT_EQ(ItemText(menu, 0), "スキン(&S)");
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 2);
  languages = Submenu(menu, JapaneseCatalog(), kClockMenu[3].caption);
  ASSERT_NE(languages, nullptr);
  EXPECT_TRUE(CheckedAt(languages, 0));
  EXPECT_FALSE(CheckedAt(languages, 1));
  EXPECT_EQ(WindowText(about), kAboutCaption);
}

class NoEvents final : public PlannerWindowEvents {
 public:
  void AddClicked() override {}
  void ChangeClicked(int32_t) override {}
  void RemoveClicked(int32_t) override {}
  void AlarmSwitched(int32_t, bool) override {}
  void CloseClicked() override {}
};

std::string ColumnText(HWND list, int column) {
  wchar_t text[64] = {};
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT;
  c.pszText = text;
  c.cchTextMax = 64;
  SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
  return Narrow(text);
}

int TextWidthIn(HWND control, const std::string& text) {
  HDC dc = GetDC(control);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  const HGDIOBJ old = SelectObject(dc, font);
  const std::wstring wide = Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

int Width(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r.right - r.left;
}

// Every child inside the client, and each button and label at least as wide
// as its text in its own font.
void ExpectNothingClipped(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, client.right) << WindowText(child);
    EXPECT_LE(r.bottom, client.bottom) << WindowText(child);
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    const std::wstring name = cls;
    if (name != L"Button" && name != L"Static") continue;
    if ((GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX && name == L"Button") {
      continue;  // a group box's caption sits on its frame, as wide as the box
    }
    std::string text = WindowText(child);
    // The access key's "&" takes no room.
    if (const size_t amp = text.find('&'); amp != std::string::npos) text.erase(amp, 1);
    EXPECT_GE(Width(child), TextWidthIn(child, text)) << text;
  }
}

TEST(PlannerWindowLanguageTest, ReCaptionedInEnglishAndSizedToItsTexts) {
  for (const int32_t scale : {100, 200}) {
    SCOPED_TRACE(scale);
    OwnerWindow owner;
    NoEvents events;
    PlannerWindow planner(GetModuleHandleW(nullptr), owner.get(), events);
    // Before the window is made: it takes the language when it is.
    planner.SetPlannerLanguage(English());
    planner.ShowPlanner(scale);
    RunningClock::Pump();
    EXPECT_EQ(WindowText(planner.Handle()), "Planner");
    planner.SetPlannerLanguage(JapaneseCatalog());
    EXPECT_EQ(WindowText(planner.Handle()), kPlannerCaption);
    EXPECT_EQ(ColumnText(planner.DayList(), 0), kPlannerDayColumns[0]);

    // While it is open.
    planner.SetPlannerLanguage(English());
    EXPECT_EQ(WindowText(planner.Handle()), "Planner");
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ColumnText(planner.DayList(), i), Translate(English(), kPlannerDayColumns[i]));
      EXPECT_EQ(ColumnText(planner.AlarmList(), i), Translate(English(), kPlannerAlarmColumns[i]));
      // Each header fits its column.
      for (HWND list : {planner.DayList(), planner.AlarmList()}) {
        const std::wstring header = Widen(ColumnText(list, i));
        const auto needed = static_cast<int>(
            SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(header.c_str())));
        EXPECT_GE(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0), needed) << Narrow(header);
      }
    }
    EXPECT_EQ(WindowText(GetDlgItem(planner.Handle(), PlannerWindow::kAlarmGroupId)),
              Translate(English(), kPlannerAlarmsCaption));
    EXPECT_EQ(WindowText(GetDlgItem(planner.Handle(), PlannerWindow::kAddButtonId)),
              Translate(English(), kPlannerAddCaption));
    EXPECT_EQ(WindowText(GetDlgItem(planner.Handle(), PlannerWindow::kCloseButtonId)),
              Translate(English(), kPlannerCloseCaption));
    ExpectNothingClipped(planner.Handle());
  }
}

TEST(AlarmEditorLanguageTest, EnglishTextsAndDayListFit) {
  for (const int32_t scale : {100, 200}) {
    SCOPED_TRACE(scale);
    OwnerWindow owner;
    AlarmEditor editor(GetModuleHandleW(nullptr), owner.get(), scale, English(),
                       AlarmSetting{7, 30, 2, 5, true, "x"}, false);
    EXPECT_EQ(WindowText(editor.Handle()), Translate(English(), kAlarmChangeCaption));
    EXPECT_EQ(WindowText(GetDlgItem(editor.Handle(), IDCANCEL)),
              Translate(English(), kAlarmCancelCaption));
    const HWND day = editor.Control(AlarmEditor::kDayComboId);
    ASSERT_EQ(SendMessageW(day, CB_GETCOUNT, 0, 0), 9);
    wchar_t item[32] = {};
    SendMessageW(day, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(Narrow(item), "Every day");
    for (int weekday = 0; weekday < 8; ++weekday) {
      SendMessageW(day, CB_GETLBTEXT, weekday + 1, reinterpret_cast<LPARAM>(item));
      EXPECT_EQ(Narrow(item), ElementName(weekday, English()));
      // The widest name fits the field beside its arrow.
      RECT field{};
      GetClientRect(day, &field);
      EXPECT_GT(field.right - GetSystemMetrics(SM_CXVSCROLL), TextWidthIn(day, Narrow(item)));
    }
    ExpectNothingClipped(editor.Handle());
  }
}

}  // namespace
}  // namespace horolune::win32
