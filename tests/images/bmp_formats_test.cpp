// Every BMP header and pixel format the decoder reads, each written byte by
// byte with the pixels it must give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bmp_test_util.h"
#include "images/image_decoders.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"

namespace horolune::testing {
namespace {

// All entries differ and none is black, so a wrong index shows up and cannot pass for the black
// that an index beyond the table must give.
const std::vector<uint32_t> kPalette = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0,
                                        0x00D0E0F0, 0x00FFFFFF, 0x00010203, 0x00FF0000};

// 5 x 3: odd width, so every depth needs row padding; index 12 lies beyond the
// 8-entry tables used below and must come out black.
const IndexGrid kGrid = {{0, 1, 2, 3, 4}, {5, 6, 7, 12, 1}, {2, 3, 4, 5, 6}};

// 11 x 2 for one bit per pixel: the rows cross a byte boundary.
const IndexGrid kMonoGrid = {{1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1}, {0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0}};

std::string IndexedPixels(const IndexGrid& grid, int bits, bool top_down) {
  std::string out;
  for (size_t i = 0; i < grid.size(); ++i) {
    // BMP files store the bottom row first unless the height is negative, so a 3-row grid is
    // written as rows 2, 1, 0.
    out += PackIndexRow(grid[top_down ? i : grid.size() - 1 - i], bits);
  }
  return out;
}

// Direct-colour rows from a per-pixel function giving the stored value.
std::string StoredRows(int width, int height, int bits, bool top_down,
                       const std::function<uint32_t(int x, int y)>& value) {
  std::string out;
  for (int i = 0; i < height; ++i) {
    // The value function is always asked in picture coordinates, with y 0 at the top; only the
    // order of the calls follows the file. The same function can therefore describe the expected
    // picture.
    const int y = top_down ? i : height - 1 - i;
    std::vector<uint32_t> row;
    for (int x = 0; x < width; ++x) row.push_back(value(x, y));
    if (bits == 24) {
      out += PackRgb24Row(row);
    } else if (bits == 32) {
      out += PackDwordRow(row);
    } else {
      out += PackWordRow(std::vector<uint16_t>(row.begin(), row.end()));
    }
  }
  return out;
}

Bitmap ExpectedFrom(int width, int height, const std::function<Pixel(int x, int y)>& pixel) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.Set(x, y, pixel(x, y));
  }
  return b;
}

// GDI widens a short channel by repeating its bits: 5 bits abcde -> abcdeabc.
uint8_t Widen(uint32_t v, int bits) {
  // Copies of v are appended until at least 8 bits are filled, and the surplus low bits are
  // dropped. For v = 16 in 5 bits, 10000 10000 shifted right by 2 gives 10000100 = 0x84. The value
  // must fit in its bits, or it would spill into the copy before it.
  uint32_t out = 0;
  int filled = 0;
  while (filled < 8) {
    out = out << bits | v;
    filled += bits;
  }
  return static_cast<uint8_t>(out >> (filled - 8));
}

// 5-bit channel values of the 16-bit fixtures; (2, 1) is white.
uint32_t R5(int x, int y) { return x == 2 && y == 1 ? 31 : (x * 7 + y) & 31; }
uint32_t G5(int x, int y) { return x == 2 && y == 1 ? 31 : (x * 3 + y * 11) & 31; }
// The smallest value before masking is 31 - 4 - 2 * 5 = 17, so the subtraction stays positive on
// the 5 x 3 picture.
uint32_t B5(int x, int y) { return x == 2 && y == 1 ? 31 : (31 - x - y * 5) & 31; }

struct Case {
  std::string name;
  std::string bmp;
  Bitmap expected;
};

// Builds an indexed file whose height sign and row order both follow top_down; they must agree or
// the picture comes out upside down. The grid needs at least one row, and its first row sets the
// width.
BmpBuilder Indexed(uint32_t header, int bits, const IndexGrid& grid, size_t palette_entries,
                   bool top_down = false, const std::vector<uint32_t>& palette = kPalette) {
  BmpBuilder b;
  b.header_size = header;
  b.width = static_cast<int32_t>(grid[0].size());
  b.height = static_cast<int32_t>(grid.size()) * (top_down ? -1 : 1);
  b.bit_count = static_cast<uint16_t>(bits);
  b.palette.assign(palette.begin(), palette.begin() + std::min(palette_entries, palette.size()));
  // Entries beyond the given palette become grey, so with a 16-entry table index 12 is 0x777777,
  // while with 8 entries it is out of range and black.
  b.palette.resize(palette_entries, 0x00777777);
  // A count of 0 stands for a full table, so it is set only for a short one. The core header has
  // no such field, which is why its cases pass full tables of 2, 16 or 256 entries.
  if (header != kCoreHeader && palette_entries < (size_t{1} << bits)) {
    b.clr_used = static_cast<uint32_t>(palette_entries);
  }
  b.pixels = IndexedPixels(grid, bits, top_down);
  return b;
}

