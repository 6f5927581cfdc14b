// horolune face on a tiny skin written by the test; the PNG is read back with libpng.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "images/image_decoders.h"
#include "png_picture.h"
#include "run_cli.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"
#include "tiny_skin.h"

namespace horolune::testing {
namespace {

Rgba Opaque(Pixel p) { return {RedOf(p), GreenOf(p), BlueOf(p), 255}; }

std::string TinyConfig(const TempDir& dir) {
  return dir.Write("config.txt", "[SkinList]\r\nSkinCount=2\r\nCurrentSkin=1\r\n" +
                                     WriteTinySkinPictures(dir, 0));
}

// The expected colour of a digit cell's inside and of its key pixel (the
// glyph's bottom-left, which shows the background).
void ExpectDigits(const Picture& face, const int (&digits)[6]) {
  for (size_t k = 0; k < 6; ++k) {
    const int x = kDigitCells[k][0];
    const int y = kDigitCells[k][1];
    EXPECT_EQ(face.At(x + 2, y + 2), Opaque(DigitColor(digits[k]))) << "cell " << k;
    EXPECT_EQ(face.At(x + kGlyphWidth - 1, y), Opaque(DigitColor(digits[k]))) << "cell " << k;
    EXPECT_EQ(face.At(x, y + kGlyphHeight - 1), Opaque(kBackgroundColor)) << "key of cell " << k;
  }
}

struct FaceRow {
  const char* name;
  const char* at;
  int digits[6];
  int gauge_fill;
  // ctest lists each row by its name rather than by its bytes.
  friend void PrintTo(const FaceRow& row, std::ostream* os) { *os << row.name; }
};

const FaceRow kFaceRows[] = {
    // 07:57:33; (28653 * 20 + 59) div 86400 = 6 columns of the gauge.
    {"may_2024", "2024-05-17 13:45:30.123", {0, 7, 5, 7, 3, 3}, 6},
    // World midnight: digits 00:00:00 and an empty gauge.
    {"epoch", "2001-10-21 00:00:00", {0, 0, 0, 0, 0, 0}, 0},
    // 23:59:59 of world day 1: a gauge narrower than 60 pixels is full.
    {"last_world_second", "2001-10-21 00:57:35.960", {2, 3, 5, 9, 5, 9}, 20},
};

class FaceDrawing : public ::testing::TestWithParam<FaceRow> {};

TEST_P(FaceDrawing, DigitsGaugeAndShape) {
  const FaceRow& row = GetParam();
  TempDir dir;
  const std::string config = TinyConfig(dir);
  const std::string png = dir.File("face.png");
  const CliResult result = RunCli({"face", config, "--skin", "0", "--at", row.at, "-o", png});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");
  Picture face;
  ASSERT_TRUE(ReadPng(dir.Read("face.png"), &face));
  ASSERT_EQ(face.width, 80);
  ASSERT_EQ(face.height, 40);

  ExpectDigits(face, row.digits);
  for (int x = 0; x < kGaugeWidth; ++x) {
    for (int y = 0; y < kGaugeHeight; ++y) {
      const Rgba expected = Opaque(x < row.gauge_fill ? kGaugeColor : kBackgroundColor);
      ASSERT_EQ(face.At(kGaugeAt[0] + x, kGaugeAt[1] + y), expected) << "gauge column " << x;
    }
  }
  // The mask's black top-left corner is outside the window: fully transparent.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool outside = x < 8 && y < 8;
      ASSERT_EQ(face.At(x, y).a, outside ? 0 : 255) << x << "," << y;
    }
  }
  EXPECT_EQ(face.At(70, 2), Opaque(kBackgroundColor));
}

