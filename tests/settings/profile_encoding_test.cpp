// Settings files as editors write them: code page 932, UTF-8 with and without a
// byte-order mark, and UTF-16 LE with one. Each reads right and saves in the
// encoding it was read in.
#include <gtest/gtest.h>
#include <iconv.h>

#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "settings/profile.h"
#include "settings/profile_encoding.h"
#include "settings/settings.h"
#include "support/temp_dir.h"

namespace horolune {
namespace {

using testing::TempDir;

const std::string kUtf8Bom = "\xEF\xBB\xBF";
// U+FEFF stored low byte first. ToUtf16Le leaves it out, so tests that want the mark put this in
// front themselves.
const std::string kUtf16Bom = "\xFF\xFE";

// UTF-16 LE of ASCII and BMP text, built independently of the converter under
// test (through iconv).
std::string ToUtf16Le(const std::string& utf8) {
  // Naming the byte order in "UTF-16LE" keeps iconv from writing a byte-order mark of its own.
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  std::string in = utf8;
  // A UTF-8 byte becomes at most two bytes of UTF-16, so four per byte is ample. "[A]\r\n" is 5
  // bytes: 24 are reserved, 10 are written, dst_left ends at 14 and the final resize leaves 10.
  std::string out(in.size() * 4 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t src_left = in.size();
  size_t dst_left = out.size();
  const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  // Checked after iconv_close, so the descriptor is released before the throw.
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv failed on a fixture");
  out.resize(out.size() - dst_left);
  return out;
}

// Japanese settings text in code page 932: the words a skin author uses for
// skin and picture names, half-width katakana included.
const char* const kJapaneseWords[] = {
    "昼",   "夜",     "夜空",     "朝焼け", "デジタル", "アナログ時計", "ヴァナ時計",
    "表示", "ソース", "能力",     "十円",   "予定表",   "黄昏",         "曙",
    "ﾅｲﾄ",  "ﾃﾞｼﾞﾀﾙ", "ﾃｽﾄ",      "ﾋﾙ",     "ﾖﾙ",       "ﾑｰﾝ",          "ｽｷﾝ1",
    "ﾅｲ",   "ﾑｰﾝｽ",   "ﾃｨ",       "ｱｲｳｴｵ",  "ﾊﾟｰﾂ",     "昼ﾅｲ",         "①②",
    "㈱",   "髙橋",   "ｶﾀｶﾅ漢字", "夜\\ﾅｲ", "ｷﾞｱ",      "ﾀｲﾏｰ",         "ﾁｬｲﾑ",
};

// Joins raw bytes. The fixed text is ASCII, so the encoding of name and folder decides the
// encoding of the whole file.
std::string SettingsText(const std::string& name, const std::string& folder) {
  return "[Position]\r\nX=10\r\nY=20\r\n\r\n[SkinList]\r\nSkinCount=1\r\nCurrentSkin=0\r\n"
         "Skin0=" +
         name + "\r\n\r\n[Skin0]\r\nBackGroundImage=" + folder + "\\back.jpg\r\nHHPosX=5\r\n";
}

TEST(ProfileEncodingTest, CodePage932FilesAreNeverReadAsUtf8) {
  // Everything the clock read right before keeps reading the same.
  IconvTextCodec codec;
  // Find returns UTF-8 whatever the file holds, so results compare with the original word. 表 is
  // the bytes 95 5C, so a folder ending in it puts a backslash byte right before the real
  // separator. ﾅｲ is C5 B2, which is also valid UTF-8 for U+0172.
  for (const char* word : kJapaneseWords) {
    const std::optional<std::string> sjis = codec.Utf8ToCp932(word);
    ASSERT_TRUE(sjis) << word;
    const ProfileDocument doc(codec, SettingsText(*sjis, *sjis));
    EXPECT_EQ(doc.Encoding(), ProfileEncoding::kCp932) << word;
    EXPECT_EQ(doc.Find("SkinList", "Skin0"), word);
    EXPECT_EQ(doc.Find("Skin0", "BackGroundImage"), std::string(word) + "\\back.jpg");
  }
}

TEST(ProfileEncodingTest, EveryCodePage932CharacterAndKatakanaPairStaysCodePage932) {
  // Every double-byte character, and every pair of half-width katakana (some
  // of which form valid two-byte UTF-8), alone as a skin name.
  IconvTextCodec codec;
  std::vector<std::string> names;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // Lead bytes are 81 to 9F and E0 to FC; the bytes from A1 to DF between them are single-byte
    // katakana, covered by the second pair of loops.
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      // 7F is not used as a second byte in code page 932.
      if (trail == 0x7F) continue;
      names.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  // 63 by 63 pairs. Those with a first byte from C2 to DF and a second up to BF, 30 by 31 or 930
  // of them, are well-formed UTF-8, so a validity check alone would misread them.
  for (int first = 0xA1; first <= 0xDF; ++first) {
    for (int second = 0xA1; second <= 0xDF; ++second) {
      names.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  for (const std::string& name : names) {
    // The name stands once as a whole value and once in parentheses, so punctuation beside it must
    // not tip the decision either.
    const std::string file = "[SkinList]\r\nSkin0=" + name + "\r\nSkin1=(" + name + ")\r\n";
    ASSERT_EQ(DetectProfileEncoding(file), ProfileEncoding::kCp932)
        << std::hex << int{static_cast<unsigned char>(name[0])} << " "
        << int{static_cast<unsigned char>(name[1])};
  }
}

struct DetectCase {
  const char* name;
  std::string bytes;
  ProfileEncoding expected;
};

TEST(ProfileEncodingTest, DetectsWhatEditorsWrite) {
  // The é of Café is C3 A9, the same bytes as a katakana pair that must stay code page 932 when it
  // stands alone, so the letters around it have to count. A mark at the start outranks bad bytes
  // after it. Without one, a single malformed sequence, whether cut short, overlong or a
  // surrogate, makes the whole file code page 932, even after a valid 昼.
  const DetectCase cases[] = {
      {"empty", "", ProfileEncoding::kCp932},
      {"ASCII only", "[A]\r\nX=1\r\n", ProfileEncoding::kCp932},
      {"UTF-8 Japanese", "[SkinList]\nSkin0=昼\n", ProfileEncoding::kUtf8},
      {"UTF-8 one kana", "Skin0=あ", ProfileEncoding::kUtf8},
      {"UTF-8 accented word", "[SkinList]\nSkin0=Café\n", ProfileEncoding::kUtf8},
      {"UTF-8 accent inside a word", "Skin0=Zürich\n", ProfileEncoding::kUtf8},
      {"UTF-8 emoji", "Skin0=\xF0\x9F\x8C\x99\n", ProfileEncoding::kUtf8},
      {"UTF-8 BOM", kUtf8Bom + "[A]\nX=1\n", ProfileEncoding::kUtf8Bom},
      {"UTF-8 BOM with bad bytes", kUtf8Bom + "X=\xFF\n", ProfileEncoding::kUtf8Bom},
      {"UTF-16 LE BOM", kUtf16Bom + ToUtf16Le("[A]\r\n"), ProfileEncoding::kUtf16LeBom},
      {"UTF-8 then one bad byte", "Skin0=昼\nSkin1=\x96\xE9\n", ProfileEncoding::kCp932},
      {"truncated UTF-8 at the end", "Skin0=\xE6\x98", ProfileEncoding::kCp932},
      {"overlong UTF-8", "Skin0=\xC0\xAF\n", ProfileEncoding::kCp932},
      {"UTF-8 surrogate", "Skin0=\xED\xA0\x80\n", ProfileEncoding::kCp932},
      {"UTF-16 without BOM", ToUtf16Le("[A]\r\n"), ProfileEncoding::kCp932},
  };
  for (const DetectCase& c : cases) {
    EXPECT_EQ(DetectProfileEncoding(c.bytes), c.expected) << c.name;
  }
}

TEST(ProfileEncodingTest, Utf8WithoutBomReadsNamesAndPaths) {
  IconvTextCodec codec;
  const ProfileDocument doc(codec, SettingsText("夜空", "スキン\\夜"));
  EXPECT_EQ(doc.Encoding(), ProfileEncoding::kUtf8);
  EXPECT_EQ(doc.Find("SkinList", "Skin0"), "夜空");
  EXPECT_EQ(doc.Find("Skin0", "BackGroundImage"), "スキン\\夜\\back.jpg");
  // The fallback 0 differs from the file's 20, so a key that is not found cannot pass.
  EXPECT_EQ(doc.ReadInteger("Position", "Y", 0), 20);
}

TEST(ProfileEncodingTest, Utf16WithBomReadsNamesPathsAndCharactersBeyondTheBmp) {
  IconvTextCodec codec;
  // The four UTF-8 bytes are U+1F319, which UTF-16 stores as the surrogate pair D83C DF19.
  const std::string text = SettingsText("夜空 \xF0\x9F\x8C\x99", "スキン\\夜");
  const ProfileDocument doc(codec, kUtf16Bom + ToUtf16Le(text));
  EXPECT_EQ(doc.Encoding(), ProfileEncoding::kUtf16LeBom);
  EXPECT_EQ(doc.Find("SkinList", "Skin0"), "夜空 \xF0\x9F\x8C\x99");
  EXPECT_EQ(doc.Find("Skin0", "BackGroundImage"), "スキン\\夜\\back.jpg");
  EXPECT_EQ(doc.ReadInteger("Position", "X", 0), 10);
  EXPECT_EQ(doc.ReadInteger("Skin0", "HHPosX", 0), 5);
  EXPECT_EQ(doc.Bytes(), kUtf16Bom + ToUtf16Le(text));
}

TEST(ProfileEncodingTest, BrokenUtf16StillReadsAndSavesByteForByte) {
  // A lone high surrogate in a name and an odd last byte.
  IconvTextCodec codec;
  // 3D D8 is the unit D83D, a high surrogate followed by "b" instead of its partner. The closing
  // 41 is half a unit.
  const std::string file = kUtf16Bom + ToUtf16Le("[SkinList]\r\nSkin0=a") +
                           std::string("\x3D\xD8") + ToUtf16Le("b\r\nSkin1=c\r\n") + "\x41";
  ProfileDocument doc(codec, file);
  EXPECT_EQ(doc.Encoding(), ProfileEncoding::kUtf16LeBom);
  EXPECT_EQ(doc.Find("SkinList", "Skin1"), "c");
  // The one lone surrogate reads as three U+FFFD, each EF BF BD. The literal is split before "b"
  // because b is a hex digit and would otherwise join the last escape.
  EXPECT_EQ(doc.Find("SkinList", "Skin0"),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
  // What Find shows has lost the surrogate, so the bytes cannot be rebuilt from that text.
  EXPECT_EQ(doc.Bytes(), file);
  ASSERT_TRUE(doc.WriteString("SkinList", "Skin1", "d"));
  // Changing another key must leave both the surrogate and the odd byte where they were.
  EXPECT_EQ(doc.Bytes(), kUtf16Bom + ToUtf16Le("[SkinList]\r\nSkin0=a") + std::string("\x3D\xD8") +
                             ToUtf16Le("b\r\nSkin1=d\r\n") + "\x41");
}

TEST(ProfileEncodingTest, AnyUtf16FileSavesByteForByte) {
  // Random code units, surrogates and line breaks included, and odd lengths.
  IconvTextCodec codec;
  // A fixed seed gives the same files on each run, so a reported round can be repeated.
  std::mt19937 random(11);
  // Brackets, equals signs and line breaks make sections and keys likely. D83C and DF19 form a
  // pair only when they meet in that order. FFFD is included because a file may really hold it,
  // and it must not be confused with the mark for broken input.
  const uint16_t units[] = {'[',    ']',    '=',    'A',    '\r',   '\n',   ' ',    0,
                            0x3042, 0xFF21, 0xD83C, 0xDF19, 0xDC00, 0xDBFF, 0xFFFD, 0x00E9};
  for (int round = 0; round < 2000; ++round) {
    std::string file = kUtf16Bom;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      // About one unit in four is fully random; the rest come from the table.
      const uint16_t unit =
          random() % 4 == 0 ? static_cast<uint16_t>(random()) : units[random() % std::size(units)];
      file += static_cast<char>(unit & 0xFF);
      file += static_cast<char>(unit >> 8);
    }
    if (random() % 5 == 0) file += static_cast<char>(random());
    const ProfileDocument doc(codec, file);
    ASSERT_EQ(doc.Encoding(), ProfileEncoding::kUtf16LeBom);
    ASSERT_EQ(doc.Bytes(), file) << "round " << round;
  }
}

struct SaveCase {
  const char* name;
  std::string before;
  std::string after;  // X=-20, Y=300, CurrentSkin=0
  ProfileEncoding encoding;
};

TEST(ProfileEncodingTest, SaveKeepsTheEncodingAndEveryOtherByte) {
  IconvTextCodec codec;
  const std::string cp932_name = *codec.Utf8ToCp932("夜空");
  // Y is missing, so the save must insert a line as well as replace two. In the UTF-8 case without
  // a mark, 夜空 is all that tells the encoding.
  const std::string before = "[Position]\r\nX=1\r\n[SkinList]\r\nCurrentSkin=1\r\nSkin0=夜空\r\n";
  const std::string after =
      "[Position]\r\nX=-20\r\nY=300\r\n[SkinList]\r\nCurrentSkin=0\r\nSkin0=夜空\r\n";
  const SaveCase cases[] = {
      {"code page 932", *codec.Utf8ToCp932(before), *codec.Utf8ToCp932(after),
       ProfileEncoding::kCp932},
      {"UTF-8", before, after, ProfileEncoding::kUtf8},
      {"UTF-8 with BOM", kUtf8Bom + before, kUtf8Bom + after, ProfileEncoding::kUtf8Bom},
      {"UTF-16 LE", kUtf16Bom + ToUtf16Le(before), kUtf16Bom + ToUtf16Le(after),
       ProfileEncoding::kUtf16LeBom},
  };
  PosixFileStore files;
  for (const SaveCase& c : cases) {
    TempDir dir;
    const std::string path = dir.Write("config.txt", c.before);
    EXPECT_EQ(SaveWindowSettings(files, codec, path, -20, 300, 0), std::nullopt) << c.name;
    EXPECT_EQ(dir.Read("config.txt"), c.after) << c.name;
    const ProfileDocument reread = LoadProfile(files, codec, path);
    // Detection runs afresh on the saved bytes, so a save that changed the encoding would show
    // here.
    EXPECT_EQ(reread.Encoding(), c.encoding) << c.name;
    EXPECT_EQ(reread.Find("SkinList", "Skin0"), "夜空") << c.name;
    EXPECT_EQ(ReadStartSettings(reread).left, -20) << c.name;
  }
}

}  // namespace
}  // namespace horolune
