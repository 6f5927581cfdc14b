// The autostart entry's text: the Exec key's quoting both ways (paths with
// every kind of awkward character must come back as they went in), and what
// a found entry starts.
#include "platform/posix/desktop_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace horolune {
namespace {

// Each path goes out through ExecArgument and back through FirstExecArgument, first alone and then
// inside a whole entry. The exact text is compared too, because a writer and reader sharing the
// same mistake would still agree with each other.
TEST(DesktopEntryExec, AProgramPathComesBackFromItsExecValue) {
  const struct {
    const char* name;
    std::string path;
    // Two layers of escaping add up here. Quoting puts a backslash before a double quote,
    // backtick, dollar or backslash, and the file's string values then double every backslash. One
    // backslash in the path becomes two and then four, and a dollar ends up behind two. Line feed,
    // tab and return need only the string layer, so they show a single backslash. A percent sign
    // is doubled whether or not the value is quoted.
    std::string exec;  // as the file holds it
  } cases[] = {
      {"plain", "/usr/bin/horolune-lite", "/usr/bin/horolune-lite"},
      {"space", "/home/a b/horolune-lite", "\"/home/a b/horolune-lite\""},
      {"double quote", "/x/say \"hi\"/h", "\"/x/say \\\\\"hi\\\\\"/h\""},
      {"single quote", "/x/it's/h", "\"/x/it's/h\""},
      {"backslash: four in the file", "/x/a\\b/h", "\"/x/a\\\\\\\\b/h\""},
      {"dollar", "/x/$HOME/h", "\"/x/\\\\$HOME/h\""},
      {"backtick", "/x/`id`/h", "\"/x/\\\\`id\\\\`/h\""},
      {"percent, unquoted", "/x/100%/h", "/x/100%%/h"},
      {"percent, quoted", "/x/100 %/h", "\"/x/100 %%/h\""},
      {"non-ASCII", "/home/太郎/時計/horolune-lite", "/home/太郎/時計/horolune-lite"},
      {"line feed, tab, return", "/x/a\nb\tc\rd", "\"/x/a\\nb\\tc\\rd\""},
      {"shell characters", "/x/a;b|c&d<e>f(g)h*?#~", "\"/x/a;b|c&d<e>f(g)h*?#~\""},
      {"all at once", "/x y/\"$`\\%'", "\"/x y/\\\\\"\\\\$\\\\`\\\\\\\\%%'\""},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> exec = ExecArgument(c.path);
    ASSERT_TRUE(exec.has_value()) << c.name;
    EXPECT_EQ(*exec, c.exec) << c.name;
    EXPECT_EQ(FirstExecArgument(*exec), c.path) << c.name;
    // The reader has to stop where the first argument ends, at the closing quote or at the first
    // blank of an unquoted value, and leave the rest alone.
    EXPECT_EQ(FirstExecArgument(*exec + " --flag %U"), c.path) << c.name << ", with arguments";
    // Inside the entry the value must also stay on one line, so a raw line feed in the path would
    // cut the Exec key short here.
    const std::optional<std::string> text = AutostartEntryText(c.path);
    ASSERT_TRUE(text.has_value()) << c.name;
    EXPECT_EQ(ParseAutostartEntry(*text).program, c.path) << c.name << ", through the entry";
  }
}

TEST(DesktopEntryExec, APathAnEntryCannotCarryIsRefused) {
  // Control characters other than tab, line feed and return are refused, and so are bytes that are
  // not UTF-8; the last path ends in the middle of a three-byte character. The first literal is
  // split because a hex escape takes in every hex digit after it, and the b would become part of
  // the character code.
  for (const std::string& path :
       {std::string("/x/a\x01"
                    "b"),
        std::string("/x/a\x7f"), std::string("/x/\xff\xfe"), std::string("/x/\xe6\x99")}) {
    EXPECT_EQ(ExecArgument(path), std::nullopt) << path;
    EXPECT_EQ(AutostartEntryText(path), std::nullopt) << path;
  }
}

// Entries from other writers may quote less strictly than ExecArgument does, so the reader accepts
// more forms than the writer produces.
TEST(DesktopEntryExec, TheFirstArgumentOfValuesOthersWrote) {
  const struct {
    std::string value;
    // No value means that there is no usable first argument: the text is empty or blank, or its
    // quoting is broken. Broken quoting gives no partial path.
    std::optional<std::string> program;
  } cases[] = {
      {"horolune-lite", "horolune-lite"},
      {"/opt/h/horolune-lite --x", "/opt/h/horolune-lite"},
      {"  /a\t/b", "/a"},
      {"/a\\sb", "/a"},  // \s is a space: the argument ends
      {"\"/a b\"", "/a b"},
      {"\"/x/\\$y\"", "/x/$y"},  // one backslash, as many writers do
      {"\"/x/\\a\"", "/x/\\a"},  // no escape: kept
      {"/x/%%/%f", "/x/%/%f"},   // field codes other than %% stay
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\"/a b", std::nullopt},    // unclosed
      {"\"/a\"b", std::nullopt},   // no separator after the quote
      {"\"/a\\\"", std::nullopt},  // the last quote escaped
  };
  for (const auto& c : cases) EXPECT_EQ(FirstExecArgument(c.value), c.program) << c.value;
}

