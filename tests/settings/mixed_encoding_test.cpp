// Settings files that mix encodings: a value the clock's save rewrites in one
// encoding, the rest of the file in another. The save puts ASCII digits in
// that value, so what the value's bytes showed must not decide how the rest
// reads: before and after every save the clock can make, every line it leaves
// alone reads the same, and a file that no save can change reads as before.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fuzz/memory_file_store.h"
#include "platform/posix/iconv_codec.h"
#include "settings/profile.h"
#include "settings/profile_encoding.h"
#include "settings/settings.h"
#include "skin/skin_settings.h"

namespace horolune {
namespace {

// Value texts in the encodings a skin author's editors write.
const char kNoonUtf8[] = "\xE6\x98\xBC";                       // 昼
const char kNightCp932[] = "\x96\xE9";                         // 夜
const char kKatakanaCp932[] = "\xC5\xB2";                      // ﾅｲ, valid UTF-8 too
const char kFullWidth120Cp932[] = "\x82\x50\x82\x51\x82\x4F";  // １２０
const char kFullWidth120Utf8[] = "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x90";
const char kPictureUtf8[] = "\xE7\x94\xBB\xE5\x83\x8F\\back.jpg";  // 画像\back.jpg
const char kPictureCp932[] = "\x89\xE6\x91\x9C\\back.jpg";         // the same in code page 932

// The file after the clock's save of position, skin and, when asked, the
// display choices.
std::string Saved(const std::string& bytes, bool with_display) {
  const std::string path = "/clock/config.txt";
  fuzz::MemoryFileStore files;
  files.files[path] = bytes;
  IconvTextCodec codec;
  const std::optional<DisplaySettings> display =
      with_display ? std::optional<DisplaySettings>(DisplaySettings{150, true, 80}) : std::nullopt;
  EXPECT_EQ(SaveWindowSettings(files, codec, path, 300, 200, 0, display), std::nullopt);
  return files.files[path];
}

struct MixedCase {
  const char* name;
  std::string bytes;
  // What the clock reads of the lines the save leaves alone.
  std::function<std::string(const ProfileDocument&)> reading;
  std::string expected;
};

TEST(MixedEncodingTest, TheClocksSavesLeaveTheOtherLinesReadingTheSame) {
  const auto skin_name = [](const ProfileDocument& doc) {
    return ReadStartSettings(doc).skin_names[0];
  };
  const auto background = [](const ProfileDocument& doc) {
    return ReadSkinLayout(doc, 0).BackGroundImage;
  };
  const MixedCase cases[] = {
      {"a byte of code page 932 in X, a UTF-8 name",
       std::string("[Position]\r\nX=1\xB0\r\n[SkinList]\r\nSkin0=") + kNoonUtf8 + "\r\n", skin_name,
       "昼"},
      {"full-width digits of code page 932 in X, a UTF-8 picture",
       std::string("[Position]\r\nX=") + kFullWidth120Cp932 +
           "\r\n[Skin0]\r\nBackGroundImage=" + kPictureUtf8 + "\r\n",
       background, "画像\\back.jpg"},
      {"UTF-8 in CurrentSkin, a code page 932 picture",
       std::string("[SkinList]\r\nCurrentSkin=") + kFullWidth120Utf8 +
           "\r\n[Skin0]\r\nBackGroundImage=" + kPictureCp932 + "\r\n",
       background, "画像\\back.jpg"},
      {"UTF-8 in Zoom, half-width katakana that is valid UTF-8 too",
       std::string("[Display]\r\nZoom=Caf\xC3\xA9\r\n[SkinList]\r\nSkin0=") + kKatakanaCp932 +
           "\r\n",
       skin_name, "ﾅｲ"},
      {"code page 932 in Zoom and in X, UTF-8 only in Opacity",
       std::string("[Position]\r\nX=") + kFullWidth120Cp932 + "\r\n[Display]\r\nZoom=" +
           kNightCp932 + "\r\nOpacity=" + kFullWidth120Utf8 + "\r\n[SkinList]\r\nSkin0=Day\r\n",
       skin_name, "Day"},
  };
  IconvTextCodec codec;
  for (const MixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileDocument before = SettingsDocument(codec, c.bytes);
    EXPECT_EQ(c.reading(before), c.expected);
    for (const bool with_display : {false, true}) {
      SCOPED_TRACE(with_display ? "saved with the display choices" : "saved");
      const std::string saved = Saved(c.bytes, with_display);
      const ProfileDocument after = SettingsDocument(codec, saved);
      EXPECT_EQ(c.reading(after), c.expected);
      // And at every later start and save.
      EXPECT_EQ(c.reading(SettingsDocument(codec, Saved(saved, !with_display))), c.expected);
    }
  }
}

TEST(MixedEncodingTest, FilesThatReadOneWayReadAsBefore) {
  const struct {
    const char* name;
    std::string bytes;
    ProfileEncoding encoding;
  } cases[] = {
      {"code page 932 throughout",
       std::string("[Position]\r\nX=10\r\n[SkinList]\r\nSkin0=") + kNightCp932 + "\r\n",
       ProfileEncoding::kCp932},
      {"UTF-8 throughout", std::string("[SkinList]\r\nSkin0=") + kNoonUtf8 + "\r\n",
       ProfileEncoding::kUtf8},
      {"half-width katakana only", std::string("[SkinList]\r\nSkin0=") + kKatakanaCp932 + "\r\n",
       ProfileEncoding::kCp932},
      // The save makes these ASCII: only the line it writes changes.
      {"UTF-8 only in X", std::string("[Position]\r\nX=") + kFullWidth120Utf8 + "\r\n",
       ProfileEncoding::kUtf8},
      {"UTF-8 only in Zoom", std::string("[Display]\r\nZoom=") + kFullWidth120Utf8 + "\r\n",
       ProfileEncoding::kUtf8},
      {"UTF-8 in X and in a name",
       std::string("[Position]\r\nX=") + kFullWidth120Utf8 +
           "\r\n[SkinList]\r\nSkin0=" + kNoonUtf8 + "\r\n",
       ProfileEncoding::kUtf8},
      {"a byte-order mark over code page 932",
       std::string("\xEF\xBB\xBF[SkinList]\r\nSkin0=") + kNightCp932 + "\r\n",
       ProfileEncoding::kUtf8Bom},
      {"only ASCII", "[Position]\r\nX=10\r\n", ProfileEncoding::kCp932},
  };
  IconvTextCodec codec;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectProfileEncoding(c.bytes), c.encoding);
    EXPECT_EQ(SettingsDocument(codec, c.bytes).Encoding(), c.encoding);
  }
  // X in UTF-8 still reads as written there, for the check's notes.
  EXPECT_EQ(SettingsDocument(codec, std::string("[Position]\r\nX=") + kFullWidth120Utf8 + "\r\n")
                .Find("Position", "X"),
            "１２０");
}

