/*
 * Checks what ProfileDocument reads from a settings file held in memory. Most tests build a
 * document from raw bytes and ask for values by section and key, giving names in UTF-8 and
 * expecting UTF-8 back whatever the file's encoding. The tables cover trimming, quotes, repeated
 * names, line endings and double-byte characters whose second byte looks like punctuation. Later
 * tests cover the choice of encoding, defaults, the length limit on values, and the list of lines
 * that lookups pass over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/iconv_codec.h"
#include "settings/profile.h"

namespace horolune {
namespace {

// An expected value of nullopt means the key is not found, while an empty string means it is
// present with nothing after the equals sign. Find must keep the two apart.
struct ReadCase {
  const char* name;
  std::string file;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

// Code page 932 bytes of a few names.
const std::string kHiru = "\x92\x8B";  // 昼
const std::string kYoru = "\x96\xE9";  // 夜
const std::string kHyou = "\x95\x5C";  // 表: trail byte is "\"
const std::string kSo = "\x83\x5C";    // ソ: trail byte is "\"
// A plain byte search for the closing bracket would stop inside this character and cut the section
// name [ゾ] down to the single byte 83.
const std::string kZo = "\x83\x5D";    // ゾ: trail byte is "]"
// A key that starts with this character must not be taken for a section header. Its line starts
// with 83, not with the bracket byte.
const std::string kZe = "\x83\x5B";    // ゼ: trail byte is "["
const std::string kBom = "\xEF\xBB\xBF";

TEST(ProfileReadTest, FindsValuesByTheProfileRules) {
  // Blanks are trimmed first, and then one matching pair of quotes is removed, so ""Day"" gives
  // "Day" with one pair left. A lone quote is no pair and stays. The first section and the first
  // key of a name win, and later ones are not merged in. Names ignore ASCII case, but trail bytes
  // are not folded: 83 61 and 83 41 differ only as a and A do, yet they are two characters.
  const ReadCase cases[] = {
      {"plain", "[Position]\r\nX=120\r\n", "Position", "X", "120"},
      {"section case", "[position]\nX=1\n", "POSITION", "X", "1"},
      {"key case", "[Position]\nhhposx=1\n", "Position", "HHPosX", "1"},
      {"blanks around section name", "  [ \tPosition\t ]  \nX=2\n", "Position", "X", "2"},
      {"blanks around key and value", "[P]\n \t X \t=\t 3 \t\n", "P", "X", "3"},
      {"blanks inside value kept", "[P]\nName= Day  Time \n", "P", "Name", "Day  Time"},
      {"double quotes removed", "[P]\nName=\"  Day \"\n", "P", "Name", "  Day "},
      {"single quotes removed", "[P]\nName='Day'\n", "P", "Name", "Day"},
      {"quotes after trimming", "[P]\nName=  \"Day\"  \n", "P", "Name", "Day"},
      {"one pair only", "[P]\nName=\"\"Day\"\"\n", "P", "Name", "\"Day\""},
      {"unmatched quotes kept", "[P]\nName=\"Day'\n", "P", "Name", "\"Day'"},
      {"lone quote kept", "[P]\nName=\"\n", "P", "Name", "\""},
      {"lone single quote kept", "[P]\nName='\n", "P", "Name", "'"},
      {"empty quotes give empty", "[P]\nName=''\n", "P", "Name", ""},
      {"empty value present", "[P]\nName=\n", "P", "Name", ""},
      {"value with =", "[P]\nPath=a=b\n", "P", "Path", "a=b"},
      {"section without ]", "[Position\nX=4\n", "Position", "X", "4"},
      {"text after ]", "[Position] ; note\nX=5\n", "Position", "X", "5"},
      {"first section wins", "[P]\nX=1\n[P]\nX=2\nY=9\n", "P", "X", "1"},
      {"later duplicate section unseen", "[P]\nX=1\n[p]\nY=9\n", "P", "Y", std::nullopt},
      {"first key wins", "[P]\nX=1\nx=2\n", "P", "X", "1"},
      {"key before any section unseen", "X=1\n[P]\nY=2\n", "P", "X", std::nullopt},
      {"key in other section unseen", "[A]\nX=1\n[B]\nY=2\n", "B", "X", std::nullopt},
      {"missing section", "[A]\nX=1\n", "B", "X", std::nullopt},
      {"missing key", "[A]\nX=1\n", "A", "Y", std::nullopt},
      {"line without = ignored", "[A]\nX\nX=7\n", "A", "X", "7"},
      {"LF endings", "[A]\nX=1\nY=2\n", "A", "Y", "2"},
      {"CRLF endings", "[A]\r\nX=1\r\nY=2\r\n", "A", "Y", "2"},
      {"lone CR endings", "[A]\rX=1\rY=2\r", "A", "Y", "2"},
      {"mixed endings", "[A]\r\nX=1\rY=2\nZ=3", "A", "Z", "3"},
      {"last line without newline", "[A]\nX=1\nY=22", "A", "Y", "22"},
      {"empty file", "", "A", "X", std::nullopt},
      {"only blank lines", "\n\r\n  \t\n", "A", "X", std::nullopt},
      {"tab is blank in names", "[A]\n\tX\t=1\n", "A", "X", "1"},
      {"code page 932 value", "[SkinList]\nSkin0=" + kHiru + "\n", "SkinList", "Skin0", "昼"},
      {"code page 932 section", "[" + kYoru + "]\nX=1\n", "夜", "X", "1"},
      {"code page 932 key", "[A]\n" + kHiru + "=" + kYoru + "\n", "A", "昼", "夜"},
      {"backslash trail byte in value", "[A]\nName=" + kHyou + kSo + "\n", "A", "Name", "表ソ"},
      {"backslash trail byte in section", "[" + kHyou + "]\nX=1\n", "表", "X", "1"},
      {"] trail byte in section", "[" + kZo + "]\nX=1\n", "ゾ", "X", "1"},
      {"[ trail byte in section", "[" + kZe + "]\nX=1\n", "ゼ", "X", "1"},
      {"[ trail byte starts key line", kZe + "=1\n[A]\n" + kZe + "=2\n", "A", "ゼ", "2"},
      {"trail byte not folded", "[A]\n\x83\x61=small\n\x83\x41=big\n", "A", "\xE3\x82\xA2", "big"},
      {"invalid bytes read as U+FFFD", "[A]\nName=a\x80z\n", "A", "Name", "a\xEF\xBF\xBDz"},
      {"BOM makes UTF-8", kBom + "[昼]\nName=夜\n", "昼", "Name", "夜"},
      {"BOM does not hide the first section", kBom + "[A]\nX=1\n", "A", "X", "1"},
      {"bad UTF-8 after BOM", kBom + "[A]\nName=\xFF\n", "A", "Name", "\xEF\xBF\xBD"},
  };
  IconvTextCodec codec;
  for (const ReadCase& c : cases) {
    const ProfileDocument doc(codec, c.file);
    EXPECT_EQ(doc.Find(c.section, c.key), c.expected) << c.name;
  }
}

TEST(ProfileReadTest, WithoutBomUtf8IsReadAsUtf8OnlyWhenTheWholeFileIs) {
  IconvTextCodec codec;
  // The three bytes of 昼, E6 98 BC, are valid UTF-8, and nothing else in this file speaks against
  // it.
  const ProfileDocument utf8(codec, "[A]\nName=昼\n");
  EXPECT_TRUE(utf8.IsUtf8());
  EXPECT_EQ(utf8.Find("A", "Name"), "昼");
  // One byte that is not UTF-8 anywhere in the file: all of it is code page 932.
  // E6 98 BC in code page 932: a double-byte character then a half-width katakana.
  const ProfileDocument mixed(codec, "[A]\nName=昼\nOther=\x96\xE9\n");
  EXPECT_FALSE(mixed.IsUtf8());
  // The expected text comes from the codec, which keeps the point clear: the bytes that read as 昼
  // in the first document now go through code page 932.
  EXPECT_EQ(mixed.Find("A", "Name"), codec.Cp932ToUtf8("\xE6\x98\xBC"));
  EXPECT_EQ(mixed.Find("A", "Other"), "夜");
}

TEST(ProfileReadTest, ReadStringAndReadIntegerUseDefaultsOnlyWhenTheyShould) {
  IconvTextCodec codec;
  // The integer must take up the whole value, so 12px is no number and does not read as 12. A
  // dollar sign starts a hexadecimal number, so $10 is 16.
  const ProfileDocument doc(codec, "[A]\nEmpty=\nBad=12px\nGood=$10\n");
  EXPECT_EQ(doc.ReadString("A", "Missing", "def"), "def");
  // The key exists, so its empty value is the answer. ReadInteger cannot make a number of it and
  // returns the default two lines below.
  EXPECT_EQ(doc.ReadString("A", "Empty", "def"), "");
  EXPECT_EQ(doc.ReadInteger("A", "Missing", 16), 16);
  EXPECT_EQ(doc.ReadInteger("A", "Empty", 16), 16);
  EXPECT_EQ(doc.ReadInteger("A", "Bad", 16), 16);
  // The default is 0 here so that 16 can only come from the file.
  EXPECT_EQ(doc.ReadInteger("A", "Good", 0), 16);
  EXPECT_EQ(doc.ReadString("Nope", "X", "d"), "d");
}

TEST(ProfileReadTest, EmptyDocumentReadsDefaults) {
  IconvTextCodec codec;
  const ProfileDocument doc(codec);
  EXPECT_EQ(doc.Find("Position", "X"), std::nullopt);
  EXPECT_EQ(doc.Bytes(), "");
  // With no bytes to judge by, the document is not UTF-8, in line with the empty file in the
  // detection tests.
  EXPECT_FALSE(doc.IsUtf8());
}

struct CutCase {
  const char* name;
  std::string value;  // in the file's encoding
  bool bom;
  std::string expected;  // UTF-8
};

// The limit is 2047 bytes in the file's encoding, counted after the quotes are removed. With 2046
// letters and 昼 in code page 932, byte 2047 is the lead byte 92, which is dropped to leave 2046.
// With 2045 letters and 昼 in UTF-8, two of its three bytes would fit, and both go.
TEST(ProfileReadTest, LongValuesAreCutWithoutSplittingACharacter) {
  const std::string a2046(2046, 'a');
  const std::string a2047(2047, 'a');
  const CutCase cases[] = {
      {"exactly 2047 kept", a2047, false, a2047},
      {"2048 cut to 2047", a2047 + "b", false, a2047},
      {"far longer cut", std::string(5000, 'c'), false, std::string(2047, 'c')},
      {"double-byte char ending at 2047 kept", std::string(2045, 'a') + kHiru, false,
       std::string(2045, 'a') + "昼"},
      {"dangling lead byte dropped", a2046 + kHiru, false, a2046},
      {"trail byte that looks ASCII not left", a2046 + kHyou + "x", false, a2046},
      {"quotes removed before the cut", "\"" + a2047 + "\"", false, a2047},
      {"UTF-8 char split at the cut dropped", std::string(2045, 'a') + "昼", true,
       std::string(2045, 'a')},
      {"UTF-8 char ending at 2047 kept", std::string(2044, 'a') + "昼", true,
       std::string(2044, 'a') + "昼"},
  };
  IconvTextCodec codec;
  for (const CutCase& c : cases) {
    // The mark makes the value read as UTF-8; without it the value is read as code page 932. The
    // key W follows so the test can see where reading goes on after a cut value.
    const std::string file = (c.bom ? kBom : "") + "[A]\r\nV=" + c.value + "\r\nW=next\r\n";
    const ProfileDocument doc(codec, file);
    EXPECT_EQ(doc.Find("A", "V"), c.expected) << c.name;
    // Only the value is cut. What is left of the long line must not be read as a new line or hide
    // the next key.
    EXPECT_EQ(doc.Find("A", "W"), "next") << c.name;
  }
}

TEST(ProfileReadTest, RepeatsListWhatTheReaderNeverSees) {
  IconvTextCodec codec;
  const ProfileDocument doc(codec,
                            "[Position]\r\nX=1\r\n[SkinList]\r\nSkin0=a\r\nskin0=b\r\n"
                            "[ position ]\r\nX=5\r\n Y =6\r\n[SkinList]\r\n");
  const std::vector<ProfileDocument::Repeat> repeats = doc.Repeats();
  ASSERT_EQ(repeats.size(), 3u);
  EXPECT_EQ(repeats[0].section, "SkinList");
  EXPECT_EQ(repeats[0].key, "skin0");
  EXPECT_EQ(repeats[0].line, 5u);
  EXPECT_EQ(repeats[0].first_line, 4u);
  EXPECT_EQ(repeats[1].section, "position");
  // An empty key marks a repeated section. Such an entry carries the keys under it, trimmed, since
  // a lookup reaches none of them.
  EXPECT_EQ(repeats[1].key, "");
  EXPECT_EQ(repeats[1].line, 6u);
  EXPECT_EQ(repeats[1].first_line, 1u);
  EXPECT_EQ(repeats[1].keys, (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(repeats[2].line, 9u);
  EXPECT_EQ(repeats[2].first_line, 3u);
  // The same key in two different sections is no repeat.
  EXPECT_TRUE(ProfileDocument(codec, "[A]\nX=1\n[B]\nX=1\n").Repeats().empty());
  // A hostile file of repeats gives a bounded list.
  std::string many = "[A]\n";
  // Each added [A] repeats the first line, which makes 5000 repeats, far more than the 100 asked
  // for.
  for (int i = 0; i < 5000; ++i) many += "k=1\n[A]\n";
  EXPECT_EQ(ProfileDocument(codec, many).Repeats(100).size(), 100u);
}

}  // namespace
}  // namespace horolune
