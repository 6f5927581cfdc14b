// horolune check on settings files written by the tests.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "run_cli.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "support/png_builder.h"
#include "support/temp_dir.h"
#include "tiny_skin.h"

namespace horolune::testing {
namespace {

// "夜空" in code page 932.
constexpr char kNightSjis[] = "\x96\xe9\x8b\xf3";

// The report is compared as one whole string, so a new field, a changed order or an extra space
// breaks this test; other tests here look only for pieces. The config sets the position, the skin
// count, the current skin and the name, because a value left to its default would add an entry to
// the empty warnings list.
TEST(Check, FullSkinReportsEveryValue) {
  TempDir dir;
  TempDir elsewhere;  // the pictures are found next to the settings, not in the current folder
  // The name goes in as raw code page 932 bytes and has to come out as UTF-8 in the JSON.
  // WriteTinySkinPictures both writes the picture files into dir and returns the [Skin0] section
  // that names them, so it must run on the same folder as the config.
  const std::string config = dir.Write(
      "config.txt", std::string("[Position]\r\nX=120\r\nY=-20\r\n\r\n[SkinList]\r\nSkinCount=1\r\n"
                                "CurrentSkin=0\r\nSkin0=") +
                        kNightSjis + "\r\n\r\n" + WriteTinySkinPictures(dir, 0));
  const CliResult result = RunCli({"check", config, "--json"}, elsewhere.path().string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The derived numbers follow from the pictures and positions. The strip of ten digits is 60
  // wide, so a glyph is 6 x 8. The digits cover x 10 to 49 + 6 = 55 and y 10 to 18, the gauge at
  // (40, 30) covers up to (60, 34), and their union is the dirty rectangle [10,10,60,34], with
  // right and bottom exclusive. The mask gives one rectangle for each of its 40 rows.
  EXPECT_EQ(
      result.out,
      R"j({"encoding":"cp932","position":{"x":120,"y":-20},"skin_count":1,"current_skin":0,)j"
      R"j("display":{"zoom":0,"always_on_top":false,"opacity":100},)j"
      R"j("skins":[)j"
      R"j({"index":0,"name":"夜空","background":"pics\\back.bmp","number":"pics\\number.bmp",)j"
      R"j("region":"pics\\region.bmp","gauge":"pics\\gauge.bmp",)j"
      R"j("digits":[[10,10],[17,10],[26,10],[33,10],[42,10],[49,10]],"gauge_pos":[40,30],)j"
      R"j("images":{"background":{"ok":true,"width":80,"height":40,"format":"bmp","alpha":false},)j"
      R"j("number":{"ok":true,"width":60,"height":8,"format":"bmp","alpha":false},)j"
      R"j("region":{"ok":true,"width":80,"height":40,"format":"bmp","alpha":false},)j"
      R"j("gauge":{"ok":true,"width":20,"height":4,"format":"bmp","alpha":false}},)j"
      R"j("glyph":[6,8],"window":[80,40],"shape_rects":40,"dirty_rect":[10,10,60,34],)j"
      R"j("face_alpha":false,"scales":[{"scale":2,"background":{"file":"back.bmp","own":false},)j"
      R"j("number":{"file":"number.bmp","own":false},"region":{"file":"region.bmp","own":false},)j"
      R"j("gauge":{"file":"gauge.bmp","own":false}},)j"
      R"j({"scale":3,"background":{"file":"back.bmp","own":false},)j"
      R"j("number":{"file":"number.bmp","own":false},"region":{"file":"region.bmp","own":false},)j"
      R"j("gauge":{"file":"gauge.bmp","own":false}}]}],)j"
      R"j("warnings":[]})j"
      "\n");
}

// The config leaves out [Position] and asks for too many skins, so the report has to show both
// read values and replaced ones.
TEST(Check, TextReportShowsTheSkin) {
  TempDir dir;
  const std::string config =
      dir.Write("config.txt", std::string("[SkinList]\r\nSkinCount=40\r\nSkin0=") + kNightSjis +
                                  "\r\n" + WriteTinySkinPictures(dir, 0));
  const CliResult result = RunCli({"check", config});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string& out = result.out;
  // The trailing star marks a value that is not what the file says: 40 was limited to 32 here, and
  // the position below is the default 16, 16. The skin name further down came from the file, so
  // its line must end without a star.
  EXPECT_TRUE(std::regex_search(out, std::regex("skin count +32  \\*\n"))) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("position +16, 16  \\*\n"))) << out;
  EXPECT_NE(out.find("skin 0: 夜空\n"), std::string::npos) << out;
  EXPECT_TRUE(
      std::regex_search(out, std::regex("  region +pics\\\\region.bmp  \\(80 x 40, BMP\\)\n")))
      << out;
  // HL is the second digit, the one at [17,10] in the JSON report.
  EXPECT_TRUE(std::regex_search(out, std::regex("  digit HL +17, 10\n"))) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("  glyph +6 x 8\n"))) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("  shape +40 rectangles\n"))) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("  dirty rect +10, 10 - 60, 34\n"))) << out;
  // Skins 1..31 have neither a name nor a section.
  EXPECT_TRUE(std::regex_search(out, std::regex("skin 31: 31  \\*\n"))) << out;
  // The star alone does not say why a value changed; the warning gives the key, the text as
  // written and the limit applied.
  EXPECT_NE(out.find("SkinList/SkinCount: \"40\" limited to 32"), std::string::npos) << out;
}

