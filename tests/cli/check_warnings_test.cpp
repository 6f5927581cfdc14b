// horolune check: every mistake that shows on the clock gives a warning with a
// stable code, shown on a tiny skin changed in one place at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "images/image_decoders.h"
#include "images/image_file.h"
#include "run_cli.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"
#include "tiny_skin.h"

namespace horolune::testing {
namespace {

// The settings of the tiny skin with one key's value changed.
std::string WithValue(const std::string& section, const std::string& key,
                      const std::string& value) {
  // The pattern stops before the carriage return, so the line's CRLF ending survives. It is not
  // anchored: every place where the text has key= is replaced, also behind a longer key with the
  // same ending, so callers pass whole names such as HHPosX. An absent key leaves the text as it
  // was. In value a $ would be read as a replacement code, while a backslash stays a plain
  // character.
  return std::regex_replace(section, std::regex(key + "=[^\r]*"), key + "=" + value);
}

// A 24-bit BMP whose header claims a width of one more than the side limit.
std::string TooWideBmp() {
  // One real pixel keeps the file tiny; only the header's claim is large, so the refusal has to
  // come from the header.
  std::string bmp = EncodeBmp24(Bitmap(1, 1));
  const uint32_t width = static_cast<uint32_t>(kMaxImageSide) + 1;
  // The width field of a BMP is the little-endian 32-bit number at bytes 18 to 21: i = 0 stores
  // bits 0 to 7 in byte 18, i = 1 stores bits 8 to 15 in byte 19, and so on.
  for (int i = 0; i < 4; ++i) bmp[18 + i] = static_cast<char>(width >> (8 * i));
  return bmp;
}

// One mistake and the warning it must give. A change may rewrite pictures, the settings text or
// both, and should bring about just the mistake it is named for.
struct WarningRow {
  const char* name;
  // Changes the tiny skin: its pictures in dir, its settings text in section.
  std::function<void(const TempDir& dir, std::string& section)> change;
  // Compared with its closing quote, so a code that merely begins with these letters does not
  // match.
  const char* code;
  // All of them must occur in the one warning object, in any order; they may also match its
  // section and keys fields. A Windows path separator takes four backslashes here: C++ makes two
  // of them, which is JSON's spelling of one.
  std::vector<std::string> pieces;  // of the warning's text (JSON-escaped)
  // ctest lists each row by its name rather than by its bytes.
  friend void PrintTo(const WarningRow& row, std::ostream* os) { *os << row.name; }
};

// Rows are independent, since each run gets its own folder and a fresh copy of the settings. Text
// that a row appends without a section header falls into [Skin0], the last section; text put in
// front shifts the line numbers that some warnings quote.
const WarningRow kWarningRows[] = {
    {"mask_32bit_fourth_byte_255",
     [](const TempDir& dir, std::string&) {
       Bitmap mask = TinyMask();
       for (Pixel& p : mask.Pixels()) {
         // The colour stays white, but with 255 in the fourth byte the whole 32-bit value no
         // longer equals kWhite. That byte exists only in a 32-bit BMP, hence EncodeBmp32 below.
         if (p == kWhite) p = 0xFFFFFFFF;
       }
       dir.Write("pics/region.bmp", EncodeBmp32(mask));
     },
     "mask-no-white",
     {"Skin0/RegionImage: pics\\\\region.bmp: no pixel is pure white (a 32-bit BMP whose fourth "
      "byte is not 0 never is",
      "the window will be the whole 80 x 40 rectangle"}},
    {"mask_after_a_jpeg_round_trip",
     [](const TempDir& dir, std::string&) {
       // No JPEG is needed for this: an even 254 grey has the small loss that such a round trip
       // leaves, and one step below 255 is already not pure white.
       dir.Write("pics/region.bmp", EncodeBmp24(Bitmap(80, 40, MakePixel(254, 254, 254))));
     },
     "mask-no-white",
     {"the nearest is 254, 254, 254", "whole 80 x 40 rectangle"}},
    {"mask_all_black",
     [](const TempDir& dir, std::string&) {
       dir.Write("pics/region.bmp", EncodeBmp24(Bitmap(80, 40, MakePixel(0, 0, 0))));
     },
     "mask-no-white",
     {"the nearest is 0, 0, 0"}},
    {"mask_partly_fourth_byte",
     [](const TempDir& dir, std::string&) {
       Bitmap mask = TinyMask();
       // The bottom row is clear of the black 8 x 8 corner, so exactly 80 white pixels change. The
       // rows above keep their pure white, which is why this is not mask-no-white.
       for (int32_t x = 0; x < 80; ++x) mask.Set(x, 39, 0x01FFFFFF);
       dir.Write("pics/region.bmp", EncodeBmp32(mask));
     },
     "mask-white-fourth-byte",
     {"80 white pixels have a fourth byte that is not 0"}},
    {"mask_with_a_soft_edge",
     [](const TempDir& dir, std::string&) {
       Bitmap mask = TinyMask();
       // All 80 pixels share one colour, so it is also the lightest that the warning quotes.
       for (int32_t x = 0; x < 80; ++x) mask.Set(x, 39, MakePixel(250, 252, 254));
       dir.Write("pics/region.bmp", EncodeBmp24(mask));
     },
     "mask-near-white",
     {"80 pixels are nearly white (the lightest is 250, 252, 254"}},
    {"strip_with_a_fringe_around_the_key",
     [](const TempDir& dir, std::string&) {
       // Ten glyphs of 6 x 8 side by side.
       Bitmap strip(60, 8, DigitColor(1));
       for (int d = 0; d < 10; ++d) {
         // The key colour sits at each glyph's bottom-left pixel, with the near miss right beside
         // it. Glyph 3, for example, has its key at x = 18 and the near miss at x = 19; one per
         // glyph makes the 10 pixels of the warning.
         strip.Set(d * 6, 7, kDigitKeyColor);
         strip.Set(d * 6 + 1, 7, MakePixel(10, 5, 240));  // a near miss of the key
       }
       dir.Write("pics/number.bmp", EncodeBmp24(strip));
     },
     "digit-key-fringe",
     {"Skin0/NumberImage: pics\\\\number.bmp: 10 pixels of the glyphs are close to their key "
      "colour"}},
    {"zero_length_strip",
     [](const TempDir& dir, std::string&) { dir.Write("pics/number.bmp", ""); },
     "picture-empty-file",
     {"Skin0/NumberImage: pics\\\\number.bmp is an empty file (0 bytes)", "no digit is drawn"}},
    {"zero_length_mask",
     [](const TempDir& dir, std::string&) { dir.Write("pics/region.bmp", ""); },
     "picture-empty-file",
     {"the window takes its smallest size, 64 x 32, with no shape"}},
    {"digit_cell_on_the_black_corner",
     [](const TempDir&, std::string& section) {
       // The cell is 6 x 8, so it covers x 4 to 9 and y 4 to 11. The mask's black corner covers 0
       // to 7 both ways: 4 x 4 = 16 pixels are shared, out of 48.
       section = WithValue(WithValue(section, "HHPosX", "4"), "HHPosY", "4");
     },
     "digit-cell-off-mask",
     {"Skin0/HHPosX, HHPosY: the HH digit cell 4, 4 - 10, 12 is partly off the mask's white (16 "
      "of its 48 pixels): that part is cut off by the window's edge"}},
    {"digit_cell_beyond_the_window",
     [](const TempDir&, std::string& section) { section = WithValue(section, "SLPosX", "78"); },
     "digit-cell-outside-window",
     {"the SL digit cell 78, 10 - 84, 18 reaches beyond the window's 80 x 40"}},
    {"digit_cell_wholly_beyond_the_window",
     [](const TempDir&, std::string& section) { section = WithValue(section, "MLPosY", "-30"); },
     "digit-cell-outside-window",
     {"Skin0/MLPosX, MLPosY:", "lies wholly beyond", "it never shows"}},
    {"gauge_beyond_the_window",
     [](const TempDir&, std::string& section) { section = WithValue(section, "GaugePosY", "38"); },
     "gauge-outside-window",
     {"Skin0/GaugePosX, GaugePosY: the gauge 40, 38 - 60, 42 reaches beyond"}},
    {"gauge_on_the_black_corner",
     [](const TempDir&, std::string& section) {
       // The gauge is 20 x 4 and the black corner is 8 wide and higher than the gauge: 8 x 4 = 32
       // of its 80 pixels are cut off.
       section = WithValue(WithValue(section, "GaugePosX", "0"), "GaugePosY", "0");
     },
     "gauge-off-mask",
     {"the gauge 0, 0 - 20, 4 is partly off the mask's white (32 of its 80 pixels)"}},
    {"background_smaller_than_the_mask",
     [](const TempDir& dir, std::string&) {
       // The 20 missing columns over 40 rows are the 800 pixels of the warning.
       dir.Write("pics/back.bmp", EncodeBmp24(Bitmap(60, 40, kBackgroundColor)));
     },
     "background-smaller",
     {"Skin0/BackGroundImage: pics\\\\back.bmp is 60 x 40, smaller than the window's 80 x 40: "
      "800 pixels"}},
    {"strip_narrower_than_ten",
     [](const TempDir& dir, std::string&) {
       // A glyph's width is the strip's width divided by ten, rounded down: 9 gives 0, so there is
       // nothing to draw.
       dir.Write("pics/number.bmp", EncodeBmp24(Bitmap(9, 8)));
     },
     "digit-strip-too-narrow",
     {"pics\\\\number.bmp is 9 pixels wide, narrower than 10", "no digit is drawn"}},
    {"strip_with_a_remainder",
     [](const TempDir& dir, std::string&) {
       // 65 divided by ten is 6, and the 5 columns left over belong to no glyph.
       dir.Write("pics/number.bmp", EncodeBmp24(Bitmap(65, 8)));
     },
     "digit-strip-remainder",
     {"each glyph is 6 pixels wide and the 5 rightmost columns are never drawn"}},
    {"truncated_jpeg_background",
     [](const TempDir& dir, std::string& section) {
       const std::string jpeg = EncodeJpeg(MakeTestPattern(80, 40), 90);
       // Half of the file still holds enough to give a picture, so this is a warning about a drawn
       // background and not a failed load.
       dir.Write("pics/back.jpg", jpeg.substr(0, jpeg.size() / 2));
       section = WithValue(section, "BackGroundImage", "pics\\back.jpg");
     },
     "picture-truncated",
     {"Skin0/BackGroundImage: pics\\\\back.jpg: the JPEG ends early: its missing part is drawn "
      "grey"}},
    {"picture_over_the_size_limits",
     [](const TempDir& dir, std::string&) { dir.Write("pics/gauge.bmp", TooWideBmp()); },
     "picture-too-large",
     {"pics\\\\gauge.bmpの読込に失敗しました (over the size limits", "no gauge is drawn"}},
    {"cmyk_jpeg",
     [](const TempDir& dir, std::string&) {
       // The name still says .bmp: the format is told from the content. There are four samples for
       // each of the 20 x 4 pixels.
       dir.Write("pics/gauge.bmp",
                 EncodeJpegSamples(20, 4, 4, std::vector<uint8_t>(20 * 4 * 4, 0x40), 80));
     },
     "picture-cmyk",
     {"pics\\\\gauge.bmpの読込に失敗しました (a CMYK JPEG"}},
    {"arithmetic_coded_jpeg",
     [](const TempDir& dir, std::string&) {
       dir.Write("pics/gauge.bmp", EncodeJpegArithmetic(MakeTestPattern(20, 4), 80));
     },
     "picture-arithmetic-jpeg",
     {"pics\\\\gauge.bmpの読込に失敗しました (an arithmetic-coded JPEG"}},
    {"gif_picture",
     [](const TempDir& dir, std::string&) { dir.Write("pics/gauge.bmp", "GIF89a\x14\x00"); },
     "picture-not-jpeg-bmp-or-png",
     {"(neither JPEG, BMP nor PNG)"}},
    {"damaged_png",
     [](const TempDir& dir, std::string&) {
       // 45 bytes keep the 8-byte signature and the 25-byte IHDR chunk, so the file is still known
       // as a PNG and fails only for its early end.
       dir.Write("pics/gauge.bmp", EncodePng(Bitmap(20, 4)).substr(0, 45));
     },
     "picture-damaged",
     {"(damaged: PNG: the file ends early)"}},
    {"picture_name_in_another_letter_case",
     [](const TempDir&, std::string& section) {
       section = WithValue(section, "RegionImage", "PICS\\Region.BMP");
     },
     "picture-name-case",
     {"Skin0/RegionImage: \\\"PICS\\\\Region.BMP\\\" is found as \\\"pics/region.bmp\\\"",
      "only by ignoring letter case"}},
    {"damaged_bmp",
     [](const TempDir& dir, std::string&) {
       // The cut falls in the info header, 16 bytes after the 14-byte file header; the leading BM
       // still marks the file as a BMP.
       dir.Write("pics/gauge.bmp", EncodeBmp24(Bitmap(20, 4)).substr(0, 30));
     },
     "picture-damaged",
     {"pics\\\\gauge.bmpの読込に失敗しました (damaged: BMP: "}},
    {"rle_stream_cut_in_an_absolute_run",
     [](const TempDir& dir, std::string&) {
       dir.Write("pics/gauge.bmp", RleBmpCutInAbsoluteRun(8, 20, 4));
     },
     "picture-damaged",
     {"Skin0/GaugeImage: pics\\\\gauge.bmpの読込に失敗しました (damaged: BMP: RLE data ends "
      "inside an absolute run): no gauge is drawn"}},
    {"picture_file_over_the_file_size_limit",
     [](const TempDir& dir, std::string&) {
       // Sparse, so it costs no disk.
       std::filesystem::resize_file(dir.Write("pics/gauge.bmp", ""), kMaxImageFileBytes + 1);
     },
     "picture-unreadable",
     {"pics\\\\gauge.bmpの読込に失敗しました (cannot be read: file too large"}},
    {"mask_white_only_beyond_the_window",
     [](const TempDir& dir, std::string&) {
       Bitmap mask(600, 100, MakePixel(0, 0, 0));
       // The window is at most 480 wide, so column 500 lies outside it. The height of 100 is below
       // the limit and stays.
       for (int32_t y = 0; y < 100; ++y) mask.Set(500, y, kWhite);
       dir.Write("pics/region.bmp", EncodeBmp24(mask));
     },
     "mask-white-outside-window",
     {"its pure white lies only beyond the window's 480 x 100"}},
    {"picture_not_found",
     [](const TempDir&, std::string& section) {
       section = WithValue(section, "GaugeImage", "pics\\none.bmp");
     },
     "picture-not-found",
     {"not found next to the settings file or in the current folder: no gauge is drawn"}},
    {"second_position_section",
     [](const TempDir&, std::string& section) {
       // The two names differ in letter case and still count as one section. Only the second has
       // Y, so that is the key reported as ignored.
       section = "[Position]\r\nX=5\r\n" + section + "[position]\r\nY=7\r\n";
     },
     "section-repeated",
     {"[position] on line ",
      "repeats the section of line 1: the clock reads only the first, so "
      "Y there is ignored"}},
    {"key_missing_but_set_in_a_repeated_section",
     [](const TempDir&, std::string& section) {
       // The same settings as in the row before: one mistake gives two warnings, and each row
       // looks for its own code.
       section = "[Position]\r\nX=5\r\n" + section + "[position]\r\nY=7\r\n";
     },
     "value-missing",
     {"Position/Y: missing, default 16 (the [position] section on line ",
      "sets it, but the clock reads only the first [Position])"}},
    // What an editor leaves when it saves one line in another encoding.
    {"utf8_name_in_a_code_page_932_file",
     [](const TempDir&, std::string& section) {
       section = "[SkinList]\r\nSkin0=\xE6\x98\xBC\r\nSkin1=\x96\xE9\r\n" + section;
     },
     "settings-encoding-mixed",
     {"config.txt line 2: written in UTF-8 in a file read as code page 932 (Shift-JIS): it reads "
      "\\\"Skin0=譏ｼ\\\", in UTF-8 \\\"Skin0=昼\\\"; save the whole file in one encoding"}},
    // The position is the clock's to rewrite: the rest decides, and the
    // position's line is the odd one.
    {"code_page_932_position_in_a_utf8_file",
     [](const TempDir&, std::string& section) {
       // A lone B0 is not valid UTF-8, so it reads as the replacement character EF BF BD; in code
       // page 932 it is a half-width mark.
       section = "[Position]\r\nX=1\xB0\r\n[SkinList]\r\nSkin0=\xE6\x98\xBC\r\n" + section;
     },
     "settings-encoding-mixed",
     {"config.txt line 2: written in code page 932 (Shift-JIS) in a file read as UTF-8 without "
      "byte-order mark: it reads \\\"X=1\xEF\xBF\xBD\\\", in code page 932 (Shift-JIS) "
      "\\\"X=1ｰ\\\""}},
    // An alarm the clock ignores: its key and the reason, kept in the file.
    {"alarm_malformed",
     [](const TempDir&, std::string& section) {
       // Alarm1 is well formed, so the warning has to single out Alarm2, whose lead of 90 is over
       // the limit of 60.
       section +=
           "[AlarmList]\r\nAlarmCount=2\r\n[Alarm1]\r\nTime=6:00\r\n"
           "[Alarm2]\r\nTime=6:00\r\nLead=90\r\n";
     },
     "alarm-malformed",
     {"\"section\":\"Alarm2\"", "\"keys\":[\"Lead\"]",
      "Alarm2/Lead: \\\"90\\\" is not a lead of 0 to 60 minutes; the alarm is ignored"}},
    {"alarm_section_missing",
     [](const TempDir&, std::string& section) { section += "[AlarmList]\r\nAlarmCount=1\r\n"; },
     "alarm-malformed",
     {"\"section\":\"Alarm1\",\"keys\":[]", "Alarm1: missing"}},
    {"duplicate_key",
     [](const TempDir&, std::string& section) { section += "hhposx=99\r\n"; },
     "key-repeated",
     {"Skin0/hhposx: given again on line 20: the clock uses the first value, \\\"10\\\" on line "
      "6"}},
};

class CheckWarnings : public ::testing::TestWithParam<WarningRow> {};

// The pictures are written before the change, which may overwrite them, and the settings after it,
// so that they hold the changed text.
TEST_P(CheckWarnings, EachMistakeHasACodedWarning) {
  const WarningRow& row = GetParam();
  TempDir dir;
  std::string section = WriteTinySkinPictures(dir, 0);
  row.change(dir, section);
  const std::string config = dir.Write("config.txt", section);
  const CliResult result = RunCli({"check", "--json", config});
  // Warnings are findings and not failures: the exit code stays 0.
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string& out = result.out;
  // Only the first warning with this code is looked at. The assertion below must stop the test
  // when there is none, as substr would throw for npos.
  const size_t code = out.find(std::string("{\"code\":\"") + row.code + "\"");
  ASSERT_NE(code, std::string::npos) << out;
  // The object is taken to end at the first closing brace, so a brace within the warning's text
  // would cut it short.
  const std::string warning = out.substr(code, out.find('}', code) - code);
  for (const std::string& piece : row.pieces) {
    EXPECT_NE(warning.find(piece), std::string::npos) << piece << "\n" << warning;
  }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CheckWarnings, ::testing::ValuesIn(kWarningRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckWarningsJson, WarningsNameTheirSectionAndKeys) {
  TempDir dir;
  const std::string config =
      dir.Write("config.txt",
                WithValue(WithValue(WriteTinySkinPictures(dir, 0), "HHPosX", "4"), "HHPosY", "4"));
  const CliResult result = RunCli({"check", "--json", config});
  // Matched as one unbroken piece, which also fixes the order of the fields and of the two keys.
  EXPECT_NE(result.out.find(R"j({"code":"digit-cell-off-mask","section":"Skin0",)j"
                            R"j("keys":["HHPosX","HHPosY"],"text":")j"),
            std::string::npos)
      << result.out;
  // The text report marks the cell.
  const CliResult text = RunCli({"check", config});
  EXPECT_TRUE(std::regex_search(text.out, std::regex("  digit HH +4, 4  \\*\n"))) << text.out;
  // The line ends right after the coordinates: a cell wholly on the mask's white has no star.
  EXPECT_TRUE(std::regex_search(text.out, std::regex("  digit HL +17, 10\n"))) << text.out;
}

TEST(CheckShape, CountsOnlyTheShapeInsideTheWindow) {
  // A 600 x 700 white mask: the window is 480 x 640, one run in each of its rows.
  TempDir dir;
  const std::string section = WriteTinySkinPictures(dir, 0);
  // Replaces the tiny skin's mask, so it must come after WriteTinySkinPictures. Were the rows
  // below the window counted too, the report would say 700.
  dir.Write("pics/region.bmp", EncodeBmp24(Bitmap(600, 700, kWhite)));
  const std::string config = dir.Write("config.txt", section);
  const CliResult result = RunCli({"check", "--json", config});
  EXPECT_NE(result.out.find(R"j("window":[480,640],"shape_rects":640,)j"), std::string::npos)
      << result.out;
}

TEST(CheckWarningsJson, UnreadableSettingsFile) {
  TempDir dir;
  // A folder under the settings file's name exists but cannot be read as a file, even by a user
  // whom file permissions do not stop.
  std::filesystem::create_directory(dir.path() / "config.txt");
  const CliResult result = RunCli({"check", "--json", dir.File("config.txt")});
  EXPECT_EQ(result.exit_code, 0);
  // No section or key can be named, so both fields are empty. The match ends at the bracket,
  // leaving the reason's wording open. The path is compared unescaped, so it must hold nothing
  // that JSON escapes.
  EXPECT_NE(result.out.find(R"j({"code":"settings-unreadable","section":"","keys":[],"text":")j" +
                            dir.File("config.txt") + ": cannot be read ("),
            std::string::npos)
      << result.out;
}

}  // namespace
}  // namespace horolune::testing