// Random files from the pieces above, each key in one of the encodings: over
// both of the clock's saves, every key the save does not write reads the same
// after it; and a file whose reading neither save changes today (as read
// without regard to the saved keys) reads exactly so.
TEST(MixedEncodingTest, NoSaveChangesWhatItDoesNotWrite) {
  struct Key {
    const char* section;
    const char* key;
  };
  const Key keys[] = {{"Position", "X"},       {"Position", "Y"},
                      {"Position", "Note"},    {"SkinList", "CurrentSkin"},
                      {"SkinList", "Skin0"},   {"SkinList", "Skin1"},
                      {"Display", "Zoom"},     {"Display", "Opacity"},
                      {"Display", "Note"},     {"Skin0", "BackGroundImage"},
                      {"Skin0", "NumberImage"}};
  // Of each file, the keys the saves do not write mostly take the pieces of
  // one encoding; the written ones take any.
  const std::vector<std::string> utf8_pieces = {"120",        kNoonUtf8,     kFullWidth120Utf8,
                                                kPictureUtf8, "Caf\xC3\xA9", "x"};
  const std::vector<std::string> cp932_pieces = {
      "120", kNightCp932, kKatakanaCp932, kFullWidth120Cp932, kPictureCp932, "1\xB0"};
  std::vector<std::string> any_pieces = {"\xFF", " ", "\xE6\x98", "\xC3"};
  any_pieces.insert(any_pieces.end(), utf8_pieces.begin(), utf8_pieces.end());
  any_pieces.insert(any_pieces.end(), cp932_pieces.begin(), cp932_pieces.end());
  const auto written_by = [](const Key& k, bool with_display) {
    const std::string name = std::string(k.section) + "/" + k.key;
    return name == "Position/X" || name == "Position/Y" || name == "SkinList/CurrentSkin" ||
           (with_display && (name == "Display/Zoom" || name == "Display/Opacity"));
  };
  IconvTextCodec codec;
  std::mt19937 random(20270103);
  int consistent_files = 0;
  for (int n = 0; n < 1500; ++n) {
    std::string bytes;
    std::string section;
    const bool utf8_file = random() % 2 == 0;
    for (const Key& k : keys) {
      if (random() % 3 == 0) continue;
      if (section != k.section) {
        section = k.section;
        bytes += "[" + section + "]\r\n";
      }
      const std::vector<std::string>& pieces = written_by(k, true) || random() % 5 == 0 ? any_pieces
                                               : utf8_file ? utf8_pieces
                                                           : cp932_pieces;
      std::string value;
      for (unsigned i = 1 + random() % 2; i > 0; --i) value += pieces[random() % pieces.size()];
      bytes += std::string(k.key) + "=" + value + "\r\n";
    }
    SCOPED_TRACE(::testing::PrintToString(bytes));
    const ProfileDocument before = SettingsDocument(codec, bytes);
    const ProfileDocument plain_before(codec, bytes);
    bool consistent = true;  // read as before this reading, no save changes a line it keeps
    std::string saved[2];
    for (const bool with_display : {false, true}) {
      saved[with_display] = Saved(bytes, with_display);
      const ProfileDocument after = SettingsDocument(codec, saved[with_display]);
      const ProfileDocument plain_after(codec, saved[with_display]);
      for (const Key& k : keys) {
        if (written_by(k, with_display)) continue;
        EXPECT_EQ(after.Find(k.section, k.key), before.Find(k.section, k.key))
            << k.section << "/" << k.key << (with_display ? " with the display choices" : "");
        consistent =
            consistent && plain_after.Find(k.section, k.key) == plain_before.Find(k.section, k.key);
      }
    }
    if (!consistent) continue;
    ++consistent_files;
    for (const Key& k : keys) {
      EXPECT_EQ(before.Find(k.section, k.key), plain_before.Find(k.section, k.key))
          << k.section << "/" << k.key << " reads otherwise than before";
    }
  }
  // Both kinds of file came up.
  EXPECT_GT(consistent_files, 0);
  EXPECT_LT(consistent_files, 1500);
}

}  // namespace
}  // namespace horolune
