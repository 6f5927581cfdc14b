// Truncated, lying and hostile BMP files: each fails with a reason, leaves the
// target picture alone and reads nothing outside the buffer (ASan watches).
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "bmp_test_util.h"
#include "images/image_decoders.h"
#include "support/bmp_builder.h"

namespace horolune::testing {
namespace {

// 5 x 3, 8 bits, 8-entry table: file header 0..13, info header 14..53, table
// 54..85, pixels 86..109 (three rows of 5 bytes padded to 8).
BmpBuilder Base() {
  BmpBuilder b;
  b.width = 5;
  b.height = 3;
  b.bit_count = 8;
  b.clr_used = 8;
  b.palette = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0,
               0x00D0E0F0, 0x00FFFFFF, 0x00010203, 0x00FF0000};
  // Indices 1 to 5 all have an entry in the table of 8. The file is 110 bytes long, a number the
  // offset cases below rely on.
  for (int y = 0; y < 3; ++y) b.pixels += PackIndexRow({1, 2, 3, 4, 5}, 8);
  return b;
}

BmpBuilder Fields(uint32_t header, uint16_t bits, std::vector<uint32_t> masks) {
  BmpBuilder b;
  b.header_size = header;
  b.width = 5;
  b.height = 3;
  b.bit_count = bits;
  b.compression = kBiBitfields;
  b.masks = std::move(masks);
  // Three full rows are stored (12, 16 or 20 bytes each at 16, 24 or 32 bits), so a case fails for
  // its header, depth or masks and not for lack of pixels.
  b.pixels = std::string(BmpRowStride(5, bits) * 3, '\x11');
  return b;
}

// The builder comes by value, by default a new Base(), so one case's change never reaches another.
BmpBuilder With(const std::function<void(BmpBuilder&)>& change, BmpBuilder b = Base()) {
  change(b);
  return b;
}

struct Case {
  std::string name;
  std::string bmp;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::string base = Base().Build();
  // The cuts sit on and beside the edges of the parts: 14 ends the file header, 18 the size field,
  // 54 the info header, 86 the table. The last row's pixels are bytes 102 to 106, so a cut to 106
  // loses just its fifth pixel and the padding.
  for (size_t cut : {0, 1, 2, 13, 14, 17, 18, 30, 53, 54, 70, 85, 86, 100, 106}) {
    cases.push_back({"truncated to " + std::to_string(cut) + " bytes", base.substr(0, cut)});
  }
  {
    const std::string fields = Fields(kInfoHeader, 16, {0xF800, 0x07E0, 0x001F}).Build();
    // The three masks take 12 bytes from offset 54; keeping 10 cuts the blue mask in half.
    cases.push_back({"truncated in the masks after the header", fields.substr(0, 54 + 10)});
    const std::string v5 = Fields(kV5Header, 32, {0xFF0000, 0xFF00, 0xFF}).Build();
    cases.push_back({"truncated in a V5 header", v5.substr(0, 14 + 100)});
  }

  cases.push_back({"other signature", With([](BmpBuilder& b) { b.signature = "BA"; }).Build()});
  cases.push_back(
      {"lower-case signature", With([](BmpBuilder& b) { b.signature = "bm"; }).Build()});
  // 39 and 41 stand on either side of the valid 40, and 14 + 0xFFFFFFFF wraps to 13 in 32 bits,
  // which would look like a place inside the file.
  for (uint32_t size : {0u, 16u, 39u, 41u, 0xFFFFFFFFu}) {
    cases.push_back({"header size " + std::to_string(size),
                     With([&](BmpBuilder& b) { b.declared_header_size = size; }).Build()});
  }