// Skins that name the same four pictures are loaded once; each keeps the
// redraw rectangle of its own positions.
TEST(Check, SkinsSharingTheirPicturesKeepTheirOwnPositions) {
  TempDir dir;
  const std::string first = WriteTinySkinPictures(dir, 0);
  // Only the section header changes here, so both skins name exactly the same files. The gauge
  // position is then moved to (0, 50) to give the second skin a different redraw rectangle.
  std::string second = std::regex_replace(first, std::regex("\\[Skin0\\]"), "[Skin1]");
  second = std::regex_replace(second, std::regex("GaugePosX=40"), "GaugePosX=0");
  second = std::regex_replace(second, std::regex("GaugePosY=30"), "GaugePosY=50");
  const std::string config =
      dir.Write("config.txt", "[SkinList]\r\nSkinCount=2\r\n" + first + "\r\n" + second);
  const CliResult result = RunCli({"check", config, "--json"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The first skin must keep the rectangle it has when it is alone, even though a second skin uses
  // its pictures with other positions.
  EXPECT_NE(result.out.find(R"("shape_rects":40,"dirty_rect":[10,10,60,34],)"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(R"("gauge_pos":[0,50],)"), std::string::npos) << result.out;
  // The digits cover (10, 10) to (55, 18) and the 20 x 4 gauge at (0, 50) covers up to (20, 54),
  // so the union is [0,10,55,54]. Its bottom lies below the 40 pixel high window, which shows that
  // the rectangle is not clipped. A cached rectangle from the first skin would give [10,10,60,34].
  EXPECT_NE(result.out.find(R"("shape_rects":40,"dirty_rect":[0,10,55,54],)"), std::string::npos)
      << result.out;
}

// One settings file and what check must say about it. The pieces are searched in the raw JSON, so
// quotes and backslashes inside a warning's text have to be written in their escaped form.
struct FallbackRow {
  const char* name;
  std::string config;
  std::vector<std::string> expected;  // pieces of the JSON report
  // ctest lists each row by its name rather than by its bytes.
  friend void PrintTo(const FallbackRow& row, std::ostream* os) { *os << row.name; }
};

// Counts are limited to 1..32 and the current skin to the last one, so CurrentSkin=5 of 3 skins
// gives 2. Text that is not a whole integer gives the default: "12px" is not read as 12. A decimal
// must fit 32 signed bits, so 2147483648 falls back to 0 for a digit, while hex may use all 32
// bits and $FFFFFFFF reads as -1. Opacity is not rounded to the nearest choice: 50 gives 100, not
// 60. A skin without a name takes its index as its name.
const FallbackRow kFallbackRows[] = {
    {"skin_count_40",
     "[SkinList]\nSkinCount=40\n",
     {R"j("skin_count":32,)j", R"j("index":31,"name":"31")j",
      R"j(SkinList/SkinCount: \"40\" limited to 32)j"}},
    {"skin_count_0", "[SkinList]\nSkinCount=0\n", {R"j("skin_count":1,)j", "SkinList/SkinCount"}},
    {"skin_count_negative", "[SkinList]\nSkinCount=-3\n", {R"j("skin_count":1,)j"}},
    {"skin_count_not_a_number",
     "[SkinList]\nSkinCount=abc\n",
     {R"j("skin_count":1,)j", R"j(SkinList/SkinCount: \"abc\" is not an integer)j"}},
    {"current_past_the_end",
     "[SkinList]\nSkinCount=3\nCurrentSkin=5\nSkin0=Day\n",
     {R"j("current_skin":2,)j", R"j("name":"Day")j", R"j("index":1,"name":"1")j",
      R"j("index":2,"name":"2")j", "SkinList/CurrentSkin", "SkinList/Skin1: missing"}},
    {"current_negative", "[SkinList]\nCurrentSkin=-1\n", {R"j("current_skin":0,)j"}},
    {"position_hex_and_sign", "[Position]\nX=$10\nY=+5\n", {R"j("position":{"x":16,"y":5})j"}},
    {"position_not_numbers",
     "[Position]\nX=1e3\nY=12px\n",
     {R"j("position":{"x":16,"y":16})j", R"j(Position/X: \"1e3\" is not an integer)j",
      R"j(Position/Y: \"12px\" is not an integer)j"}},
    {"position_beyond_32_bits",
     "[Position]\nX=99999999999999999999\nY=-2147483649\n",
     {R"j("position":{"x":16,"y":16})j",
      R"j("code":"value-out-of-range","section":"Position","keys":["X"])j",
      R"j(Position/X: \"99999999999999999999\" is out of range for a 32-bit integer, default 16)j",
      R"j(Position/Y: \"-2147483649\" is out of range for a 32-bit integer, default 16)j"}},
    {"position_negative", "[Position]\nX=-20\n", {R"j("position":{"x":-20,"y":16})j"}},
    {"opacity_chosen", "[Display]\nOpacity=60\n", {R"j("opacity":60})j"}},
    {"opacity_not_offered",
     "[Display]\nOpacity=50\n",
     {R"j("opacity":100})j", R"j(Display/Opacity: \"50\" is not 100, 80 or 60, opaque (100))j"}},
    {"digit_position_out_of_range",
     "[Skin0]\nHHPosX=2147483648\nHHPosY=$FFFFFFFF\n",
     {R"j("digits":[[0,-1],)j", "Skin0/HHPosX"}},
    {"shift_jis_names",
     "[SkinList]\nSkinCount=2\nSkin0=\x92\x8b\nSkin1=\x96\xe9\x8b\xf3\n",
     {R"j("name":"昼")j", R"j("name":"夜空")j"}},
    {"name_needing_json_escapes", "[SkinList]\nSkin0=a\"b\\c\td\n", {R"j("name":"a\"b\\c\td")j"}},
    {"empty_picture_name",
     "[Skin0]\nRegionImage=\n",
     {"Skin0/RegionImage: empty, no picture", R"j("region":"",)j",
      R"j("region":{"ok":false,"width":0,"height":0,"format":"","alpha":false})j",
      R"j("window":[64,32])j", R"j("shape_rects":0,)j"}},
    {"missing_picture_keys",
     "[Skin0]\nHHPosX=1\n",
     {"Skin0/BackGroundImage: missing", "Skin0/GaugeImage: missing"}},
};

// The empty fixture only ties the rows to the test body; its name has to match in TEST_P and
// INSTANTIATE_TEST_SUITE_P.
class CheckFallbacks : public ::testing::TestWithParam<FallbackRow> {};

// Whatever a row's settings hold, the exit code stays 0 and the error stream empty: bad values are
// reported as warnings inside the JSON. No pictures are written, so a report can hold picture
// warnings besides the ones a row names, which is why only pieces are compared.
TEST_P(CheckFallbacks, DefaultsLimitsAndWarnings) {
  TempDir dir;
  const std::string config = dir.Write("config.txt", GetParam().config);
  const CliResult result = RunCli({"check", "--json", config});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  for (const std::string& piece : GetParam().expected) {
    EXPECT_NE(result.out.find(piece), std::string::npos) << piece << "\n" << result.out;
  }
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CheckFallbacks, ::testing::ValuesIn(kFallbackRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Check, MissingSettingsFileIsAWarning) {
  InstalledCopy copy;
  TempDir empty;  // the current folder no longer counts
  // A decoy: if check read the current folder, the report would show a skin count of 5 instead of
  // the default 1.
  empty.Write("config.txt", "[SkinList]\r\nSkinCount=5\r\n");
  const CliResult result = RunProgram(copy.program, {"check", "--json"}, empty.path().string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string& out = result.out;
  EXPECT_TRUE(out.starts_with(
      R"j({"encoding":"cp932","position":{"x":16,"y":16},"skin_count":1,"current_skin":0,)j"))
      << out;
  EXPECT_NE(out.find(R"j("index":0,"name":"0")j"), std::string::npos) << out;
  EXPECT_NE(out.find(R"j("window":[64,32],"shape_rects":0,)j"), std::string::npos) << out;
  // Section and keys are empty because the warning concerns the file as a whole. The text must
  // give the full path looked for, which lies in the user's settings folder of the installed copy.
  EXPECT_NE(out.find(R"j({"code":"settings-not-found","section":"","keys":[],"text":")j" +
                     copy.root.File("xdg/horolune-lite/config.txt") +
                     ": not found, every value takes its default\"}"),
            std::string::npos)
      << out;
}

// Runs the installed copy without a config path twice: first with only the installed default
// present, then with a user file as well. The two files differ in their position, X=7 against
// X=300, so the report shows which one was read.
TEST(Check, WithoutConfigReadsTheClocksOwnSettings) {
  InstalledCopy copy;
  // The installed default, whose pictures stay in the installed folder.
  TempDir share;
  const std::string section = WriteTinySkinPictures(share, 0);
  const std::string installed =
      "[Position]\r\nX=7\r\nY=8\r\n[SkinList]\r\nSkinCount=1\r\nCurrentSkin=0\r\nSkin0=a\r\n" +
      section;
  // The recursive copy creates the horolune-lite folder itself but not its parents, so usr/share
  // has to exist first.
  std::filesystem::create_directories(copy.root.path() / "usr/share");
  std::filesystem::copy(share.path(), copy.root.path() / "usr/share/horolune-lite",
                        std::filesystem::copy_options::recursive);
  copy.root.Write("usr/share/horolune-lite/config.txt", installed);

  // Before the clock's first start: what it would start from.
  CliResult result = RunProgram(copy.program, {"check", "--json"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with(R"j({"encoding":"cp932","position":{"x":7,"y":8},)j"))
      << result.out;
  // An empty list also proves that the four pictures were found, since a missing one would add a
  // warning.
  EXPECT_NE(result.out.find(R"j("warnings":[]})j"), std::string::npos) << result.out;

  // The user's own file, naming the installed pictures relatively.
  copy.root.Write(
      "xdg/horolune-lite/config.txt",
      "[Position]\r\nX=300\r\nY=9\r\n[SkinList]\r\nSkinCount=1\r\nCurrentSkin=0\r\nSkin0=a\r\n" +
          section);
  result = RunProgram(copy.program, {"check", "--json"});
  EXPECT_TRUE(result.out.starts_with(R"j({"encoding":"cp932","position":{"x":300,"y":9},)j"))
      << result.out;
  EXPECT_NE(result.out.find(R"j("warnings":[]})j"), std::string::npos) << result.out;
  // The test puts nothing but config.txt into the user's folder, so pics\back.bmp can only load if
  // the relative name is also looked up in the installed folder.
  EXPECT_NE(result.out.find(R"j("background":{"ok":true,"width":80,"height":40,"format":"bmp")j"),
            std::string::npos)
      << result.out;

  // face draws from the same file.
  const std::string png = copy.root.File("face.png");
  result = RunProgram(copy.program, {"face", "--at", "2024-05-17 13:45:30", "-o", png});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(png));
}

// Breaks three of the four pictures in different ways: the mask is absent, the strip has an
// unsupported format and the gauge is damaged. The background stays good to show that one failure
// does not affect the others.
TEST(Check, MissingAndUnreadablePictures) {
  TempDir dir;
  std::string section = WriteTinySkinPictures(dir, 0);
  // The pattern stops before the carriage return, so only the value is replaced and the line
  // ending survives. In the replacement text only the dollar sign is special, so the backslash is
  // kept as it is.
  section = std::regex_replace(section, std::regex(R"(RegionImage=[^\r]*)"),
                               "RegionImage=pics\\nothere.bmp");
  section = std::regex_replace(section, std::regex(R"(NumberImage=[^\r]*)"),
                               "NumberImage=pics\\number.gif");
  dir.Write("pics/number.gif", "GIF89a\x3C\x00\x08\x00");
  dir.Write("pics/gauge.bmp", RleBmpCutInAbsoluteRun(8, 20, 4));
  // The section stands alone without [SkinList]; the default count of one skin is enough for Skin0
  // to be read.
  const std::string config = dir.Write("config.txt", section);
  const CliResult result = RunCli({"check", "--json", config});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string& out = result.out;
  // A format is given once the file's type is recognised, even if decoding then fails: the damaged
  // gauge still says bmp, while the absent mask and the GIF give an empty format. The size stays 0
  // x 0 in all three cases.
  const std::string expected[] = {
      R"j(Skin0/RegionImage: \"pics\\nothere.bmp\" not found next to the settings file)j",
      R"j(Skin0/NumberImage: pics\\number.gifの読込に失敗しました (neither JPEG, BMP nor PNG))j",
      R"j("region":{"ok":false,"width":0,"height":0,"format":"","alpha":false})j",
      R"j("number":{"ok":false,"width":0,"height":0,"format":"","alpha":false})j",
      R"j("gauge":{"ok":false,"width":0,"height":0,"format":"bmp","alpha":false})j",
      R"j("background":{"ok":true,"width":80,"height":40,"format":"bmp","alpha":false})j",
      // No mask: the smallest window and no shape; no strip: no glyphs.
      R"j("glyph":[0,0],"window":[64,32],"shape_rects":0,)j",
  };
  for (const std::string& piece : expected) {
    EXPECT_NE(out.find(piece), std::string::npos) << piece << "\n" << out;
  }
  // The text report marks the picture and gives the file and the reason.
  const CliResult text = RunCli({"check", config});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("  gauge         pics\\gauge.bmp  (unreadable)  *\n"), std::string::npos)
      << text.out;
  // The picture's own line says only that it is unreadable; the decoder's reason and the effect on
  // the face stand in the warning.
  EXPECT_NE(text.out.find("  Skin0/GaugeImage: pics\\gauge.bmpの読込に失敗しました (damaged: "
                          "BMP: RLE data ends inside an absolute run): no gauge is drawn\n"),
            std::string::npos)
      << text.out;
}

TEST(Check, PngPicturesAreReportedWithTheirFormatAndAlpha) {
  TempDir dir;
  std::string section = WriteTinySkinPictures(dir, 0);
  section = std::regex_replace(section, std::regex(R"(NumberImage=[^\r]*)"),
                               "NumberImage=pics\\number.png");
  section = std::regex_replace(section, std::regex(R"(BackGroundImage=[^\r]*)"),
                               "BackGroundImage=pics\\back.png");
  PngBuilder strip;
  strip.width = 60;
  strip.height = 8;
  strip.color_type = kPngRgba;
  // Four samples per pixel, so alpha is 0x80 as well and the strip must be reported as having
  // alpha. The background below is encoded from a bitmap without alpha and must not be.
  strip.samples.assign(60 * 8 * 4, 0x80);
  dir.Write("pics/number.png", strip.Build());
  dir.Write("pics/back.png", EncodePng(Bitmap(80, 40, kBackgroundColor)));
  // The signature and header chunk of a PNG take 8 + 25 = 33 bytes, so a cut at 45 falls inside
  // the next chunk. The type is recognised although the name ends in .bmp, but the size is still
  // reported as 0 x 0 because the picture as a whole failed.
  dir.Write("pics/gauge.bmp", EncodePng(Bitmap(20, 4)).substr(0, 45));  // a cut PNG
  const std::string config = dir.Write("config.txt", section);

  const CliResult json = RunCli({"check", "--json", config});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  const std::string expected[] = {
      R"j("background":{"ok":true,"width":80,"height":40,"format":"png","alpha":false})j",
      R"j("number":{"ok":true,"width":60,"height":8,"format":"png","alpha":true})j",
      R"j("region":{"ok":true,"width":80,"height":40,"format":"bmp","alpha":false})j",
      R"j("gauge":{"ok":false,"width":0,"height":0,"format":"png","alpha":false})j",
      R"j({"code":"picture-damaged","section":"Skin0","keys":["GaugeImage"],)j"
      R"j("text":"Skin0/GaugeImage: pics\\gauge.bmpの読込に失敗しました (damaged: PNG: the file ends early): )j",
  };
  for (const std::string& piece : expected) {
    EXPECT_NE(json.out.find(piece), std::string::npos) << piece << "\n" << json.out;
  }
  const CliResult text = RunCli({"check", config});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  // These lines are compared exactly, column padding included, so a change to the report's layout
  // has to be made here too.
  for (const char* line : {"  background    pics\\back.png  (80 x 40, PNG)\n",
                           "  number        pics\\number.png  (60 x 8, PNG with alpha)\n",
                           "  region        pics\\region.bmp  (80 x 40, BMP)\n",
                           "  gauge         pics\\gauge.bmp  (unreadable)  *\n"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
  }
}

TEST(Check, EverySkinLoadsIntoAFreshWindow) {
  // Skin 1 has no pictures: it must not show skin 0's mask, size or glyphs.
  TempDir dir;
  const std::string config =
      dir.Write("config.txt", "[SkinList]\r\nSkinCount=2\r\n" + WriteTinySkinPictures(dir, 0));
  const CliResult result = RunCli({"check", "--json", config});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find(R"j("glyph":[6,8],"window":[80,40],"shape_rects":40,)j"),
            std::string::npos)
      << result.out;
  // Skin 1 has no section, so it must show the values of a skin without pictures: no glyphs, the
  // smallest window and no shape. State left over from skin 0 would repeat its 6 x 8 glyph and 80
  // x 40 window.
  EXPECT_NE(result.out.find(R"j("glyph":[0,0],"window":[64,32],"shape_rects":0,)j"),
            std::string::npos)
      << result.out;
}

// An unknown option, a second settings path and a value given to a plain switch. Unlike bad
// settings, which only warn, bad arguments end with exit code 2 and must print nothing to standard
// output, so a script never gets half a report.
TEST(Check, BadArguments) {
  const std::vector<std::string> rows[] = {
      {"check", "--watch"},
      {"check", "a.txt", "b.txt"},
      {"check", "--json=1"},
  };
  for (const auto& args : rows) {
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exit_code, 2) << args[1];
    EXPECT_TRUE(result.err.starts_with("horolune: ")) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// UTF-16 LE of text that is ASCII or in the Basic Multilingual Plane.
std::string Utf16Le(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = b;
    size_t len = 1;
    // The lead byte tells the length. A lead byte of 0xE0 or more is taken as three bytes, so
    // four-byte characters would come out wrong and must not be passed in. For example E5 A4 9C
    // gives 0x5000 | 0x900 | 0x1C = 0x591C. The input must be whole, valid UTF-8, as the following
    // bytes are read without a check.
    if (b >= 0xE0) {
      cp = (b & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F);
      len = 3;
    } else if (b >= 0xC0) {
      cp = (b & 0x1F) << 6 | (utf8[i + 1] & 0x3F);
      len = 2;
    }
    // Little endian, low byte first: 0x591C is written as 1C 59. One unit per character is enough
    // because no surrogate pairs can occur.
    out += static_cast<char>(cp & 0xFF);
    out += static_cast<char>(cp >> 8);
    i += len;
  }
  return out;
}

TEST(Check, SettingsFromEditorsReadRightAndTheEncodingIsReported) {
  // Japanese skin and folder names, as Notepad saves them in each encoding.
  TempDir dir;
  const std::string pictures =
      std::regex_replace(WriteTinySkinPictures(dir, 0), std::regex("pics\\\\"), "絵\\");
  // The pictures must also exist under the Japanese folder name, so they load only if that name
  // was decoded correctly from the settings.
  for (const char* name : {"back.bmp", "number.bmp", "region.bmp", "gauge.bmp"}) {
    dir.Write(std::string("絵/") + name, dir.Read(std::string("pics/") + name));
  }
  const std::string text =
      "[Position]\r\nX=1\r\nY=2\r\n[SkinList]\r\nSkinCount=1\r\nCurrentSkin=0\r\nSkin0=夜空\r\n" +
      pictures;
  struct Row {
    const char* encoding;
    std::string bytes;
  };
  // The same text in three encodings. Utf16Le adds no byte-order mark, so the row puts it in front
  // itself.
  const Row rows[] = {
      {"utf-8", text},
      {"utf-8-bom", "\xEF\xBB\xBF" + text},
      {"utf-16le-bom", "\xFF\xFE" + Utf16Le(text)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.encoding);
    const std::string config = dir.Write("config.txt", row.bytes);
    const CliResult result = RunCli({"check", "--json", config});
    EXPECT_TRUE(result.out.starts_with(std::string(R"j({"encoding":")j") + row.encoding + "\""))
        << result.out;
    EXPECT_NE(result.out.find(R"j("name":"夜空","background":"絵\\back.bmp")j"), std::string::npos)
        << result.out;
    // The mask's 40 rectangles and the empty warnings show that the decoded folder name really led
    // to the files, not just that it prints correctly.
    EXPECT_NE(result.out.find(R"j("shape_rects":40,)j"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(R"j("warnings":[]})j"), std::string::npos) << result.out;
  }
  // UTF-16 without the mark is not guessed at, but check says what it sees.
  dir.Write("config.txt", Utf16Le(text));
  EXPECT_NE(RunCli({"check", "--json", dir.File("config.txt")})
                .out.find(R"j({"code":"settings-encoding-unknown")j"),
            std::string::npos);
  dir.Write("config.txt", "\xFF\xFE" + Utf16Le(text));
  // The text report spells the encoding out in words on its first line, where the JSON has the
  // short form utf-16le-bom.
  const CliResult text_report = RunCli({"check", dir.File("config.txt")});
  EXPECT_TRUE(text_report.out.starts_with("encoding      UTF-16 LE with byte-order mark\n"))
      << text_report.out;
}

}  // namespace
}  // namespace horolune::testing
