/*
 * Checks how ReadSkinLayout turns one numbered section of a settings text into a SkinLayout. Each
 * test builds the settings as a string, wraps it in a ProfileDocument with an IconvTextCodec, and
 * compares the returned layout and the notes collected on the way. The cases run from a complete
 * section, through an absent one, to a single position value in many spellings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/iconv_codec.h"
#include "settings/settings.h"
#include "skin/skin_settings.h"
#include "support/settings_notes_text.h"

namespace horolune {
namespace {

using ::testing::HasSubstr;

// SLPosY is 9 where the other digit rows are 8, so a reader that reused one Y for all cells would
// be caught.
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
  // Skin1 stands between Skin0 and Skin10, so matching a section by prefix or taking the first one
  // would show: HHPosX is 99, 10 or 77 depending on the section read.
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
  // The document holds only Skin1, so index 0 finds nothing and must equal a default-constructed
  // layout. A neighbouring section's values must not leak in.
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
  const char* code;  // of the note; nullptr for none
};

TEST(ReadSkinLayoutTest, PositionTextsAndTheirNotes) {
  // An out-of-range value gives 0 and is not clamped: 2147483648 is one above the int32_t maximum.
  // Hex may fill all 32 bits, so $FFFFFFFF reads as -1, while $100000000 needs a 33rd bit. Quotes
  // are stripped, but a space inside them stays and spoils the number.
  const PosCase cases[] = {
      {"2147483648 out of range", "2147483648", 0, "value-out-of-range"},
      {"twenty nines out of range", "99999999999999999999", 0, "value-out-of-range"},
      {"below the least", "-2147483649", 0, "value-out-of-range"},
      {"hex beyond 32 bits", "$100000000", 0, "value-out-of-range"},
      {"long number with a unit", "99999999999999999999px", 0, "value-not-integer"},
      {"$FFFFFFFF is -1", "$FFFFFFFF", -1, nullptr},
      {"negative", "-40", -40, nullptr},
      {"empty", "", 0, "value-not-integer"},
      {"text", "left", 0, "value-not-integer"},
      {"trailing space inside quotes", "\"12 \"", 0, "value-not-integer"},
      {"quoted number", "\"12\"", 12, nullptr},
  };
  IconvTextCodec codec;
  for (const PosCase& c : cases) {
    SettingsNotes notes;
    // All the other keys are present, so a note can come only from GaugePosY. The picture names
    // are present but empty, which earns no note.
    const std::string file =
        "[Skin0]\nBackGroundImage=\nNumberImage=\nRegionImage=\nGaugeImage=\n"
        "HHPosX=0\nHHPosY=0\nHLPosX=0\nHLPosY=0\nMHPosX=0\nMHPosY=0\nMLPosX=0\nMLPosY=0\n"
        "SHPosX=0\nSHPosY=0\nSLPosX=0\nSLPosY=0\nGaugePosX=0\nGaugePosY=" +
        c.text + "\n";
    const SkinLayout layout = ReadSkinLayout(ProfileDocument(codec, file), 0, &notes);
    EXPECT_EQ(layout.GaugePos.y, c.expected) << c.name;
    EXPECT_EQ(layout.BackGroundImage, "") << c.name;
    // This must be an ASSERT, because notes[0] is read below and would not exist if the count were
    // 0.
    ASSERT_EQ(notes.size(), c.code != nullptr ? 1u : 0u) << c.name << "\n" << Joined(notes);
    if (c.code != nullptr) {
      EXPECT_THAT(notes[0].text, HasSubstr("Skin0/GaugePosY: \"")) << c.name;
      EXPECT_EQ(notes[0].code, c.code) << c.name;
      EXPECT_EQ(notes[0].section, "Skin0") << c.name;
      EXPECT_EQ(notes[0].key, "GaugePosY") << c.name;
    }
  }
}

}  // namespace
}  // namespace horolune
