// PNG decoding: every colour type and bit depth to exact pixels, transparency,
// interlacing, and the files it must refuse (cheaply).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/image_decoders.h"
#include "support/heap_watch.h"
#include "support/image_fixtures.h"
#include "support/png_builder.h"

namespace horolune::testing {
namespace {

// Feeds DecodePng with files built in memory and checks pixels, alpha flag, fault and reason.
// PngBuilder makes whole files from raw samples, while Chunks holds the pieces of a small valid
// file so that a single piece can be damaged or left out. Good pictures are compared with pixels
// written by hand, and interlaced ones with the same samples stored in rows. Refused files must
// leave the output bitmap as it was. The last tests watch the heap, so that huge claimed sizes and
// highly compressed data are shown to cost little memory.
constexpr size_t kSmallBlock = 64 * 1024;

// Samples are listed row by row, channel by channel, in the file's own bit depth and not scaled to
// 8 bits. They are 16 bits wide to hold the deepest format. Palette, tRNS and interlacing are left
// for the caller to set on the result.
PngBuilder Png(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t color_type,
               std::vector<uint16_t> samples) {
  PngBuilder b;
  b.width = width;
  b.height = height;
  b.bit_depth = bit_depth;
  b.color_type = color_type;
  b.samples = std::move(samples);
  return b;
}

// A 3 x 2 picture, top row first.
Bitmap Expected(const std::vector<Pixel>& pixels, bool alpha) {
  Bitmap b(3, 2);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Index 4, for example, lands at x = 4 % 3 = 1, y = 4 / 3 = 1. The list must not exceed six
    // pixels.
    b.Set(static_cast<int32_t>(i % 3), static_cast<int32_t>(i / 3), pixels[i]);
  }
  // The alpha flag is kept apart from the pixels' alpha bytes, so it has to be set even where the
  // pixels already carry alpha.
  b.SetHasAlpha(alpha);
  return b;
}

Pixel Grey(uint8_t v) { return MakePixel(v, v, v); }
// For pictures with alpha, where an opaque pixel needs 0xFF spelled out; in pictures without
// alpha, black is expected as plain 0.
Pixel GreyA(uint8_t v, uint8_t a) { return MakePixel(v, v, v, a); }

// 16-bit samples near k * 257, which is exactly k in 8 bits: scaling rounds to
// k, where dropping the low byte would give k - 1 for the ones below.
constexpr uint16_t Near(uint8_t k, int offset) { return static_cast<uint16_t>(k * 257 + offset); }

TEST(PngDecoderTest, EveryColourTypeAndDepthDecodesToItsPixels) {
  PngBuilder palette2 = Png(3, 2, 2, kPngPalette, {0, 1, 2, 3, 2, 1});
  // Three bytes per entry, so 12 bytes make the four colours a 2-bit index can reach.
  palette2.palette = std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xFF\xFE\xFD", 12);
  PngBuilder palette8_trns = Png(3, 2, 8, kPngPalette, {0, 1, 2, 2, 1, 0});
  palette8_trns.palette = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9);
  palette8_trns.trns = std::string("\x00\x80", 2);  // entry 2 has none: opaque
  PngBuilder palette1 = Png(3, 2, 1, kPngPalette, {0, 1, 1, 1, 0, 0});
  // The length is given because the bytes contain zeros, which would otherwise end the string
  // early. The same holds for the tRNS strings below.
  palette1.palette = std::string("\x00\x00\xFF\xFF\x00\x00", 6);
  PngBuilder palette4 = Png(3, 2, 4, kPngPalette, {15, 0, 7, 8, 15, 0});
  // Sixteen black entries, of which three get one channel each: 15 red, 7 green, 8 blue. A swapped
  // half byte or channel would show as the wrong colour. With three 4-bit pixels a row also ends
  // in the middle of a byte.
  palette4.palette.assign(16 * 3, '\0');
  palette4.palette[15 * 3] = '\x11';
  palette4.palette[7 * 3 + 1] = '\x22';
  palette4.palette[8 * 3 + 2] = '\x33';
  PngBuilder grey8_trns = Png(3, 2, 8, kPngGrey, {0x40, 0x41, 0x40, 0, 0xFF, 0x40});
  // For grey pictures tRNS holds one 16-bit big-endian sample, here 0x0040. Pixels of exactly 0x40
  // become transparent; 0x41 stays opaque.
  grey8_trns.trns = std::string("\x00\x40", 2);
  PngBuilder grey2_trns = Png(3, 2, 2, kPngGrey, {0, 1, 2, 3, 1, 0});
  // The value is in the file's depth: raw sample 1 is the transparent one, and it shows up as grey
  // 85 with alpha 0. Comparing after scaling would miss it.
  grey2_trns.trns = std::string("\x00\x01", 2);
  PngBuilder rgb8_trns =
      Png(3, 2, 8, kPngRgb, {1, 2, 3, 1, 2, 4, 9, 9, 9, 1, 2, 3, 0, 0, 0, 3, 2, 1});
  // Three 16-bit values: 1, 2, 3. All channels must match, so the pixel 1, 2, 4 stays opaque.
  rgb8_trns.trns = std::string("\x00\x01\x00\x02\x00\x03", 6);
  // 0x9ABC and 0x9ABD both become 0x9A in 8 bits, yet only the first matches the tRNS colour. The
  // comparison therefore has to happen before the samples are reduced.
  PngBuilder rgb16_trns = Png(3, 2, 16, kPngRgb,
                              {0x1234, 0x5678, 0x9ABC, 0x1234, 0x5678, 0x9ABD, 0, 0, 0, 0xFFFF,
                               0xFFFF, 0xFFFF, 0x1234, 0x5678, 0x9ABC, 0x0101, 0x0202, 0x0303});
  rgb16_trns.trns = std::string("\x12\x34\x56\x78\x9A\xBC", 6);