  struct SizeCase {
    const char* name;
    int32_t width;
    int32_t height;
  };
  // INT32_MIN has no positive counterpart in 32 bits, so negating the height before checking it
  // would overflow. 65536 x 65536 is 2^32, which a 32-bit product turns into 0 pixels.
  const SizeCase sizes[] = {
      {"width 0", 0, 3},
      {"height 0", 5, 0},
      {"negative width", -5, 3},
      {"height INT32_MIN", 5, INT32_MIN},
      {"width INT32_MAX", INT32_MAX, 1},
      {"width beyond the side limit", static_cast<int32_t>(kMaxImageSide) + 1, 1},
      {"height beyond the side limit", 1, -static_cast<int32_t>(kMaxImageSide) - 1},
      {"pixel count beyond the limit", 8192, 8193},
      {"32-bit product wraps to 0", 65536, 65536},
  };
  for (const SizeCase& s : sizes) {
    cases.push_back({s.name, With([&](BmpBuilder& b) {
                               b.width = s.width;
                               b.height = s.height;
                             }).Build()});
  }
  // 2^30 pixels times 32 bits is 2^35, or 0 in 32 bits: with such a stride the four rows would
  // seem to fit.
  cases.push_back({"width times bits overflows", With([](BmpBuilder& b) {
                                                   b.width = 0x40000000;
                                                   b.height = 4;
                                                   b.bit_count = 32;
                                                   b.palette.clear();
                                                   b.clr_used = 0;
                                                 }).Build()});
  cases.push_back({"core header of width 0", With([](BmpBuilder& b) {
                                               b.header_size = kCoreHeader;
                                               b.width = 0;
                                               // A core header has no field for the colour count,
                                               // so 8 bits mean a full table of 256; a shorter one
                                               // could fail the file before its width does.
                                               b.palette.resize(256);
                                             }).Build()});

  for (uint16_t bits : {0, 2, 3, 7, 64}) {
    cases.push_back({"bit depth " + std::to_string(bits),
                     With([&](BmpBuilder& b) { b.bit_count = bits; }).Build()});
  }
  for (uint16_t bits : {16, 32}) {
    cases.push_back({"core header with " + std::to_string(bits) + " bits", With([&](BmpBuilder& b) {
                                                                             b.header_size =
                                                                                 kCoreHeader;
                                                                             b.bit_count = bits;
                                                                             b.palette.clear();
                                                                           }).Build()});
  }

  for (uint32_t c : {kBiJpeg, kBiPng, 7u, 0xFFFFFFFFu}) {
    cases.push_back({"compression " + std::to_string(c),
                     With([&](BmpBuilder& b) { b.compression = c; }).Build()});
  }
  cases.push_back({"RLE8 with 4 bits", With([](BmpBuilder& b) {
                                         b.compression = kBiRle8;
                                         b.bit_count = 4;
                                       }).Build()});
  cases.push_back(
      {"RLE4 with 8 bits", With([](BmpBuilder& b) { b.compression = kBiRle4; }).Build()});
  cases.push_back({"bit fields with 8 bits", With([](BmpBuilder& b) {
                                               b.compression = kBiBitfields;
                                               // These masks suit 8 bits (3 + 3 + 2, no overlap),
                                               // which leaves the depth as the reason to fail.
                                               b.masks = {0xE0, 0x1C, 0x03};
                                             }).Build()});
  cases.push_back(
      {"bit fields with 24 bits", Fields(kInfoHeader, 24, {0xFF0000, 0xFF00, 0xFF}).Build()});
  // In an OS/2 2.x header compression 3 means Huffman coding, not bit fields.
  cases.push_back({"OS/2 2.x header with compression 3",
                   Fields(kOs2V2Header, 16, {0xF800, 0x07E0, 0x001F}).Build()});

  cases.push_back({"red mask 0", Fields(kInfoHeader, 16, {0, 0x07E0, 0x001F}).Build()});
  cases.push_back(
      {"green mask 0 in a V4 header", Fields(kV4Header, 32, {0xFF0000, 0, 0xFF}).Build()});
  cases.push_back({"blue mask 0", Fields(kV2Header, 16, {0xF800, 0x07E0, 0}).Build()});
  cases.push_back({"all masks 0 in a V5 header", Fields(kV5Header, 32, {0, 0, 0, 0}).Build()});
  // 0xF00F has eight clear bits in its middle. A split colour mask fails the file, while a split
  // alpha mask is merely ignored.
  cases.push_back(
      {"mask in two pieces", Fields(kInfoHeader, 16, {0xF00F, 0x0FF0, 0x0001}).Build()});
  cases.push_back(
      {"mask beyond 16 bits", Fields(kInfoHeader, 16, {0x1F0000, 0x07E0, 0x1F}).Build()});

  // Nine entries need 36 bytes where the table has 32, so the last would come from pixel data.
  // 0x40000000 entries of 4 bytes make 2^32, or 0 in 32 bits.
  for (uint32_t used : {9u, 257u, 0x40000000u, 0xFFFFFFFFu}) {
    cases.push_back({"8 bits with " + std::to_string(used) + " colours",
                     With([&](BmpBuilder& b) { b.clr_used = used; }).Build()});
  }
  cases.push_back({"24 bits with a colour table past the file", With([](BmpBuilder& b) {
                                                                  b.bit_count = 24;
                                                                  b.palette.clear();
                                                                  b.clr_used = 0x40000000;
                                                                  b.pixels.assign(48, '\x22');
                                                                }).Build()});

