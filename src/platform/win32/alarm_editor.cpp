/*
 * Shows one alarm setting in a modal window and gives back the edited copy, or nothing when it is
 * cancelled. The constructor builds the hidden window and fills its controls from the initial
 * setting, and Layout then measures their texts and places them. RunModal centres the window,
 * disables the owner and loops while running_ is true. Handle passes OK, Cancel and the close box
 * to End, which for OK reads the controls through Values into result_, the value RunModal returns.
 * Fields are found by control id throughout, labels by stored handle.
 */
#include "platform/win32/alarm_editor.h"
#include "platform/win32/dialog_frame.h"

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "clock/date_text.h"
#include "clock/world_time.h"
#include "images/geometry.h"
#include "platform/win32/screen_dpi.h"
#include "platform/win32/ui_fonts.h"
#include "platform/win32/wide_text.h"
#include "ui/window_texts.h"

namespace horolune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"HoroluneAlarmEditor";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// The day list holds these entries after "every day" at index 0, so nine in all.
constexpr int kElementCount = 8;
// The 96-dpi layout, in pixels.
constexpr int kMargin = 10;
constexpr int kRowGap = 8;
constexpr int kLabelGap = 8;
constexpr int kSpinWidth = 17;
constexpr int kTextWidth = 200;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kCheckBoxWidth = 13;  // the box beside its text
// Negative as in LOGFONT: the height of the characters themselves, without the leading above them.
constexpr int kFontHeight = -12;

}  // namespace