INSTANTIATE_TEST_SUITE_P(Rows, FaceDrawing, ::testing::ValuesIn(kFaceRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Face, SmallMaskLeavesTheRestOfTheWindowTransparent) {
  // A 50 x 20 all-white mask: the window takes its minimum 64 x 32, and only
  // the mask's own area is inside the shape.
  TempDir dir;
  const std::string config = TinyConfig(dir);
  dir.Write("pics/region.bmp", EncodeBmp24(Bitmap(50, 20, kWhite)));
  const std::string png = dir.File("face.png");
  const CliResult result =
      RunCli({"face", config, "--skin=0", "--at", "2024-05-17 13:45:30", "-o", png});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  Picture face;
  ASSERT_TRUE(ReadPng(dir.Read("face.png"), &face));
  ASSERT_EQ(face.width, 64);
  ASSERT_EQ(face.height, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(face.At(x, y).a, x < 50 && y < 20 ? 255 : 0) << x << "," << y;
    }
  }
}

TEST(Face, UnreadablePicturesAreToldAndTheRestIsDrawn) {
  // Skin 1, the current one, has no section: four empty names, four failures in
  // loading order, and a blank unshaped 64 x 32 face.
  TempDir dir;
  const std::string config = TinyConfig(dir);
  const std::string png = dir.File("blank.png");
  const CliResult result = RunCli({"face", config, "--at", "2024-05-17 13:45:30", "-o", png});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err,
            "skin 1 RegionImage: の読込に失敗しました (no file named)\n"
            "skin 1 NumberImage: の読込に失敗しました (no file named)\n"
            "skin 1 GaugeImage: の読込に失敗しました (no file named)\n"
            "skin 1 BackGroundImage: の読込に失敗しました (no file named)\n");
  Picture face;
  ASSERT_TRUE(ReadPng(dir.Read("blank.png"), &face));
  ASSERT_EQ(face.width, 64);
  ASSERT_EQ(face.height, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(face.At(x, y), Opaque(kWhite)) << x << "," << y;
    }
  }
}

TEST(Face, MissingDigitStripIsNamed) {
  TempDir dir;
  std::string section = WriteTinySkinPictures(dir, 0);
  section = std::regex_replace(section, std::regex(R"(NumberImage=[^\r]*)"),
                               "NumberImage=pics\\gone.bmp");
  const std::string config = dir.Write("config.txt", section);
  const std::string png = dir.File("face.png");
  const CliResult result = RunCli({"face", config, "--at", "2024-05-17 13:45:30", "-o", png});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "skin 0 NumberImage: pics\\gone.bmpの読込に失敗しました (not found)\n");
  Picture face;
  ASSERT_TRUE(ReadPng(dir.Read("face.png"), &face));
  // No digits: the cells show the background; the gauge is still drawn.
  EXPECT_EQ(face.At(kDigitCells[0][0] + 2, kDigitCells[0][1] + 2), Opaque(kBackgroundColor));
  EXPECT_EQ(face.At(kGaugeAt[0], kGaugeAt[1]), Opaque(kGaugeColor));
}

