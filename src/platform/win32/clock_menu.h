// The clock window's right-click menu, built from kClockMenu: the skin
// submenu filled at run time, the fixed items with their shortcut texts, and
// the accelerator table that gives the shortcuts while the clock has the focus.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/gdi_handles.h"
#include "ui/window_texts.h"

namespace horolune::win32 {

// What a menu command identifier stands for: a fixed item, or a skin by index.
struct MenuChoice {
  ClockMenuCommand command = ClockMenuCommand::kSeparator;
  int32_t skin_index = -1;  // for kSkinSubmenu: the chosen skin
};

class ClockMenu {
 public:
  ClockMenu();

  HACCEL Accelerators() const { return accelerators_.get(); }
  // Opens the menu at a screen point for owner and returns what was chosen.
  // The owner becomes the foreground window first, or the menu would not close
  // on a click outside it.
  std::optional<MenuChoice> Track(HWND owner, POINT screen) const;
  // A WM_COMMAND identifier (from the accelerators) as a choice.
  static std::optional<MenuChoice> ChoiceOf(UINT id);

  // index 0..999; "&" marks the access key, a separator cannot be chosen.
  void AddSkinItem(int32_t index, const std::string& caption, bool separator);
  void SetSkinChecked(int32_t index, bool checked);
  void RemoveSkinItems();

 private:
  UniqueMenu menu_;
  HMENU skin_menu_ = nullptr;  // a submenu of menu_, which frees it
  UniqueAccel accelerators_;
};

}  // namespace horolune::win32
