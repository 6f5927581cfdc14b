#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/iconv_codec.h"
#include "settings/settings.h"

namespace horolune {
namespace {

using ::testing::HasSubstr;

// The notes' texts, each with its code: "value-missing Position/Y: missing...".
std::string Joined(const SettingsNotes& notes) {
  std::string out;
  for (const SettingsNote& note : notes) out += note.code + " " + note.text + "\n";
  return out;
}

struct StartCase {
  const char* name;
  std::string file;
  int32_t left;
  int32_t top;
  int32_t count;
  int32_t index;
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
    EXPECT_EQ(s.Left, c.left) << c.name;
    EXPECT_EQ(s.Top, c.top) << c.name;
    EXPECT_EQ(s.SkinCount, c.count) << c.name;
    EXPECT_EQ(s.SkinIndex, c.index) << c.name;
    ASSERT_EQ(s.SkinNames.size(), static_cast<size_t>(c.count)) << c.name;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(s.SkinNames[i], c.names[i]) << c.name;
    if (c.names.empty()) {
      // Unnamed skins are called by their index.
      for (size_t i = 0; i < s.SkinNames.size(); ++i) {
        EXPECT_EQ(s.SkinNames[i], std::to_string(i)) << c.name;
      }
    }
  }
}

TEST(ReadStartSettingsTest, NotesSayWhatFellBackOrWasLimited) {
  IconvTextCodec codec;
  SettingsNotes notes;
  ReadStartSettings(ProfileDocument(codec,
                                    "[Position]\nX=12px\n[SkinList]\nSkinCount=40\n"
                                    "CurrentSkin=-1\nSkin0=Day\n"),
                    &notes);
  const std::string all = Joined(notes);
  EXPECT_THAT(all,
              HasSubstr("value-not-integer Position/X: \"12px\" is not an integer, default 16\n"));
  EXPECT_THAT(all, HasSubstr("value-missing Position/Y: missing, default 16\n"));
  EXPECT_THAT(all, HasSubstr("value-limited SkinList/SkinCount: \"40\" limited to 32\n"));
  EXPECT_THAT(all, HasSubstr("SkinList/CurrentSkin: \"-1\" limited to 0\n"));
  EXPECT_THAT(all, HasSubstr("name-missing SkinList/Skin1: missing, default \"1\"\n"));
  EXPECT_THAT(all, ::testing::Not(HasSubstr("SkinList/Skin0")));
  EXPECT_THAT(all, ::testing::Not(HasSubstr("Position/X: missing")));
}

TEST(ReadStartSettingsTest, CompleteFileGivesNoNotes) {
  IconvTextCodec codec;
  SettingsNotes notes;
  ReadStartSettings(ProfileDocument(codec,
                                    "[Position]\nX=1\nY=2\n[SkinList]\nSkinCount=1\n"
                                    "CurrentSkin=0\nSkin0=Day\n"),
                    &notes);
  EXPECT_TRUE(notes.empty()) << Joined(notes);
}

const char kSkinSection[] =
    "[Skin1]\n"
    "BackGroundImage=skin1\\back.jpg\n"
    "NumberImage=skin1\\number.jpg\n"
    "RegionImage=skin1\\region.bmp\n"
    "GaugeImage=skin1\\gauge.jpg\n"
    "HHPosX=10\nHHPosY=8\nHLPosX=30\nHLPosY=8\nMHPosX=60\nMHPosY=8\nMLPosX=80\nMLPosY=8\n"
    "SHPosX=110\nSHPosY=8\nSLPosX=130\nSLPosY=9\nGaugePosX=10\nGaugePosY=40\n";

TEST(ReadSkinLayoutTest, ReadsEveryFieldOfItsOwnSection) {
  IconvTextCodec codec;
  const std::string file = std::string("[Skin0]\nBackGroundImage=zero.jpg\nHHPosX=99\n") +
                           kSkinSection + "[Skin10]\nHHPosX=77\n";
  const ProfileDocument doc(codec, file);
  SkinLayout expected;
  expected.BackGroundImage = "skin1\\back.jpg";
  expected.NumberImage = "skin1\\number.jpg";
  expected.RegionImage = "skin1\\region.bmp";
  expected.GaugeImage = "skin1\\gauge.jpg";
  expected.DigitPos = {{{10, 8}, {30, 8}, {60, 8}, {80, 8}, {110, 8}, {130, 9}}};
  expected.GaugePos = {10, 40};
  SettingsNotes notes;
  EXPECT_EQ(ReadSkinLayout(doc, 1, &notes), expected);
  EXPECT_TRUE(notes.empty()) << Joined(notes);
  EXPECT_EQ(ReadSkinLayout(doc, 0).DigitPos[kHH].x, 99);
  EXPECT_EQ(ReadSkinLayout(doc, 10).DigitPos[kHH].x, 77);
}

TEST(ReadSkinLayoutTest, MissingSectionGivesEmptyNamesAndZeroPositions) {
  IconvTextCodec codec;
  SettingsNotes notes;
  const SkinLayout layout = ReadSkinLayout(ProfileDocument(codec, kSkinSection), 0, &notes);
  EXPECT_EQ(layout, SkinLayout{});
  const std::string all = Joined(notes);
  EXPECT_THAT(all, HasSubstr("picture-key-missing Skin0/BackGroundImage: missing"));
  EXPECT_THAT(all, HasSubstr("Skin0/GaugeImage: missing"));
  EXPECT_THAT(all, HasSubstr("Skin0/HHPosX: missing, default 0"));
  EXPECT_THAT(all, HasSubstr("Skin0/GaugePosY: missing, default 0"));
}

struct PosCase {
  const char* name;
  std::string text;
  int32_t expected;
  bool noted;
};

TEST(ReadSkinLayoutTest, PositionTextsAndTheirNotes) {
  const PosCase cases[] = {
      {"2147483648 out of range", "2147483648", 0, true},
      {"$FFFFFFFF is -1", "$FFFFFFFF", -1, false},
      {"negative", "-40", -40, false},
      {"empty", "", 0, true},
      {"text", "left", 0, true},
      {"trailing space inside quotes", "\"12 \"", 0, true},
      {"quoted number", "\"12\"", 12, false},
  };
  IconvTextCodec codec;
  for (const PosCase& c : cases) {
    SettingsNotes notes;
    const std::string file =
        "[Skin0]\nBackGroundImage=\nNumberImage=\nRegionImage=\nGaugeImage=\n"
        "HHPosX=0\nHHPosY=0\nHLPosX=0\nHLPosY=0\nMHPosX=0\nMHPosY=0\nMLPosX=0\nMLPosY=0\n"
        "SHPosX=0\nSHPosY=0\nSLPosX=0\nSLPosY=0\nGaugePosX=0\nGaugePosY=" +
        c.text + "\n";
    const SkinLayout layout = ReadSkinLayout(ProfileDocument(codec, file), 0, &notes);
    EXPECT_EQ(layout.GaugePos.y, c.expected) << c.name;
    EXPECT_EQ(layout.BackGroundImage, "") << c.name;
    ASSERT_EQ(notes.size(), c.noted ? 1u : 0u) << c.name << "\n" << Joined(notes);
    if (c.noted) {
      EXPECT_THAT(notes[0].text, HasSubstr("Skin0/GaugePosY: \"")) << c.name;
      EXPECT_EQ(notes[0].code, "value-not-integer") << c.name;
      EXPECT_EQ(notes[0].section, "Skin0") << c.name;
      EXPECT_EQ(notes[0].key, "GaugePosY") << c.name;
    }
  }
}

}  // namespace
}  // namespace horolune
