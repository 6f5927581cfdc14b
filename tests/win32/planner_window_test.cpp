// The planner window and the alarm editor as a player meets them: the rows the
// form gives read back from the list views, the day in progress with its
// countdown, the columns wide enough for their texts at 100 % and 200 %, the
// check boxes told apart from the window's own updates, the buttons, Esc and
// Tab through the program's message loop's filter, and the editor's fields,
// ranges, keys and modal loop. Needs a display (Wine on Xvfb in the test
// command).
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "owner_window.h"
#include "platform/win32/alarm_editor.h"
#include "platform/win32/planner_window.h"
#include "platform/win32/wide_text.h"
#include "running_clock.h"
#include "ui/window_texts.h"

namespace horolune::win32 {
namespace {

using testing::RunningClock;

// The events as the window reports them, one line each.
class RecordedEvents final : public PlannerWindowEvents {
 public:
  void AddClicked() override { log.push_back("add"); }
  void ChangeClicked(int32_t row) override { log.push_back("change " + std::to_string(row)); }
  void RemoveClicked(int32_t row) override { log.push_back("remove " + std::to_string(row)); }
  void AlarmSwitched(int32_t row, bool on) override {
    log.push_back("switch " + std::to_string(row) + (on ? " on" : " off"));
  }
  void CloseClicked() override { log.push_back("close"); }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

std::vector<PlannerDayRow> Days(int count, int current) {
  std::vector<PlannerDayRow> rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back({std::string(ElementName(i % 8)), "881年 1月 " + std::to_string(i + 1) + "日",
                    "01-03 " + std::to_string(10 + i) + ":27:36", i == current});
  }
  return rows;
}

std::vector<PlannerAlarmRow> Alarms() {
  return {{"6:00", "毎日", "5分前", "朝の集合", true},
          {"21:30", "闇", "0分前", "とても長いメモの文字列がここに入ります", false}};
}

std::string Cell(HWND list, int row, int column) {
  wchar_t text[256] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return Narrow(text);
}

int Rows(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

bool Checked(HWND list, int row) {
  return (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) &
          LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void Select(HWND list, int row) {
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

std::string WindowText(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return Narrow(text);
}

int FontHeightOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font.lfHeight;
}

// A key as the program's loop sees it: the planner's filter first, then the
// window it is for.
bool KeyThroughTheFilter(PlannerWindow& planner, HWND to, UINT key) {
  MSG msg{to, WM_KEYDOWN, key, 1, static_cast<DWORD>(GetMessageTime()), {}};
  if (planner.PreTranslate(msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return false;
}

// A left click at the first point of the row's check box, found by the list's
// own hit test.
bool ClickCheckBox(HWND list, int row) {
  RECT bounds{};
  bounds.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
  for (int x = bounds.left; x < bounds.right; ++x) {
    LVHITTESTINFO hit{};
    hit.pt = {x, (bounds.top + bounds.bottom) / 2};
    SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.iItem == row && (hit.flags & LVHT_ONITEMSTATEICON)) {
      SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
      SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
      return true;
    }
  }
  return false;
}

TEST(PlannerWindowTest, IsAnOwnedWindowWithTheCaptionAndTheFormsRows) {
  OwnerWindow owner;
  RecordedEvents events;
  PlannerWindow planner(GetModuleHandleW(nullptr), owner.get(), events);
  EXPECT_EQ(planner.Handle(), nullptr) << "made at its first showing";
  // Rows given before the window is made show when it is.
  planner.SetPlannerDays(Days(16, 0));
  planner.SetPlannerCountdown("あと 12分");
  planner.ShowPlanner(100);
  const HWND hwnd = planner.Handle();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(WindowText(hwnd), kPlannerCaption);
  // Owned by the clock: no taskbar button of its own, minimized with it.
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), owner.get());
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);

  const HWND days = planner.DayList();
  EXPECT_NE(GetWindowLongPtrW(days, GWL_STYLE) & LVS_REPORT, 0);
  ASSERT_EQ(Rows(days), 16);
  for (int column = 0; column < 4; ++column) {
    wchar_t text[64] = {};
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = 64;
    SendMessageW(days, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
    EXPECT_EQ(Narrow(text), kPlannerDayColumns[column]);
  }
  const auto rows = Days(16, 0);
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(Cell(days, row, 0), rows[static_cast<size_t>(row)].element);
    EXPECT_EQ(Cell(days, row, 1), rows[static_cast<size_t>(row)].world_date);
    EXPECT_EQ(Cell(days, row, 2), rows[static_cast<size_t>(row)].local_start);
    // The countdown beside the day in progress only.
    EXPECT_EQ(Cell(days, row, 3), row == 0 ? "あと 12分" : "") << row;
  }

  // The next day in progress, and the countdown going on.
  planner.SetPlannerDays(Days(16, 1));
  planner.SetPlannerCountdown("あと 57分");
  EXPECT_EQ(Cell(days, 0, 3), "");
  EXPECT_EQ(Cell(days, 1, 3), "あと 57分");
  // Fewer rows replace the rows.
  planner.SetPlannerDays(Days(3, 2));
  EXPECT_EQ(Rows(days), 3);
  EXPECT_EQ(Cell(days, 2, 3), "あと 57分");
  EXPECT_TRUE(events.Take().empty());
}

// At each scale that leaves room for every day on the test's screen: the
// fonts at that size, every cell's text within its column, no scroll bars,
// every row and every control inside the window.
TEST(PlannerWindowTest, FontsAndColumnsFollowTheScale) {
  struct Case {
    int32_t scale;
    int font_height;
  };
  for (const Case c : {Case{100, -12}, Case{125, -15}, Case{150, -18}}) {
    SCOPED_TRACE(c.scale);
    OwnerWindow owner;
    RecordedEvents events;
    PlannerWindow planner(GetModuleHandleW(nullptr), owner.get(), events);
    planner.ShowPlanner(c.scale);
    planner.SetPlannerDays(Days(16, 0));
    planner.SetPlannerCountdown("あと 12分");
    planner.SetPlannerAlarms(Alarms());
    // Laid out once for all three, when the messages queued meanwhile are done.
    RunningClock::Pump();
    EXPECT_EQ(planner.FontHeight(), c.font_height);
    EXPECT_EQ(FontHeightOf(planner.DayList()), c.font_height);
    EXPECT_EQ(FontHeightOf(GetDlgItem(planner.Handle(), PlannerWindow::kCloseButtonId)),
              c.font_height);
    for (const HWND list : {planner.DayList(), planner.AlarmList()}) {
      const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
      EXPECT_EQ(style & WS_HSCROLL, 0);
      EXPECT_EQ(style & WS_VSCROLL, 0);
      for (int row = 0; row < Rows(list); ++row) {
        for (int column = 0; column < 4; ++column) {
          const std::wstring text = Widen(Cell(list, row, column));
          const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
          // The list's own measure of the text in its font, and room for the
          // cell's margins (6 pixels each side at 100 %); the bold row is
          // wider, which the layout's padding covers.
          const int needed = static_cast<int>(
              SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
          EXPECT_GE(width, needed + 12 * c.scale / 100) << Narrow(text);
        }
      }
    }
    EXPECT_GE(SendMessageW(planner.DayList(), LVM_GETCOUNTPERPAGE, 0, 0), 16);
    EXPECT_GE(SendMessageW(planner.AlarmList(), LVM_GETCOUNTPERPAGE, 0, 0),
              PlannerWindow::kShownAlarmRows);
    RECT client{};
    GetClientRect(planner.Handle(), &client);
    for (HWND child = GetWindow(planner.Handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r{};
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, planner.Handle(), reinterpret_cast<POINT*>(&r), 2);
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.right, client.right);
      EXPECT_LE(r.bottom, client.bottom);
    }
    // A scale change while open lays it out again.
    planner.SetPlannerScale(c.scale == 100 ? 200 : 100);
    EXPECT_EQ(FontHeightOf(planner.DayList()), c.scale == 100 ? -24 : -12);
  }
}

// A screen too small for every day at the scale (the test's screen, 800
// pixels high, at 200 %): the window stays within its work area, and the
// day list scrolls up and down, not sideways.
TEST(PlannerWindowTest, FitsASmallScreenWithTheDaysScrolling) {
  OwnerWindow owner;
  RecordedEvents events;
  PlannerWindow planner(GetModuleHandleW(nullptr), owner.get(), events);
  planner.ShowPlanner(200);
  planner.SetPlannerDays(Days(16, 0));
  planner.SetPlannerCountdown("あと 12分");
  RunningClock::Pump();
  EXPECT_EQ(FontHeightOf(planner.DayList()), -24);
  MONITORINFO screen{};
  screen.cbSize = sizeof(screen);
  ASSERT_TRUE(
      GetMonitorInfoW(MonitorFromWindow(planner.Handle(), MONITOR_DEFAULTTONEAREST), &screen));
  RECT window{};
  GetWindowRect(planner.Handle(), &window);
  EXPECT_LE(window.bottom - window.top, screen.rcWork.bottom - screen.rcWork.top);
  const HWND days = planner.DayList();
  const LRESULT shown = SendMessageW(days, LVM_GETCOUNTPERPAGE, 0, 0);
  EXPECT_LT(shown, 16);
  EXPECT_GE(shown, PlannerWindow::kMinDayRows);
  const LONG_PTR style = GetWindowLongPtrW(days, GWL_STYLE);
  EXPECT_NE(style & WS_VSCROLL, 0);
  EXPECT_EQ(style & WS_HSCROLL, 0);
}

TEST(PlannerWindowTest, CheckBoxesReportThePlayersSwitchesOnly) {
  OwnerWindow owner;
  RecordedEvents events;
  PlannerWindow planner(GetModuleHandleW(nullptr), owner.get(), events);
  planner.ShowPlanner(100);
  planner.SetPlannerAlarms(Alarms());
  const HWND list = planner.AlarmList();
  ASSERT_EQ(Rows(list), 2);
  EXPECT_EQ(Cell(list, 0, 0), "6:00");
  EXPECT_EQ(Cell(list, 1, 1), "闇");
  EXPECT_EQ(Cell(list, 1, 3), "とても長いメモの文字列がここに入ります");
  EXPECT_TRUE(Checked(list, 0));
  EXPECT_FALSE(Checked(list, 1));
  // The window's own updates are no switches, however they change the boxes.
  auto alarms = Alarms();
  alarms[0].on = false;
  alarms[1].on = true;
  planner.SetPlannerAlarms(alarms);
  RunningClock::Pump();
  EXPECT_FALSE(Checked(list, 0));
  EXPECT_TRUE(Checked(list, 1));
  EXPECT_TRUE(events.Take().empty());

  // The player's click on a box: told once the list's notification is over.
  ASSERT_TRUE(ClickCheckBox(list, 0));
  EXPECT_TRUE(Checked(list, 0));
  RunningClock::Pump();
  EXPECT_EQ(events.Take(), std::vector<std::string>{"switch 0 on"});
  ASSERT_TRUE(ClickCheckBox(list, 1));
  RunningClock::Pump();
  EXPECT_EQ(events.Take(), std::vector<std::string>{"switch 1 off"});
}

TEST(PlannerWindowTest, ButtonsActOnTheSelectedAlarm) {
  OwnerWindow owner;
  RecordedEvents events;
  PlannerWindow planner(GetModuleHandleW(nullptr), owner.get(), events);
  planner.ShowPlanner(100);
  planner.SetPlannerAlarms(Alarms());
  const HWND hwnd = planner.Handle();
  const HWND change = GetDlgItem(hwnd, PlannerWindow::kChangeButtonId);
  const HWND remove = GetDlgItem(hwnd, PlannerWindow::kRemoveButtonId);
  // Change and remove need a selection.
  EXPECT_FALSE(IsWindowEnabled(change));
  EXPECT_FALSE(IsWindowEnabled(remove));
  SendMessageW(GetDlgItem(hwnd, PlannerWindow::kAddButtonId), BM_CLICK, 0, 0);
  Select(planner.AlarmList(), 1);
  EXPECT_TRUE(IsWindowEnabled(change));
  EXPECT_TRUE(IsWindowEnabled(remove));
  SendMessageW(change, BM_CLICK, 0, 0);
  SendMessageW(remove, BM_CLICK, 0, 0);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"add", "change 1", "remove 1"}));
  // New rows keep the selection on its index where there still is one.
  planner.SetPlannerAlarms(Alarms());
  EXPECT_TRUE(IsWindowEnabled(change));
  planner.SetPlannerAlarms(std::vector<PlannerAlarmRow>{Alarms()[0]});
  EXPECT_FALSE(IsWindowEnabled(change));
  EXPECT_FALSE(IsWindowEnabled(remove));
  RunningClock::Pump();
  EXPECT_TRUE(events.Take().empty());
}