// Builds an uncompressed 5 x 3 file without masks; the bit-field cases set compression and masks
// on the returned builder before Build.
BmpBuilder Direct(uint32_t header, int bits, bool top_down,
                  const std::function<uint32_t(int, int)>& value) {
  BmpBuilder b;
  b.header_size = header;
  b.width = 5;
  b.height = top_down ? -3 : 3;
  b.bit_count = static_cast<uint16_t>(bits);
  b.pixels = StoredRows(5, 3, bits, top_down, value);
  return b;
}

std::vector<Case> ValidCases() {
  std::vector<Case> cases;
  const std::vector<uint32_t> palette8(kPalette.begin(), kPalette.end());
  std::vector<uint32_t> palette16 = palette8;
  palette16.resize(16, 0x00777777);
  // Index 0 is red and index 1 a dark blue-grey, so a decoder that assumed black and white for one
  // bit would fail.
  std::vector<uint32_t> mono = {kPalette[7], kPalette[1]};

  cases.push_back({"1 bit, info header", Indexed(kInfoHeader, 1, kMonoGrid, 2, false, mono).Build(),
                   ExpectedFromIndices(kMonoGrid, mono)});
  cases.push_back({"1 bit, core header", Indexed(kCoreHeader, 1, kMonoGrid, 2, false, mono).Build(),
                   ExpectedFromIndices(kMonoGrid, mono)});
  cases.push_back({"4 bits, 8 of 16 colours", Indexed(kInfoHeader, 4, kGrid, 8).Build(),
                   ExpectedFromIndices(kGrid, palette8)});
  cases.push_back({"4 bits, core header, full table", Indexed(kCoreHeader, 4, kGrid, 16).Build(),
                   ExpectedFromIndices(kGrid, palette16)});
  cases.push_back({"8 bits, 8 of 256 colours", Indexed(kInfoHeader, 8, kGrid, 8).Build(),
                   ExpectedFromIndices(kGrid, palette8)});
  cases.push_back({"8 bits, top-down", Indexed(kInfoHeader, 8, kGrid, 8, true).Build(),
                   ExpectedFromIndices(kGrid, palette8)});
  {
    std::vector<uint32_t> full = palette8;
    full.resize(256, 0x00777777);
    cases.push_back({"8 bits, core header, 256 colours",
                     Indexed(kCoreHeader, 8, kGrid, 256).Build(),
                     ExpectedFromIndices(kGrid, full)});
  }

  const Bitmap pattern = MakeTestPattern(5, 3);
  const auto colour = [&](int x, int y) { return pattern.At(x, y); };
  const auto expected_pattern = ExpectedFrom(5, 3, colour);
  for (uint32_t header :
       {kCoreHeader, kInfoHeader, kV2Header, kV3Header, kOs2V2Header, kV4Header, kV5Header}) {
    cases.push_back({"24 bits, header " + std::to_string(header),
                     Direct(header, 24, false, colour).Build(), expected_pattern});
  }
  cases.push_back(
      {"24 bits, top-down", Direct(kInfoHeader, 24, true, colour).Build(), expected_pattern});
  {
    BmpBuilder b = Direct(kInfoHeader, 24, false, colour);
    b.gap = "gap bytes";
    cases.push_back({"24 bits, pixels after a gap", b.Build(), expected_pattern});
    // The gap stays in place, so this file has both oddities. The size field claims far more than
    // the file holds and must not affect decoding.
    b.file_size = 0xFFFFFFFF;
    cases.push_back({"24 bits, lying file size", b.Build(), expected_pattern});
  }
  {
    BmpBuilder b = Direct(kInfoHeader, 24, false, colour);
    b.off_bits = 0;
    cases.push_back({"24 bits, offset 0 means after the table", b.Build(), expected_pattern});
    // The file header takes 14 bytes and the info header 40, so pixels cannot start before 54.
    // Offset 20 is expected to act like 0: the pixels follow the headers.
    b.off_bits = 20;
    cases.push_back({"24 bits, offset inside the header", b.Build(), expected_pattern});
    // A row is 5 * 3 = 15 bytes plus 1 of padding, so the byte cut off is the last row's padding
    // and no pixel data is lost.
    b.pixels.resize(b.pixels.size() - 1);
    cases.push_back({"24 bits, last row unpadded", b.Build(), expected_pattern});
  }
  {
    BmpBuilder b = Direct(kInfoHeader, 24, false, colour);
    // A 24-bit file needs no colour table, but these two entries still stand between the header
    // and the pixels and have to be passed over.
    b.clr_used = 2;
    b.palette = {0x00ABCDEF, 0x00123456};
    cases.push_back({"24 bits, hint colour table skipped", b.Build(), expected_pattern});
  }

  // 16 bits.
  const auto expected555 = ExpectedFrom(5, 3, [](int x, int y) {
    return MakePixel(Widen(R5(x, y), 5), Widen(G5(x, y), 5), Widen(B5(x, y), 5));
  });
  cases.push_back(
      {"16 bits, default 5-5-5, top bit ignored",
       Direct(kInfoHeader, 16, false,
              [](int x, int y) { return 0x8000 | R5(x, y) << 10 | G5(x, y) << 5 | B5(x, y); })
           .Build(),
       expected555});
  {
    // 5-6-5 with masks after a 40-byte header; green's sixth bit is x's parity.
    BmpBuilder b = Direct(kInfoHeader, 16, false, [](int x, int y) {
      // The sixth green bit differs between neighbouring columns, so reading green as 5 bits
      // fails. At (2, 1) green is 62, which widens to 251, so that pixel is not pure white here.
      return R5(x, y) << 11 | (G5(x, y) << 1 | (x & 1)) << 5 | B5(x, y);
    });
    b.compression = kBiBitfields;
    b.masks = {0xF800, 0x07E0, 0x001F};
    cases.push_back({"16 bits, 5-6-5 fields", b.Build(), ExpectedFrom(5, 3, [](int x, int y) {
                       return MakePixel(Widen(R5(x, y), 5), Widen(G5(x, y) << 1 | (x & 1), 6),
                                        Widen(B5(x, y), 5));
                     })});
  }
  {
    // 4-4-4 colour with an alpha nibble, four masks after the header.
    const auto value = [](int x, int y) {
      // On this grid the three values reach at most 10, 15 and 8, so each stays within its nibble.
      // Pixel (2, 1) is stored as 0xF5D2 and expected as 0x55, 0xDD, 0x22.
      return uint32_t(0xF000 | (x + 3 * y) << 8 | (15 - x) << 4 | (x * y));
    };
    BmpBuilder b = Direct(kInfoHeader, 16, false, value);
    b.compression = kBiAlphaBitfields;
    b.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
    // The expected picture has no alpha flag although every alpha nibble is 15: a 16-bit file does
    // not become an alpha picture.
    cases.push_back(
        {"16 bits, 4-4-4-4 alpha fields", b.Build(), ExpectedFrom(5, 3, [](int x, int y) {
           return MakePixel(Widen(x + 3 * y, 4), Widen(15 - x, 4), Widen(x * y, 4));
         })});
  }

  // 32 bits.
  {
    // Odd columns store 0xFF in the top byte and even ones 0, apart from the all-ones pixel at (4,
    // 0). The expected picture uses the same function, so the byte must survive unchanged without
    // turning the alpha flag on.
    const auto stored = [&](int x, int y) {
      return x == 4 && y == 0 ? 0xFFFFFFFFu : (x % 2 ? 0xFF000000u : 0u) | pattern.At(x, y);
    };
    cases.push_back({"32 bits, reserved byte kept", Direct(kInfoHeader, 32, false, stored).Build(),
                     ExpectedFrom(5, 3, stored)});
    cases.push_back({"32 bits, V5 header, reserved byte kept",
                     Direct(kV5Header, 32, true, stored).Build(), ExpectedFrom(5, 3, stored)});
  }
  {
    BmpBuilder b =
        Direct(kV5Header, 32, false, [&](int x, int y) { return 0x80000000u | pattern.At(x, y); });
    b.compression = kBiBitfields;
    b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    Bitmap expected =
        ExpectedFrom(5, 3, [&](int x, int y) { return 0x80000000u | pattern.At(x, y); });
    // The flag is set by hand because writing pixels with a top byte does not stand for it; the
    // test compares the flag separately.
    expected.SetHasAlpha(true);
    cases.push_back({"32 bits, V5 fields, alpha kept", b.Build(), expected});
  }
  {
    // Red and blue swapped, masks in a 56-byte header.
    BmpBuilder b = Direct(kV3Header, 32, false, [&](int x, int y) {
      const Pixel p = pattern.At(x, y);
      // A colour 0x112233 is stored as 0x332211, and the masks below name the low byte red, so
      // decoding must give the plain pattern back.
      return uint32_t{BlueOf(p)} << 16 | uint32_t{GreenOf(p)} << 8 | RedOf(p);
    });
    b.compression = kBiBitfields;
    b.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
    cases.push_back({"32 bits, swapped fields in a 56-byte header", b.Build(), expected_pattern});
  }
  {
    // 10-10-10: eight bits are the top of each field.
    const auto ten = [&](int x, int y) {
      const Pixel p = pattern.At(x, y);
      // Each colour sits in the upper 8 bits of its 10-bit field, with 3, 0 and 1 as low bits for
      // red, green and blue. Those bits must be cut off, not rounded: red 200 is stored as 803,
      // and 803 / 4 = 200.75 still has to give 200.
      return uint32_t{RedOf(p)} << 22 | 3u << 20 | uint32_t{GreenOf(p)} << 12 |
             uint32_t{BlueOf(p)} << 2 | 1u;
    };
    BmpBuilder b = Direct(kInfoHeader, 32, false, ten);
    b.compression = kBiBitfields;
    b.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
    cases.push_back({"32 bits, 10-10-10 fields", b.Build(), expected_pattern});
  }
  return cases;
}