TEST(DesktopEntryParse, WhatAFoundEntryStarts) {
  const struct {
    const char* name;
    // The garbage row passes its length explicitly, since a plain literal would end at its first
    // NUL.
    std::string text;
    // Independent of the program: a hidden or disabled entry still reports what its Exec line
    // names, and the caller decides what that means.
    bool skipped;
    std::optional<std::string> program;
  } cases[] = {
      {"plain", "[Desktop Entry]\nType=Application\nExec=/p/h\n", false, "/p/h"},
      {"CRLF, blanks around the equals sign, comments",
       "# c\r\n[Desktop Entry]\r\n# Exec=/no\r\nExec = /p/h\r\n", false, "/p/h"},
      {"hidden", "[Desktop Entry]\nExec=/p/h\nHidden=true\n", true, "/p/h"},
      {"hidden false", "[Desktop Entry]\nHidden=false\nExec=/p/h\n", false, "/p/h"},
      {"disabled for GNOME", "[Desktop Entry]\nExec=/p/h\nX-GNOME-Autostart-enabled=false\n", true,
       "/p/h"},
      {"no Exec", "[Desktop Entry]\nType=Application\nName=H\n", false, std::nullopt},
      {"Exec of another group only", "[Desktop Entry]\nName=H\n[Desktop Action x]\nExec=/p/h\n",
       false, std::nullopt},
      {"Exec before any group", "Exec=/p/h\n[Desktop Entry]\nName=H\n", false, std::nullopt},
      {"a localised key is another key", "[Desktop Entry]\nExec[ja]=/p/h\n", false, std::nullopt},
      {"Exec twice: the first", "[Desktop Entry]\nExec=/p/h\nExec=/q\n", false, "/p/h"},
      {"broken quoting", "[Desktop Entry]\nExec=\"/p/h\n", false, std::nullopt},
      {"no line end", "[Desktop Entry]\nExec=/p/h", false, "/p/h"},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0[\xff=\n=\n[", 18), false, std::nullopt},
      {"empty", "", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const AutostartEntry entry = ParseAutostartEntry(c.text);
    EXPECT_EQ(entry.skipped, c.skipped) << c.name;
    EXPECT_EQ(entry.program, c.program) << c.name;
  }
}

TEST(DesktopEntryParse, TheWrittenEntryIsAnApplicationWithTheClocksNameAndIcon) {
  const std::optional<std::string> text = AutostartEntryText("/p/horolune-lite");
  ASSERT_TRUE(text.has_value());
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(text->rfind("[Desktop Entry]\n", 0), 0u);
  // The line feeds on both sides make each search match a whole line, not part of a longer key or
  // value. The order of the keys is left open.
  for (const char* line : {"\nType=Application\n", "\nName=Horolune Lite\n",
                           "\nExec=/p/horolune-lite\n", "\nIcon=horolune-lite\n"}) {
    EXPECT_NE(text->find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace horolune
