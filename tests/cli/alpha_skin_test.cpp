// horolune face and check on a tiny skin whose background has alpha: the PNG's
// straight alpha, --background, and the mask checked against the alpha.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "png_picture.h"
#include "run_cli.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"
#include "tiny_skin.h"

namespace horolune::testing {
namespace {

constexpr Pixel kColour = MakePixel(200, 100, 50);

// An 80 x 40 background of kColour whose alpha is alpha_at(x, y).
Bitmap AlphaBackground(const std::function<uint8_t(int, int)>& alpha_at) {
  Bitmap back(80, 40);
  back.SetHasAlpha(true);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 80; ++x)
      back.Set(x, y, (kColour & 0xFFFFFFu) | Pixel{alpha_at(x, y)} << 24);
  }
  return back;
}

// The tiny skin with the background as back.png; without a mask unless
// with_mask (then the tiny mask, whose top-left 8 x 8 corner is cut).
std::string AlphaSkinConfig(const TempDir& dir, const Bitmap& background, bool with_mask) {
  std::string section = WriteTinySkinPictures(dir, 0);
  dir.Write("pics/back.png", EncodePng(background));
  section = std::regex_replace(section, std::regex(R"(BackGroundImage=[^\r]*)"),
                               "BackGroundImage=pics\\back.png");
  if (!with_mask)
    section = std::regex_replace(section, std::regex(R"(RegionImage=[^\r]*)"), "RegionImage=");
  return dir.Write("config.txt", section);
}

// Opaque left of x = 64, alpha 100 right of it, transparent in row 0.
uint8_t SteppedAlpha(int x, int y) { return y == 0 ? 0 : x < 64 ? 255 : 100; }