TEST(PlannerWindowTest, EscTheCloseBoxAndTheCloseButtonAskToClose) {
  OwnerWindow owner;
  RecordedEvents events;
  PlannerWindow planner(GetModuleHandleW(nullptr), owner.get(), events);
  planner.ShowPlanner(100);
  planner.SetPlannerDays(Days(16, 0));
  planner.SetPlannerAlarms(Alarms());
  const HWND hwnd = planner.Handle();
  SetFocus(planner.AlarmList());
  ASSERT_EQ(GetFocus(), planner.AlarmList());
  // Tab goes from the alarm list to the add button (change and remove are
  // off without a selection), and on to the close button.
  EXPECT_TRUE(KeyThroughTheFilter(planner, planner.AlarmList(), VK_TAB));
  EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, PlannerWindow::kAddButtonId));
  EXPECT_TRUE(KeyThroughTheFilter(planner, GetFocus(), VK_TAB));
  EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, PlannerWindow::kCloseButtonId));
  // A key for another window is not the planner's.
  EXPECT_FALSE(KeyThroughTheFilter(planner, owner.get(), VK_ESCAPE));
  EXPECT_TRUE(events.Take().empty());

  SetFocus(planner.AlarmList());
  EXPECT_TRUE(KeyThroughTheFilter(planner, planner.AlarmList(), VK_ESCAPE));
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  SendMessageW(GetDlgItem(hwnd, PlannerWindow::kCloseButtonId), BM_CLICK, 0, 0);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"close", "close", "close"}));
  // The form's answer hides it; shown again, it has its rows and its place.
  EXPECT_TRUE(IsWindowVisible(hwnd));
  RunningClock::Pump();
  RECT before{};
  GetWindowRect(hwnd, &before);
  planner.ClosePlanner();
  EXPECT_FALSE(IsWindowVisible(hwnd));
  planner.ShowPlanner(100);
  EXPECT_EQ(planner.Handle(), hwnd) << "one instance";
  EXPECT_TRUE(IsWindowVisible(hwnd));
  RECT after{};
  GetWindowRect(hwnd, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(Rows(planner.DayList()), 16);
  EXPECT_EQ(Rows(planner.AlarmList()), 2);
}