// At a whole zoom every pixel of the 100 % face, shape included, becomes a
// zoom x zoom square; at 150 % the face takes 1.5 times the size, rounded up,
// and the inside of a cell keeps its exact colour.
TEST(Face, ZoomedFaceIsTheFaceAtThatScale) {
  TempDir dir;
  const std::string config = TinyConfig(dir);
  const char* at = "2024-05-17 13:45:30.123";
  ASSERT_EQ(RunCli({"face", config, "--skin", "0", "--at", at, "-o", dir.File("1.png")}).exit_code,
            0);
  Picture one;
  ASSERT_TRUE(ReadPng(dir.Read("1.png"), &one));
  for (const int scale : {2, 3}) {
    SCOPED_TRACE(scale);
    const std::string zoom = std::to_string(scale * 100);
    const CliResult result = RunCli(
        {"face", config, "--skin", "0", "--at", at, "--zoom", zoom, "-o", dir.File("z.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    Picture zoomed;
    ASSERT_TRUE(ReadPng(dir.Read("z.png"), &zoomed));
    ASSERT_EQ(zoomed.width, one.width * scale);
    ASSERT_EQ(zoomed.height, one.height * scale);
    for (int y = 0; y < zoomed.height; ++y) {
      for (int x = 0; x < zoomed.width; ++x) {
        ASSERT_EQ(zoomed.At(x, y), one.At(x / scale, y / scale)) << x << "," << y;
      }
    }
  }
  const CliResult result =
      RunCli({"face", config, "--skin", "0", "--at", at, "--zoom", "150", "-o", dir.File("f.png")});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  Picture fractional;
  ASSERT_TRUE(ReadPng(dir.Read("f.png"), &fractional));
  EXPECT_EQ(fractional.width, 120);
  EXPECT_EQ(fractional.height, 60);
  // The middle of cell HH (digit 0) and of the background right of the cells.
  EXPECT_EQ(fractional.At((kDigitCells[0][0] + 3) * 3 / 2, (kDigitCells[0][1] + 3) * 3 / 2),
            Opaque(DigitColor(0)));
  EXPECT_EQ(fractional.At(105, 15), Opaque(kBackgroundColor));
  EXPECT_EQ(fractional.At(3, 3).a, 0);  // the mask's black corner
}

// A picture given for 2x replaces the skin's own at 200 %; one of the wrong
// size is not used, and check says why.
TEST(Face, PictureGivenForTheScaleIsDrawnWhenItsSizeIsRight) {
  TempDir dir;
  const std::string config = TinyConfig(dir);
  const Pixel sharp_gauge = MakePixel(0, 255, 0);
  const char* at = "2024-05-17 13:45:30.123";  // 6 gauge columns filled
  const auto gauge_pixel = [&](Size size) {
    dir.Write("pics/gauge@2x.bmp", EncodeBmp24(Bitmap(size.width, size.height, sharp_gauge)));
    const CliResult result = RunCli(
        {"face", config, "--skin", "0", "--at", at, "--zoom", "200", "-o", dir.File("z.png")});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    Picture zoomed;
    EXPECT_TRUE(ReadPng(dir.Read("z.png"), &zoomed));
    return zoomed.At(kGaugeAt[0] * 2 + 1, kGaugeAt[1] * 2 + 1);
  };
  EXPECT_EQ(gauge_pixel({kGaugeWidth * 2, kGaugeHeight * 2}), Opaque(sharp_gauge));
  EXPECT_EQ(gauge_pixel({kGaugeWidth * 2 + 1, kGaugeHeight * 2}), Opaque(kGaugeColor));
  const CliResult check = RunCli({"check", config});
  EXPECT_NE(check.out.find("Skin0/GaugeImage: gauge@2x.bmp is 41 x 8, not 40 x 8 (2 times 20 x 4)"
                           ": at 2x gauge.bmp is repeated instead"),
            std::string::npos)
      << check.out;
}

TEST(Face, BadArgumentsWriteNothing) {
  TempDir dir;
  const std::string config = TinyConfig(dir);
  const std::string png = dir.File("out.png");
  const std::vector<std::string> rows[] = {
      {"face", config, "--skin", "2", "-o", png},   // two skins: 0 and 1
      {"face", config, "--skin", "-1", "-o", png},  // not a number of a skin
      {"face", config, "--skin", "x", "-o", png},
      {"face", config},                                            // no output
      {"face", config, "-o"},                                      // -o without a value
      {"face", config, "--at", "2024-02-30 00:00:00", "-o", png},  // no such date
      {"face", config, "--json", "-o", png},
      {"face", config, "--zoom", "99", "-o", png},  // zooms are 100 to 300 percent
      {"face", config, "--zoom", "301", "-o", png},
      {"face", config, "--zoom", "200%", "-o", png},
  };
  for (const auto& args : rows) {
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exit_code, 2) << result.err;
    EXPECT_TRUE(result.err.starts_with("horolune: ")) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(std::filesystem::exists(png)) << result.err;
  }
  EXPECT_EQ(RunCli({"face", config, "--skin", "2", "-o", png}).err,
            "horolune: --skin 2: the settings list 2 skins (0 to 1)\n");
}

TEST(Face, UnwritableOutputFailsWithoutAFile) {
  TempDir dir;
  const std::string config = TinyConfig(dir);
  const std::string png = dir.File("no/such/folder/face.png");
  const CliResult result = RunCli({"face", config, "--skin", "0", "-o", png});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.starts_with("horolune: cannot write " + png)) << result.err;
  EXPECT_FALSE(std::filesystem::exists(png));
}

TEST(Face, MissingSettingsFileIsAnError) {
  // A face of nothing but defaults is never what was asked for.
  TempDir dir;
  const std::string png = dir.File("face.png");
  const CliResult result = RunCli({"face", dir.File("nothere.txt"), "-o", png});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "horolune: " + dir.File("nothere.txt") + ": no such settings file\n");
  EXPECT_FALSE(std::filesystem::exists(png));
  // Without CONFIG: the clock's own settings, here none yet and none installed.
  InstalledCopy copy;
  const CliResult by_default = RunProgram(copy.program, {"face", "-o", png}, dir.path().string());
  EXPECT_EQ(by_default.exit_code, 1);
  EXPECT_EQ(by_default.err, "horolune: " + copy.root.File("xdg/horolune-lite/config.txt") +
                                ": no such settings file\n");
}

