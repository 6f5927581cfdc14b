/*
 * Checks that a packed shortcut becomes menu text with its modifiers in the fixed order Shift,
 * Ctrl, Alt, so 0xE041 reads Shift+Ctrl+Alt+A, and that shortcut 0 gives empty text.
 */
#include "ui/shortcut_text.h"

#include <gtest/gtest.h>

#include "ui/window_texts.h"

namespace horolune {
namespace {

TEST(ShortcutTextTest, ModifiersInOrderThenKeyName) {
  const struct {
    uint16_t shortcut;
    const char* text;
  } cases[] = {
      {kShortcutMinimize, "Ctrl+Alt+N"}, {kShortcutExit, "Alt+F4"},
      {0xE041, "Shift+Ctrl+Alt+A"},      {0x2000 | 0x87, "Shift+F24"},
      {0x4000 | '7', "Ctrl+7"},          {0x0D, "Enter"},
      {0x8000 | 0xBA, "Alt+Key$BA"},     {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortcutText(c.shortcut), c.text) << c.text;
}

}  // namespace
}  // namespace horolune