TEST(PlannerWindowTest, GoesWithItsOwner) {
  RecordedEvents events;
  auto owner = std::make_unique<OwnerWindow>();
  PlannerWindow planner(GetModuleHandleW(nullptr), owner->get(), events);
  planner.ShowPlanner(100);
  const HWND hwnd = planner.Handle();
  owner.reset();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(planner.Handle(), nullptr);
  // Calls after it went do nothing.
  planner.SetPlannerDays(Days(16, 0));
  planner.SetPlannerAlarms(Alarms());
  planner.ClosePlanner();
}

// --- The alarm editor ---

std::string Text(const AlarmEditor& editor, int id) { return WindowText(editor.Control(id)); }

TEST(AlarmEditorTest, FieldsStartFromTheAlarmAndReadBackWithinTheirRanges) {
  OwnerWindow owner;
  const AlarmSetting initial{7, 30, 2, 5, false, "集合"};
  AlarmEditor editor(GetModuleHandleW(nullptr), owner.get(), 100, JapaneseCatalog(), initial, true);
  EXPECT_EQ(WindowText(editor.Handle()), kAlarmAddCaption);
  EXPECT_EQ(Text(editor, AlarmEditor::kHourEditId), "7");
  EXPECT_EQ(Text(editor, AlarmEditor::kMinuteEditId), "30");
  EXPECT_EQ(Text(editor, AlarmEditor::kLeadEditId), "5");
  EXPECT_EQ(Text(editor, AlarmEditor::kTextEditId), "集合");
  const HWND day = editor.Control(AlarmEditor::kDayComboId);
  ASSERT_EQ(SendMessageW(day, CB_GETCOUNT, 0, 0), 9);
  wchar_t item[16] = {};
  SendMessageW(day, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(Narrow(item), kAlarmEveryDayText);
  SendMessageW(day, CB_GETLBTEXT, 8, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(Narrow(item), "闇");
  EXPECT_EQ(SendMessageW(day, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(editor.Values(), initial);
  // The arrows' ranges.
  struct Spin {
    int id;
    int min;
    int max;
  };
  for (const Spin s :
       {Spin{AlarmEditor::kHourSpinId, 0, 23}, Spin{AlarmEditor::kMinuteSpinId, 0, 59},
        Spin{AlarmEditor::kLeadSpinId, 0, kMaxAlarmLead}}) {
    int min = -1;
    int max = -1;
    SendMessageW(editor.Control(s.id), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&min),
                 reinterpret_cast<LPARAM>(&max));
    EXPECT_EQ(min, s.min) << s.id;
    EXPECT_EQ(max, s.max) << s.id;
  }

  // What the player types: numbers kept within range, every day, the text.
  SetWindowTextW(editor.Control(AlarmEditor::kHourEditId), L"99");
  SetWindowTextW(editor.Control(AlarmEditor::kMinuteEditId), L"");
  SetWindowTextW(editor.Control(AlarmEditor::kLeadEditId), L"61");
  SendMessageW(day, CB_SETCURSEL, 0, 0);
  SetWindowTextW(editor.Control(AlarmEditor::kTextEditId), L"ボス");
  SendMessageW(editor.Control(AlarmEditor::kOnCheckId), BM_CLICK, 0, 0);
  EXPECT_EQ(editor.Values(), (AlarmSetting{23, 0, kAlarmEveryDay, kMaxAlarmLead, true, "ボス"}));
  // The text's limit.
  EXPECT_EQ(SendMessageW(editor.Control(AlarmEditor::kTextEditId), EM_GETLIMITTEXT, 0, 0),
            kMaxAlarmTextLength);
}

TEST(AlarmEditorTest, OutOfRangeAlarmsStartWithinRange) {
  OwnerWindow owner;
  AlarmEditor editor(GetModuleHandleW(nullptr), owner.get(), 100, JapaneseCatalog(),
                     AlarmSetting{30, -5, 9, 500, true, std::string(100, 'x')}, false);
  EXPECT_EQ(WindowText(editor.Handle()), kAlarmChangeCaption);
  EXPECT_EQ(editor.Values(),
            (AlarmSetting{23, 0, kAlarmEveryDay, kMaxAlarmLead, true,
                          std::string(static_cast<size_t>(kMaxAlarmTextLength), 'x')}));
}

// Keys posted before the loop runs reach the editor through it, as the
// player's would.
TEST(AlarmEditorTest, ModalLoopEndsWithOkEnterCancelEscOrTheCloseBox) {
  struct Case {
    const char* name;
    bool key;  // a key to the hour field, else a message to the window
    UINT what;
    bool confirmed;
  };
  const Case cases[] = {
      {"Enter", true, VK_RETURN, true}, {"Esc", true, VK_ESCAPE, false},
      {"OK", false, IDOK, true},        {"Cancel", false, IDCANCEL, false},
      {"close box", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnerWindow owner;
    AlarmEditor editor(GetModuleHandleW(nullptr), owner.get(), 100, JapaneseCatalog(),
                       AlarmSetting{6, 0, kAlarmEveryDay, 5, true, "朝"}, true);
    const HWND hour = editor.Control(AlarmEditor::kHourEditId);
    SetWindowTextW(hour, L"8");
    if (c.key) {
      PostMessageW(hour, WM_KEYDOWN, c.what, 1);
    } else if (c.what != 0) {
      PostMessageW(editor.Handle(), WM_COMMAND, c.what, 0);
    } else {
      PostMessageW(editor.Handle(), WM_CLOSE, 0, 0);
    }
    const auto result = editor.RunModal();
    if (c.confirmed) {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(result->hour, 8);
      EXPECT_EQ(result->text, "朝");
    } else {
      EXPECT_FALSE(result.has_value());
    }
    EXPECT_TRUE(IsWindowEnabled(owner.get())) << "enabled again";
    EXPECT_FALSE(IsWindowVisible(editor.Handle()));
  }
}

TEST(AlarmEditorTest, OwnerIsDisabledWhileItRunsAndTheTimersTick) {
  OwnerWindow owner;
  AlarmEditor editor(GetModuleHandleW(nullptr), owner.get(), 200, JapaneseCatalog(), AlarmSetting{},
                     true);
  EXPECT_EQ(FontHeightOf(editor.Control(IDOK)), -24);
  static HWND owner_window;
  static HWND editor_window;
  static int ticks;
  static bool owner_enabled;
  owner_window = owner.get();
  editor_window = editor.Handle();
  ticks = 0;
  owner_enabled = true;
  // A thread timer stands for the clock's tick: it keeps coming, and the
  // third ends the editor.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    owner_enabled = IsWindowEnabled(owner_window) != FALSE;
    if (++ticks == 3) PostMessageW(editor_window, WM_COMMAND, IDOK, 0);
  });
  const auto result = editor.RunModal();
  KillTimer(nullptr, timer);
  EXPECT_TRUE(result.has_value());
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(owner_enabled);
  EXPECT_TRUE(IsWindowEnabled(owner.get()));
}

TEST(AlarmEditorTest, ThePlannersEditorIsModalOverThePlanner) {
  OwnerWindow owner;
  RecordedEvents events;
  PlannerWindow planner(GetModuleHandleW(nullptr), owner.get(), events);
  planner.ShowPlanner(150);
  static HWND planner_window;
  static bool planner_enabled;
  static HWND editor_owner;
  planner_window = planner.Handle();
  planner_enabled = true;
  editor_owner = nullptr;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    const HWND editor = FindWindowW(L"HoroluneAlarmEditor", nullptr);
    if (editor == nullptr || !IsWindowVisible(editor)) return;
    planner_enabled = IsWindowEnabled(planner_window) != FALSE;
    editor_owner = GetWindow(editor, GW_OWNER);
    PostMessageW(editor, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(planner.EditAlarmModal(AlarmSetting{}, false).has_value());
  KillTimer(nullptr, timer);
  EXPECT_EQ(editor_owner, planner.Handle());
  EXPECT_FALSE(planner_enabled);
  EXPECT_TRUE(IsWindowEnabled(planner.Handle()));
}

}  // namespace
}  // namespace horolune::win32