// PNG pictures without alpha are the same pictures as the BMPs they were made
// from, so they draw the same face.
TEST(Face, ASkinOfPngPicturesDrawsTheFaceOfItsBmps) {
  TempDir dir;
  std::string section = WriteTinySkinPictures(dir, 0);
  const std::string bmp_config = dir.Write("bmp.txt", "[SkinList]\r\nSkinCount=1\r\n" + section);
  for (const char* name : {"back", "number", "region", "gauge"}) {
    Bitmap picture;
    ASSERT_TRUE(DecodeBmp(AsBytes(dir.Read(std::string("pics/") + name + ".bmp")), picture));
    dir.Write(std::string("pics/") + name + ".png", EncodePng(picture));
    section = std::regex_replace(section, std::regex(std::string(name) + "\\.bmp"),
                                 std::string(name) + ".png");
  }
  ASSERT_EQ(section.find(".bmp"), std::string::npos) << section;
  const std::string png_config = dir.Write("png.txt", "[SkinList]\r\nSkinCount=1\r\n" + section);
  Picture faces[2];
  const std::string configs[2] = {bmp_config, png_config};
  for (int i = 0; i < 2; ++i) {
    const CliResult result =
        RunCli({"face", configs[i], "--at", "2024-05-17 13:45:30.123", "-o", dir.File("face.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_TRUE(ReadPng(dir.Read("face.png"), &faces[i]));
  }
  EXPECT_EQ(faces[1].width, 80);
  EXPECT_EQ(faces[1].rgba, faces[0].rgba);
  ExpectDigits(faces[1], {0, 7, 5, 7, 3, 3});
}

TEST(Face, PicturesThatFailGiveTheirReason) {
  TempDir dir;
  std::string section = WriteTinySkinPictures(dir, 0);
  section = std::regex_replace(section, std::regex(R"(BackGroundImage=[^\r]*)"),
                               "BackGroundImage=pics\\back.jpg");
  const std::string jpeg = EncodeJpeg(MakeTestPattern(80, 40), 90);
  dir.Write("pics/back.jpg", jpeg.substr(0, jpeg.size() / 2));
  dir.Write("pics/gauge.bmp",
            EncodeJpegSamples(20, 4, 4, std::vector<uint8_t>(20 * 4 * 4, 0x40), 80));
  dir.Write("pics/number.bmp", EncodePng(Bitmap(60, 8)).substr(0, 60));
  dir.Write("pics/region.bmp", RleBmpCutInAbsoluteRun(8, 80, 40));
  const std::string config = dir.Write("config.txt", section);
  const CliResult result =
      RunCli({"face", config, "--at", "2024-05-17 13:45:30", "-o", dir.File("face.png")});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err,
            "skin 0 RegionImage: pics\\region.bmpの読込に失敗しました (damaged: BMP: RLE data "
            "ends inside an absolute run)\n"
            "skin 0 NumberImage: pics\\number.bmpの読込に失敗しました (damaged: PNG: the file "
            "ends early)\n"
            "skin 0 GaugeImage: pics\\gauge.bmpの読込に失敗しました (a CMYK JPEG: save it with RGB "
            "colours)\n"
            "skin 0 BackGroundImage: pics\\back.jpg: the JPEG ends early: its missing part is "
            "drawn grey\n");
}

}  // namespace
}  // namespace horolune::testing
