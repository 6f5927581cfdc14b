// The JPEG decoder against libjpeg used directly with djpeg's settings (the
// reference decoder is itself checked against djpeg in fixture_writer_test).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_test_util.h"
#include "images/image_decoders.h"
#include "support/image_fixtures.h"

namespace horolune::testing {
namespace {

// Offset of the first byte after the marker 0xFF `code`, or npos.
size_t FindMarker(const std::string& jpeg, uint8_t code) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (static_cast<uint8_t>(jpeg[i]) == 0xFF && static_cast<uint8_t>(jpeg[i + 1]) == code) {
      return i + 2;
    }
  }
  return std::string::npos;
}

// Rewrites the frame's height and width (baseline SOF0: length, precision,
// height, width).
std::string WithFrameSize(std::string jpeg, uint16_t width, uint16_t height) {
  const size_t sof = FindMarker(jpeg, 0xC0);
  if (sof == std::string::npos) throw std::runtime_error("no SOF0");
  jpeg[sof + 3] = static_cast<char>(height >> 8);
  jpeg[sof + 4] = static_cast<char>(height);
  jpeg[sof + 5] = static_cast<char>(width >> 8);
  jpeg[sof + 6] = static_cast<char>(width);
  return jpeg;
}

// Progressive JPEG with a scan script: the DC scan, then every AC coefficient
// of every component in its own band, first at bit `first_al` and then refined
// down to bit 0. With first_al = 6 that is 1 + 3 * 63 * 7 = 1324 scans.
std::string EncodeJpegManyScans(const Bitmap& bitmap, int first_al) {
  std::vector<JpegScan> scans = {{{0, 1, 2}, 0, 0, 0, 0}};
  for (int ah = 0, al = first_al; al >= 0; ah = al, --al) {
    for (int c = 0; c < 3; ++c) {
      for (int k = 1; k < 64; ++k) scans.push_back({{c}, k, k, ah, al});
    }
  }
  return EncodeJpeg(bitmap, 75, scans);
}

void ExpectSameAsReference(const std::string& jpeg) {
  Bitmap want;
  ASSERT_TRUE(DecodeJpegReference(jpeg, &want));
  Bitmap got(1, 1, 0x00ABCDEF);
  const DecodeResult result = DecodeJpeg(AsBytes(jpeg), got);
  ASSERT_TRUE(result) << result.Reason();
  ASSERT_EQ(got.GetSize(), want.GetSize());
  for (int32_t y = 0; y < got.Height(); ++y) {
    for (int32_t x = 0; x < got.Width(); ++x) {
      ASSERT_EQ(got.At(x, y), want.At(x, y)) << "pixel " << x << "," << y;
    }
  }
}