// The scale is a percentage held to 100 to 300, so 350 is laid out as 300. Throws when the window
// cannot be created. Numbers in initial that are out of range are brought into range, not refused.
AlarmEditor::AlarmEditor(HINSTANCE instance, HWND owner, int32_t scale, const Catalog& texts,
                         const AlarmSetting& initial, bool adding)
    : instance_(instance), owner_(owner), scale_(std::clamp(scale, 100, 300)) {
  WNDCLASSEXW wc = RoutedWindowClass<AlarmEditor>(instance, kClassName);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  // The result is not checked: for a later editor the class already exists and the call fails, yet
  // the window can still be created from it.
  RegisterClassExW(&wc);
  // The size of 100 x 100 only stands in until Layout, and without WS_VISIBLE nothing shows before
  // RunModal. The returned handle is not used: window_ is filled in while creation is under way,
  // and Handle already needs it for WM_NCCREATE.
  CreateWindowExW(kExStyle, kClassName,
                  Widen(Translate(texts, adding ? kAlarmAddCaption : kAlarmChangeCaption)).c_str(),
                  kStyle, 0, 0, 100, 100, owner, nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the alarm editor");
  // FALSE gives this window its own copy of the menu, so the deletions touch no other window.
  HMENU system_menu = GetSystemMenu(window_.get(), FALSE);
  if (system_menu != nullptr) {
    DeleteMenu(system_menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(system_menu, SC_MINIMIZE, MF_BYCOMMAND);
    DeleteMenu(system_menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(system_menu, SC_RESTORE, MF_BYCOMMAND);
  }
  // Needed before the first AddControl, which hands this font to each control it makes.
  font_ = MakeUiFont(Length(kFontHeight));

  // Made in the tab order.
  time_label_ = AddControl(L"STATIC", Widen(Translate(texts, kAlarmTimeLabel)), 0, 0);
  AddNumber(kHourEditId, kHourSpinId, 0, 23, initial.hour);
  colon_label_ = AddControl(L"STATIC", L":", SS_NOPREFIX, 0);
  AddNumber(kMinuteEditId, kMinuteSpinId, 0, 59, initial.minute);
  day_label_ = AddControl(L"STATIC", Widen(Translate(texts, kAlarmDayLabel)), 0, 0);
  HWND day = AddControl(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kDayComboId);
  // Entries stay in the order they are added, as the list has no sort style: "every day" at 0,
  // then element i at i + 1.
  SendMessageW(day, CB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(Widen(Translate(texts, kAlarmEveryDayText)).c_str()));
  for (int i = 0; i < kElementCount; ++i) {
    SendMessageW(day, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Widen(ElementName(i, texts)).c_str()));
  }
  // Any weekday outside 0 to 7 counts as every day. Weekday 3 selects index 4, and -1 selects
  // index 0; Values subtracts the 1 again.
  const int weekday =
      initial.weekday >= 0 && initial.weekday < kElementCount ? initial.weekday : -1;
  SendMessageW(day, CB_SETCURSEL, static_cast<WPARAM>(weekday + 1), 0);
  lead_label_ = AddControl(L"STATIC", Widen(Translate(texts, kAlarmLeadLabel)), 0, 0);
  AddNumber(kLeadEditId, kLeadSpinId, 0, kMaxAlarmLead, initial.lead);
  lead_unit_label_ = AddControl(L"STATIC", Widen(Translate(texts, kAlarmLeadUnit)), SS_NOPREFIX, 0);
  text_label_ = AddControl(L"STATIC", Widen(Translate(texts, kAlarmTextLabel)), 0, 0);
  // The text as an alarm keeps it: one line, kMaxAlarmTextLength UTF-16
  // units, the edit box's own limit's units.
  const std::wstring text = Widen(AlarmTextOf(initial.text));
  HWND edit = AddControl(L"EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL, kTextEditId);
  // AddControl passes no extended style, so the sunken edge is added here, before Layout gives the
  // box its size.
  SetWindowLongPtrW(edit, GWL_EXSTYLE, GetWindowLongPtrW(edit, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  // This limits what the user enters, not text already in the box, so the initial text had to be
  // cut beforehand.
  SendMessageW(edit, EM_LIMITTEXT, kMaxAlarmTextLength, 0);
  HWND on = AddControl(L"BUTTON", Widen(Translate(texts, kAlarmOnCaption)),
                       WS_TABSTOP | BS_AUTOCHECKBOX, kOnCheckId);
  SendMessageW(on, BM_SETCHECK, initial.on ? BST_CHECKED : BST_UNCHECKED, 0);
  AddControl(L"BUTTON", Widen(Translate(texts, kAlarmOkCaption)), WS_TABSTOP | BS_DEFPUSHBUTTON,
             IDOK);
  AddControl(L"BUTTON", Widen(Translate(texts, kAlarmCancelCaption)), WS_TABSTOP | BS_PUSHBUTTON,
             IDCANCEL);
  Layout();
}

AlarmEditor::~AlarmEditor() = default;

// Scales by percent, not by DPI, and MulDiv rounds to the nearest: 17 at 150 gives 25.5, so 26.
int AlarmEditor::Length(int length_at_96) const { return MulDiv(length_at_96, scale_, 100); }

// Controls start with no size, and Layout places them. For a child window the menu argument
// carries the id; labels share id 0, which is why they are kept as handles.
HWND AlarmEditor::AddControl(const wchar_t* cls, const std::wstring& text, DWORD style, int id) {
  HWND control = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                 window_.get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 instance_, nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  return control;
}

// Makes a two-character number box and its up-down arrows. The box starts empty and gets its
// number from the arrows, which write their position into their buddy.
void AlarmEditor::AddNumber(int edit_id, int spin_id, int min, int max, int value) {
  HWND edit = AddControl(L"EDIT", L"", WS_TABSTOP | ES_NUMBER | ES_RIGHT, edit_id);
  SetWindowLongPtrW(edit, GWL_EXSTYLE, GetWindowLongPtrW(edit, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  SendMessageW(edit, EM_LIMITTEXT, 2, 0);
  HWND spin =
      AddControl(UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, spin_id);
  // Buddy, range, position, in this order: the position is written to the buddy set by then and is
  // held to the range set by then.
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
  SendMessageW(spin, UDM_SETPOS32, 0, std::clamp(value, min, max));
}

// Reads the box's text rather than the arrows' position. For minutes "75" becomes 59 and "-5"
// becomes 5; a box without digits gives min.
int AlarmEditor::NumberOf(int edit_id, int min, int max) const {
  wchar_t text[16] = {};
  GetWindowTextW(Control(edit_id), text, static_cast<int>(std::size(text)));
  int value = 0;
  bool digits = false;
  for (const wchar_t* c = text; *c != L'\0'; ++c) {
    if (*c < L'0' || *c > L'9') continue;  // pasted text: only its digits count
    // The cap keeps a long run of digits from overflowing: the sum never exceeds 1000 * 10 + 9
    // before it is cut back.
    value = std::min(value * 10 + (*c - L'0'), 1000);
    digits = true;
  }
  return digits ? std::clamp(value, min, max) : min;
}

AlarmSetting AlarmEditor::Values() const {
  AlarmSetting values;
  values.hour = NumberOf(kHourEditId, 0, 23);
  values.minute = NumberOf(kMinuteEditId, 0, 59);
  const LRESULT day = SendMessageW(Control(kDayComboId), CB_GETCURSEL, 0, 0);
  // No selection is reported as -1 and so falls to every day, just as index 0 does.
  values.weekday =
      day >= 1 && day <= kElementCount ? static_cast<int32_t>(day - 1) : kAlarmEveryDay;
  values.lead = NumberOf(kLeadEditId, 0, kMaxAlarmLead);
  const HWND edit = Control(kTextEditId);
  // One unit more for the null that GetWindowTextW writes; the resize then cuts the string to the
  // length really copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  values.text = Narrow(text);
  values.on = SendMessageW(Control(kOnCheckId), BM_GETCHECK, 0, 0) == BST_CHECKED;
  return values;
}

// Works down the rows with y as the top of the next one, while right gathers how far the rows
// reach. Widths come from measured texts, so longer translations widen the label column and move
// the fields along. Needs the font and all controls to exist.
void AlarmEditor::Layout() {
  HFONT font = font_.get();
  const auto width_of = [font](HWND control) {
    wchar_t text[128] = {};
    const int length = GetWindowTextW(control, text, static_cast<int>(std::size(text)));
    return static_cast<int>(MeasureText(font, text, length).cx);
  };
  const int text_height = MeasureText(font, L"0", 1).cy;
  // Grows with the font: a text 15 pixels high at scale 100 gives max(21, 15 + 8) = 23.
  const int field_height = std::max(Length(21), text_height + Length(8));
  const int margin = Length(kMargin);
  int label_width = 0;
  for (HWND label : {time_label_, day_label_, lead_label_, text_label_}) {
    label_width = std::max(label_width, width_of(label));
  }
  const int x = margin + label_width + Length(kLabelGap);
  // Covers the box and its arrows together: two digits plus 27 pixels at scale 100, of which the
  // arrows take 17.
  const int number_width =
      static_cast<int>(MeasureText(font, L"00", 2).cx) + Length(10 + kSpinWidth);
  const auto place = [](HWND control, int left, int top, int width, int height) {
    SetWindowPos(control, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const auto place_label = [&](HWND label, int left, int row_top) {
    // Centred on the row's field: with a field of 23 and a text of 15 the label starts 4 pixels
    // lower.
    place(label, left, row_top + (field_height - text_height) / 2, width_of(label), text_height);
  };
  const auto place_number = [&](int edit_id, int spin_id, int left, int top) {
    // The arrows at the box's right end, at the scale's width (the up-down
    // control's own alignment keeps a fixed width under Wine).
    const int spin_width = Length(kSpinWidth);
    place(Control(edit_id), left, top, number_width - spin_width, field_height);
    place(Control(spin_id), left + number_width - spin_width, top, spin_width, field_height);
    SendMessageW(Control(spin_id), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Control(edit_id)), 0);
  };

  int y = margin;
  int right = x;
  place_label(time_label_, margin, y);
  place_number(kHourEditId, kHourSpinId, x, y);
  const int colon_x = x + number_width + Length(4);
  place_label(colon_label_, colon_x, y);
  const int minute_x = colon_x + width_of(colon_label_) + Length(4);
  place_number(kMinuteEditId, kMinuteSpinId, minute_x, y);
  right = std::max(right, minute_x + number_width);
  y += field_height + Length(kRowGap);

  place_label(day_label_, margin, y);
  HWND day = Control(kDayComboId);
  int item_width = 0;
  for (int i = 0; i <= kElementCount; ++i) {
    wchar_t item[32] = {};
    // CB_GETLBTEXT takes no buffer size, so the length is checked first; it leaves out the null,
    // hence "less than". Longer entries do not count towards the width.
    if (SendMessageW(day, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(std::size(item))) {
      SendMessageW(day, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      item_width =
          std::max(item_width, static_cast<int>(MeasureText(font, item, lstrlenW(item)).cx));
    }
  }
  // The height given is the field's and its open list's together.
  const int combo_width = std::max(number_width * 2, item_width + Length(36));
  place(day, x, y, combo_width, field_height + Length(10) * (kElementCount + 1));
  // Index -1 means the closed field, not the entries of the list.
  SendMessageW(day, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field_height - Length(6));
  RECT combo{};
  // The combo box settles its closed height itself, so it is read back and the next row starts
  // below whichever is taller.
  GetWindowRect(day, &combo);
  const int combo_height = combo.bottom - combo.top;
  right = std::max(right, x + combo_width);
  y += std::max(field_height, combo_height) + Length(kRowGap);

  place_label(lead_label_, margin, y);
  place_number(kLeadEditId, kLeadSpinId, x, y);
  place_label(lead_unit_label_, x + number_width + Length(4), y);
  right = std::max(right, x + number_width + Length(4) + width_of(lead_unit_label_));
  y += field_height + Length(kRowGap);

  place_label(text_label_, margin, y);
  place(Control(kTextEditId), x, y, Length(kTextWidth), field_height);
  right = std::max(right, x + Length(kTextWidth));
  y += field_height + Length(kRowGap);

  HWND on = Control(kOnCheckId);
  place(on, x, y, Length(kCheckBoxWidth + 6) + width_of(on), field_height);
  y += field_height + Length(kRowGap + 4);

  const auto button_width = [&](HWND button) {
    return std::max(Length(kButtonWidth), width_of(button) + Length(16));
  };
  HWND ok = Control(IDOK);
  HWND cancel = Control(IDCANCEL);
  const int cancel_width = button_width(cancel);
  const int ok_width = button_width(ok);
  // Matters only for long captions: two buttons of 75 at scale 100 need 10 + 75 + 6 + 75 = 166,
  // less than the text row's reach.
  right = std::max(right, margin + ok_width + Length(kButtonGap) + cancel_width);
  const int button_height = std::max(Length(kButtonHeight), text_height + Length(10));
  place(cancel, right - cancel_width, y, cancel_width, button_height);
  place(ok, right - cancel_width - Length(kButtonGap) - ok_width, y, ok_width, button_height);
  y += button_height + margin;

  // Kept in a member because RunModal fits the frame to it once more after showing the window.
  client_ = {right + margin, y};
  FitFrame();
}

void AlarmEditor::FitFrame() { FitClientArea(window_.get(), client_, kStyle, kExStyle); }

// Blocks until the window is closed. Gives nothing on Cancel, when the window is gone, or when a
// run is already under way. The window is only hidden afterwards, so another run starts with what
// the controls last held.
std::optional<AlarmSetting> AlarmEditor::RunModal() {
  if (running_ || !window_) return std::nullopt;
  // Centred over the owner, within the owner's screen.
  RECT owner{};
  RECT self{};
  GetWindowRect(owner_ != nullptr ? owner_ : GetDesktopWindow(), &owner);
  GetWindowRect(window_.get(), &self);
  const int width = self.right - self.left;
  const int height = self.bottom - self.top;
  // An owner from 100 to 500 and a width of 300 give (600 - 300) / 2 = 150.
  int left = (owner.left + owner.right - width) / 2;
  int top = (owner.top + owner.bottom - height) / 2;
  MONITORINFO screen{};
  screen.cbSize = sizeof(screen);
  if (GetMonitorInfoW(MonitorFromRect(&owner, MONITOR_DEFAULTTONEAREST), &screen)) {
    const RECT& work = screen.rcWork;
    // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
    // allow. A window wider than the work area therefore starts at its left edge, with the caption
    // in reach.
    left = std::clamp<int>(left, work.left, std::max<int>(work.left, work.right - width));
    top = std::clamp<int>(top, work.top, std::max<int>(work.top, work.bottom - height));
  }
  SetWindowPos(window_.get(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // Remembered so that an owner which was already disabled stays so afterwards.
  const bool owner_enabled = owner_ != nullptr && IsWindowEnabled(owner_);
  if (owner_enabled) EnableWindow(owner_, FALSE);
  running_ = true;
  // Drops the setting of an earlier run, so that Cancel, which stores nothing, returns nothing.
  result_.reset();
  ShowWindow(window_.get(), SW_SHOW);
  // A window never shown has no frame yet under Wine: fitted again.
  FitFrame();
  SetForegroundWindow(window_.get());
  SetFocus(Control(kHourEditId));
  // The whole hour is selected, so the first digit typed replaces it.
  SendMessageW(Control(kHourEditId), EM_SETSEL, 0, -1);
  // Messages dispatched in here reach Handle, and clearing running_ there ends the loop.
  RunModalLoop(window_, running_);
  running_ = false;
  // Destroyed meanwhile with its owner (the program's quit): nothing to give.
  if (!window_) return std::nullopt;
  // The owner first, so that it takes the activation the hidden window gives up.
  if (owner_enabled && IsWindow(owner_)) EnableWindow(owner_, TRUE);
  ShowWindow(window_.get(), SW_HIDE);
  if (owner_ != nullptr && IsWindow(owner_)) SetActiveWindow(owner_);
  return result_;
}

// Only records the outcome; hiding the window and enabling the owner are left to RunModal. The
// controls are read at this moment, while they surely exist.
void AlarmEditor::End(bool ok) {
  if (ok) result_ = Values();
  running_ = false;
}

LRESULT AlarmEditor::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Notifications from the edit boxes, the list and the check box arrive here too and are
    // ignored by their ids.
    case WM_COMMAND:
      // IDOK: the OK button or Enter; IDCANCEL: the Cancel button or Esc.
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) End(LOWORD(wp) == IDOK);
      return 0;
    // Not passed on to DefWindowProcW, which would destroy the window that RunModal still has to
    // hide.
    case WM_CLOSE:
      End(false);
      return 0;
    // Ends the loop and drops even a setting just accepted, as the owner is going away too.
    case WM_DESTROY:
      running_ = false;
      result_.reset();
      return 0;
    case WM_NEXTDLGCTL: {
      // Tab and Shift+Tab: IsDialogMessage asks the window, which is no
      // dialog of the system's and moves the focus itself.
      HWND next = lp != 0 ? reinterpret_cast<HWND>(wp)
                          : GetNextDlgTabItem(window_.get(), GetFocus(), wp != 0);
      if (next != nullptr) {
        SetFocus(next);
        // Edit boxes report this flag and get their text selected, as in a system dialog; buttons
        // and the list do not.
        if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
          SendMessageW(next, EM_SETSEL, 0, -1);
        }
      }
      return 0;
    }
    case WM_NCCREATE:
      // Must be asked during WM_NCCREATE, and the function is null on systems that lack it.
      if (const auto& api = SystemDpiFunctions(); api.EnableNonClientDpiScaling != nullptr) {
        api.EnableNonClientDpiScaling(window_.get());
      }
      return DefWindowProcW(window_.get(), msg, wp, lp);
    case WM_CTLCOLORSTATIC:
      return DialogFaceColours(wp);
    default:
      return DefWindowProcW(window_.get(), msg, wp, lp);
  }
}

}  // namespace horolune::win32
