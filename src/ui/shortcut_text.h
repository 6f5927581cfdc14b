// The text a menu shows beside an item for its shortcut.
#pragma once

#include <cstdint>
#include <string>

namespace horolune {

// A shortcut in the menu encoding of window_texts.h (virtual key in the low
// byte, $2000 Shift, $4000 Ctrl, $8000 Alt) as "Shift+Ctrl+Alt+Key": modifiers
// in that order, then the key's name ("N", "F4"). "" for 0.
std::string ShortcutText(uint16_t shortcut);

}  // namespace horolune
