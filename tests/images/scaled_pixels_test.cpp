// Drawing pictures at another scale, the window mask at a zoom, and the area
// filter to fractional zooms.
#include "images/scaled_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace horolune {
namespace {

// A picture whose every pixel differs from its neighbours.
Bitmap Numbered(int32_t width, int32_t height) {
  Bitmap b(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      b.Set(x, y,
            MakePixel(static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 11),
                      static_cast<uint8_t>(x + y * 5)));
    }
  }
  return b;
}

struct DrawRow {
  const char* name;
  ScalePair scales;
  int64_t at_x, at_y;
  Rect part;
  bool keyed;
};

// Every destination pixel is either untouched or the picture's pixel under it,
// picture pixel (x, y) covering [x, x + 1) * to / from.
TEST(DrawScaled, EachDestinationPixelIsTheNearestPicturePixel) {
  const DrawRow rows[] = {
      {"same scale", {1, 1}, 3, 2, {0, 0, 5, 4}, false},
      {"repeated twice", {1, 2}, 3, 2, {0, 0, 10, 8}, false},
      {"repeated three times, part", {1, 3}, 1, 1, {2, 1, 11, 7}, false},
      {"reaching past every edge", {1, 3}, -4, -5, {0, 0, 60, 60}, false},
      {"far outside", {1, 2}, INT32_MAX, INT32_MIN, {0, 0, 10, 8}, false},
      {"keyed", {1, 2}, 0, 0, {0, 0, 10, 8}, true},
      {"a 2x picture on a 1x buffer", {2, 1}, 0, 0, {0, 0, 3, 2}, false},
  };
  const Bitmap picture = Numbered(5, 4);
  const Pixel key = picture.At(1, 1);
  for (const DrawRow& row : rows) {
    SCOPED_TRACE(row.name);
    Bitmap dst(17, 13, kInvalidPixel);
    DrawScaled(picture, row.scales, dst, row.at_x, row.at_y, row.part,
               row.keyed ? Ink::Keyed(key) : Ink::Copy());
    const Size extent = ScaledSize(picture.GetSize(), row.scales);
    for (int32_t y = 0; y < dst.Height(); ++y) {
      for (int32_t x = 0; x < dst.Width(); ++x) {
        const int64_t px = x - row.at_x;  // in destination pixels, from the picture's corner
        const int64_t py = y - row.at_y;
        const bool inside = px >= row.part.left && px < row.part.right && py >= row.part.top &&
                            py < row.part.bottom && px >= 0 && py >= 0 && px < extent.width &&
                            py < extent.height;
        Pixel expected = kInvalidPixel;
        if (inside) {
          const Pixel p = picture.At(static_cast<int32_t>(px * row.scales.from / row.scales.to),
                                     static_cast<int32_t>(py * row.scales.from / row.scales.to));
          if (!row.keyed || p != key) expected = p;
        }
        ASSERT_EQ(dst.At(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(SampleMask, WholeZoomsRepeatAndFractionalOnesTakeThePixelUnderTheCentre) {
  const Bitmap mask = Numbered(6, 4);
  struct Row {
    int32_t mask_scale, zoom;
  } rows[] = {{1, 100}, {1, 200}, {1, 300}, {1, 150}, {2, 150}, {2, 200}, {3, 250}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.mask_scale << " " << row.zoom);
    const Size window{9, 7};
    const Bitmap sampled = SampleMask(mask, row.mask_scale, row.zoom, window);
    ASSERT_EQ(sampled.GetSize(), window);
    for (int32_t y = 0; y < window.height; ++y) {
      for (int32_t x = 0; x < window.width; ++x) {
        // The centre in skin pixels, then in mask pixels.
        const auto source = [&](int32_t v) {
          return static_cast<int64_t>(
              std::floor((v + 0.5) * 100.0 / row.zoom * row.mask_scale + 1e-9));
        };
        ASSERT_EQ(sampled.At(x, y), mask.PixelOrInvalid(source(x), source(y))) << x << "," << y;
      }
    }
  }
}

// The mean of the source area each window pixel covers, in exact arithmetic.
Pixel ReferenceMean(const Bitmap& src, int32_t scale, int32_t zoom, int32_t x, int32_t y) {
  const double span = 100.0 * scale / zoom;  // source pixels per window pixel
  double sums[3] = {};
  double total = 0;
  for (int32_t sy = 0; sy < src.Height(); ++sy) {
    const double wy =
        std::max(0.0, std::min(sy + 1.0, (y + 1) * span) - std::max(sy + 0.0, y * span));
    for (int32_t sx = 0; sx < src.Width() && wy > 0; ++sx) {
      const double wx =
          std::max(0.0, std::min(sx + 1.0, (x + 1) * span) - std::max(sx + 0.0, x * span));
      const Pixel p = src.At(sx, sy);
      sums[0] += wx * wy * RedOf(p);
      sums[1] += wx * wy * GreenOf(p);
      sums[2] += wx * wy * BlueOf(p);
      total += wx * wy;
    }
  }
  return MakePixel(static_cast<uint8_t>(std::lround(sums[0] / total)),
                   static_cast<uint8_t>(std::lround(sums[1] / total)),
                   static_cast<uint8_t>(std::lround(sums[2] / total)));
}

TEST(AreaReduction, EachWindowPixelIsTheMeanOfTheAreaItCovers) {
  struct Row {
    int32_t scale, zoom;
    Size source, target;
  } rows[] = {
      {2, 150, {20, 14}, {15, 11}},  // 10 x 7 skin pixels
      {2, 125, {22, 10}, {14, 7}},   // 11 x 5: 13.75 x 6.25 rounded up
      {2, 175, {18, 6}, {16, 6}},    // 9 x 3: 15.75 x 5.25
      {3, 250, {30, 21}, {25, 18}},  // 10 x 7: 25 x 17.5
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.scale << " " << row.zoom);
    const AreaReduction reduction(row.scale, row.zoom, row.source);
    ASSERT_EQ(reduction.Target(), row.target);
    const Bitmap src = Numbered(row.source.width, row.source.height);
    Bitmap dst(row.target.width, row.target.height, kInvalidPixel);
    const Rect written = reduction.Reduce(src, {0, 0, row.source.width, row.source.height}, dst);
    EXPECT_EQ(written, (Rect{0, 0, row.target.width, row.target.height}));
    for (int32_t y = 0; y < dst.Height(); ++y) {
      for (int32_t x = 0; x < dst.Width(); ++x) {
        const Pixel want = ReferenceMean(src, row.scale, row.zoom, x, y);
        const Pixel got = dst.At(x, y);
        // Weights in 1/256 may move a colour by one step.
        EXPECT_LE(std::abs(RedOf(got) - RedOf(want)), 1) << x << "," << y;
        EXPECT_LE(std::abs(GreenOf(got) - GreenOf(want)), 1) << x << "," << y;
        EXPECT_LE(std::abs(BlueOf(got) - BlueOf(want)), 1) << x << "," << y;
      }
    }
    // A uniform picture keeps its colour exactly, edges included.
    const Pixel colour = MakePixel(201, 7, 99);
    const Bitmap flat(row.source.width, row.source.height, colour);
    reduction.Reduce(flat, {0, 0, row.source.width, row.source.height}, dst);
    for (const Pixel p : dst.Pixels()) ASSERT_EQ(p, colour);
  }
}

// Only the window pixels that the changed source rectangle reaches are
// written, and all of those are.
TEST(AreaReduction, APartReachesTheWindowPixelsItCovers) {
  const AreaReduction reduction(2, 150, {40, 20});
  const Bitmap src = Numbered(40, 20);
  Bitmap whole(30, 15);
  reduction.Reduce(src, {0, 0, 40, 20}, whole);
  struct Row {
    Rect part, reach;
  } rows[] = {
      {{4, 4, 8, 6}, {3, 3, 6, 5}},      // 4..8 * 3/4 = 3..6
      {{5, 5, 6, 6}, {3, 3, 5, 5}},      // a pixel straddling two window pixels
      {{-10, -10, 1, 1}, {0, 0, 1, 1}},  // clipped at the corner
      {{38, 18, 90, 90}, {28, 13, 30, 15}}, {{10, 10, 10, 12}, {}},  // empty
  };
  for (const Row& row : rows) {
    Bitmap dst(30, 15, kInvalidPixel);
    const Rect written = reduction.Reduce(src, row.part, dst);
    EXPECT_EQ(written.IsEmpty() ? Rect{} : written, row.reach);
    for (int32_t y = 0; y < 15; ++y) {
      for (int32_t x = 0; x < 30; ++x) {
        const bool in = x >= row.reach.left && x < row.reach.right && y >= row.reach.top &&
                        y < row.reach.bottom;
        ASSERT_EQ(dst.At(x, y), in ? whole.At(x, y) : kInvalidPixel) << x << "," << y;
      }
    }
  }
  // Pictures of another size than the reduction's are refused.
  Bitmap wrong(29, 15);
  EXPECT_TRUE(reduction.Reduce(src, {0, 0, 40, 20}, wrong).IsEmpty());
}

}  // namespace
}  // namespace horolune