  struct Case {
    const char* name;
    PngBuilder png;
    Bitmap expected;
  };
  // Grey depths below 8 stretch to the full range: 2-bit samples times 85, 4-bit samples times 17,
  // so 5 gives 85. For 16 bits, Near(0x12, -100) is 4626 - 100 = 4526; 4526 / 257 rounds to 18 =
  // 0x12, while its high byte is only 17. Any tRNS chunk gives the picture alpha, even where most
  // pixels are opaque.
  const Case cases[] = {
      {"grey 1", Png(3, 2, 1, kPngGrey, {0, 1, 0, 1, 1, 0}),
       Expected({Grey(0), Grey(255), Grey(0), Grey(255), Grey(255), Grey(0)}, false)},
      {"grey 2", Png(3, 2, 2, kPngGrey, {0, 1, 2, 3, 2, 1}),
       Expected({Grey(0), Grey(85), Grey(170), Grey(255), Grey(170), Grey(85)}, false)},
      {"grey 4", Png(3, 2, 4, kPngGrey, {0, 5, 10, 15, 1, 14}),
       Expected({Grey(0), Grey(85), Grey(170), Grey(255), Grey(17), Grey(238)}, false)},
      {"grey 8", Png(3, 2, 8, kPngGrey, {0, 0x40, 0x80, 0xFF, 0x12, 0xED}),
       Expected({Grey(0), Grey(0x40), Grey(0x80), Grey(0xFF), Grey(0x12), Grey(0xED)}, false)},
      {"grey 16 scaled with rounding",
       Png(3, 2, 16, kPngGrey, {0, Near(0x12, -100), 0xFFFF, Near(0x80, 0), Near(1, 100), 0xFFFE}),
       Expected({Grey(0), Grey(0x12), Grey(0xFF), Grey(0x80), Grey(1), Grey(0xFF)}, false)},
      {"grey + alpha 8",
       Png(3, 2, 8, kPngGreyAlpha, {0, 0, 0x40, 0x80, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6}),
       Expected({GreyA(0, 0), GreyA(0x40, 0x80), GreyA(0xFF, 0xFF), GreyA(1, 2), GreyA(3, 4),
                 GreyA(5, 6)},
                true)},
      {"grey + alpha 16",
       Png(3, 2, 16, kPngGreyAlpha,
           {0, 0, Near(0x40, -90), Near(0x80, 90), 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0, 257, 514}),
       Expected({GreyA(0, 0), GreyA(0x40, 0x80), GreyA(0xFF, 0xFF), GreyA(0, 0xFF), GreyA(0xFF, 0),
                 GreyA(1, 2)},
                true)},
      {"RGB 8",
       Png(3, 2, 8, kPngRgb,
           {1, 2, 3, 0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x30, 0xFE, 0, 0x7F, 0, 0, 0, 9, 8, 7}),
       Expected({MakePixel(1, 2, 3), kWhite, MakePixel(0x10, 0x20, 0x30), MakePixel(0xFE, 0, 0x7F),
                 0, MakePixel(9, 8, 7)},
                false)},
      {"RGB 16",
       Png(3, 2, 16, kPngRgb,
           {Near(1, -100), Near(2, 0), Near(3, 100), 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0,
            Near(0xFE, -1), Near(0x10, 1), Near(0x7F, -120), 0xFFFF, 0, 0, 0, 0xFFFF, 0}),
       Expected({MakePixel(1, 2, 3), kWhite, 0, MakePixel(0xFE, 0x10, 0x7F), MakePixel(0xFF, 0, 0),
                 MakePixel(0, 0xFF, 0)},
                false)},
      {"RGBA 8", Png(3, 2, 8, kPngRgba, {1, 2, 3, 4,    0xFF, 0xFF, 0xFF, 0xFF, 0,    0, 0, 0,
                                         9, 8, 7, 0x80, 0x10, 0x20, 0x30, 0xFE, 0xFF, 0, 0, 1}),
       Expected({MakePixel(1, 2, 3, 4), 0xFFFFFFFF, 0, MakePixel(9, 8, 7, 0x80),
                 MakePixel(0x10, 0x20, 0x30, 0xFE), MakePixel(0xFF, 0, 0, 1)},
                true)},
      {"RGBA 16",
       Png(3, 2, 16, kPngRgba,
           {Near(1, -100),
            Near(2, 0),
            Near(3, 100),
            Near(4, -50),
            0xFFFF,
            0xFFFF,
            0xFFFF,
            0xFFFF,
            0,
            0,
            0,
            0,
            257,
            514,
            771,
            Near(0x80, 0),
            0,
            0,
            0,
            0xFFFF,
            0xFFFF,
            0xFFFF,
            0xFFFF,
            0}),
       Expected({MakePixel(1, 2, 3, 4), 0xFFFFFFFF, 0, MakePixel(1, 2, 3, 0x80),
                 MakePixel(0, 0, 0, 0xFF), MakePixel(0xFF, 0xFF, 0xFF, 0)},
                false /* set below */)},
      {"palette 1", palette1,
       Expected({MakePixel(0, 0, 0xFF), MakePixel(0xFF, 0, 0), MakePixel(0xFF, 0, 0),
                 MakePixel(0xFF, 0, 0), MakePixel(0, 0, 0xFF), MakePixel(0, 0, 0xFF)},
                false)},
      {"palette 2", palette2,
       Expected(
           {MakePixel(0x10, 0x20, 0x30), MakePixel(0x40, 0x50, 0x60), MakePixel(0x70, 0x80, 0x90),
            MakePixel(0xFF, 0xFE, 0xFD), MakePixel(0x70, 0x80, 0x90), MakePixel(0x40, 0x50, 0x60)},
           false)},
      {"palette 4", palette4,
       Expected({MakePixel(0x11, 0, 0), 0, MakePixel(0, 0x22, 0), MakePixel(0, 0, 0x33),
                 MakePixel(0x11, 0, 0), 0},
                false)},
      {"palette 8 with tRNS", palette8_trns,
       Expected({MakePixel(1, 2, 3, 0), MakePixel(4, 5, 6, 0x80), MakePixel(7, 8, 9, 0xFF),
                 MakePixel(7, 8, 9, 0xFF), MakePixel(4, 5, 6, 0x80), MakePixel(1, 2, 3, 0)},
                true)},
      {"grey 8 with tRNS", grey8_trns,
       Expected({GreyA(0x40, 0), GreyA(0x41, 0xFF), GreyA(0x40, 0), GreyA(0, 0xFF),
                 GreyA(0xFF, 0xFF), GreyA(0x40, 0)},
                true)},
      {"grey 2 with tRNS", grey2_trns,
       Expected({GreyA(0, 0xFF), GreyA(85, 0), GreyA(170, 0xFF), GreyA(255, 0xFF), GreyA(85, 0),
                 GreyA(0, 0xFF)},
                true)},
      {"RGB 8 with tRNS", rgb8_trns,
       Expected({MakePixel(1, 2, 3, 0), MakePixel(1, 2, 4, 0xFF), MakePixel(9, 9, 9, 0xFF),
                 MakePixel(1, 2, 3, 0), MakePixel(0, 0, 0, 0xFF), MakePixel(3, 2, 1, 0xFF)},
                true)},
      {"RGB 16 with tRNS compares all 16 bits", rgb16_trns,
       Expected({MakePixel(0x12, 0x56, 0x9A, 0), MakePixel(0x12, 0x56, 0x9A, 0xFF),
                 MakePixel(0, 0, 0, 0xFF), MakePixel(0xFF, 0xFF, 0xFF, 0xFF),
                 MakePixel(0x12, 0x56, 0x9A, 0), MakePixel(1, 2, 3, 0xFF)},
                true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap expected = c.expected;
    // The RGBA 16 entry is built without the flag, so it is set here from the colour type. For
    // RGBA 8 this changes nothing.
    if (c.png.color_type == kPngRgba) expected.SetHasAlpha(true);
    // Starts with another size and colour, so leftovers of the old picture would fail the
    // comparison.
    Bitmap out(1, 1, 0x00ABCDEF);
    const DecodeResult result = DecodePng(AsBytes(c.png.Build()), out);
    ASSERT_TRUE(result) << result.Reason();
    EXPECT_EQ(result.Fault(), DecodeFault::kNone);
    EXPECT_EQ(out.HasAlpha(), expected.HasAlpha());
    ASSERT_EQ(out.GetSize(), expected.GetSize());
    for (int32_t y = 0; y < out.Height(); ++y) {
      for (int32_t x = 0; x < out.Width(); ++x) {
        EXPECT_EQ(out.At(x, y), expected.At(x, y)) << "pixel " << x << "," << y;
      }
    }
  }
}

// Sizes where Adam7's passes are partly or wholly empty.
TEST(PngDecoderTest, AnInterlacedPictureDecodesAsTheSamePictureStoredInRows) {
  struct Kind {
    uint8_t bit_depth;
    uint8_t color_type;
  };
  // A mix of pixel widths: three bytes, half a byte, four bytes and a single bit. Below 8 bits,
  // the rows of an interlaced pass are packed anew and can end inside a byte.
  const Kind kinds[] = {{8, kPngRgb}, {4, kPngPalette}, {16, kPngGreyAlpha}, {1, kPngGrey}};
  // In a 1 x 1 picture only the first of the seven passes holds a pixel; 17 x 16 spans more than
  // one 8 x 8 block both ways.
  const std::pair<uint32_t, uint32_t> sizes[] = {{11, 9}, {1, 1}, {3, 1}, {1, 5}, {9, 2}, {17, 16}};
  for (const Kind& kind : kinds) {
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE(std::to_string(kind.bit_depth) + "-bit type " + std::to_string(kind.color_type) +
                   ", " + std::to_string(width) + " x " + std::to_string(height));
      const int channels = PngChannels(kind.color_type);
      // Largest value the depth can hold: 15 for 4 bits, 65535 for 16. Used as a mask, it keeps
      // samples in range.
      const uint32_t top = (1u << kind.bit_depth) - 1;
      std::vector<uint16_t> samples;
      for (uint32_t i = 0; i < width * height * static_cast<uint32_t>(channels); ++i) {
        // Multiplication wraps at 32 bits and scatters the values, yet gives the same ones on
        // every run. For i = 1 at 4 bits: 2654435761 >> 7 = 20737779, and the low four bits are 3.
        // Neighbouring pixels thus tend to differ, so a misplaced one is noticed.
        samples.push_back(static_cast<uint16_t>((i * 2654435761u >> 7) & top));
      }
      PngBuilder rows = Png(width, height, kind.bit_depth, kind.color_type, samples);
      if (kind.color_type == kPngPalette) {
        // Sixteen entries cover the 4-bit indexes made above, and no two are alike; entry 3 is 48,
        // 3, 252.
        for (int i = 0; i < 16; ++i)
          rows.palette += std::string{char(i * 16), char(i), char(255 - i)};
      }
      // A copy with one flag changed, so both files hold the same samples and any difference comes
      // from the interlacing.
      PngBuilder interlaced = rows;
      interlaced.interlaced = true;
      Bitmap plain;
      Bitmap woven;
      ASSERT_TRUE(DecodePng(AsBytes(rows.Build()), plain));
      const DecodeResult result = DecodePng(AsBytes(interlaced.Build()), woven);
      ASSERT_TRUE(result) << result.Reason();
      EXPECT_EQ(woven, plain);
    }
  }
}

// A 2 x 2 RGB file as its chunks, to be broken one way or another.
struct Chunks {
  std::string ihdr = PngChunk("IHDR", PngHeader(2, 2, 8, kPngRgb, false));
  // Two rows of seven bytes: a filter byte 0 for no filtering, then two RGB pixels. The explicit
  // length keeps the zero bytes.
  std::string raw = std::string("\0\1\2\3\4\5\6\0\7\x08\x09\x0A\x0B\x0C", 14);
  // Uses raw, so it must stay declared after it: members are initialised in order of declaration.
  std::string idat = PngChunk("IDAT", ZlibStream(raw));
  std::string iend = PngChunk("IEND", "");
  std::string Whole() const { return PngSignature() + ihdr + idat + iend; }
};

// Flipping one bit guarantees a changed byte whatever it was. The string is taken by value, so the
// caller's piece stays intact. `at` must lie inside it.
std::string FlipByte(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
  return bytes;
}

TEST(PngDecoderTest, BrokenFilesAreRefusedWithTheirReasonAndChangeNothing) {
  const Chunks c;
  // If the undamaged file were refused, the refusals below would prove nothing, so the test stops
  // here.
  ASSERT_TRUE([&] {
    Bitmap out;
    return static_cast<bool>(DecodePng(AsBytes(c.Whole()), out));
  }()) << "the base file must load";
  std::string bad_adler = ZlibStream(c.raw);
  // The last byte of a zlib stream belongs to its Adler-32 checksum. PngChunk later wraps the
  // changed stream with a matching CRC, so only the inner checksum is wrong.
  bad_adler.back() = static_cast<char>(bad_adler.back() ^ 0x40);
  const std::string sig = PngSignature();
  // A palette picture whose palette is never filled in.
  PngBuilder no_plte = Png(1, 1, 8, kPngPalette, {0});

  struct Case {
    const char* name;
    std::string bytes;
    DecodeFault fault;
    const char* reason;
  };
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. Offset 10 of IHDR is
  // thus inside the width, offset 9 of the text chunk inside its text, and offset 9 of the empty
  // IEND inside the CRC. The cut inside IDAT keeps its 8-byte head and 4 data bytes. Seven raw
  // bytes are one full row with its filter byte. Chunks made by PngChunk with bad contents have
  // good CRCs, so those must be refused for what they say.
  const Case cases[] = {
      {"empty", "", DecodeFault::kNotThisFormat, "PNG: no PNG signature"},
      {"a GIF", "GIF89a\x01\0\x01\0", DecodeFault::kNotThisFormat, "PNG: no PNG signature"},
      {"signature with a line end changed", FlipByte(c.Whole(), 7), DecodeFault::kNotThisFormat,
       "PNG: no PNG signature"},
      {"the signature alone", sig, DecodeFault::kDamaged, "PNG: the file ends early"},
      {"IHDR CRC", sig + FlipByte(c.ihdr, 10) + c.idat + c.iend, DecodeFault::kDamaged, "CRC"},
      {"IDAT CRC", sig + c.ihdr + FlipByte(c.idat, c.idat.size() - 1) + c.iend,
       DecodeFault::kDamaged, "CRC"},
      {"CRC of a skipped text chunk",
       sig + c.ihdr + FlipByte(PngChunk("tEXt", std::string("Title\0x", 7)), 9) + c.idat + c.iend,
       DecodeFault::kDamaged, "CRC"},
      {"IEND CRC", sig + c.ihdr + c.idat + FlipByte(c.iend, 9), DecodeFault::kDamaged, "CRC"},
      {"zlib checksum", sig + c.ihdr + PngChunk("IDAT", bad_adler) + c.iend, DecodeFault::kDamaged,
       "PNG: "},
      {"cut inside IDAT", c.Whole().substr(0, sig.size() + c.ihdr.size() + 12),
       DecodeFault::kDamaged, "PNG: the file ends early"},
      {"no IEND", sig + c.ihdr + c.idat, DecodeFault::kDamaged, "PNG: the file ends early"},
      {"image data for one row of two",
       sig + c.ihdr + PngChunk("IDAT", ZlibStream(c.raw.substr(0, 7))) + c.iend,
       DecodeFault::kDamaged, "PNG: "},
      {"zero width", sig + PngChunk("IHDR", PngHeader(0, 2, 8, kPngRgb, false)) + c.idat + c.iend,
       DecodeFault::kDamaged, "PNG: "},
      {"bit depth 3", sig + PngChunk("IHDR", PngHeader(2, 2, 3, kPngGrey, false)) + c.idat + c.iend,
       DecodeFault::kDamaged, "PNG: "},
      {"IHDR not first", sig + PngChunk("tEXt", std::string("a\0b", 3)) + c.ihdr + c.idat + c.iend,
       DecodeFault::kDamaged, "PNG: IHDR is not the first chunk"},
      {"an unknown critical chunk", sig + c.ihdr + PngChunk("QQQQ", "x") + c.idat + c.iend,
       DecodeFault::kDamaged, "PNG: "},
      {"a palette picture without PLTE", no_plte.Build(), DecodeFault::kDamaged, "PNG: "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Bitmap before(3, 2, 0x00123456);
    // The copy starts as a real picture, so the comparison at the end catches a decoder that
    // resizes or clears its output before it fails.
    Bitmap out = before;
    const DecodeResult result = DecodePng(AsBytes(k.bytes), out);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Fault(), k.fault);
    EXPECT_NE(result.Reason().find(k.reason), std::string::npos) << result.Reason();
    // The prefix "PNG: " is five characters long, so some text has to follow it. This matters for
    // the cases that expect only the prefix.
    EXPECT_GT(result.Reason().size(), 5u);
    EXPECT_EQ(out, before);
  }
}

TEST(PngDecoderTest, SizesBeyondTheLimitsAreRefusedBeforeAnyPixelMemory) {
  // The first two break the side limit. In the third both sides are allowed, but 4800 x 641 =
  // 3,076,800 pixels are too many, while 640 rows load below. In the last, the product computed in
  // 32 bits would wrap around to 1, so a bare pixel count could let it through.
  const std::pair<uint32_t, uint32_t> sizes[] = {{static_cast<uint32_t>(kMaxImageSide) + 1, 1},
                                                 {1, static_cast<uint32_t>(kMaxImageSide) + 1},
                                                 {static_cast<uint32_t>(kMaxImageSide), 641},
                                                 {0x7FFFFFFF, 0x7FFFFFFF}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    // The header alone: a decoder that trusted it would take the memory first.
    const std::string file = PngSignature() +
                             PngChunk("IHDR", PngHeader(width, height, 8, kPngRgba, false)) +
                             PngChunk("IDAT", ZlibStream("")) + PngChunk("IEND", "");
    Bitmap out;
    DecodeResult result = DecodeResult::Success();
    // The file is built beforehand, so only memory taken during decoding is counted.
    const HeapUse use = WatchHeap([&] { result = DecodePng(AsBytes(file), out); });
    EXPECT_EQ(result.Fault(), DecodeFault::kTooLarge);
    EXPECT_EQ(result.Reason(), "PNG: picture of " + std::to_string(width) + " x " +
                                   std::to_string(height) + " pixels is too large");
    // At four bytes a pixel, the 4800 x 641 picture would need a block of about 12 MB, far above
    // this bound of 64 KiB.
    EXPECT_LT(use.largest_block, kSmallBlock);
    EXPECT_TRUE(out.IsEmpty());
  }
  // The largest picture itself loads.
  PngBuilder largest = Png(static_cast<uint32_t>(kMaxImageSide), 640, 1, kPngGrey,
                           std::vector<uint16_t>(static_cast<size_t>(kMaxImagePixels), 1));
  Bitmap out;
  // One bit per pixel keeps the file small while the picture has the full number of pixels.
  ASSERT_TRUE(DecodePng(AsBytes(largest.Build()), out));
  EXPECT_EQ(out.GetSize(), (Size{kMaxImageSide, 640}));
}

// Compressed data that inflates far beyond what the picture needs, after the
// image data or in chunks the picture does not use: refused or skipped, never
// inflated.
TEST(PngDecoderTest, DecompressionBombsCostNothing) {
  constexpr uint64_t kHuge = 100ull * 1024 * 1024;
  PngBuilder bomb = Png(2, 2, 8, kPngRgb, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // The zeros follow the real image data in the same compressed stream, so the header and the
  // first rows look normal.
  bomb.extra_zeros = kHuge;
  const std::string bomb_file = bomb.Build();
  // Makes sure the test is about compression: 100 MiB of zeros have to come from less than 200 KiB
  // of file.
  ASSERT_LT(bomb_file.size(), size_t{200 * 1024}) << "the file itself is small";
  Bitmap out;
  const DecodeResult refused = DecodePng(AsBytes(bomb_file), out);
  EXPECT_EQ(refused.Fault(), DecodeFault::kDamaged);
  // The exact reason shows that the surplus itself was noticed, not some other damage.
  EXPECT_EQ(refused.Reason(), "PNG: more image data than the picture holds");
  EXPECT_TRUE(out.IsEmpty());

  // A few stray bytes after the image data are a writer's slip, not a bomb.
  PngBuilder slip = bomb;
  // Same file with 100 surplus bytes in place of 100 MiB. The limit for surplus data must lie
  // between the two.
  slip.extra_zeros = 100;
  EXPECT_TRUE(DecodePng(AsBytes(slip.Build()), out));

  PngBuilder chunks = Png(2, 2, 8, kPngRgb, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  const std::string inflating = ZlibStream("", kHuge);
  // Each chunk has a valid start, so that a reader that cared would go on to inflate it: a keyword
  // ended by a zero byte, then compression method 0. iTXt puts a compression flag of 1 before the
  // method and two empty strings after it.
  chunks.extra_chunks = {PngChunk("zTXt", std::string("Comment\0\0", 9) + inflating),
                         PngChunk("iCCP", std::string("icc\0\0", 5) + inflating),
                         PngChunk("iTXt", std::string("Text\0\1\0\0\0", 9) + inflating)};
  const std::string chunk_file = chunks.Build();
  DecodeResult result = DecodeResult::Success();
  const HeapUse use = WatchHeap([&] { result = DecodePng(AsBytes(chunk_file), out); });
  // Unlike surplus image data, these chunks do not make the file bad. They are passed over and the
  // picture loads.
  ASSERT_TRUE(result) << result.Reason();
  EXPECT_EQ(out.At(1, 1), MakePixel(10, 11, 12));
  // The peak is compared only where heap watching works. Inflating even one of the chunks in full
  // would take 100 MiB against the 256 KiB allowed.
  if (HeapWatchAvailable()) {
    EXPECT_LT(use.peak_growth, size_t{256 * 1024});
  }
}

}  // namespace
}  // namespace horolune::testing
