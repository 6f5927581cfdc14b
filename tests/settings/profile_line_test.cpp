/*
 * Checks how settings text is split into lines, first through LineAt alone and then through the
 * line numbers that Repeats reports, which must count lines in the same way as the reader.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/iconv_codec.h"
#include "settings/profile.h"
#include "settings/profile_text.h"

namespace horolune {
namespace {

using profile_text::Line;
using profile_text::LineAt;

struct SplitCase {
  const char* name;
  std::string text;
  // Each line as begin, text end, end.
  std::vector<std::vector<size_t>> lines;
};

TEST(ProfileLineTest, LinesEndAtLfCrLfOrALoneCr) {
  // In "a\n\rb" the LF ends the first line at 2 and the CR makes an empty line from 2 to 3. In
  // "a\r\r\n" only the second CR joins the LF.
  const SplitCase cases[] = {
      {"CRLF", "a\r\nbc\r\n", {{0, 1, 3}, {3, 5, 7}}},
      {"lone CR", "a\rb\r", {{0, 1, 2}, {2, 3, 4}}},
      {"LF then CR is two endings", "a\n\rb", {{0, 1, 2}, {2, 2, 3}, {3, 4, 4}}},
      {"CR before CRLF", "a\r\r\n", {{0, 1, 2}, {2, 2, 4}}},
      {"last line without an ending", "ab\nc", {{0, 2, 3}, {3, 4, 4}}},
      {"only an ending", "\r\n", {{0, 0, 2}}},
      {"no ending at all", "abc", {{0, 3, 3}}},
  };
  for (const SplitCase& c : cases) {
    std::vector<std::vector<size_t>> lines;
    for (size_t pos = 0; pos < c.text.size();) {
      const Line line = LineAt(c.text, pos);
      lines.push_back({line.begin, line.text_end, line.end});
      // Each line must end past its start, or this loop would never finish. Text that ends in a
      // line break gives no extra empty line.
      ASSERT_GT(line.end, pos) << c.name;
      pos = line.end;
    }
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(ProfileLineTest, RepeatsCountLinesAsTheReaderSplitsThem) {
  // Lines: "[A]", "X=1", "", "X=2", "[a]", "Y=3"; the reader takes X=1 and
  // never sees the second section.
  const IconvTextCodec codec;
  const ProfileDocument doc(codec, "[A]\rX=1\n\rX=2\r\n[a]\nY=3");
  EXPECT_EQ(doc.ReadString("A", "X", ""), "1");
  EXPECT_EQ(doc.ReadString("A", "Y", ""), "");
  const std::vector<ProfileDocument::Repeat> repeats = doc.Repeats();
  ASSERT_EQ(repeats.size(), 2u);
  EXPECT_EQ(repeats[0].key, "X");
  EXPECT_EQ(repeats[0].line, 4u);
  EXPECT_EQ(repeats[0].first_line, 2u);
  // The name comes back as the repeated line spells it, though it matches [A] without regard to
  // case.
  EXPECT_EQ(repeats[1].section, "a");
  EXPECT_EQ(repeats[1].line, 5u);
  EXPECT_EQ(repeats[1].first_line, 1u);
  EXPECT_EQ(repeats[1].keys, std::vector<std::string>{"Y"});
}

}  // namespace
}  // namespace horolune
