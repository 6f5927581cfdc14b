/*
 * Checks how a packed 16-bit menu shortcut is read and shown: the low byte is the key, and bits
 * 0x2000, 0x4000 and 0x8000 mean Shift, Ctrl and Alt. Separate tables cover the decoding, the
 * function key numbers and the text built from both.
 */
#include "ui/menu_shortcut.h"

#include <gtest/gtest.h>

#include "ui/window_texts.h"

namespace horolune {
namespace {

// Modifiers are kept even when the key byte is zero: 0x4000 alone decodes to Ctrl with key 0.
TEST(MenuShortcutTest, DecodesKeyAndEachModifierBit) {
  const struct {
    uint16_t shortcut;
    MenuShortcut keys;
  } cases[] = {
      {kShortcutMinimize, {'N', false, true, true}},
      {kShortcutExit, {0x73, false, false, true}},
      {0x2000 | 'A', {'A', true, false, false}},
      {0x4000 | '7', {'7', false, true, false}},
      {0xE000 | 0x87, {0x87, true, true, true}},
      {0x0D, {0x0D, false, false, false}},
      // The bits between the key byte and Shift carry nothing.
      {0x1F00 | 'N', {'N', false, false, false}},
      {0x4000, {0, false, true, false}},
      {0, {}},
  };
  for (const auto& c : cases) {
    const MenuShortcut got = DecodeShortcut(c.shortcut);
    EXPECT_EQ(got, c.keys) << std::hex << c.shortcut << ": key " << int(got.key) << " shift "
                           << got.shift << " ctrl " << got.ctrl << " alt " << got.alt;
  }
}

// The number is the key minus 0x6F, so 0x73 gives 4; keys outside 0x70 to 0x87 give 0.
TEST(MenuShortcutTest, FunctionKeysAreTheTwentyFourFromF1) {
  const struct {
    uint8_t key;
    int number;
  } cases[] = {{0x70, 1}, {0x73, 4}, {0x87, 24}, {0x6F, 0}, {0x88, 0}, {'F', 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(FunctionKeyNumber(c.key), c.number) << int(c.key);
}

// A key without a name falls back to Key$ and its hex byte, as 0x88, one past F24, shows.
TEST(MenuShortcutTest, TextHasModifiersInOrderThenKeyName) {
  const struct {
    uint16_t shortcut;
    const char* text;
  } cases[] = {
      {kShortcutMinimize, "Ctrl+Alt+N"}, {kShortcutExit, "Alt+F4"}, {0xE041, "Shift+Ctrl+Alt+A"},
      {0x2000 | 0x87, "Shift+F24"},      {0x4000 | '7', "Ctrl+7"},  {0x0D, "Enter"},
      {0x8000 | 0xBA, "Alt+Key$BA"},     {0x88, "Key$88"},          {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortcutText(c.shortcut), c.text) << c.text;
}

}  // namespace
}  // namespace horolune
