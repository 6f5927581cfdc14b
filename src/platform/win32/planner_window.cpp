#include "platform/win32/planner_window.h"
#include "platform/win32/dialog_frame.h"

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "images/geometry.h"
#include "platform/win32/alarm_editor.h"
#include "platform/win32/screen_dpi.h"
#include "platform/win32/ui_fonts.h"
#include "platform/win32/wide_text.h"
#include "ui/main_form.h"
#include "ui/window_texts.h"

namespace horolune::win32 {

// --- The form's handlers ---

void FormPlannerEvents::AddClicked() {
  TMainForm::Guard(form_, [this] { form_->PlannerAddClick(); });
}

void FormPlannerEvents::ChangeClicked(int32_t row) {
  TMainForm::Guard(form_, [this, row] { form_->PlannerChangeClick(row); });
}

void FormPlannerEvents::RemoveClicked(int32_t row) {
  TMainForm::Guard(form_, [this, row] { form_->PlannerRemoveClick(row); });
}

void FormPlannerEvents::AlarmSwitched(int32_t row, bool on) {
  TMainForm::Guard(form_, [this, row, on] { form_->PlannerAlarmSwitched(row, on); });
}

void FormPlannerEvents::CloseClicked() {
  TMainForm::Guard(form_, [this] { form_->PlannerCloseClick(); });
}

// --- The window ---

namespace {

constexpr wchar_t kClassName[] = L"HorolunePlanner";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// Posted to the window itself, so that the form hears of a check box or a
// double-click after the list view's notification is over: the form's
// answer (new rows, the editor's own loop) must not run inside it.
constexpr UINT kSwitchedMessage = WM_APP + 1;  // wp: row, lp: on
constexpr UINT kChangeMessage = WM_APP + 2;    // wp: row
// Posted by the SetPlanner* calls whose texts need other columns: the form
// gives the days, the countdown and the alarms one after the other, and the
// window is laid out once for all of them.
constexpr UINT kLayoutMessage = WM_APP + 3;
constexpr int kDayColumnCount = static_cast<int>(std::size(kPlannerDayColumns));
constexpr int kAlarmColumnCount = static_cast<int>(std::size(kPlannerAlarmColumns));
constexpr int kCountdownColumn = kDayColumnCount - 1;
constexpr int kAlarmTextColumn = kAlarmColumnCount - 1;
// The 96-dpi layout, in pixels; font height as in LOGFONT.
constexpr int kFontHeight = -12;
constexpr int kMargin = 10;
constexpr int kGap = 10;          // between the day list, the group and the close button
constexpr int kGroupPadding = 8;  // inside the group box, beside and below its controls
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kCellPadding = 16;  // a list cell's text from its edges, both sides
constexpr int kMinAlarmTextWidth = 160;

// The list view's state images: 1 unchecked, 2 checked.
constexpr UINT kUncheckedState = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kCheckedState = INDEXTOSTATEIMAGEMASK(2);

void SetCell(HWND list, int row, int column, const std::wstring& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int RowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// Adds or removes rows at the end until list has count rows.
void SetRowCount(HWND list, int count) {
  for (int n = RowCount(list); n < count; ++n) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = n;
    item.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  for (int n = RowCount(list); n > count; --n) SendMessageW(list, LVM_DELETEITEM, n - 1, 0);
}

void AddColumns(HWND list, std::span<const char* const> captions, const Catalog& texts) {
  for (size_t i = 0; i < captions.size(); ++i) {
    const std::wstring caption = Widen(Translate(texts, captions[i]));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(caption.c_str());
    column.cx = 50;
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

int TextWidth(HFONT font, const std::wstring& text) {
  return static_cast<int>(MeasureText(font, text.c_str(), static_cast<int>(text.size())).cx);
}

// A list's sunken edge, both sides together; its scroll bars aside, which a
// list shows only while it is too small for its rows.
Size ListFrameSize() {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, WS_CHILD, FALSE, WS_EX_CLIENTEDGE);
  return {r.right - r.left, r.bottom - r.top};
}

int HeaderHeight(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  if (header == nullptr) return 0;
  RECT area{0, 0, 10000, 10000};
  WINDOWPOS pos{};
  HDLAYOUT layout{&area, &pos};
  SendMessageW(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  return pos.cy;
}

// A colour a fifth of the way from the window's background to the selection's.
COLORREF MarkColour() {
  const COLORREF back = GetSysColor(COLOR_WINDOW);
  const COLORREF mark = GetSysColor(COLOR_HIGHLIGHT);
  const auto mix = [](int a, int b) { return static_cast<BYTE>((a * 4 + b) / 5); };
  return RGB(mix(GetRValue(back), GetRValue(mark)), mix(GetGValue(back), GetGValue(mark)),
             mix(GetBValue(back), GetBValue(mark)));
}

}  // namespace

PlannerWindow::PlannerWindow(HINSTANCE instance, HWND owner, PlannerWindowEvents& events)
    : instance_(instance), owner_(owner), events_(events) {
  INITCOMMONCONTROLSEX controls{sizeof(controls),
                                ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW wc = RoutedWindowClass<PlannerWindow>(instance, kClassName);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassExW(&wc);
}

PlannerWindow::~PlannerWindow() = default;

int PlannerWindow::Length(int length_at_96) const { return MulDiv(length_at_96, scale_, 100); }

std::wstring PlannerWindow::Text(const char* caption) const {
  return Widen(Translate(*texts_, caption));
}

HWND PlannerWindow::AddControl(const wchar_t* cls, const std::wstring& text, DWORD style,
                               DWORD ex_style, int id) {
  return CreateWindowExW(ex_style, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                         window_.get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         instance_, nullptr);
}

void PlannerWindow::Create() {
  CreateWindowExW(kExStyle, kClassName, Text(kPlannerCaption).c_str(), kStyle, 0, 0, 100, 100,
                  owner_, nullptr, instance_, this);
  if (!window_) throw std::runtime_error("cannot create the planner window");
  // A fixed window: no size, minimize or maximize in its system menu; it
  // minimizes with the clock that owns it.
  HMENU system_menu = GetSystemMenu(window_.get(), FALSE);
  if (system_menu != nullptr) {
    DeleteMenu(system_menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(system_menu, SC_MINIMIZE, MF_BYCOMMAND);
    DeleteMenu(system_menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(system_menu, SC_RESTORE, MF_BYCOMMAND);
  }
  // In the tab order.
  day_list_ =
      AddControl(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER,
                 WS_EX_CLIENTEDGE, kDayListId);
  SendMessageW(day_list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  AddColumns(day_list_, kPlannerDayColumns, *texts_);
  alarm_group_ = AddControl(L"BUTTON", Text(kPlannerAlarmsCaption), BS_GROUPBOX, 0, kAlarmGroupId);
  alarm_list_ =
      AddControl(WC_LISTVIEWW, L"",
                 WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                 WS_EX_CLIENTEDGE, kAlarmListId);
  SendMessageW(alarm_list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_DOUBLEBUFFER);
  AddColumns(alarm_list_, kPlannerAlarmColumns, *texts_);
  add_button_ =
      AddControl(L"BUTTON", Text(kPlannerAddCaption), WS_TABSTOP | BS_PUSHBUTTON, 0, kAddButtonId);
  change_button_ = AddControl(L"BUTTON", Text(kPlannerChangeCaption), WS_TABSTOP | BS_PUSHBUTTON, 0,
                              kChangeButtonId);
  remove_button_ = AddControl(L"BUTTON", Text(kPlannerRemoveCaption), WS_TABSTOP | BS_PUSHBUTTON, 0,
                              kRemoveButtonId);
  close_button_ = AddControl(L"BUTTON", Text(kPlannerCloseCaption), WS_TABSTOP | BS_PUSHBUTTON, 0,
                             kCloseButtonId);
  // What the form gave before the window was made; ShowPlanner lays it out.
  FillDays();
  FillAlarms();
}

// --- PlannerPlatform ---

Size PlannerWindow::PlannerWindowSize(int32_t scale) {
  SetPlannerScale(scale);
  if (!window_) Create();
  Layout();
  const RECT outer =
      OuterRect({0, 0, client_.width, client_.height}, kStyle, kExStyle, WindowDpi(window_.get()));
  return {outer.right - outer.left, outer.bottom - outer.top};
}

void PlannerWindow::MovePlanner(Point top_left) {
  if (!window_) {
    Create();
    Layout();
  }
  SetWindowPos(window_.get(), nullptr, top_left.x, top_left.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlannerWindow::ShowPlanner(int32_t scale) {
  const int32_t clamped = std::clamp(scale, 100, 300);
  if (!window_) {
    scale_ = clamped;
    Create();
    Layout();
  } else if (clamped != scale_) {
    SetPlannerScale(clamped);
  }
  const bool was_visible = IsWindowVisible(window_.get()) != FALSE;
  ShowWindow(window_.get(), SW_SHOW);
  // A window never shown has no frame yet under Wine (its client is its
  // whole rectangle): the frame is fitted again now that it has one.
  if (!was_visible) FitFrame();
  SetWindowPos(window_.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window_.get());
  if (!was_visible) SetFocus(alarm_list_);
}

void PlannerWindow::SetPlannerScale(int32_t scale) {
  const int32_t clamped = std::clamp(scale, 100, 300);
  if (clamped == scale_ && !day_widths_.empty()) return;
  scale_ = clamped;
  // Measured again from nothing at the new size.
  day_widths_.clear();
  alarm_widths_.clear();
  if (window_) Layout();
}

void PlannerWindow::ClosePlanner() {
  // Hidden, not destroyed: it opens again where the player left it.
  if (window_) ShowWindow(window_.get(), SW_HIDE);
}

void PlannerWindow::ShowDayRow(int row) {
  const PlannerDayRow& day = days_[static_cast<size_t>(row)];
  SetCell(day_list_, row, 0, Widen(day.element));
  SetCell(day_list_, row, 1, Widen(day.world_date));
  SetCell(day_list_, row, 2, Widen(day.local_start));
  SetCell(day_list_, row, kCountdownColumn, day.current ? countdown_ : std::wstring());
}

void PlannerWindow::FillDays() {
  updating_ = true;
  SetRowCount(day_list_, static_cast<int>(days_.size()));
  for (int row = 0; row < static_cast<int>(days_.size()); ++row) ShowDayRow(row);
  updating_ = false;
}

void PlannerWindow::SetPlannerDays(std::span<const PlannerDayRow> rows) {
  days_.assign(rows.begin(), rows.end());
  if (!window_) return;
  const int shown = RowCount(day_list_);
  FillDays();
  const std::vector<int> needed = DayColumnWidths();
  if (shown != RowCount(day_list_) || needed != day_widths_) LayoutSoon();
}

void PlannerWindow::SetPlannerCountdown(const std::string& text) {
  countdown_ = Widen(text);
  if (!window_) return;
  updating_ = true;
  for (int row = 0; row < static_cast<int>(days_.size()); ++row) {
    if (days_[static_cast<size_t>(row)].current)
      SetCell(day_list_, row, kCountdownColumn, countdown_);
  }
  updating_ = false;
  if (DayColumnWidths() != day_widths_) LayoutSoon();
}

void PlannerWindow::SetPlannerAlarms(std::span<const PlannerAlarmRow> rows) {
  alarms_.assign(rows.begin(), rows.end());
  if (!window_) return;
  FillAlarms();
  if (AlarmColumnWidths() != alarm_widths_) LayoutSoon();
}

void PlannerWindow::LayoutSoon() {
  if (layout_posted_) return;
  layout_posted_ = PostMessageW(window_.get(), kLayoutMessage, 0, 0) != FALSE;
  if (!layout_posted_) Layout();
}

void PlannerWindow::FillAlarms() {
  updating_ = true;
  SetRowCount(alarm_list_, static_cast<int>(alarms_.size()));
  for (int row = 0; row < static_cast<int>(alarms_.size()); ++row) {
    const PlannerAlarmRow& alarm = alarms_[static_cast<size_t>(row)];
    SetCell(alarm_list_, row, 0, Widen(alarm.time));
    SetCell(alarm_list_, row, 1, Widen(alarm.day));
    SetCell(alarm_list_, row, 2, Widen(alarm.lead));
    SetCell(alarm_list_, row, 3, Widen(alarm.text));
    LVITEMW state{};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = alarm.on ? kCheckedState : kUncheckedState;
    SendMessageW(alarm_list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
  }
  updating_ = false;
  UpdateButtons();
}

std::optional<AlarmSetting> PlannerWindow::EditAlarmModal(const AlarmSetting& initial,
                                                          bool adding) {
  AlarmEditor editor(instance_, window_ ? window_.get() : owner_, scale_, *texts_, initial, adding);
  return editor.RunModal();
}

void PlannerWindow::SetPlannerLanguage(const Catalog& texts) {
  texts_ = &texts;
  // A window not made yet takes the texts when it is.
  if (!window_) return;
  SetWindowTextW(window_.get(), Text(kPlannerCaption).c_str());
  const auto set_columns = [this](HWND list, std::span<const char* const> captions) {
    for (size_t i = 0; i < captions.size(); ++i) {
      std::wstring caption = Text(captions[i]);
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT;
      column.pszText = caption.data();
      SendMessageW(list, LVM_SETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
  };
  set_columns(day_list_, kPlannerDayColumns);
  set_columns(alarm_list_, kPlannerAlarmColumns);
  SetWindowTextW(alarm_group_, Text(kPlannerAlarmsCaption).c_str());
  SetWindowTextW(add_button_, Text(kPlannerAddCaption).c_str());
  SetWindowTextW(change_button_, Text(kPlannerChangeCaption).c_str());
  SetWindowTextW(remove_button_, Text(kPlannerRemoveCaption).c_str());
  SetWindowTextW(close_button_, Text(kPlannerCloseCaption).c_str());
  // Measured again from nothing: the other language's texts may be narrower.
  day_widths_.clear();
  alarm_widths_.clear();
  Layout();
}

// --- Layout ---

std::vector<int> PlannerWindow::DayColumnWidths() const {
  std::vector<int> widths(kDayColumnCount, 0);
  const int padding = Length(kCellPadding);
  for (int i = 0; i < kDayColumnCount; ++i) {
    widths[static_cast<size_t>(i)] = TextWidth(font_.get(), Text(kPlannerDayColumns[i])) + padding;
  }
  for (const PlannerDayRow& day : days_) {
    // The day in progress is bold, and its countdown may grow by a digit.
    HFONT font = day.current ? bold_font_.get() : font_.get();
    const std::wstring cells[] = {Widen(day.element), Widen(day.world_date), Widen(day.local_start),
                                  day.current ? countdown_ + L"0" : std::wstring()};
    for (int i = 0; i < kDayColumnCount; ++i) {
      int& width = widths[static_cast<size_t>(i)];
      width = std::max(width, TextWidth(font, cells[i]) + padding);
    }
  }
  for (size_t i = 0; i < widths.size() && i < day_widths_.size(); ++i) {
    widths[i] = std::max(widths[i], day_widths_[i]);
  }
  return widths;
}

std::vector<int> PlannerWindow::AlarmColumnWidths() const {
  std::vector<int> widths(kAlarmColumnCount, 0);
  const int padding = Length(kCellPadding);
  for (int i = 0; i < kAlarmColumnCount; ++i) {
    widths[static_cast<size_t>(i)] =
        TextWidth(font_.get(), Text(kPlannerAlarmColumns[i])) + padding;
  }
  for (const PlannerAlarmRow& alarm : alarms_) {
    const std::wstring cells[] = {Widen(alarm.time), Widen(alarm.day), Widen(alarm.lead),
                                  Widen(alarm.text)};
    for (int i = 0; i < kAlarmColumnCount; ++i) {
      int& width = widths[static_cast<size_t>(i)];
      width = std::max(width, TextWidth(font_.get(), cells[i]) + padding);
    }
  }
  // The first column also holds the check box.
  int box_width = 0;
  int box_height = 0;
  if (const auto images =
          reinterpret_cast<HIMAGELIST>(SendMessageW(alarm_list_, LVM_GETIMAGELIST, LVSIL_STATE, 0));
      images != nullptr) {
    ImageList_GetIconSize(images, &box_width, &box_height);
  }
  widths[0] += box_width + Length(4);
  widths[kAlarmTextColumn] = std::max(widths[kAlarmTextColumn], Length(kMinAlarmTextWidth));
  for (size_t i = 0; i < widths.size() && i < alarm_widths_.size(); ++i) {
    widths[i] = std::max(widths[i], alarm_widths_[i]);
  }
  return widths;
}

int PlannerWindow::RowHeight(HWND list) {
  const bool empty = RowCount(list) == 0;
  const bool was_updating = std::exchange(updating_, true);
  if (empty) SetRowCount(list, 1);
  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  if (empty) SetRowCount(list, 0);
  updating_ = was_updating;
  return row.bottom - row.top;
}

void PlannerWindow::Layout() {
  if (!window_) return;
  // The controls take the new fonts before the old ones are deleted.
  font_height_ = Length(kFontHeight);
  UniqueFont font = MakeUiFont(font_height_);
  UniqueFont bold_font = MakeUiFont(font_height_, true);
  for (HWND control : {day_list_, alarm_group_, alarm_list_, add_button_, change_button_,
                       remove_button_, close_button_}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  }
  font_ = std::move(font);
  bold_font_ = std::move(bold_font);

  // Columns fitted to their texts; the lists as wide as their columns.
  day_widths_ = DayColumnWidths();
  alarm_widths_ = AlarmColumnWidths();
  const Size day_frame = ListFrameSize();
  const Size alarm_frame = ListFrameSize();
  const int margin = Length(kMargin);
  const int gap = Length(kGap);
  const int padding = Length(kGroupPadding);
  const int text_height = MeasureText(font_.get(), L"0", 1).cy;
  const int button_height = std::max(Length(kButtonHeight), text_height + Length(10));
  const auto button_width = [&](HWND button) {
    wchar_t text[64] = {};
    const int length = GetWindowTextW(button, text, static_cast<int>(std::size(text)));
    return std::max(Length(kButtonWidth),
                    static_cast<int>(MeasureText(font_.get(), text, length).cx) + Length(16));
  };
  const HWND row_buttons[] = {add_button_, change_button_, remove_button_};
  int buttons_width = -Length(kButtonGap);
  for (HWND button : row_buttons) buttons_width += button_width(button) + Length(kButtonGap);

  // The day list's rows: all of them, unless the window would then be
  // taller than its screen's work area (a small screen at a large scale);
  // then as many as fit, and the list scrolls. One pixel more than the rows
  // need, so that no scroll bar comes up.
  const int day_rows = days_.empty() ? kDefaultDayRows : static_cast<int>(days_.size());
  const int row_height = RowHeight(day_list_);
  const int alarm_height =
      HeaderHeight(alarm_list_) + kShownAlarmRows * RowHeight(alarm_list_) + alarm_frame.height + 1;
  const int rest_height = 2 * margin + 2 * gap + text_height + Length(4) + alarm_height +
                          Length(kButtonGap + 2) + 2 * button_height + padding;
  const int list_extra = HeaderHeight(day_list_) + day_frame.height + 1;
  int shown_rows = day_rows;
  MONITORINFO screen{};
  screen.cbSize = sizeof(screen);
  if (GetMonitorInfoW(MonitorFromWindow(window_.get(), MONITOR_DEFAULTTONEAREST), &screen)) {
    const RECT frame = OuterRect({0, 0, 0, 0}, kStyle, kExStyle, WindowDpi(window_.get()));
    const int room = (screen.rcWork.bottom - screen.rcWork.top) - (frame.bottom - frame.top) -
                     rest_height - list_extra;
    if (row_height > 0 && room < day_rows * row_height) {
      shown_rows = std::max(kMinDayRows, room / row_height);
    }
  }
  // Two pixels more than the columns need, so that no scroll bar comes up;
  // and room for the one that rows beyond those shown bring.
  const int day_width = std::accumulate(day_widths_.begin(), day_widths_.end(), 0) +
                        day_frame.width + 2 +
                        (shown_rows < day_rows ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  // Room for the scroll bar that more alarms than the rows shown bring.
  const int alarm_width = std::accumulate(alarm_widths_.begin(), alarm_widths_.end(), 0) +
                          alarm_frame.width + GetSystemMetrics(SM_CXVSCROLL) + 2;
  const int inner = std::max({day_width, alarm_width + 2 * padding, buttons_width + 2 * padding});
  // What the lists have beyond their columns goes to their last column.
  std::vector<int> day_columns = day_widths_;
  day_columns.back() += inner - day_width;
  std::vector<int> alarm_columns = alarm_widths_;
  alarm_columns.back() += inner - 2 * padding - alarm_width;

  const auto place = [](HWND control, int left, int top, int width, int height) {
    SetWindowPos(control, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const int day_height = list_extra + shown_rows * row_height;
  int y = margin;
  place(day_list_, margin, y, inner, day_height);
  y += day_height + gap;

  const int group_top = y;
  y += text_height + Length(4);
  place(alarm_list_, margin + padding, y, inner - 2 * padding, alarm_height);
  y += alarm_height + Length(kButtonGap + 2);
  int x = margin + padding;
  for (HWND button : row_buttons) {
    place(button, x, y, button_width(button), button_height);
    x += button_width(button) + Length(kButtonGap);
  }
  y += button_height + padding;
  place(alarm_group_, margin, group_top, inner, y - group_top);
  y += gap;
  const int close_width = button_width(close_button_);
  place(close_button_, margin + inner - close_width, y, close_width, button_height);
  y += button_height + margin;

  // The columns after the lists' sizes: a list that has shown a scroll bar
  // at a size too small for its columns keeps it otherwise (Wine).
  for (int i = 0; i < kDayColumnCount; ++i) {
    SendMessageW(day_list_, LVM_SETCOLUMNWIDTH, i, day_columns[static_cast<size_t>(i)]);
  }
  for (int i = 0; i < kAlarmColumnCount; ++i) {
    SendMessageW(alarm_list_, LVM_SETCOLUMNWIDTH, i, alarm_columns[static_cast<size_t>(i)]);
  }
  // Wine's list view keeps both scroll bars once it has shown them, since
  // each takes room from the other: the list is made large enough for
  // neither and sized again, which puts back only a bar it needs.
  for (HWND list : {day_list_, alarm_list_}) {
    RECT r{};
    GetWindowRect(list, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    SetWindowPos(list, nullptr, 0, 0, width * 4, height * 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    SetWindowPos(list, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  client_ = {inner + 2 * margin, y};
  FitFrame();
  InvalidateRect(window_.get(), nullptr, TRUE);
}

void PlannerWindow::FitFrame() { FitClientArea(window_.get(), client_, kStyle, kExStyle); }

// --- Messages ---

int PlannerWindow::SelectedAlarm() const {
  if (alarm_list_ == nullptr) return -1;
  return static_cast<int>(
      SendMessageW(alarm_list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void PlannerWindow::UpdateButtons() {
  const bool selected = SelectedAlarm() >= 0;
  EnableWindow(change_button_, selected);
  EnableWindow(remove_button_, selected);
}

bool PlannerWindow::PreTranslate(MSG& msg) {
  const HWND hwnd = window_.get();
  if (hwnd == nullptr || !IsWindowVisible(hwnd)) return false;
  if (msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd)) return false;
  return IsDialogMessageW(hwnd, &msg) != FALSE;
}

LRESULT PlannerWindow::DayListDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const size_t row = draw->nmcd.dwItemSpec;
      if (row >= days_.size() || !days_[row].current) return CDRF_DODEFAULT;
      // The day in progress: bold on a tint of the selection's colour.
      SelectObject(draw->nmcd.hdc, bold_font_.get());
      draw->clrTextBk = MarkColour();
      draw->clrText = GetSysColor(COLOR_WINDOWTEXT);
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

void PlannerWindow::Notified(NMHDR* header) {
  if (header->hwndFrom != alarm_list_) return;
  if (header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    if ((change->uChanged & LVIF_STATE) == 0 || change->iItem < 0) return;
    if ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) UpdateButtons();
    const UINT old_box = change->uOldState & LVIS_STATEIMAGEMASK;
    const UINT new_box = change->uNewState & LVIS_STATEIMAGEMASK;
    // A row's first box (0 to a state) is the row's making, not a switch;
    // the window's own updates are not the player's.
    if (updating_ || old_box == new_box || old_box == 0 || new_box == 0) return;
    PostMessageW(window_.get(), kSwitchedMessage, static_cast<WPARAM>(change->iItem),
                 new_box == kCheckedState ? 1 : 0);
  } else if (header->code == NM_DBLCLK) {
    const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
    if (activate->iItem < 0) return;
    // A double-click on the check box switches it twice; it does not edit.
    LVHITTESTINFO hit{};
    hit.pt = activate->ptAction;
    SendMessageW(alarm_list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.flags & LVHT_ONITEMSTATEICON) return;
    PostMessageW(window_.get(), kChangeMessage, static_cast<WPARAM>(activate->iItem), 0);
  }
}

LRESULT PlannerWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return 0;
      switch (LOWORD(wp)) {
        case kAddButtonId:
          events_.AddClicked();
          break;
        case kChangeButtonId:
          if (const int row = SelectedAlarm(); row >= 0) events_.ChangeClicked(row);
          break;
        case kRemoveButtonId:
          if (const int row = SelectedAlarm(); row >= 0) events_.RemoveClicked(row);
          break;
        case kCloseButtonId:  // the button, or Esc
          events_.CloseClicked();
          break;
        default:
          break;
      }
      return 0;
    case kSwitchedMessage:
      // Still the row switched: no SetPlannerAlarms came in between.
      if (static_cast<size_t>(wp) < alarms_.size()) {
        events_.AlarmSwitched(static_cast<int32_t>(wp), lp != 0);
      }
      return 0;
    case kLayoutMessage:
      layout_posted_ = false;
      Layout();
      return 0;
    case kChangeMessage:
      if (static_cast<size_t>(wp) < alarms_.size()) events_.ChangeClicked(static_cast<int32_t>(wp));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      if (header->hwndFrom == day_list_ && header->code == NM_CUSTOMDRAW) {
        return DayListDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lp));
      }
      Notified(header);
      return 0;
    }
    case WM_CLOSE:  // the close box and Alt+F4
      events_.CloseClicked();
      return 0;
    case WM_ACTIVATE:
      // The focus is the window's own: kept while it is inactive.
      if (LOWORD(wp) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_.get(), focus)) focus_ = focus;
      } else {
        SetFocus(focus_ != nullptr && IsWindow(focus_) ? focus_ : alarm_list_);
      }
      return 0;
    case WM_NEXTDLGCTL: {
      // Tab and Shift+Tab: IsDialogMessage asks the window, which is no
      // dialog of the system's and moves the focus itself.
      HWND next = lp != 0 ? reinterpret_cast<HWND>(wp)
                          : GetNextDlgTabItem(window_.get(), GetFocus(), wp != 0);
      if (next != nullptr) SetFocus(next);
      return 0;
    }
    case WM_NCCREATE:
      if (const auto& api = SystemDpiFunctions(); api.EnableNonClientDpiScaling != nullptr) {
        api.EnableNonClientDpiScaling(window_.get());
      }
      return DefWindowProcW(window_.get(), msg, wp, lp);
    case WM_DPICHANGED: {
      // Moved to a screen of another DPI: the frame follows it; the contents
      // keep the form's scale, which follows the clock's screen.
      Layout();
      MoveToSuggestedPlace(window_.get(), lp);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      return DialogFaceColours(wp);
    default:
      return DefWindowProcW(window_.get(), msg, wp, lp);
  }
}

}  // namespace horolune::win32