Picture Face(const TempDir& dir, const std::string& config, std::vector<std::string> extra) {
  std::vector<std::string> args = {
      "face", config, "--at", "2024-05-17 13:45:30", "-o", dir.File("face.png")};
  args.insert(args.end(), extra.begin(), extra.end());
  const CliResult result = RunCli(args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  Picture face;
  EXPECT_TRUE(ReadPng(dir.Read("face.png"), &face));
  return face;
}

// Pixels away from the digits and the gauge: (12, 5) opaque, (70, 5) at alpha
// 100, (70, 0) transparent; (2, 2) lies in the tiny mask's cut corner.
struct FaceRow {
  const char* name;
  bool with_mask;
  std::vector<std::string> options;
  bool has_alpha;
  Rgba opaque, translucent, transparent, corner;
  friend void PrintTo(const FaceRow& row, std::ostream* os) { *os << row.name; }
};

// Alpha 100 premultiplies (200, 100, 50) to (78, 39, 20); straight again that
// is (199, 99, 51). Over a colour: each premultiplied channel plus the
// colour times 155 / 255.
const FaceRow kFaceRows[] = {
    {"straight_alpha",
     false,
     {},
     true,
     {200, 100, 50, 255},
     {199, 99, 51, 100},
     {0, 0, 0, 0},
     {200, 100, 50, 255}},
    {"straight_alpha_cut_by_mask",
     true,
     {},
     true,
     {200, 100, 50, 255},
     {199, 99, 51, 100},
     {0, 0, 0, 0},
     {0, 0, 0, 0}},
    {"over_white",
     false,
     {"--background", "#FFFFFF"},
     false,
     {200, 100, 50, 255},
     {233, 194, 175, 255},
     {255, 255, 255, 255},
     {200, 100, 50, 255}},
    {"over_black_short_form",
     false,
     {"--background=#000"},
     false,
     {200, 100, 50, 255},
     {78, 39, 20, 255},
     {0, 0, 0, 255},
     {200, 100, 50, 255}},
    {"colour_outside_the_mask",
     true,
     {"--background", "#102030"},
     false,
     {200, 100, 50, 255},
     {78 + 10, 39 + 19, 20 + 29, 255},
     {16, 32, 48, 255},
     {16, 32, 48, 255}},
};

class AlphaFace : public ::testing::TestWithParam<FaceRow> {};

TEST_P(AlphaFace, WritesStraightAlphaOrFlattensOntoTheColour) {
  const FaceRow& row = GetParam();
  TempDir dir;
  const std::string config = AlphaSkinConfig(dir, AlphaBackground(SteppedAlpha), row.with_mask);
  const Picture face = Face(dir, config, row.options);
  ASSERT_EQ(face.width, 80);
  ASSERT_EQ(face.height, 40);
  EXPECT_EQ(face.has_alpha, row.has_alpha);
  EXPECT_EQ(face.At(12, 5), row.opaque);
  EXPECT_EQ(face.At(70, 5), row.translucent);
  EXPECT_EQ(face.At(70, 0), row.transparent);
  EXPECT_EQ(face.At(2, 2), row.corner);
}

INSTANTIATE_TEST_SUITE_P(Rows, AlphaFace, ::testing::ValuesIn(kFaceRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A skin without alpha: --background changes nothing inside the mask and
// paints the cut corner; the picture loses its alpha channel.
TEST(OpaqueFace, BackgroundColourFillsOnlyWhatTheMaskCuts) {
  TempDir dir;
  const std::string config =
      dir.Write("config.txt", "[SkinList]\r\nSkinCount=1\r\n" + WriteTinySkinPictures(dir, 0));
  const Picture plain = Face(dir, config, {});
  const Picture flat = Face(dir, config, {"--background", "#a0B0c0"});
  ASSERT_TRUE(plain.has_alpha);
  ASSERT_FALSE(flat.has_alpha);
  ASSERT_EQ(flat.width, plain.width);
  ASSERT_EQ(flat.height, plain.height);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 80; ++x) {
      const Rgba expected = x < 8 && y < 8 ? Rgba{0xA0, 0xB0, 0xC0, 255} : plain.At(x, y);
      ASSERT_EQ(flat.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST(FaceBackground, BadColoursAreArgumentErrors) {
  TempDir dir;
  const std::string config =
      dir.Write("config.txt", "[SkinList]\r\nSkinCount=1\r\n" + WriteTinySkinPictures(dir, 0));
  const std::string png = dir.File("out.png");
  for (const char* colour :
       {"", "red", "FFFFFF", "#12345", "#1234567", "#GG0000", "#12 456", "##123456", "#+12345"}) {
    const CliResult result = RunCli({"face", config, "--background", colour, "-o", png});
    EXPECT_EQ(result.exit_code, 2) << colour;
    EXPECT_EQ(result.err, std::string("horolune: --background \"") + colour +
                              "\": expected a colour as #RRGGBB or #RGB\n");
    EXPECT_FALSE(std::filesystem::exists(png)) << colour;
  }
  EXPECT_EQ(RunCli({"face", config, "--background", "-o", png}).exit_code, 2);
}

// check: whether the face has alpha, and the mask against the alpha. The
// tiny mask keeps 80 x 40 - 64 = 3136 pixels; 5 % of them is 156.8.
struct MaskRow {
  const char* name;
  std::function<uint8_t(int, int)> alpha_at;
  std::function<Bitmap()> mask;  // null: no mask
  bool warned;
  const char* piece;  // of the warning's text, when warned
  friend void PrintTo(const MaskRow& row, std::ostream* os) { *os << row.name; }
};

Bitmap MaskCutting(int side) {
  Bitmap mask(80, 40, kWhite);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) mask.Set(x, y, 0);
  }
  return mask;
}

const MaskRow kMaskRows[] = {
    {"agree", [](int x, int y) -> uint8_t { return x < 8 && y < 8 ? 0 : 255; }, TinyMask, false,
     ""},
    {"no_mask", [](int x, int) -> uint8_t { return x < 40 ? 0 : 255; }, nullptr, false, ""},
    // 64 opaque pixels cut: 2 % of the kept ones.
    {"cuts_a_few_opaque", [](int, int) -> uint8_t { return 255; }, TinyMask, false, ""},
    // 16 x 16 = 256 cut of 2944 kept.
    {"cuts_many_opaque", [](int, int) -> uint8_t { return 255; }, [] { return MaskCutting(16); },
     true, "of the 2944 pixels it keeps, 0 are below half alpha"},
    // Ten columns at alpha 127 (400 pixels) kept; at 128 they would count as shown.
    {"keeps_translucent", [](int x, int) -> uint8_t { return x >= 70 ? 127 : 255; }, TinyMask, true,
     "of the 3136 pixels it keeps, 400 are below half alpha (a window that cannot show "
     "alpha cuts them), and it cuts 64 pixels of half alpha or more"},
    {"threshold_counts_as_shown", [](int x, int) -> uint8_t { return x >= 70 ? 128 : 255; },
     TinyMask, false, ""},
};

class CheckAlphaMask : public ::testing::TestWithParam<MaskRow> {};

TEST_P(CheckAlphaMask, WarnsWhenMaskAndAlphaDisagreeBadly) {
  const MaskRow& row = GetParam();
  TempDir dir;
  const std::string config =
      AlphaSkinConfig(dir, AlphaBackground(row.alpha_at), row.mask != nullptr);
  if (row.mask) dir.Write("pics/region.bmp", EncodeBmp24(row.mask()));
  const CliResult result = RunCli({"check", "--json", config});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find(R"("face_alpha":true)"), std::string::npos) << result.out;
  const size_t code = result.out.find(R"({"code":"alpha-mask-disagree","section":"Skin0",)"
                                      R"("keys":["RegionImage","BackGroundImage"],)");
  ASSERT_EQ(code != std::string::npos, row.warned) << result.out;
  if (!row.warned) return;
  const std::string warning = result.out.substr(code, result.out.find('}', code) - code);
  EXPECT_NE(warning.find(std::string("Skin0/RegionImage: pics\\\\region.bmp disagrees with the "
                                     "alpha of pics\\\\back.png: ") +
                         row.piece),
            std::string::npos)
      << warning;
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckAlphaMask, ::testing::ValuesIn(kMaskRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckAlphaMask, TextReportTellsWhetherTheFaceHasAlpha) {
  TempDir dir;
  const std::string alpha = AlphaSkinConfig(dir, AlphaBackground(SteppedAlpha), false);
  EXPECT_TRUE(std::regex_search(RunCli({"check", alpha}).out,
                                std::regex("\n  face +with alpha \\(from the background\\)\n")));
  const std::string opaque =
      dir.Write("opaque.txt", "[SkinList]\r\nSkinCount=1\r\n" + WriteTinySkinPictures(dir, 0));
  const CliResult result = RunCli({"check", "--json", opaque});
  EXPECT_NE(result.out.find(R"("face_alpha":false)"), std::string::npos) << result.out;
  EXPECT_TRUE(std::regex_search(RunCli({"check", opaque}).out, std::regex("\n  face +opaque\n")));
}

}  // namespace
}  // namespace horolune::testing