  // 110 is the exact end of the file, with nothing left to read. 0xFFFFFFF0 plus the 24 bytes of
  // pixels wraps to 8 in 32 bits and would pass an end check.
  for (uint32_t off : {110u, 111u, 0x7FFFFFFFu, 0xFFFFFFF0u}) {
    cases.push_back({"pixel offset " + std::to_string(off),
                     With([&](BmpBuilder& b) { b.off_bits = off; }).Build()});
  }
  cases.push_back({"pixel offset leaves too few rows",
                   With([](BmpBuilder& b) { b.off_bits = 86 + 8; }).Build()});
  cases.push_back({"lying image size does not help", With([](BmpBuilder& b) {
                                                       // The header claims all 24 bytes though 16 are
                                                       // stored, so the decoder has to go by the real
                                                       // length.
                                                       b.image_size = 24;
                                                       b.pixels.resize(16);
                                                     }).Build()});
  return cases;
}

TEST(BmpRejectTest, BadFilesFailWithAReason) {
  {
    // If the base file failed, the cases made from it would pass for the wrong reason.
    Bitmap out;
    ASSERT_TRUE(DecodeBmp(AsBytes(Base().Build()), out)) << "the base file must load";
  }
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The target starts with a known size and colour, so the last check sees a resize or write
    // made before the failure.
    Bitmap out(2, 1, 0x00654321);
    const DecodeResult result = DecodeBmp(AsBytes(c.bmp), out);
    const std::string& error = result.Reason();
    EXPECT_FALSE(result);
    // A search back from position 0 can match only there, so this is a prefix test.
    EXPECT_EQ(error.rfind("BMP: ", 0), 0u) << error;
    // Only a file without the signature is "not a BMP"; a size beyond the
    // limits says so; the rest are damaged.
    const DecodeFault expected = !c.bmp.starts_with("BM") ? DecodeFault::kNotThisFormat
                                 : error.find("too large") != std::string::npos
                                     ? DecodeFault::kTooLarge
                                     : DecodeFault::kDamaged;
    // The expected fault depends on the message, so rewording "too large" in the decoder breaks
    // this check.
    EXPECT_EQ(result.Fault(), expected) << error;
    // The prefix is 5 characters long, so some text must follow it.
    EXPECT_GT(error.size(), 5u);
    EXPECT_EQ(out, Bitmap(2, 1, 0x00654321));
  }
}

TEST(BmpRejectTest, TooShortForAHeader) {
  Bitmap out;
  // Two bytes are enough to claim the format, so the missing rest counts as damage; with no bytes
  // there is no signature at all.
  EXPECT_EQ(DecodeBmp(AsBytes(std::string("BM")), out).Fault(), DecodeFault::kDamaged);
  EXPECT_EQ(DecodeBmp({}, out).Fault(), DecodeFault::kNotThisFormat);
}

// At the side limit a picture loads; an RLE stream lets a tiny file ask for
// the largest picture allowed.
TEST(BmpRejectTest, SideLimitLoadsAndLargerPicturesFail) {
  struct Limit {
    const char* name;
    int32_t width;
    int32_t height;
    bool loads;
  };
  // The last width is the most that 640 rows allow, so row 641 goes over the pixel limit.
  const Limit limits[] = {
      {"widest", static_cast<int32_t>(kMaxImageSide), 1, true},
      {"tallest", 1, static_cast<int32_t>(kMaxImageSide), true},
      {"one column too wide", static_cast<int32_t>(kMaxImageSide) + 1, 1, false},
      {"one row more than the most pixels", static_cast<int32_t>(kMaxImagePixels / 640), 641,
       false},
  };
  for (const Limit& l : limits) {
    SCOPED_TRACE(l.name);
    Bitmap out;
    const DecodeResult result = DecodeBmp(AsBytes(RleBmpOfSize(l.width, l.height)), out);
    EXPECT_EQ(result.Succeeded(), l.loads);
    EXPECT_EQ(result.Fault(), l.loads ? DecodeFault::kNone : DecodeFault::kTooLarge);
    if (l.loads) {
      EXPECT_EQ(out.GetSize(), (Size{l.width, l.height}));
      // Rows are stored bottom up, so the bottom left pixel is the first one the stream reaches.
      EXPECT_EQ(out.At(0, l.height - 1), kWhite);
    }
  }
}

}  // namespace
}  // namespace horolune::testing
