/*
 * Builds a shortcut's menu text in one pass: a prefix for each modifier bit that is set, then
 * KeyName for the low byte, with a hex form for keys it has no name for.
 */
#include "ui/shortcut_text.h"

namespace horolune {
namespace {

// Names of the virtual keys a menu shortcut can use; others show as "Key$hh".
std::string KeyName(uint8_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  // 0x73 - 0x70 + 1 = 4, so 0x73 gives "F4".
  if (key >= 0x70 && key <= 0x87) {  // VK_F1..VK_F24
    std::string name = "F";
    name.append(std::to_string(key - 0x70 + 1));
    return name;
  }
  switch (key) {
    case 0x08:
      return "BkSp";
    case 0x09:
      return "Tab";
    case 0x0D:
      return "Enter";
    case 0x1B:
      return "Esc";
    case 0x20:
      return "Space";
    case 0x2E:
      return "Del";
    case 0x2D:
      return "Ins";
    default:
      break;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "Key$";
  name.push_back(kHex[key >> 4]);
  name.push_back(kHex[key & 15]);
  return name;
}

}  // namespace

std::string ShortcutText(uint16_t shortcut) {
  if (shortcut == 0) return "";
  std::string text;
  // 0xC04E has 0x4000 and 0x8000 set and low byte 0x4E ('N'), which gives "Ctrl+Alt+N".
  if (shortcut & 0x2000) text += "Shift+";
  if (shortcut & 0x4000) text += "Ctrl+";
  if (shortcut & 0x8000) text += "Alt+";
  text.append(KeyName(static_cast<uint8_t>(shortcut & 0xFF)));
  return text;
}

}  // namespace horolune
