// Decoding skin pictures of the largest window size (480 x 640) in each common
// format. A skin load decodes four such pictures at most.
#include <benchmark/benchmark.h>

#include <string>

#include "images/image_decoders.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "support/png_builder.h"

namespace horolune::testing {
namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 640;

// Times decode alone: the caller has built the file before the call. The bitmap is new in each
// iteration, so the cost of allocating its pixels counts too.
void Run(benchmark::State& state, const std::string& file,
         DecodeResult (*decode)(std::span<const uint8_t>, Bitmap&)) {
  for (auto _ : state) {
    Bitmap out;
    if (!decode(AsBytes(file), out)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.Pixels().data());
  }
  // An item is one pixel, 307200 to a picture, so the rates of the formats can be compared
  // directly.
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Bmp24(benchmark::State& state) {
  Run(state, EncodeBmp24(MakeSmoothPattern(kWidth, kHeight)), DecodeBmp);
}
BENCHMARK(BM_Bmp24);

void BM_Bmp32(benchmark::State& state) {
  Run(state, EncodeBmp32(MakeSmoothPattern(kWidth, kHeight)), DecodeBmp);
}
BENCHMARK(BM_Bmp32);

void BM_Bmp16Fields(benchmark::State& state) {
  BmpBuilder b;
  b.width = kWidth;
  b.height = kHeight;
  b.bit_count = 16;
  b.compression = kBiBitfields;
  // Red, green and blue in 5, 6 and 5 bits, which together fill the 16-bit word.
  b.masks = {0xF800, 0x07E0, 0x001F};
  std::vector<uint16_t> row(kWidth);
  // The product passes 16 bits only in the last column: 479 * 137 = 65623 is stored as 87.
  for (int32_t x = 0; x < kWidth; ++x) row[x] = static_cast<uint16_t>(x * 137);
  for (int32_t y = 0; y < kHeight; ++y) b.pixels += PackWordRow(row);
  Run(state, b.Build(), DecodeBmp);
}
BENCHMARK(BM_Bmp16Fields);

void BM_Bmp8(benchmark::State& state) {
  BmpBuilder b;
  b.width = kWidth;
  b.height = kHeight;
  b.bit_count = 8;
  // Repeats i in all three colour bytes, a grey ramp: entry 18 is 0x121212.
  for (int i = 0; i < 256; ++i) b.palette.push_back(static_cast<uint32_t>(i * 0x010101));
  std::vector<uint8_t> row(kWidth);
  // The cast wraps at 256, so columns 256 to 479 repeat indices 0 to 223 and every palette entry
  // is used.
  for (int32_t x = 0; x < kWidth; ++x) row[x] = static_cast<uint8_t>(x);
  for (int32_t y = 0; y < kHeight; ++y) b.pixels += PackIndexRow(row, 8);
  Run(state, b.Build(), DecodeBmp);
}
BENCHMARK(BM_Bmp8);

void BM_Rle8(benchmark::State& state) {
  BmpBuilder b;
  b.width = kWidth;
  b.height = kHeight;
  b.bit_count = 8;
  b.compression = kBiRle8;
  for (int i = 0; i < 256; ++i) b.palette.push_back(static_cast<uint32_t>(i * 0x010101));
  RleWriter rle(8);
  for (int32_t y = 0; y < kHeight; ++y) {
    // Each step writes a run of 60 equal pixels and 60 literal ones, so both kinds of RLE data are
    // decoded. Four steps of 120 fill the 480 columns exactly; another width must stay a multiple
    // of 120.
    for (int32_t x = 0; x < kWidth; x += 120)
      rle.Run(60, static_cast<uint8_t>(y)).Absolute(std::vector<uint8_t>(60, 7));
    rle.EndOfLine();
  }
  b.pixels = rle.EndOfBitmap().Take();
  Run(state, b.Build(), DecodeBmp);
}
BENCHMARK(BM_Rle8);

void BM_Jpeg(benchmark::State& state) {
  Run(state, EncodeJpeg(MakeSmoothPattern(kWidth, kHeight), 90), DecodeJpeg);
}
BENCHMARK(BM_Jpeg);

void BM_Png(benchmark::State& state) {
  Run(state, EncodePng(MakeSmoothPattern(kWidth, kHeight)), DecodePng);
}
BENCHMARK(BM_Png);

// RGBA with its alpha, as an alpha skin's digit strip or mask would be.
void BM_PngAlpha(benchmark::State& state) {
  // The same picture as in BM_Png, here with a fourth sample for each pixel.
  const Bitmap smooth = MakeSmoothPattern(kWidth, kHeight);
  PngBuilder b;
  b.width = kWidth;
  b.height = kHeight;
  b.color_type = kPngRgba;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const Pixel p = smooth.At(x, y);
      // Samples go in as red, green, blue, alpha. Alpha rises along the diagonal and starts again
      // after 255: at (200, 100) it is 300 & 0xFF = 44.
      b.samples.insert(b.samples.end(),
                       {RedOf(p), GreenOf(p), BlueOf(p), static_cast<uint16_t>((x + y) & 0xFF)});
    }
  }
  Run(state, b.Build(), DecodePng);
}
BENCHMARK(BM_PngAlpha);

}  // namespace
}  // namespace horolune::testing