TEST(JpegDecoderTest, GivesLibjpegsPixels) {
  struct Case {
    const char* name;
    std::string jpeg;
  };
  const Case cases[] = {
      {"colour 13 x 7, quality 85", EncodeJpeg(MakeTestPattern(13, 7), 85)},
      {"colour 1 x 1", EncodeJpeg(MakeTestPattern(1, 1), 90)},
      {"colour 33 x 17 smooth, quality 30", EncodeJpeg(MakeSmoothPattern(33, 17), 30)},
      {"grayscale 13 x 7", EncodeJpegGray(MakeTestPattern(13, 7), 75)},
      {"progressive, many scans", EncodeJpegManyScans(MakeTestPattern(9, 5), 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameAsReference(c.jpeg);
  }
}

TEST(JpegDecoderTest, GrayscaleComesOutAsGrey) {
  Bitmap got;
  ASSERT_TRUE(DecodeJpeg(AsBytes(EncodeJpegGray(MakeSmoothPattern(16, 16), 90)), got));
  for (Pixel p : got.Pixels()) {
    ASSERT_EQ(RedOf(p), GreenOf(p));
    ASSERT_EQ(GreenOf(p), BlueOf(p));
    ASSERT_EQ(p >> 24, 0u);
  }
}

// libjpeg pads a file that ends early with an end marker and warns; the
// picture still decodes, the missing part grey, as djpeg shows it.
TEST(JpegDecoderTest, PrematureEndDecodesAsLibjpegDoes) {
  const std::string full = EncodeJpeg(MakeTestPattern(40, 40), 90);
  const std::string cut = full.substr(0, full.size() * 2 / 3);
  int warnings = 0;
  Bitmap reference;
  ASSERT_TRUE(DecodeJpegReference(cut, &reference, &warnings));
  EXPECT_GT(warnings, 0);
  ExpectSameAsReference(cut);
  // The decoder says so: the tools warn that part of the picture is grey.
  Bitmap got;
  const DecodeResult cut_result = DecodeJpeg(AsBytes(cut), got);
  EXPECT_TRUE(cut_result);
  EXPECT_EQ(cut_result.Fault(), DecodeFault::kTruncated);
  const DecodeResult full_result = DecodeJpeg(AsBytes(full), got);
  EXPECT_TRUE(full_result);
  EXPECT_EQ(full_result.Fault(), DecodeFault::kNone);
}

TEST(JpegDecoderTest, BadFilesFailWithAReasonAndLeaveThePictureAlone) {
  const std::string good = EncodeJpeg(MakeTestPattern(13, 7), 85);
  std::string undefined_table = good;
  {
    // The first scan's first component asks for Huffman tables 3, which no
    // segment defines: the header reads, the pixels do not.
    const size_t sos = FindMarker(undefined_table, 0xDA);
    ASSERT_NE(sos, std::string::npos);
    undefined_table[sos + 4] = '\x33';
  }
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the message
    DecodeFault fault;
  };
  const Case cases[] = {
      {"empty", "", "JPEG: ", DecodeFault::kNotThisFormat},
      {"a BMP", EncodeBmp24(MakeTestPattern(3, 2)), "Not a JPEG file", DecodeFault::kNotThisFormat},
      {"a PNG", EncodePng(MakeTestPattern(3, 2)), "Not a JPEG file", DecodeFault::kNotThisFormat},
      {"only the start marker", "\xFF\xD8", "JPEG: ", DecodeFault::kDamaged},
      {"cut inside the header", good.substr(0, 40), "JPEG: ", DecodeFault::kDamaged},
      {"undefined Huffman table", undefined_table, "Huffman table", DecodeFault::kDamaged},
      {"height 0", WithFrameSize(good, 13, 0), "JPEG: ", DecodeFault::kDamaged},
      {"wider than the side limit", WithFrameSize(good, kMaxImageSide + 1, 1), "too large",
       DecodeFault::kTooLarge},
      {"40000 x 40000", WithFrameSize(good, 40000, 40000), "too large", DecodeFault::kTooLarge},
      {"more pixels than the limit", WithFrameSize(good, 8193, 8192), "too large",
       DecodeFault::kTooLarge},
      // libjpeg converts no four-channel colour to RGB.
      {"CMYK", EncodeJpegSamples(8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 0x40), 75), "CMYK",
       DecodeFault::kCmyk},
      // libjpeg-turbo itself would decode it.
      {"arithmetic coding", EncodeJpegArithmetic(MakeTestPattern(13, 7), 85), "arithmetic",
       DecodeFault::kArithmetic},
      {"more than a thousand scans", EncodeJpegManyScans(MakeTestPattern(9, 5), 6), "scans",
       DecodeFault::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap out(2, 2, 0x00123456);
    const DecodeResult result = DecodeJpeg(AsBytes(c.bytes), out);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.Reason().starts_with("JPEG: ")) << result.Reason();
    EXPECT_NE(result.Reason().find(c.reason), std::string::npos) << result.Reason();
    EXPECT_EQ(result.Fault(), c.fault);
    EXPECT_EQ(out, Bitmap(2, 2, 0x00123456));
  }
}

TEST(JpegDecoderTest, PictureAtTheSideLimitLoads) {
  const Bitmap wide = MakeSmoothPattern(static_cast<int32_t>(kMaxImageSide), 1);
  Bitmap got;
  const DecodeResult result = DecodeJpeg(AsBytes(EncodeJpeg(wide, 50)), got);
  ASSERT_TRUE(result) << result.Reason();
  EXPECT_EQ(got.GetSize(), (Size{static_cast<int32_t>(kMaxImageSide), 1}));
}

}  // namespace
}  // namespace horolune::testing
