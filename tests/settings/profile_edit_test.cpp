/*
 * Checks how ProfileDocument writes, comparing whole files byte for byte. Each table case builds a
 * fresh document from its starting bytes, makes one WriteString call and looks at Bytes(): an
 * accepted edit must give the expected file and read back through Find, a refused one must leave
 * the file as it was. A separate test makes several edits on one document, where later ones have
 * to find what earlier ones wrote.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/iconv_codec.h"
#include "settings/profile.h"

namespace horolune {
namespace {

// At the start of a file these bytes make it UTF-8; the cases without them are read and written as
// code page 932.
const std::string kBom = "\xEF\xBB\xBF";

struct EditCase {
  const char* name;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

// In code page 932 the second byte of a character can look like syntax: ソ ends in 0x5C, a
// backslash, and ゾ in 0x5D, a closing bracket, so the header [ゾ] must not be cut at its first 0x5D
// byte.
TEST(ProfileEditTest, ChangesOnlyTheEditedLine) {
  // A missing key goes after its section's last non-blank line, so X=1 followed by two blank lines
  // gets Y=5 ahead of both. New lines take the file's first line ending, or CRLF if it has none,
  // unless that would fuse with a neighbour: after K=v ending in CR, an LF would make the two a
  // single CRLF, so the new section is written with CR throughout.
  const EditCase cases[] = {
      {"replace with CRLF", "[Position]\r\nX=120\r\nY=64\r\n", "Position", "X", "5",
       "[Position]\r\nX=5\r\nY=64\r\n"},
      {"replace with LF", "[Position]\nX=120\nY=64\n", "Position", "Y", "-7",
       "[Position]\nX=120\nY=-7\n"},
      {"replace with lone CR", "[Position]\rX=120\rY=64\r", "Position", "X", "5",
       "[Position]\rX=5\rY=64\r"},
      {"author's spelling and blanks before = kept", "[position]\n\t x \t= 120 \n", "Position", "X",
       "5", "[position]\n\t x \t=5\n"},
      {"quoted value replaced whole", "[P]\nX=\"120\"\n", "P", "X", "5", "[P]\nX=5\n"},
      {"line's own ending kept", "[P]\r\nX=1\nY=2\r\n", "P", "X", "33", "[P]\r\nX=33\nY=2\r\n"},
      {"comments, unknown keys and blank lines kept",
       "; my clock\r\n\r\n[Position]\r\n; where\r\nX=1\r\nOld=yes\r\n\r\n[Skin0]\r\nHHPosX=4\r\n",
       "Position", "X", "2",
       "; my clock\r\n\r\n[Position]\r\n; where\r\nX=2\r\nOld=yes\r\n\r\n[Skin0]\r\nHHPosX=4\r\n"},
      {"last line without newline replaced", "[P]\nX=1", "P", "X", "22", "[P]\nX=22"},
      {"first of duplicate sections", "[P]\nX=1\n[P]\nX=2\n", "P", "X", "9",
       "[P]\nX=9\n[P]\nX=2\n"},
      {"first of duplicate keys", "[P]\nX=1\nX=2\n", "P", "X", "9", "[P]\nX=9\nX=2\n"},
      {"key above all sections is not the section's", "X=1\n[P]\n", "P", "X", "9",
       "X=1\n[P]\nX=9\n"},
      {"missing key after last non-blank line", "[Position]\r\nX=1\r\n\r\n[SkinList]\r\n",
       "Position", "Y", "5", "[Position]\r\nX=1\r\nY=5\r\n\r\n[SkinList]\r\n"},
      {"missing key after a comment", "[P]\nX=1\n; end of P\n\n[Q]\n", "P", "Y", "5",
       "[P]\nX=1\n; end of P\nY=5\n\n[Q]\n"},
      {"missing key in empty section", "[P]\n[Q]\nY=1\n", "P", "Y", "5", "[P]\nY=5\n[Q]\nY=1\n"},
      {"missing key in section at end without newline", "[P]\nX=1", "P", "Y", "5",
       "[P]\nX=1\nY=5\n"},
      {"missing key in last section with trailing blanks", "[P]\nX=1\n\n\n", "P", "Y", "5",
       "[P]\nX=1\nY=5\n\n\n"},
      {"missing section appended after blank line", "[A]\r\nK=v\r\n", "P", "X", "5",
       "[A]\r\nK=v\r\n\r\n[P]\r\nX=5\r\n"},
      {"missing section, no trailing newline", "[A]\nK=v", "P", "X", "5", "[A]\nK=v\n\n[P]\nX=5\n"},
      {"missing section after existing blank line", "[A]\nK=v\n\n", "P", "X", "5",
       "[A]\nK=v\n\n[P]\nX=5\n"},
      {"new lines use the first line ending", "[A]\nK=v\r\nL=w\r\n", "P", "X", "5",
       "[A]\nK=v\r\nL=w\r\n\n[P]\nX=5\n"},
      {"a new key's CR does not join the LF of the blank line after it",
       "[SkinList]\rA=1\n\n[Other]\n", "SkinList", "CurrentSkin", "0",
       "[SkinList]\rA=1\nCurrentSkin=0\n\n[Other]\n"},
      {"a new section's LF does not join the last line's CR", "[A]\nK=v\r", "P", "X", "5",
       "[A]\nK=v\r\r[P]\rX=5\r"},
      {"empty file gets CRLF", "", "Position", "X", "16", "[Position]\r\nX=16\r\n"},
      {"one line without ending gets CRLF", "; hi", "P", "X", "5", "; hi\r\n\r\n[P]\r\nX=5\r\n"},
      {"BOM kept when replacing", kBom + "[P]\nX=1\n", "P", "X", "2", kBom + "[P]\nX=2\n"},
      {"BOM-only file", kBom, "P", "X", "2", kBom + "[P]\r\nX=2\r\n"},
      {"UTF-8 file writes UTF-8", kBom + "[A]\n", "A", "Name", "昼", kBom + "[A]\nName=昼\n"},
      {"code page 932 file writes code page 932", "[A]\n", "A", "Name", "表ソ",
       "[A]\nName=\x95\x5C\x83\x5C\n"},
      {"code page 932 section found by name", "[\x83\x5D]\nX=1\n", "ゾ", "X", "2",
       "[\x83\x5D]\nX=2\n"},
      {"code page 932 section appended", "", "夜", "Name", "昼", "[\x96\xE9]\r\nName=\x92\x8B\r\n"},
      {"empty value", "[P]\nX=1\n", "P", "X", "", "[P]\nX=\n"},
  };
  IconvTextCodec codec;
  for (const EditCase& c : cases) {
    ProfileDocument doc(codec, c.before);
    ASSERT_TRUE(doc.WriteString(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(doc.Bytes(), c.after) << c.name;
    // The document reads what was written, also after the edit.
    EXPECT_EQ(doc.Find(c.section, c.key), c.value) << c.name;
  }
}

TEST(ProfileEditTest, SuccessiveEditsSeeEarlierOnes) {
  IconvTextCodec codec;
  ProfileDocument doc(codec);
  ASSERT_TRUE(doc.WriteString("Position", "X", "1"));
  ASSERT_TRUE(doc.WriteString("Position", "Y", "2"));
  ASSERT_TRUE(doc.WriteString("SkinList", "CurrentSkin", "3"));
  // Section and key are now in lower case: the write must land on the existing X line, turning 1
  // into 4 and keeping its spelling, and not add a second section.
  ASSERT_TRUE(doc.WriteString("position", "x", "4"));
  EXPECT_EQ(doc.Bytes(), "[Position]\r\nX=4\r\nY=2\r\n\r\n[SkinList]\r\nCurrentSkin=3\r\n");
}

struct RefusedCase {
  const char* name;
  // Also the expected result, since a refusal must leave every byte alone.
  std::string before;
  std::string section;
  std::string key;
  std::string value;
};

TEST(ProfileEditTest, RefusesTextThatWouldNotReadBackAndChangesNothing) {
  // A line break in the value would start a new line, here a section header, and = in a key would
  // move the split, so A=B with value 1 would read as key A. The four-byte character is valid
  // UTF-8, refused because these files have no BOM and code page 932 cannot hold it.
  const RefusedCase cases[] = {
      {"line break in value", "[P]\nX=1\n", "P", "X", "1\r\n[Evil]"},
      {"CR in value", "[P]\nX=1\n", "P", "X", "1\r2"},
      {"nul in value", "[P]\nX=1\n", "P", "X", std::string("1\0", 2)},
      {"= in key", "[P]\n", "P", "A=B", "1"},
      {"] in section", "", "P]Q", "X", "1"},
      {"key starting with [", "[P]\n", "P", "[X", "1"},
      {"blank around key", "[P]\n", "P", " X", "1"},
      {"empty key", "[P]\n", "P", "", "1"},
      {"empty section", "", "", "X", "1"},
      {"no code page 932 form", "[P]\nX=1\n", "P", "X", "\xF0\x9F\x98\x80"},
      {"no code page 932 form in new key", "[P]\n", "P", "\xF0\x9F\x98\x80", "1"},
      {"invalid UTF-8 value", "[P]\nX=1\n", "P", "X", "\xFF"},
      {"invalid UTF-8 in UTF-8 file", kBom + "[P]\nX=1\n", "P", "X", "\xC3"},
  };
  IconvTextCodec codec;
  for (const RefusedCase& c : cases) {
    ProfileDocument doc(codec, c.before);
    EXPECT_FALSE(doc.WriteString(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(doc.Bytes(), c.before) << c.name;
  }
}

}  // namespace
}  // namespace horolune
