/*
 * Splits a 16-bit menu shortcut into a key byte and modifier flags and turns it into menu text.
 * ShortcutText decodes the value, adds the modifier prefixes and has KeyName name the key byte.
 * KeyName tries letters and digits, then FunctionKeyNumber, then a short table, and ends in a hex
 * form, so no key byte is left without a name.
 */
#include "ui/menu_shortcut.h"

namespace horolune {
namespace {

constexpr uint16_t kShiftBit = 0x2000;
constexpr uint16_t kCtrlBit = 0x4000;
constexpr uint16_t kAltBit = 0x8000;
constexpr uint8_t kVirtualKeyF1 = 0x70;
constexpr int kFunctionKeys = 24;

// Names of the virtual keys a menu shortcut can use; others show as "Key$hh".
std::string KeyName(uint8_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  if (const int f = FunctionKeyNumber(key); f != 0) {
    // Appended, not "F" + ...: GCC 12 warns falsely (-Wrestrict) on the operator.
    std::string name = "F";
    name.append(std::to_string(f));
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
  // High nibble first, and both digits are written: 0xBA gives "Key$BA".
  name.push_back(kHex[key >> 4]);
  name.push_back(kHex[key & 15]);
  return name;
}

}  // namespace

MenuShortcut DecodeShortcut(uint16_t shortcut) {
  MenuShortcut keys;
  keys.key = static_cast<uint8_t>(shortcut & 0xFF);
  keys.shift = (shortcut & kShiftBit) != 0;
  keys.ctrl = (shortcut & kCtrlBit) != 0;
  keys.alt = (shortcut & kAltBit) != 0;
  return keys;
}

int FunctionKeyNumber(uint8_t key) {
  // The upper bound is exclusive: 0x70 + 24 = 0x88, so 0x87 gives 24 and 0x88 gives 0.
  if (key < kVirtualKeyF1 || key >= kVirtualKeyF1 + kFunctionKeys) return 0;
  return key - kVirtualKeyF1 + 1;
}

std::string ShortcutText(uint16_t shortcut) {
  // Only the whole value 0 gives no text; 0x2000 alone has key byte 0 and gives "Shift+Key$00".
  if (shortcut == 0) return "";
  const MenuShortcut keys = DecodeShortcut(shortcut);
  std::string text;
  if (keys.shift) text += "Shift+";
  if (keys.ctrl) text += "Ctrl+";
  if (keys.alt) text += "Alt+";
  text.append(KeyName(keys.key));
  return text;
}

}  // namespace horolune
