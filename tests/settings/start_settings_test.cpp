#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/iconv_codec.h"
#include "settings/settings.h"
#include "support/settings_notes_text.h"

namespace horolune {
namespace {

using ::testing::HasSubstr;

struct StartCase {
  const char* name;
  // The bytes as they would be on disk, with names in code page 932: \x92\x8B has to come back as
  // 昼.
  std::string file;
  // A position is not limited, so -20 stays -20; a missing or malformed one becomes 16.
  int32_t left;
  int32_t top;
  // Kept within 1 to 32: 40 gives 32, while 0 and -3 give 1, as does text that is no number.
  int32_t count;
  // Kept within 0 to count - 1, using the count after its own limit: SkinCount=99 with
  // CurrentSkin=2147483647 gives 32 skins and index 31.
  int32_t index;
  // Holds either exactly count names or none. With none the test expects skin i to be called i,
  // which spares the 32-skin rows a long list.
  std::vector<std::string> names;
};

TEST(ReadStartSettingsTest, AppliesDefaultsAndLimits) {
  const std::vector<std::string> one = {"0"};
  const StartCase cases[] = {
      {"missing file", "", 16, 16, 1, 0, one},
      {"complete",
       "[Position]\nX=120\nY=64\n[SkinList]\nSkinCount=2\nCurrentSkin=1\n"
       "Skin0=Standard\nSkin1=Night\n",
       120,
       64,
       2,
       1,
       {"Standard", "Night"}},
      {"negative position used unchanged", "[Position]\nX=-20\nY=-5\n", -20, -5, 1, 0, one},
      {"X $10", "[Position]\nX=$10\n", 16, 16, 1, 0, one},
      {"X 0x10", "[Position]\nX=0x10\nY=0x20\n", 16, 32, 1, 0, one},
      {"X +5", "[Position]\nX=+5\n", 5, 16, 1, 0, one},
      {"X 1e3", "[Position]\nX=1e3\n", 16, 16, 1, 0, one},
      {"X 12px", "[Position]\nX=12px\n", 16, 16, 1, 0, one},
      {"X minus blank digit", "[Position]\nX=- 1\n", 16, 16, 1, 0, one},
      {"X empty", "[Position]\nX=\nY=\n", 16, 16, 1, 0, one},
      {"SkinCount 40", "[SkinList]\nSkinCount=40\n", 16, 16, 32, 0, {}},
      {"SkinCount 32", "[SkinList]\nSkinCount=32\n", 16, 16, 32, 0, {}},
      {"SkinCount 0", "[SkinList]\nSkinCount=0\n", 16, 16, 1, 0, one},
      {"SkinCount -3", "[SkinList]\nSkinCount=-3\n", 16, 16, 1, 0, one},
      {"SkinCount abc", "[SkinList]\nSkinCount=abc\n", 16, 16, 1, 0, one},
      {"SkinCount min int", "[SkinList]\nSkinCount=-2147483648\n", 16, 16, 1, 0, one},
      {"CurrentSkin 5 of 3",
       "[SkinList]\nSkinCount=3\nCurrentSkin=5\n",
       16,
       16,
       3,
       2,
       {"0", "1", "2"}},
      {"CurrentSkin -1",
       "[SkinList]\nSkinCount=3\nCurrentSkin=-1\n",
       16,
       16,
       3,
       0,
       {"0", "1", "2"}},
      {"CurrentSkin limited by limited count", "[SkinList]\nSkinCount=0\nCurrentSkin=4\n", 16, 16,
       1, 0, one},
      {"CurrentSkin max int with 32 skins",
       "[SkinList]\nSkinCount=99\nCurrentSkin=2147483647\n",
       16,
       16,
       32,
       31,
       {}},
      {"names Day/1/2", "[SkinList]\nSkinCount=3\nSkin0=Day\n", 16, 16, 3, 0, {"Day", "1", "2"}},
      {"empty name kept empty", "[SkinList]\nSkinCount=2\nSkin1=\n", 16, 16, 2, 0, {"0", ""}},
      {"code page 932 names",
       "[SkinList]\nSkinCount=2\nSkin0=\x92\x8B\nSkin1=\x96\xE9\n",
       16,
       16,
       2,
       0,
       {"昼", "夜"}},
      {"name beyond count not read", "[SkinList]\nSkinCount=1\nSkin1=Extra\n", 16, 16, 1, 0, one},
  };
  IconvTextCodec codec;
  for (const StartCase& c : cases) {
    const StartSettings s = ReadStartSettings(ProfileDocument(codec, c.file));
    EXPECT_EQ(s.left, c.left) << c.name;
    EXPECT_EQ(s.top, c.top) << c.name;
    EXPECT_EQ(s.skin_count, c.count) << c.name;
    EXPECT_EQ(s.skin_index, c.index) << c.name;
    ASSERT_EQ(s.skin_names.size(), static_cast<size_t>(c.count)) << c.name;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(s.skin_names[i], c.names[i]) << c.name;
    if (c.names.empty()) {
      // Unnamed skins are called by their index.
      for (size_t i = 0; i < s.skin_names.size(); ++i) {
        EXPECT_EQ(s.skin_names[i], std::to_string(i)) << c.name;
      }
    }
  }
}

TEST(ReadStartSettingsTest, NotesSayWhatFellBackOrWasLimited) {
  IconvTextCodec codec;
  SettingsNotes notes;
  // The returned settings are dropped, as only the notes matter here. The file has a malformed X,
  // no Y, a count that is too high, an index that is too low and a name for Skin0 alone.
  ReadStartSettings(ProfileDocument(codec,
                                    "[Position]\nX=12px\n[SkinList]\nSkinCount=40\n"
                                    "CurrentSkin=-1\nSkin0=Day\n"),
                    &notes);
  // Searched for parts instead of compared whole: with the count limited to 32 and only Skin0
  // given, the names 1 to 31 are all missing.
  const std::string all = Joined(notes);
  EXPECT_THAT(all,
              HasSubstr("value-not-integer Position/X: \"12px\" is not an integer, default 16\n"));
  EXPECT_THAT(all, HasSubstr("value-missing Position/Y: missing, default 16\n"));
  EXPECT_THAT(all, HasSubstr("value-limited SkinList/SkinCount: \"40\" limited to 32\n"));
  EXPECT_THAT(all, HasSubstr("SkinList/CurrentSkin: \"-1\" limited to 0\n"));
  EXPECT_THAT(all, HasSubstr("name-missing SkinList/Skin1: missing, default \"1\"\n"));
  EXPECT_THAT(all, ::testing::Not(HasSubstr("SkinList/Skin0")));
  // X is present but malformed, so it gets the not-integer note and must not be reported as
  // missing too.
  EXPECT_THAT(all, ::testing::Not(HasSubstr("Position/X: missing")));
}

// With SkinCount=1 only Skin0 is wanted, so the absence of a Skin1 must not give a note.
TEST(ReadStartSettingsTest, CompleteFileGivesNoNotes) {
  IconvTextCodec codec;
  SettingsNotes notes;
  ReadStartSettings(ProfileDocument(codec,
                                    "[Position]\nX=1\nY=2\n[SkinList]\nSkinCount=1\n"
                                    "CurrentSkin=0\nSkin0=Day\n"),
                    &notes);
  EXPECT_TRUE(notes.empty()) << Joined(notes);
}

// Unlike the start settings, a missing key gives no note here. Zoom is limited by range: 1 to 99
// become 100, above 300 becomes 300, and a negative value becomes 0, automatic. Opacity is a
// choice of three values and is not rounded to the nearest: 70 becomes 100, not 60 or 80. For
// AlwaysOnTop any integer other than 0 means true, even -7.
TEST(ReadDisplaySettingsTest, ReadsTheZoomOnTopAndOpacityChoicesWithTheirNotes) {
  struct Case {
    const char* name;
    std::string lines;  // of [Display]; "-" for a file without the section
    // Rows with two values leave the third member to its initial value in DisplaySettings, so they
    // also check that a file without Opacity reads as that value.
    DisplaySettings want;
    // Compared whole, so an unexpected extra note fails the row. A note quotes the value as
    // written, $12D and not 301, and Zoom's note precedes AlwaysOnTop's even when the file has
    // them the other way round.
    std::string notes;  // Joined
  } const cases[] = {
      {"no section", "-", {0, false}, ""},
      {"empty section", "", {0, false}, ""},
      {"zoom 0 is automatic", "Zoom=0\n", {0, false}, ""},
      {"zoom 100", "Zoom=100\n", {100, false}, ""},
      {"zoom 150", "Zoom=150\n", {150, false}, ""},
      {"zoom 300", "Zoom=300\n", {300, false}, ""},
      {"zoom 125, not on the menu", "Zoom=125\n", {125, false}, ""},
      {"zoom 50", "Zoom=50\n", {100, false}, "value-limited Display/Zoom: \"50\" limited to 100\n"},
      {"zoom 1", "Zoom=1\n", {100, false}, "value-limited Display/Zoom: \"1\" limited to 100\n"},
      {"zoom 1000",
       "Zoom=1000\n",
       {300, false},
       "value-limited Display/Zoom: \"1000\" limited to 300\n"},
      {"zoom 301",
       "Zoom=$12D\n",
       {300, false},
       "value-limited Display/Zoom: \"$12D\" limited to 300\n"},
      {"zoom -5",
       "Zoom=-5\n",
       {0, false},
       "value-limited Display/Zoom: \"-5\" is below 0, automatic (0)\n"},
      {"zoom of int32's lowest",
       "Zoom=-2147483648\n",
       {0, false},
       "value-limited Display/Zoom: \"-2147483648\" is below 0, automatic (0)\n"},
      {"zoom text",
       "Zoom=big\n",
       {0, false},
       "value-not-integer Display/Zoom: \"big\" is not an integer, default 0\n"},
      {"zoom with a percent sign",
       "Zoom=150%\n",
       {0, false},
       "value-not-integer Display/Zoom: \"150%\" is not an integer, default 0\n"},
      {"zoom empty",
       "Zoom=\n",
       {0, false},
       "value-not-integer Display/Zoom: \"\" is not an integer, default 0\n"},
      {"on top 0", "AlwaysOnTop=0\n", {0, false}, ""},
      {"on top 1", "AlwaysOnTop=1\n", {0, true}, ""},
      {"on top any other integer", "AlwaysOnTop=-7\n", {0, true}, ""},
      {"on top text",
       "AlwaysOnTop=yes\n",
       {0, false},
       "value-not-integer Display/AlwaysOnTop: \"yes\" is not an integer, default 0\n"},
      {"opacity 100", "Opacity=100\n", {0, false, 100}, ""},
      {"opacity 80", "Opacity=80\n", {0, false, 80}, ""},
      {"opacity 60", "Opacity=60\n", {0, false, 60}, ""},
      {"opacity 60 in hexadecimal", "Opacity=$3C\n", {0, false, 60}, ""},
      {"opacity 70, not offered",
       "Opacity=70\n",
       {0, false, 100},
       "value-limited Display/Opacity: \"70\" is not 100, 80 or 60, opaque (100)\n"},
      {"opacity 0",
       "Opacity=0\n",
       {0, false, 100},
       "value-limited Display/Opacity: \"0\" is not 100, 80 or 60, opaque (100)\n"},
      {"opacity -80",
       "Opacity=-80\n",
       {0, false, 100},
       "value-limited Display/Opacity: \"-80\" is not 100, 80 or 60, opaque (100)\n"},
      {"opacity 255",
       "Opacity=255\n",
       {0, false, 100},
       "value-limited Display/Opacity: \"255\" is not 100, 80 or 60, opaque (100)\n"},
      {"opacity text",
       "Opacity=half\n",
       {0, false, 100},
       "value-not-integer Display/Opacity: \"half\" is not an integer, default 100\n"},
      {"opacity with a percent sign",
       "Opacity=80%\n",
       {0, false, 100},
       "value-not-integer Display/Opacity: \"80%\" is not an integer, default 100\n"},
      {"both", "Zoom=200\nAlwaysOnTop=1\n", {200, true}, ""},
      {"all three", "Opacity=60\nZoom=150\nAlwaysOnTop=1\n", {150, true, 60}, ""},
      {"both wrong, in reading order",
       "AlwaysOnTop=on\nZoom=9999\n",
       {300, false},
       "value-limited Display/Zoom: \"9999\" limited to 300\n"
       "value-not-integer Display/AlwaysOnTop: \"on\" is not an integer, default 0\n"},
  };
  IconvTextCodec codec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sections around [Display] guard the lookup: SkinList repeats the three keys with other
    // values, so a reader that ignored section names would return 200, true and 60 for the row
    // without a [Display].
    const std::string file = "[Position]\nX=1\n" +
                             (c.lines == "-" ? std::string() : "[Display]\n" + c.lines) +
                             "[SkinList]\nZoom=200\nAlwaysOnTop=1\nOpacity=60\n";
    // New for each row, or the notes of earlier rows would be in the text compared below.
    SettingsNotes notes;
    EXPECT_EQ(ReadDisplaySettings(ProfileDocument(codec, file), &notes), c.want);
    EXPECT_EQ(Joined(notes), c.notes);
    // The notes are optional.
    EXPECT_EQ(ReadDisplaySettings(ProfileDocument(codec, file)), c.want);
  }
}

}  // namespace
}  // namespace horolune
