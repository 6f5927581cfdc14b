// Which BMPs are alpha pictures: only 32-bit bit-field files whose header gives
// an alpha mask with some alpha in it. Every other file keeps the top byte it
// always had (0, or the reserved byte of a plain 32-bit file as stored).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/image_decoders.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"

namespace horolune::testing {
namespace {

// 3 x 2 stored values, bottom row first as the file holds them; the top row's
// alpha byte is 0x00, 0x80, 0xFF, the bottom row's 0x40.
const std::vector<uint32_t> kTopRow = {0x00112233, 0x80445566, 0xFF778899};
const std::vector<uint32_t> kBottomRow = {0x40AABBCC, 0x40DDEEFF, 0x40010203};

BmpBuilder ThirtyTwoBit(uint32_t header, uint32_t compression, std::vector<uint32_t> masks,
                        const std::vector<uint32_t>& top = kTopRow,
                        const std::vector<uint32_t>& bottom = kBottomRow) {
  BmpBuilder b;
  b.header_size = header;
  b.width = 3;
  b.height = 2;
  b.bit_count = 32;
  b.compression = compression;
  b.masks = std::move(masks);
  b.pixels = PackDwordRow(bottom) + PackDwordRow(top);
  return b;
}

Bitmap Picture(const std::vector<uint32_t>& top, const std::vector<uint32_t>& bottom, bool alpha) {
  Bitmap b(3, 2);
  for (int32_t x = 0; x < 3; ++x) {
    b.Set(x, 0, top[static_cast<size_t>(x)]);
    b.Set(x, 1, bottom[static_cast<size_t>(x)]);
  }
  b.SetHasAlpha(alpha);
  return b;
}

std::vector<uint32_t> ColourOnly(const std::vector<uint32_t>& row) {
  std::vector<uint32_t> out;
  for (const uint32_t v : row) out.push_back(v & 0x00FFFFFF);
  return out;
}

constexpr uint32_t kR = 0x00FF0000;
constexpr uint32_t kG = 0x0000FF00;
constexpr uint32_t kB = 0x000000FF;

TEST(BmpAlphaTest, OnlyAnAlphaMaskWithSomeAlphaMakesAnAlphaPicture) {
  const Bitmap with_alpha = Picture(kTopRow, kBottomRow, true);
  const Bitmap colours_only = Picture(ColourOnly(kTopRow), ColourOnly(kBottomRow), false);
  const std::vector<uint32_t> clear_top = ColourOnly(kTopRow);
  const std::vector<uint32_t> clear_bottom = ColourOnly(kBottomRow);
  struct Case {
    const char* name;
    BmpBuilder bmp;
    Bitmap expected;
  };
  const Case cases[] = {
      {"V5 bit fields with an alpha mask",
       ThirtyTwoBit(kV5Header, kBiBitfields, {kR, kG, kB, 0xFF000000}), with_alpha},
      {"V4 bit fields with an alpha mask",
       ThirtyTwoBit(kV4Header, kBiBitfields, {kR, kG, kB, 0xFF000000}), with_alpha},
      {"56-byte header with an alpha mask",
       ThirtyTwoBit(kV3Header, kBiBitfields, {kR, kG, kB, 0xFF000000}), with_alpha},
      {"40-byte header and BI_ALPHABITFIELDS",
       ThirtyTwoBit(kInfoHeader, kBiAlphaBitfields, {kR, kG, kB, 0xFF000000}), with_alpha},
      {"V5 BI_ALPHABITFIELDS", ThirtyTwoBit(kV5Header, kBiAlphaBitfields, {kR, kG, kB, 0xFF000000}),
       with_alpha},
      // No alpha mask: the top byte is dropped, as it always was.
      {"V5 bit fields, alpha mask 0", ThirtyTwoBit(kV5Header, kBiBitfields, {kR, kG, kB, 0}),
       colours_only},
      {"52-byte header holds no alpha mask", ThirtyTwoBit(kV2Header, kBiBitfields, {kR, kG, kB}),
       colours_only},
      {"40-byte header, three masks", ThirtyTwoBit(kInfoHeader, kBiBitfields, {kR, kG, kB}),
       colours_only},
      {"alpha mask not one run of bits is ignored",
       ThirtyTwoBit(kV5Header, kBiBitfields, {kR, kG, kB, 0xF0F00000}), colours_only},
      // A mask whose every alpha is 0 was never filled in: a plain picture.
      {"alpha mask, every alpha 0",
       ThirtyTwoBit(kV5Header, kBiBitfields, {kR, kG, kB, 0xFF000000}, clear_top, clear_bottom),
       Picture(clear_top, clear_bottom, false)},
      // Plain 32-bit files keep the stored fourth byte, and no alpha.
      {"V5 BI_RGB keeps the reserved byte",
       ThirtyTwoBit(kV5Header, kBiRgb, {kR, kG, kB, 0xFF000000}),
       Picture(kTopRow, kBottomRow, false)},
      {"40-byte BI_RGB keeps the reserved byte", ThirtyTwoBit(kInfoHeader, kBiRgb, {}),
       Picture(kTopRow, kBottomRow, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap out;
    const DecodeResult result = DecodeBmp(AsBytes(c.bmp.Build()), out);
    ASSERT_TRUE(result) << result.Reason();
    EXPECT_EQ(out.HasAlpha(), c.expected.HasAlpha());
    EXPECT_EQ(out, c.expected);
  }
}

TEST(BmpAlphaTest, ANarrowAlphaMaskWidensToEightBits) {
  // Alpha in the top two bits: 0b01 -> 0x55, 0b11 -> 0xFF; 30-bit colour
  // fields of 10 bits keep their top 8.
  const std::vector<uint32_t> top = {0x40000000, 0xC0000000 | 0x3FF00000, 0x00000000};
  const std::vector<uint32_t> bottom = {0x80000000 | 0x000003FF, 0x40000000, 0xC0000000};
  BmpBuilder b = ThirtyTwoBit(kV5Header, kBiBitfields,
                              {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, top, bottom);
  Bitmap out;
  ASSERT_TRUE(DecodeBmp(AsBytes(b.Build()), out));
  ASSERT_TRUE(out.HasAlpha());
  EXPECT_EQ(out.At(0, 0), 0x55000000u);
  EXPECT_EQ(out.At(1, 0), 0xFFFF0000u);
  EXPECT_EQ(out.At(2, 0), 0x00000000u);
  EXPECT_EQ(out.At(0, 1), 0xAA0000FFu);
}

}  // namespace
}  // namespace horolune::testing
