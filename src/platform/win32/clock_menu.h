// The clock window's right-click menu, built from kClockMenu in
// the clock's language: the skin submenu filled at run time, the zoom submenu
// from kZoomMenu, the opacity and language submenus' radio items from
// kOpacityMenu and LanguageMenu(), the fixed items
// with their shortcut texts, and the accelerator table that gives the
// shortcuts while the clock has the focus. No check mark changes on a click:
// only the form sets them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "lang/catalog.h"
#include "platform/win32/gdi_handles.h"
#include "ui/window_texts.h"

namespace horolune::win32 {

// What a menu command identifier stands for: a fixed item, a skin by index,
// a zoom choice, an opacity or a language.
struct MenuChoice {
  ClockMenuCommand command = ClockMenuCommand::kSeparator;
  // kSkinSubmenu: the chosen skin's index; kZoomItem: the zoom choice
  // (kZoomAutomatic or percent); kOpacityItem: the opacity in percent;
  // kLanguageItem: the language choice (ui/language_menu.h); 0 for the others.
  int32_t value = 0;
};

class ClockMenu {
 public:
  // Built in Japanese.
  ClockMenu();

  // Builds the whole menu again with texts' captions, its skin submenu empty
  // and no check marks; the accelerators stay the same.
  void Build(const Catalog& texts);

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
  // command kZoomItem with a zoom choice of kZoomMenu, kOpacityItem with an
  // opacity of kOpacityMenu, kLanguageItem with a value of LanguageMenu(),
  // or kAlwaysOnTop or kStartAtLogin (value unused);
  // anything else is ignored.
  void SetChecked(ClockMenuCommand command, int32_t value, bool checked);
  // The menu itself, for tests that look at its items and check marks.
  HMENU Handle() const { return menu_.get(); }

 private:
  UniqueMenu menu_;
  HMENU skin_menu_ = nullptr;  // submenus of menu_, which frees them
  HMENU zoom_menu_ = nullptr;
  HMENU opacity_menu_ = nullptr;
  HMENU language_menu_ = nullptr;
  UniqueAccel accelerators_;
};

}  // namespace horolune::win32
