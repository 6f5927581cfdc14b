// What a hostile picture can cost: files that claim the largest picture
// allowed, or ask for far more work than their bytes hold, are refused before
// the picture's memory is taken, or cost no more than a picture at the limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/image_decoders.h"
#include "support/bmp_builder.h"
#include "support/heap_watch.h"
#include "support/image_fixtures.h"

namespace horolune::testing {
namespace {

constexpr int32_t kWidest = 4800;
constexpr int32_t kTallest = 640;
// A quarter of the largest picture's pixel memory: far above what any decoder
// needs for its headers, tables and row buffers, far below the picture.
constexpr size_t kSmallBlock = static_cast<size_t>(kWidest) * kTallest;

// A flat grey picture of the largest size, as one-component samples.
std::vector<uint8_t> FlatGray() {
  return std::vector<uint8_t>(static_cast<size_t>(kWidest) * kTallest, 0x80);
}

// The offset just past the marker segment of the first SOS (0xFF 0xDA), where
// the first scan's data begins.
size_t FirstScanData(const std::string& jpeg) {
  for (size_t i = 0; i + 3 < jpeg.size(); ++i) {
    if (static_cast<uint8_t>(jpeg[i]) == 0xFF && static_cast<uint8_t>(jpeg[i + 1]) == 0xDA) {
      const size_t length =
          static_cast<uint8_t>(jpeg[i + 2]) << 8 | static_cast<uint8_t>(jpeg[i + 3]);
      return i + 2 + length;
    }
  }
  ADD_FAILURE() << "no SOS";
  return jpeg.size();
}

TEST(CostBoundsTest, PicturesUpToTheLargestASkinCanUseLoadAndLargerOnesDoNot) {
  struct Case {
    const char* name;
    int32_t width;
    int32_t height;
    bool loads;
  };
  const Case cases[] = {
      {"a strip of ten of the largest glyphs", kWidest, kTallest, true},
      {"one column wider", kWidest + 1, 1, false},
      {"one row taller than the most pixels", kWidest, kTallest + 1, false},
      {"a tall narrow picture within the pixel limit", 480, kWidest, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap out;
    const DecodeResult result = DecodeBmp(AsBytes(RleBmpOfSize(c.width, c.height)), out);
    EXPECT_EQ(result.Succeeded(), c.loads) << result.Reason();
    if (!c.loads) {
      EXPECT_EQ(result.Fault(), DecodeFault::kTooLarge);
      EXPECT_NE(result.Reason().find("too large"), std::string::npos) << result.Reason();
    }
  }
}

TEST(CostBoundsTest, ABrokenRleStreamFailsBeforeThePicturesMemoryIsTaken) {
  if (!HeapWatchAvailable()) GTEST_SKIP() << "needs the AddressSanitizer build";
  struct Case {
    const char* name;
    std::string stream;
    const char* reason;
  };
  RleWriter past_top(8);
  RleWriter past_end(8);
  for (int i = 0; i < 3; ++i) past_top.Delta(0, 255);
  for (int i = 0; i < 19; ++i) past_end.Delta(255, 0);
  const Case cases[] = {
      {"no end-of-picture mark", RleWriter(8).Run(200, 1).EndOfLine().Take(), "ends before"},
      {"a run past the top row", past_top.Run(1, 1).EndOfBitmap().Take(), "past the top"},
      {"a run past the row's end", past_end.Run(255, 1).EndOfBitmap().Take(), "end of a row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = RleBmpOfSize(kWidest, kTallest, c.stream);
    Bitmap out;
    DecodeResult result = DecodeResult::Success();
    const HeapUse use = WatchHeap([&] { result = DecodeBmp(AsBytes(file), out); });
    EXPECT_EQ(result.Fault(), DecodeFault::kDamaged);
    EXPECT_NE(result.Reason().find(c.reason), std::string::npos) << result.Reason();
    EXPECT_LT(use.largest_block, kSmallBlock);
    EXPECT_TRUE(out.IsEmpty());
  }
}

TEST(CostBoundsTest, AJpegTooShortForItsSizeFailsBeforeThePicturesMemoryIsTaken) {
  const std::string whole = EncodeJpegSamples(kWidest, kTallest, 1, FlatGray(), 75);
  // The headers of the largest picture and a few bytes of its scan: libjpeg on
  // its own would decode it, with warnings, into a grey picture.
  const std::string cut = whole.substr(0, FirstScanData(whole) + 16) + "\xFF\xD9";
  Bitmap reference;
  ASSERT_TRUE(DecodeJpegReference(cut, &reference));
  ASSERT_EQ(reference.GetSize(), (Size{kWidest, kTallest}));

  Bitmap out;
  DecodeResult result = DecodeResult::Success();
  const HeapUse use = WatchHeap([&] { result = DecodeJpeg(AsBytes(cut), out); });
  EXPECT_EQ(result.Fault(), DecodeFault::kDamaged);
  EXPECT_NE(result.Reason().find("too short"), std::string::npos) << result.Reason();
  if (HeapWatchAvailable()) {
    EXPECT_LT(use.largest_block, kSmallBlock);
  }

  // The whole file, a stream that does hold its blocks, loads.
  const DecodeResult whole_result = DecodeJpeg(AsBytes(whole), out);
  ASSERT_TRUE(whole_result) << whole_result.Reason();
  EXPECT_EQ(out.GetSize(), (Size{kWidest, kTallest}));
}

// Each scan of a progressive file passes over the whole picture: the work is
// scans x pixels, and the largest picture may have 16 scans.
TEST(CostBoundsTest, TheLargestPictureMayHave16ScansAndNoMore) {
  // The DC scan, then the AC coefficients in bands.
  const auto script = [](int bands) {
    std::vector<JpegScan> scans = {{{0}, 0, 0, 0, 0}};
    for (int b = 0; b < bands; ++b) {
      scans.push_back({{0}, 1 + b * 63 / bands, (b + 1) * 63 / bands, 0, 0});
    }
    return scans;
  };
  const std::vector<JpegScan> at_limit = script(15);
  const std::vector<JpegScan> beyond = script(16);
  ASSERT_EQ(at_limit.size(), 16u);
  ASSERT_EQ(beyond.size(), 17u);

  Bitmap out;
  const DecodeResult sixteen =
      DecodeJpeg(AsBytes(EncodeJpegSamples(kWidest, kTallest, 1, FlatGray(), 75, at_limit)), out);
  EXPECT_TRUE(sixteen) << sixteen.Reason();
  EXPECT_EQ(out.GetSize(), (Size{kWidest, kTallest}));

  const std::string many = EncodeJpegSamples(kWidest, kTallest, 1, FlatGray(), 75, beyond);
  const DecodeResult seventeen = DecodeJpeg(AsBytes(many), out);
  EXPECT_EQ(seventeen.Fault(), DecodeFault::kDamaged);
  EXPECT_NE(seventeen.Reason().find("too many scans"), std::string::npos) << seventeen.Reason();
  // A picture of a tenth of the pixels may have ten times the scans.
  const std::vector<uint8_t> small(static_cast<size_t>(kWidest / 10) * kTallest, 0x80);
  const DecodeResult smaller =
      DecodeJpeg(AsBytes(EncodeJpegSamples(kWidest / 10, kTallest, 1, small, 75, beyond)), out);
  EXPECT_TRUE(smaller) << smaller.Reason();
}

}  // namespace
}  // namespace horolune::testing
