// The fixture writers themselves: other tests trust their bytes, so the layout
// is checked here against files laid out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"

namespace horolune::testing {
namespace {

// Reads a little-endian value from its highest byte down, so 4E 00 00 00 gives 0x4E. The cast
// stops a char above 0x7F from being sign-extended, and at() throws if the file is too short.
uint32_t U32At(const std::string& s, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s.at(offset + i));
  return v;
}

TEST(BmpBuilderTest, Bmp24OfThreeByTwoIsLaidOutByteForByte) {
  Bitmap b(3, 2);
  b.Set(0, 0, 0x00010203);
  b.Set(1, 0, 0x00040506);
  b.Set(2, 0, 0x00070809);
  b.Set(0, 1, 0x000A0B0C);
  b.Set(1, 1, 0x000D0E0F);
  b.Set(2, 1, 0x00101112);
  // The lengths are passed because the pieces contain zero bytes, at which a plain literal would
  // end. The file size 0x4E is 78: 54 bytes of headers plus two rows of 12. The pixel offset 0x36
  // is 54 and the image size 0x18 is 24.
  const std::string expected =
      std::string("BM") + std::string("\x4E\0\0\0", 4) + std::string(4, '\0') +
      std::string("\x36\0\0\0", 4) +                                   // file header
      std::string("\x28\0\0\0\x03\0\0\0\x02\0\0\0\x01\0\x18\0", 16) +  // size, w, h, planes, bpp
      std::string("\0\0\0\0\x18\0\0\0\x13\x0B\0\0\x13\x0B\0\0", 16) +  // BI_RGB, image size, dpi
      std::string(8, '\0') +                                           // colours used/important
      // Bottom row first, blue-green-red, padded from 9 to 12 bytes.
      std::string("\x0C\x0B\x0A\x0F\x0E\x0D\x12\x11\x10\0\0\0", 12) +
      std::string("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12);
  EXPECT_EQ(EncodeBmp24(b), expected);
}

TEST(BmpBuilderTest, Bmp32KeepsTheReservedByte) {
  Bitmap b(1, 1, 0xA1B2C3D4);
  const std::string bmp = EncodeBmp32(b);
  ASSERT_EQ(bmp.size(), 54u + 4u);
  EXPECT_EQ(U32At(bmp, 54), 0xA1B2C3D4u);
  // The depth is a 16-bit field at offset 28; the mask drops the first half of the compression
  // field that follows it.
  EXPECT_EQ(U32At(bmp, 28) & 0xFFFF, 32u);
}

TEST(BmpBuilderTest, HeaderVariantsPutMasksPaletteAndPixelsWhereTheyBelong) {
  struct Case {
    const char* name;
    uint32_t header;
    size_t masks;
    size_t mask_offset;  // 0: none written
    size_t palette_offset;
    size_t entry_size;
  };
  // The offsets follow from 14 bytes of file header plus the header's own size: a core header ends
  // at 14 + 12 = 26, an info header at 54. Three masks after it move the palette to 66, four to
  // 70. Larger headers contain the masks, so there the palette starts right at the header's end,
  // such as 14 + 108 = 122 for V4.
  const Case cases[] = {
      {"core", kCoreHeader, 0, 0, 26, 3},
      {"info with masks after", kInfoHeader, 3, 54, 66, 4},
      {"info with four masks after", kInfoHeader, 4, 54, 70, 4},
      {"v2 holds masks", kV2Header, 3, 54, 66, 4},
      {"v3 holds masks", kV3Header, 4, 54, 70, 4},
      {"v4 holds masks", kV4Header, 4, 54, 122, 4},
      {"v5 holds masks", kV5Header, 4, 54, 138, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpBuilder b;
    b.header_size = c.header;
    b.width = 1;
    b.height = 1;
    b.masks.assign({0x11111111, 0x22222222, 0x33333333, 0x44444444});
    // Cuts the four masks down to the number the case wants, which is none for the core header;
    // the mask loop below then does not run.
    b.masks.resize(c.masks);
    b.palette = {0x00ABCDEF, 0x00123456};
    b.pixels = std::string("\x01\x02\x03\x04", 4);
    const std::string bmp = b.Build();
    // Two entries were set, of 3 bytes in a core header and 4 elsewhere. The offset is checked
    // first because the checks below cut the file at it.
    ASSERT_EQ(b.PixelOffset(), c.palette_offset + 2 * c.entry_size);
    EXPECT_EQ(U32At(bmp, 10), b.PixelOffset());
    EXPECT_EQ(U32At(bmp, 2), bmp.size());
    EXPECT_EQ(U32At(bmp, 14), c.header);
    for (size_t i = 0; i < c.masks; ++i) {
      EXPECT_EQ(U32At(bmp, c.mask_offset + 4 * i), b.masks[i]) << "mask " << i;
    }
    // Comparing three bytes fits both entry sizes: blue, green and red come first, and the fourth
    // byte exists in the longer form alone.
    EXPECT_EQ(bmp.substr(c.palette_offset, 3), "\xEF\xCD\xAB");
    EXPECT_EQ(bmp.substr(c.palette_offset + c.entry_size, 3), "\x56\x34\x12");
    EXPECT_EQ(bmp.substr(b.PixelOffset()), b.pixels);
  }
}

TEST(BmpBuilderTest, PacksIndexRowsAndRleStreams) {
  // The first eight bits, 10110001, make 0xB1. The ninth goes to the top of the next byte as 0x80,
  // and two zeros pad the row to 4 bytes.
  EXPECT_EQ(PackIndexRow({1, 0, 1, 1, 0, 0, 0, 1, 1}, 1), std::string("\xB1\x80\0\0", 4));
  EXPECT_EQ(PackIndexRow({0xA, 0xB, 0xC}, 4), std::string("\xAB\xC0\0\0", 4));
  EXPECT_EQ(PackIndexRow({1, 2, 3, 4, 5}, 8), std::string("\x01\x02\x03\x04\x05\0\0\0", 8));
  // 5 pixels of 24 bits are 15 bytes, rounded up to 16; 33 pixels of 1 bit need 5 bytes, rounded
  // up to 8.
  EXPECT_EQ(BmpRowStride(5, 24), 16u);
  EXPECT_EQ(BmpRowStride(33, 1), 8u);

  RleWriter rle8(8);
  rle8.Run(3, 7).Absolute({1, 2, 3}).Delta(1, 2).EndOfLine().EndOfBitmap();
  // The absolute run of three gets a zero pad before the delta 00 02 01 02, which keeps the
  // following escapes on even offsets.
  EXPECT_EQ(rle8.bytes(),
            std::string("\x03\x07\x00\x03\x01\x02\x03\x00\x00\x02\x01\x02\x00\x00\x00\x01", 16));
  RleWriter rle4(4);
  // Three nibbles fill two bytes, an even number, so no pad follows. Six fill three bytes and do
  // get one.
  rle4.Absolute({1, 2, 3}).Absolute({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(rle4.bytes(), std::string("\x00\x03\x12\x30\x00\x06\x12\x34\x56\x00", 10));
}

// The reference decoder must agree with djpeg, the program shipped with
// libjpeg: both then stand for "what libjpeg gives" in the decoder tests.
TEST(JpegReferenceTest, MatchesDjpegForColourAndGray) {
  // A missing djpeg fails the test instead of skipping it, so the reference cannot go unchecked
  // unnoticed.
  ASSERT_EQ(std::system("command -v djpeg >/dev/null 2>&1"), 0)
      << "djpeg is missing: run tools/deps.sh";
  TempDir dir;
  // Neither 13 nor 7 is a multiple of 8, so the blocks at the right and bottom edges are partly
  // outside the picture.
  const Bitmap pattern = MakeTestPattern(13, 7);
  const std::string cases[][2] = {{"colour", EncodeJpeg(pattern, 85)},
                                  {"gray", EncodeJpegGray(pattern, 60)}};
  for (const auto& [name, jpeg] : cases) {
    SCOPED_TRACE(name);
    const std::string in = dir.Write(name + ".jpg", jpeg);
    const std::string out = dir.File(name + ".ppm");
    // The -rgb switch makes the gray file come out as three-channel P6 too, so one comparison
    // serves both. The DCT method is named because another one may round differently, and the
    // pixels must match exactly.
    const std::string command =
        "djpeg -rgb -dct int -ppm -outfile '" + out + "' '" + in + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string ppm = dir.Read(name + ".ppm");
    const std::string header = "P6\n13 7\n255\n";
    ASSERT_EQ(ppm.substr(0, header.size()), header);
    // With the length confirmed, the index computed below stays inside the file: the last pixel
    // starts at 3 x 90 past the header and ends with the file.
    ASSERT_EQ(ppm.size(), header.size() + 13 * 7 * 3);
    Bitmap decoded;
    ASSERT_TRUE(DecodeJpegReference(jpeg, &decoded));
    ASSERT_EQ(decoded.GetSize(), (Size{13, 7}));
    for (int32_t y = 0; y < 7; ++y) {
      for (int32_t x = 0; x < 13; ++x) {
        const size_t i = header.size() + 3 * static_cast<size_t>(y * 13 + x);
        const Pixel want = MakePixel(static_cast<uint8_t>(ppm[i]), static_cast<uint8_t>(ppm[i + 1]),
                                     static_cast<uint8_t>(ppm[i + 2]));
        ASSERT_EQ(decoded.At(x, y), want) << "at " << x << "," << y;
      }
    }
  }
}

TEST(JpegReferenceTest, EncodedPatternDecodesCloseToTheOriginal) {
  // JPEG is lossy, so a smooth picture at high quality is compared with a tolerance of 8 levels
  // per channel rather than for equality.
  const Bitmap smooth = MakeSmoothPattern(32, 16);
  Bitmap decoded;
  ASSERT_TRUE(DecodeJpegReference(EncodeJpeg(smooth, 95), &decoded));
  ASSERT_EQ(decoded.GetSize(), smooth.GetSize());
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      const Pixel a = smooth.At(x, y);
      const Pixel b = decoded.At(x, y);
      EXPECT_NEAR(RedOf(a), RedOf(b), 8) << x << "," << y;
      EXPECT_NEAR(GreenOf(a), GreenOf(b), 8) << x << "," << y;
      EXPECT_NEAR(BlueOf(a), BlueOf(b), 8) << x << "," << y;
    }
  }
  // A failed decode must leave the caller's picture as it was, which the decoder tests likewise
  // demand of the real decoders.
  Bitmap untouched(2, 2, 0x123456);
  EXPECT_FALSE(DecodeJpegReference("not a jpeg", &untouched));
  EXPECT_EQ(untouched, Bitmap(2, 2, 0x123456));
}

}  // namespace
}  // namespace horolune::testing
