// Menu shortcuts as the menus store them (window_texts.h): the virtual key in
// the low byte, $2000 Shift, $4000 Ctrl, $8000 Alt. Every shell reads them
// through DecodeShortcut and shows them through ShortcutText.
#pragma once

#include <cstdint>
#include <string>

namespace horolune {

struct MenuShortcut {
  uint8_t key = 0;  // Windows virtual-key code; 0 for no key
  bool shift = false;
  bool ctrl = false;
  bool alt = false;

  bool operator==(const MenuShortcut&) const = default;
};

// The key and modifiers of a shortcut value; the bits between the key byte and
// Shift ($0100..$1000) carry nothing and are ignored.
MenuShortcut DecodeShortcut(uint16_t shortcut);

// 1..24 for the virtual keys F1..F24 ($70..$87), 0 for any other key.
int FunctionKeyNumber(uint8_t key);

// The text a menu shows beside an item for its shortcut, "Shift+Ctrl+Alt+Key":
// modifiers in that order, then the key's name ("N", "F4"). "" for 0.
std::string ShortcutText(uint16_t shortcut);

}  // namespace horolune
