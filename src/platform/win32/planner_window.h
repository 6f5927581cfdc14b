// The planner window over Win32: a modeless window owned by the clock window
// (no taskbar button; hidden with the clock when it minimizes) with the world
// days in a report-view list view, the day in progress in bold with its
// countdown in the last column, and below, in a group box, the alarms in a
// list view with check boxes, their add, change and remove buttons, and a
// close button. It shows what the form gives it and passes every click on
// (PlannerWindowEvents); it decides nothing itself. Its fonts and lengths
// are its 96-dpi layout at the form's scale; its columns fit their texts.
#pragma once

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "images/geometry.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/window_owner.h"
#include "ui/planner_platform.h"

namespace horolune {
class TMainForm;
}

namespace horolune::win32 {

// What the window's controls ask for. Called from the window's messages,
// never while a SetPlanner* call is under way; row counts from 0, -1 for none.
class PlannerWindowEvents {
 public:
  virtual ~PlannerWindowEvents() = default;
  virtual void AddClicked() = 0;
  virtual void ChangeClicked(int32_t row) = 0;
  virtual void RemoveClicked(int32_t row) = 0;
  // The player switched row's check box; on: as it is now.
  virtual void AlarmSwitched(int32_t row, bool on) = 0;
  // Esc, the close box or the close button.
  virtual void CloseClicked() = 0;
};

// The program's events: TMainForm's Planner* handlers, each through
// TMainForm::Guard. Does nothing until a form is attached.
class FormPlannerEvents final : public PlannerWindowEvents {
 public:
  // form must outlive the window's messages; null detaches.
  void Attach(TMainForm* form) { form_ = form; }
  void AddClicked() override;
  void ChangeClicked(int32_t row) override;
  void RemoveClicked(int32_t row) override;
  void AlarmSwitched(int32_t row, bool on) override;
  void CloseClicked() override;

 private:
  TMainForm* form_ = nullptr;
};

class PlannerWindow final : public PlannerPlatform {
 public:
  // Control identifiers, for tests that find the controls.
  enum : int {
    kDayListId = 100,
    kAlarmGroupId,
    kAlarmListId,
    kAddButtonId,
    kChangeButtonId,
    kRemoveButtonId,
    kCloseButtonId = IDCANCEL,  // Esc presses it
  };
  // Rows of the alarm list shown without scrolling.
  static constexpr int kShownAlarmRows = 5;
  // Rows of the day list laid out before the form gives any.
  static constexpr int kDefaultDayRows = 16;
  // The fewest rows of the day list shown on a screen too small for all.
  static constexpr int kMinDayRows = 4;

  // owner: the clock window, alive as long as this object's window (the
  // window goes with it); events: alive as long as this object. The window
  // is made at the first ShowPlanner.
  PlannerWindow(HINSTANCE instance, HWND owner, PlannerWindowEvents& events);
  ~PlannerWindow() override;
  PlannerWindow(const PlannerWindow&) = delete;
  PlannerWindow& operator=(const PlannerWindow&) = delete;

  // Null until the first ShowPlanner and once destroyed with its owner.
  HWND Handle() const { return window_.get(); }
  HWND DayList() const { return day_list_; }
  HWND AlarmList() const { return alarm_list_; }
  // Keyboard navigation (Tab, Esc, the mnemonics) for msg when it is for
  // the planner window or one of its controls: true when it was handled and
  // must not be dispatched. For the program's message loop.
  bool PreTranslate(MSG& msg);
  // The form's scale the window is laid out at (percent of 96 dpi).
  int32_t Scale() const { return scale_; }
  // The dialog font's height in pixels (LOGFONT's, negative), for tests.
  int FontHeight() const { return font_height_; }

  // --- PlannerPlatform ---
  void ShowPlanner(int32_t scale) override;
  void SetPlannerScale(int32_t scale) override;
  Size PlannerWindowSize(int32_t scale) override;
  void MovePlanner(Point top_left) override;
  void ClosePlanner() override;
  void SetPlannerDays(std::span<const PlannerDayRow> rows) override;
  void SetPlannerCountdown(const std::string& text) override;
  void SetPlannerAlarms(std::span<const PlannerAlarmRow> rows) override;
  std::optional<AlarmSetting> EditAlarmModal(const AlarmSetting& initial, bool adding) override;
  void SetPlannerLanguage(const Catalog& texts) override;

 private:
  friend LRESULT CALLBACK RoutedWindowProc<PlannerWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void Create();
  HWND AddControl(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD ex_style,
                  int id);
  // Fonts, columns, controls and the window's size for scale_; the window's
  // top-left stays. Columns never narrow while the window is laid out at the
  // same scale, so that a countdown's changing text does not shake it.
  void Layout();
  // The window's size around client_, with the frame the system draws.
  void FitFrame();
  // Layout once the messages already queued are handled (the form's other
  // SetPlanner* calls of the same moment).
  void LayoutSoon();
  // The height of one row of list (an item's), measured with a row put in
  // for the measure when the list has none.
  int RowHeight(HWND list);
  // The width each column needs for its header and cells, at least keep.
  std::vector<int> DayColumnWidths() const;
  std::vector<int> AlarmColumnWidths() const;
  // The lists' rows from days_ and alarms_.
  void FillDays();
  void FillAlarms();
  void ShowDayRow(int row);
  int SelectedAlarm() const;
  void UpdateButtons();
  LRESULT DayListDraw(NMLVCUSTOMDRAW* draw);
  void Notified(NMHDR* header);
  int Length(int length_at_96) const;
  // A fixed text of window_texts.h in the planner's language.
  std::wstring Text(const char* caption) const;

  HINSTANCE instance_;
  HWND owner_;
  PlannerWindowEvents& events_;
  int32_t scale_ = 100;
  const Catalog* texts_ = &JapaneseCatalog();
  int font_height_ = 0;
  Size client_{};  // the client size Layout chose
  // While SetPlanner* changes the lists: their notifications are the
  // window's own, not the player's.
  bool updating_ = false;
  bool layout_posted_ = false;  // LayoutSoon's message is on its way

  std::vector<PlannerDayRow> days_;
  std::wstring countdown_;
  std::vector<PlannerAlarmRow> alarms_;
  std::vector<int> day_widths_;    // the widest each day column has been at scale_
  std::vector<int> alarm_widths_;  // the same for the alarm columns

  HWND day_list_ = nullptr;
  HWND alarm_group_ = nullptr;
  HWND alarm_list_ = nullptr;
  HWND add_button_ = nullptr;
  HWND change_button_ = nullptr;
  HWND remove_button_ = nullptr;
  HWND close_button_ = nullptr;
  HWND focus_ = nullptr;  // the control that had the focus when the window was left
  UniqueFont font_;
  UniqueFont bold_font_;  // the day in progress
  // Last, so that it goes first, with its controls, while the fonts are there.
  UniqueWindow window_;
};

}  // namespace horolune::win32
