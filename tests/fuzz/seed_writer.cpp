// Writes the fuzzers' seed corpus with the tests' own fixture writers: one
// folder per target under the folder given, a few small files each. The
// default skins are added by tools/fuzz.sh.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "skin/region.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "support/png_builder.h"

namespace {

using namespace horolune;
using namespace horolune::testing;
namespace fs = std::filesystem;

// Replaces a file of the same name rather than adding to it. The length comes from the string, so
// NUL bytes are written too.
void Put(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  // Text mode on Windows would turn the lone LF of some INI seeds into CR LF.
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Pixel (x, y) gets index (x + y) mod 2^bits, so a full palette has an entry for each: at 4 bits,
// row 1 of width 6 is 1 to 6.
std::string Indexed(int bits, int32_t width, int32_t height) {
  std::string rows;
  for (int32_t y = 0; y < height; ++y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < width; ++x) row.push_back(static_cast<uint8_t>((x + y) % (1 << bits)));
    rows += PackIndexRow(row, bits);
  }
  return rows;
}

// BMPs of every header kind, depth, compression and bit-field form.
std::vector<std::pair<std::string, std::string>> Bmps() {
  std::vector<std::pair<std::string, std::string>> out;
  const Bitmap pattern = MakeTestPattern(7, 5);
  out.push_back({"rgb24.bmp", EncodeBmp24(pattern)});
  out.push_back({"rgb32.bmp", EncodeBmp32(pattern)});
  for (const int bits : {1, 4, 8}) {
    for (const uint32_t header : {kCoreHeader, kInfoHeader, kV4Header, kV5Header}) {
      BmpBuilder b;
      b.header_size = header;
      b.width = 6;
      b.height = header == kV4Header ? -3 : 3;  // one top-down kind
      b.bit_count = static_cast<uint16_t>(bits);
      for (int i = 0; i < (1 << bits); ++i)
        b.palette.push_back(0x00102030u * static_cast<uint32_t>(i));
      // The row count is a plain 3 because b.height is -3 for the V4 header, and the loop in
      // Indexed would then give no rows.
      b.pixels = Indexed(bits, b.width, 3);
      out.push_back(
          {"indexed" + std::to_string(bits) + "_" + std::to_string(header) + ".bmp", b.Build()});
    }
  }
  {
    BmpBuilder b;
    b.width = 4;
    b.height = 2;
    b.bit_count = 16;
    b.pixels = PackWordRow({0x7FFF, 0x001F, 0x03E0, 0x7C00}) + PackWordRow({0, 1, 2, 3});
    out.push_back({"rgb555.bmp", b.Build()});
    // The same eight words are now read under other masks: 0x7C00, pure red as 5-5-5, is red 15
    // and green 32 as 5-6-5.
    b.compression = kBiBitfields;
    b.masks = {0xF800, 0x07E0, 0x001F};
    out.push_back({"bitfields565.bmp", b.Build()});
    b.header_size = kV5Header;
    b.compression = kBiAlphaBitfields;
    // No stored word has bit 15 set, so the 0x8000 alpha mask finds 0 in each pixel.
    b.masks = {0x7C00, 0x03E0, 0x001F, 0x8000};
    out.push_back({"alphabitfields.bmp", b.Build()});
  }
  {
    BmpBuilder b;
    b.width = 3;
    b.height = 2;
    b.bit_count = 32;
    b.compression = kBiBitfields;
    b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    b.pixels = PackDwordRow({0x00FFFFFF, 0x00123456, 0x01FFFFFF}) + PackDwordRow({1, 2, 3});
    out.push_back({"bitfields32.bmp", b.Build()});
  }
  for (const int bits : {4, 8}) {
    BmpBuilder b;
    b.width = 8;
    b.height = 4;
    b.bit_count = static_cast<uint16_t>(bits);
    b.compression = bits == 8 ? kBiRle8 : kBiRle4;
    b.palette = {0x00000000, 0x00FFFFFF, 0x00FF00FF};
    b.clr_used = 3;
    // The first row gets 3 + 4 of its 8 pixels, the delta skips to column 2 of the third row, and
    // the last row is never reached. At 4 bits a run byte holds two indices: 0x12 over 3 pixels
    // gives 1, 2, 1.
    b.pixels = RleWriter(bits)
                   .Run(3, bits == 8 ? 1 : 0x12)
                   .Absolute({0, 1, 2, 1})
                   .EndOfLine()
                   .Delta(2, 1)
                   .Run(2, bits == 8 ? 2 : 0x21)
                   .EndOfBitmap()
                   .Take();
    out.push_back({"rle" + std::to_string(bits) + ".bmp", b.Build()});
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> Jpegs() {
  const Bitmap smooth = MakeSmoothPattern(19, 11);
  // Each progressive scan lists its components, the first and last coefficient, then the previous
  // and new low bit. Order matters: component 0 sends coefficients 1 to 5 and 6 to 63 down to bit
  // 2 before the 2 to 1 scan refines them.
  std::vector<std::pair<std::string, std::string>> out = {
      {"baseline.jpg", EncodeJpeg(smooth, 75)},
      {"gray.jpg", EncodeJpegGray(smooth, 50)},
      {"progressive.jpg", EncodeJpeg(smooth, 75,
                                     {{{0, 1, 2}, 0, 0, 0, 1},
                                      {{0}, 1, 5, 0, 2},
                                      {{2}, 1, 63, 0, 1},
                                      {{1}, 1, 63, 0, 1},
                                      {{0}, 6, 63, 0, 2},
                                      {{0}, 1, 63, 2, 1},
                                      {{0, 1, 2}, 0, 0, 1, 0},
                                      {{2}, 1, 63, 1, 0},
                                      {{1}, 1, 63, 1, 0},
                                      {{0}, 1, 63, 1, 0}})},
  };
  std::vector<uint8_t> cmyk(4 * 9 * 5);
  // 37 is odd, so the 180 samples all differ even after the cut to a byte: i = 7 gives 259, stored
  // as 3.
  for (size_t i = 0; i < cmyk.size(); ++i) cmyk[i] = static_cast<uint8_t>(i * 37);
  out.push_back({"cmyk.jpg", EncodeJpegSamples(9, 5, 4, cmyk, 80)});
  return out;
}

// PNGs of every colour type and depth, with transparency, interlaced or not,
// and one with skipped text and profile chunks.
std::vector<std::pair<std::string, std::string>> Pngs() {
  struct Kind {
    uint8_t color_type;
    std::vector<uint8_t> depths;
  };
  const Kind kinds[] = {{kPngGrey, {1, 2, 4, 8, 16}},
                        {kPngRgb, {8, 16}},
                        {kPngPalette, {1, 2, 4, 8}},
                        {kPngGreyAlpha, {8, 16}},
                        {kPngRgba, {8, 16}}};
  std::vector<std::pair<std::string, std::string>> out;
  for (const Kind& kind : kinds) {
    for (const uint8_t depth : kind.depths) {
      PngBuilder b;
      b.width = 9;
      b.height = 5;
      b.bit_depth = depth;
      b.color_type = kind.color_type;
      const uint32_t top = (1u << depth) - 1;
      const size_t count = size_t{9} * 5 * static_cast<size_t>(PngChannels(kind.color_type));
      for (size_t i = 0; i < count; ++i) {
        // The mask keeps samples within the depth, and in palette files within the top + 1 entries
        // built below. At depth 2 the samples run 0, 3, 2, 1.
        b.samples.push_back(static_cast<uint16_t>((i * 40503u) & top));
      }
      if (kind.color_type == kPngPalette) {
        for (uint32_t i = 0; i <= top; ++i) b.palette += std::string{char(i * 3), char(i), '\x40'};
        // The length is given because the first byte is NUL. Entry 0 is fully transparent, entry 1
        // has alpha 0x80, and entries beyond these count as opaque.
        b.trns = std::string("\x00\x80", 2);
      }
      const std::string name =
          "type" + std::to_string(kind.color_type) + "_" + std::to_string(depth);
      out.push_back({name + ".png", b.Build()});
      b.interlaced = true;
      if (kind.color_type == kPngGrey || kind.color_type == kPngRgb) {
        // tRNS holds one two-byte sample for grey and three for RGB, hence 2 or 6 bytes. Below 16
        // bits the grey key is 0, which matches the first sample.
        b.trns = depth == 16 ? std::string(kind.color_type == kPngRgb ? 6 : 2, '\x01')
                             : std::string(kind.color_type == kPngRgb ? 6 : 2, '\0');
      }
      out.push_back({name + "_interlaced.png", b.Build()});
    }
  }
  PngBuilder chunks;
  chunks.width = 2;
  chunks.height = 1;
  chunks.samples = {1, 2, 3, 4, 5, 6};
  // Explicit lengths keep the NUL bytes. zTXt needs the keyword's NUL and a method byte of 0
  // before its zlib data, 9 bytes in all.
  chunks.extra_chunks = {PngChunk("tEXt", std::string("Title\0clock", 11)),
                         PngChunk("zTXt", std::string("Comment\0\0", 9) + ZlibStream("hello")),
                         PngChunk("gAMA", std::string("\0\0\xB1\x8F", 4))};
  out.push_back({"chunks.png", chunks.Build()});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  const fs::path root = argv[1];
  for (const auto& [name, bytes] : Bmps()) {
    Put(root / "bmp", name, bytes);
    // The three formats share this folder; their file extensions keep the names apart.
    Put(root / "picture", name, bytes);
  }
  for (const auto& [name, bytes] : Jpegs()) {
    Put(root / "jpeg", name, bytes);
    Put(root / "picture", name, bytes);
  }
  for (const auto& [name, bytes] : Pngs()) {
    Put(root / "png", name, bytes);
    Put(root / "picture", name, bytes);
  }
  Put(root / "picture", "rgb.png", EncodePng(MakeTestPattern(4, 4)));
  Put(root / "picture", "empty", "");

  Put(root / "settings", "crlf.ini",
      "[Position]\r\nX=120\r\nY=64\r\n\r\n[SkinList]\r\nSkinCount=2\r\nCurrentSkin=1\r\n"
      "Skin0=Standard\r\nSkin1=\x96\xe9\r\n\r\n[Skin0]\r\nBackGroundImage=skin0\\back.jpg\r\n"
      "HHPosX=$10\r\nHHPosY=0x20\r\n GaugePosX = \"-5\" \r\n");
  Put(root / "settings", "lf_no_end.ini", "[skinlist]\nskincount=40\n[position]\nx = 7");
  Put(root / "settings", "bom.ini", "\xEF\xBB\xBF[SkinList]\rSkinCount=3\rSkin0=\xE6\x98\xBC\r");
  Put(root / "settings", "sections_only.ini", "[Position]\n\n[Position]\nX=1\n\n[Other]\n");
  // Mixed encodings: a value the save rewrites in one, the rest in another.
  Put(root / "settings", "mixed_utf8_name.ini",
      "[Position]\r\nX=1\xB0\r\nY=2\r\n[SkinList]\r\nSkin0=\xE6\x98\xBC\r\n");
  // The path is UTF-8 and ends in 0x8F before the backslash. Read as CP932, that byte opens a
  // two-byte character and takes the backslash with it, so the wrong encoding loses the folder
  // separator.
  Put(root / "settings", "mixed_cp932_position.ini",
      "[Position]\r\nX=\x82\x50\x82\x51\x82\x4F\r\n[Skin0]\r\n"
      "BackGroundImage=\xE7\x94\xBB\xE5\x83\x8F\\back.jpg\r\n"
      "[Display]\r\nZoom=\xEF\xBC\x91\r\n");

  Put(root / "alarms", "two.ini",
      "[AlarmList]\r\nAlarmCount=3\r\n[Alarm1]\r\nTime=06:00\r\nDay=\x89\xCE\r\nLead=5\r\n"
      "On=1\r\nText=\" a \"\r\n[Alarm2]\r\nTime=25:00\r\n[Alarm3]\r\nTime=7:30\r\n");
  // Alarm1 appears twice, first empty and then with a time, and Alarm3 comes before Alarm2.
  Put(root / "alarms", "hole.ini",
      "[SkinList]\nSkin0=\xE6\x98\xBC\n[AlarmList]\nAlarmCount=3\n[Alarm1]\n[Alarm3]\nOn=2\n"
      "[Alarm2]\nTime=1:00\nText=\xE6\x98\xBC\n[Alarm1]\nTime=2:00\n");
  Put(root / "alarms", "none.ini", "[Position]\r\nX=1\r\n");

  // 2147483647 is the largest signed 32-bit value and 2147483648 one past it; $FFFFFFFF fills 32
  // bits and $100000000 needs 33.
  const char* texts[] = {"0",    "-2147483648", "2147483647", "2147483648", "$FFFFFFFF",
                         "0x10", "X1f",         "  +5",       "-$10",       "1e3",
                         "007",  "0x",          "- 1",        "12 ",        "$100000000"};
  int n = 0;
  for (const char* t : texts) Put(root / "int_text", "t" + std::to_string(n++), t);

  RegionStore regions;
  TRegion region(regions);
  Bitmap mask(9, 4, 0);
  for (int32_t x = 0; x < 9; x += 2) mask.Set(x, 1, kWhite);
  // This pixel and the five in row 1 touch nowhere, so none can join into a longer run.
  mask.Set(8, 3, kWhite);
  region.CreateFromBitmap(mask, kWhite, true);
  ByteStream stream;
  region.WriteData(stream);
  Put(root / "region", "stored", std::string(stream.bytes.begin(), stream.bytes.end()));
  // The fifth byte is NUL; without the length only four bytes would be written.
  Put(root / "region", "mask", std::string("\x08\x04\x40\x40\x00\x55\xAA\x0F\xF0", 9));
  return 0;
}
