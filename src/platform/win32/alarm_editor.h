// The alarm editor: a fixed dialog frame with the world hour (0..23) and
// minute (0..59) in edit boxes with up-down arrows, the day ("毎日" or one
// element's), the lead time (0..60 Earth minutes), the alarm's text and its
// on box, over OK and Cancel. Laid out at 96 dpi and shown at the planner's
// scale. Run modally over its owner with a message loop of its own, so that
// the clock keeps ticking. Enter is OK; Esc and the close box cancel.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "images/geometry.h"
#include "lang/catalog.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/window_owner.h"
#include "settings/alarm_settings.h"

namespace horolune::win32 {

class AlarmEditor {
 public:
  // Control identifiers, for tests that find the controls.
  enum : int {
    kHourEditId = 200,
    kHourSpinId,
    kMinuteEditId,
    kMinuteSpinId,
    kDayComboId,
    kLeadEditId,
    kLeadSpinId,
    kTextEditId,
    kOnCheckId,
  };

  // owner: the planner window (disabled while the editor runs); scale: the
  // planner's, percent of 96 dpi; texts: the language of its fixed texts and
  // day list. The fields start from initial, each kept within its range;
  // adding chooses the caption.
  AlarmEditor(HINSTANCE instance, HWND owner, int32_t scale, const Catalog& texts,
              const AlarmSetting& initial, bool adding);
  ~AlarmEditor();
  AlarmEditor(const AlarmEditor&) = delete;
  AlarmEditor& operator=(const AlarmEditor&) = delete;

  // Null once the window is destroyed (with its owner).
  HWND Handle() const { return window_.get(); }
  HWND Control(int id) const { return GetDlgItem(window_.get(), id); }
  // The fields as they are now, each within AlarmSetting's range (a number
  // field's text that is no number reads as its range's nearest end).
  AlarmSetting Values() const;
  // Shows the editor centred over its owner and runs its loop until OK (the
  // fields' values), Cancel, Esc or the close box (nullopt), or its owner's
  // end (nullopt).
  std::optional<AlarmSetting> RunModal();

 private:
  friend LRESULT CALLBACK RoutedWindowProc<AlarmEditor>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  HWND AddControl(const wchar_t* cls, const std::wstring& text, DWORD style, int id);
  // An edit box with its up-down arrows for min..max, at value.
  void AddNumber(int edit_id, int spin_id, int min, int max, int value);
  int NumberOf(int edit_id, int min, int max) const;
  void Layout();
  // The window's size around client_, with the frame the system draws.
  void FitFrame();
  int Length(int length_at_96) const;
  void End(bool ok);

  HINSTANCE instance_;
  HWND owner_;
  int32_t scale_;
  UniqueFont font_;
  HWND time_label_ = nullptr;
  HWND colon_label_ = nullptr;
  HWND day_label_ = nullptr;
  HWND lead_label_ = nullptr;
  HWND lead_unit_label_ = nullptr;
  HWND text_label_ = nullptr;
  Size client_{};  // the client size Layout chose
  bool running_ = false;
  std::optional<AlarmSetting> result_;
  // Last, so that it goes first, with its controls, while the font is there.
  UniqueWindow window_;
};

}  // namespace horolune::win32