TEST(BmpFormatsTest, DecodesEveryVariantToItsPixels) {
  for (const Case& c : ValidCases()) {
    SCOPED_TRACE(c.name);
    // The output starts as a 1 x 1 picture with a colour in it, so decoding must replace both the
    // size and the content it finds.
    Bitmap out(1, 1, 0x00ABCDEF);
    const DecodeResult result = DecodeBmp(AsBytes(c.bmp), out);
    ASSERT_TRUE(result) << result.Reason();
    // A wrong size ends the test here, before the loop would read the expected picture outside its
    // bounds.
    ASSERT_EQ(out.GetSize(), c.expected.GetSize());
    EXPECT_EQ(out.HasAlpha(), c.expected.HasAlpha());
    for (int32_t y = 0; y < out.Height(); ++y) {
      for (int32_t x = 0; x < out.Width(); ++x) {
        EXPECT_EQ(out.At(x, y), c.expected.At(x, y)) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST(BmpFormatsTest, SixteenBitWhiteIsPureWhiteAndChannelsWidenByRepeatingBits) {
  struct Row {
    uint16_t stored;
    Pixel want;
  };
  // No masks are given, so the default 5-5-5 layout applies and 0xFFFF equals 0x7FFF. 0x0001 is
  // blue 00001, which repeats to 00001000 = 0x08; 0x4210 has 10000 in all three channels, hence
  // 0x84 each.
  const Row rows[] = {{0x7FFF, kWhite},   {0xFFFF, kWhite},   {0x0000, 0},
                      {0x7C00, 0xFF0000}, {0x0001, 0x000008}, {0x4210, 0x848484}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    BmpBuilder b;
    b.width = 1;
    b.height = 1;
    b.bit_count = 16;
    b.pixels = PackWordRow({r.stored});
    Bitmap out;
    ASSERT_TRUE(DecodeBmp(AsBytes(b.Build()), out));
    EXPECT_EQ(out.At(0, 0), r.want);
  }
}

TEST(BmpFormatsTest, RoundTripsTheSharedFixtureWriters) {
  Bitmap picture = MakeTestPattern(7, 5);
  picture.Set(6, 4, 0xFFFFFFFF);
  Bitmap out;
  ASSERT_TRUE(DecodeBmp(AsBytes(EncodeBmp32(picture)), out));
  EXPECT_EQ(out, picture);
  // The pixel keeps its stored top byte 0xFF, so it differs from kWhite although its colour is
  // white.
  EXPECT_NE(out.At(6, 4), kWhite);

  // A 24-bit file has no room for a fourth byte, so the pixel goes back to kWhite first; otherwise
  // the comparison below could not hold.
  picture.Set(6, 4, kWhite);
  ASSERT_TRUE(DecodeBmp(AsBytes(EncodeBmp24(picture)), out));
  EXPECT_EQ(out, picture);
}

}  // namespace
}  // namespace horolune::testing
