// Damaged files in bulk: valid fixtures with bits flipped, bytes overwritten
// and tails cut, from a fixed seed. Under the debug build's sanitizers this
// finds reads outside the buffer and crashes; here each outcome must also be a
// clean success or a failure with a reason that leaves the picture alone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bmp_test_util.h"
#include "images/image_decoders.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"

namespace horolune::testing {
namespace {

using Decoder = DecodeResult (*)(std::span<const uint8_t>, Bitmap&);

struct Seed {
  const char* name;
  std::string bytes;
  // Byte ranges left alone: the picture's size, so that damage cannot ask for
  // a legal but huge picture and make the loop slow (the size checks have
  // their own tests).
  std::vector<std::pair<size_t, size_t>> keep;
};

std::vector<Seed> BmpSeeds() {
  const Bitmap pattern = MakeTestPattern(7, 5);
  std::vector<Seed> seeds;
  const std::vector<std::pair<size_t, size_t>> info_size = {{18, 26}};
  seeds.push_back({"24-bit", EncodeBmp24(pattern), info_size});
  seeds.push_back({"32-bit", EncodeBmp32(pattern), info_size});

  BmpBuilder indexed;
  indexed.width = 7;
  indexed.height = -5;
  indexed.bit_count = 4;
  indexed.clr_used = 6;
  indexed.palette = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  for (int y = 0; y < 5; ++y) indexed.pixels += PackIndexRow({1, 2, 3, 4, 5, 6, 7}, 4);
  seeds.push_back({"4-bit top-down", indexed.Build(), info_size});

  BmpBuilder rle8 = indexed;
  rle8.height = 5;
  rle8.bit_count = 8;
  rle8.compression = kBiRle8;
  rle8.pixels = RleWriter(8)
                    .Run(7, 1)
                    .EndOfLine()
                    .Absolute({1, 2, 3, 4, 5})
                    .Delta(1, 1)
                    .Run(1, 3)
                    .EndOfLine()
                    .Run(3, 2)
                    .EndOfBitmap()
                    .Take();
  seeds.push_back({"RLE8", rle8.Build(), info_size});

  BmpBuilder rle4 = rle8;
  rle4.bit_count = 4;
  rle4.compression = kBiRle4;
  rle4.pixels = RleWriter(4)
                    .Run(7, 0x12)
                    .EndOfLine()
                    .Absolute({1, 2, 3, 4, 5})
                    .Delta(1, 1)
                    .Run(2, 0x34)
                    .EndOfBitmap()
                    .Take();
  seeds.push_back({"RLE4", rle4.Build(), info_size});

  BmpBuilder fields;
  fields.header_size = kV5Header;
  fields.width = 7;
  fields.height = 5;
  fields.bit_count = 16;
  fields.compression = kBiBitfields;
  fields.masks = {0xF800, 0x07E0, 0x001F, 0};
  for (int y = 0; y < 5; ++y) fields.pixels += PackWordRow({1, 0xFFFF, 3, 0x1234, 5, 6, 7});
  seeds.push_back({"16-bit fields, V5 header", fields.Build(), info_size});

  BmpBuilder core;
  core.header_size = kCoreHeader;
  core.width = 7;
  core.height = 5;
  core.bit_count = 1;
  core.palette = {0x000000, 0xFFFFFF};
  for (int y = 0; y < 5; ++y) core.pixels += PackIndexRow({1, 0, 1, 1, 0, 0, 1}, 1);
  seeds.push_back({"1-bit core", core.Build(), {{18, 22}}});
  return seeds;
}

// The frame header's size bytes: 3 after the SOF marker's code.
std::vector<std::pair<size_t, size_t>> JpegSizeBytes(const std::string& jpeg) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    const auto code = static_cast<uint8_t>(jpeg[i + 1]);
    if (static_cast<uint8_t>(jpeg[i]) == 0xFF && (code == 0xC0 || code == 0xC2)) {
      return {{i + 5, i + 9}};
    }
  }
  return {};
}

std::vector<Seed> JpegSeeds() {
  std::vector<Seed> seeds;
  for (auto& [name, jpeg] : std::vector<std::pair<const char*, std::string>>{
           {"colour", EncodeJpeg(MakeTestPattern(24, 16), 80)},
           {"grayscale", EncodeJpegGray(MakeTestPattern(16, 9), 70)}}) {
    auto keep = JpegSizeBytes(jpeg);
    seeds.push_back({name, std::move(jpeg), std::move(keep)});
  }
  return seeds;
}

std::string Damage(const Seed& seed, std::mt19937& rng) {
  std::string bytes = seed.bytes;
  const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const int edits = 1 + static_cast<int>(pick(4));
  for (int e = 0; e < edits; ++e) {
    // Headers matter most: half of the edits land in the first 64 bytes.
    const size_t at = pick(2) == 0 ? pick(std::min<size_t>(64, bytes.size())) : pick(bytes.size());
    bool kept = false;
    for (const auto& [from, to] : seed.keep) kept = kept || (at >= from && at < to);
    if (kept) continue;
    switch (pick(4)) {
      case 0:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
        break;
      case 1:
        bytes[at] = '\0';
        break;
      case 2:
        bytes[at] = '\xFF';
        break;
      default:
        bytes[at] = static_cast<char>(pick(256));
        break;
    }
  }
  if (pick(4) == 0) bytes.resize(pick(bytes.size() + 1));
  return bytes;
}

// prefix: what every failure's reason begins with, the format's name.
void Hammer(const std::vector<Seed>& seeds, Decoder decode, std::string_view prefix, int rounds) {
  std::mt19937 rng(20011021);
  const Bitmap before(3, 1, 0x00C0FFEE);
  int loaded = 0;
  int failed = 0;
  for (int round = 0; round < rounds; ++round) {
    for (const Seed& seed : seeds) {
      const std::string bytes = Damage(seed, rng);
      Bitmap out = before;
      const DecodeResult result = decode(AsBytes(bytes), out);
      if (result) {
        ++loaded;
        ASSERT_FALSE(out.IsEmpty()) << seed.name << " round " << round;
        ASSERT_EQ(out.Pixels().size(), static_cast<size_t>(out.Width()) * out.Height());
      } else {
        ++failed;
        // The skin tools name every failure's fault and reason.
        ASSERT_NE(result.Fault(), DecodeFault::kNone) << seed.name << " round " << round;
        ASSERT_NE(result.Fault(), DecodeFault::kTruncated) << seed.name << " round " << round;
        ASSERT_TRUE(result.Reason().starts_with(prefix)) << result.Reason();
        ASSERT_GT(result.Reason().size(), prefix.size()) << seed.name << " round " << round;
        ASSERT_EQ(out, before) << seed.name << " round " << round;
      }
    }
  }
  // Both outcomes occur, or the damage is not reaching the decoder.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(failed, 0);
}

TEST(RobustnessTest, DamagedBmpFilesNeverCrash) { Hammer(BmpSeeds(), DecodeBmp, "BMP: ", 5000); }

TEST(RobustnessTest, DamagedJpegFilesNeverCrash) {
  Hammer(JpegSeeds(), DecodeJpeg, "JPEG: ", 4000);
}

}  // namespace
}  // namespace horolune::testing
