/*
 * Checks the alpha arithmetic from single pixels up to whole drawing calls. Rounded division by
 * 255 is tested over its full input range first, then the conversions to and from premultiplied
 * colour, then blending over opaque, premultiplied and backdrop pixels. The last tests run area
 * reduction, clipped blending and scaled drawing on small bitmaps, with results that can be worked
 * out by hand. Blend sources are straight colours, while FlattenOver and the area reduction take
 * premultiplied ones; mixing the two would scale a colour by its alpha twice or not at all.
 */
#include "images/alpha_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "images/pixel_copy.h"
#include "images/scaled_pixels.h"

namespace horolune {
namespace {

TEST(DivideBy255, RoundsEveryProductOfTwoBytesToNearest) {
  // The formula below is x / 255 + 1/2 rounded down, with both parts doubled to stay in integers:
  // 127 gives 509 / 510 = 0 and 128 gives 511 / 510 = 1. A tie would need 2 * x to be an odd
  // multiple of 255, which is odd, so none exists.
  for (uint32_t x = 0; x <= 255 * 255; ++x) {
    // Exact rounding: no product of two bytes lies half-way between two results.
    const uint32_t nearest = (2 * x + 255) / 510;
    ASSERT_EQ(DivideBy255(x), nearest) << x;
  }
}

TEST(Premultiply, ScalesEachColourByAlphaExactlyAtBothEnds) {
  struct Case {
    Pixel straight;
    Pixel premultiplied;
  };
  // Each colour becomes colour * alpha / 255, rounded to nearest: 200 * 128 / 255 = 100.4 gives
  // 100, and at alpha 1 even 30 / 255 = 0.12 gives 0.
  const Case cases[] = {
      {MakePixel(200, 100, 7, 0), 0x00000000},                     // transparent: no colour left
      {MakePixel(200, 100, 7, 255), MakePixel(200, 100, 7, 255)},  // opaque: unchanged
      {MakePixel(255, 255, 255, 128), MakePixel(128, 128, 128, 128)},
      {MakePixel(200, 100, 1, 128), MakePixel(100, 50, 1, 128)},  // 0.502 rounds up
      {MakePixel(10, 20, 30, 1), MakePixel(0, 0, 0, 1)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Premultiply(c.straight), c.premultiplied) << std::hex << c.straight;
}

TEST(Unpremultiply, DividesEachColourByAlphaRoundedToNearest) {
  struct Case {
    Pixel premultiplied;
    Pixel straight;
  };
  // In the last case 200 * 255 / 10 = 5100 and 11 * 255 / 10 = 280.5 must stop at 255 instead of
  // wrapping in a byte, while 10 gives exactly 255.
  const Case cases[] = {
      {0x00000000, 0x00000000},                                    // transparent
      {MakePixel(10, 20, 30, 0), 0x00000000},                      // no alpha: no colour either
      {MakePixel(200, 100, 7, 255), MakePixel(200, 100, 7, 255)},  // opaque: unchanged
      // 128 * 255 / 128 = 255, 64 * 255 / 128 = 127.5 up, 1 * 255 / 128 = 1.99
      {MakePixel(128, 64, 1, 128), MakePixel(255, 128, 2, 128)},
      // 1 * 255 / 3 = 85, 2 * 255 / 3 = 170, 0
      {MakePixel(1, 2, 0, 3), MakePixel(85, 170, 0, 3)},
      // A colour above its alpha is no premultiplied colour: it stays in range.
      {MakePixel(200, 11, 10, 10), MakePixel(255, 255, 255, 10)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Unpremultiply(c.premultiplied), c.straight) << std::hex << c.premultiplied;
}

TEST(Unpremultiply, UndoesPremultiplyWithinItsRounding) {
  // Alpha 0 is left out because premultiplying by it loses the colour for good.
  for (uint32_t a = 1; a <= 255; ++a) {
    for (uint32_t c = 0; c <= 255; ++c) {
      const auto v = static_cast<uint8_t>(c);
      const Pixel straight =
          MakePixel(v, static_cast<uint8_t>(255 - c), v, static_cast<uint8_t>(a));
      const Pixel back = Unpremultiply(Premultiply(straight));
      ASSERT_EQ(AlphaOf(back), a);
      if (a == 255) {
        ASSERT_EQ(back, straight) << c;
        continue;
      }
      // Premultiplying rounds by at most 1/2 of a step of 255 / a; dividing
      // adds at most 1/2 more.
      for (const auto& [got, want] :
           {std::pair{RedOf(back), RedOf(straight)}, std::pair{GreenOf(back), GreenOf(straight)}}) {
        const int error = got > want ? got - want : want - got;
        // This is error <= 255 / (2a) + 1/2, multiplied by 2a to avoid fractions. At alpha 128 it
        // allows an error of 1 (256 <= 383, but 512 is too much); at alpha 1 it allows 128.
        ASSERT_LE(uint32_t(2 * error) * a, 255 + a) << "colour " << c << " alpha " << a;
      }
    }
  }
}

TEST(BlendOverOpaque, MixesByAlphaAndKeepsTheDestinationsTopByte) {
  constexpr Pixel kUnder = 0x5A0032FF;  // reserved byte 0x5A, colour (0, 50, 255)
  struct Case {
    const char* name;
    Pixel src;
    Pixel expected;
  };
  const Case cases[] = {
      {"transparent leaves the pixel", MakePixel(200, 100, 0, 0), kUnder},
      {"opaque gives the picture's colour", MakePixel(200, 100, 0, 255), 0x5AC86400},
      // (200 * 128 + 0 * 127) / 255 = 100.4, (100 * 128 + 50 * 127) / 255 = 75.1,
      // (0 * 128 + 255 * 127) / 255 = 127
      {"half", MakePixel(200, 100, 0, 128), 0x5A644B7F},
      // (255 * 1 + 0) / 255 = 1, (255 + 50 * 254) / 255 = 50.8, 255
      {"nearly transparent", MakePixel(255, 255, 255, 1), 0x5A0133FF},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendOverOpaque(kUnder, c.src), c.expected) << c.name;
}

TEST(BlendOverPremultiplied, ComposesColourAndAlpha) {
  // The source is straight and the destination premultiplied, so only the source colour is
  // multiplied by its alpha; the destination is just scaled by 127 / 255. Blue in the last case is
  // 128 * 127 / 255 = 63.7, hence 64.
  const Pixel src = MakePixel(200, 100, 0, 128);
  struct Case {
    const char* name;
    Pixel dst;
    Pixel expected;
  };
  const Case cases[] = {
      {"over nothing: the picture premultiplied", 0x00000000, Premultiply(src)},
      // colours as BlendOverOpaque gives over (0, 50, 255), alpha 255
      {"over an opaque pixel", MakePixel(0, 50, 255, 255), MakePixel(100, 75, 127, 255)},
      // alpha 128 + 128 * 127 / 255 = 191.7; red 100.4 + 0; green (12800 + 25 * 127) / 255
      {"over a half transparent pixel", MakePixel(0, 25, 128, 128), MakePixel(100, 63, 64, 192)},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendOverPremultiplied(c.dst, src), c.expected) << c.name;
  EXPECT_EQ(BlendOverPremultiplied(MakePixel(1, 2, 3, 4), MakePixel(9, 9, 9, 0)),
            MakePixel(1, 2, 3, 4))
      << "transparent leaves the pixel";
  EXPECT_EQ(BlendOverPremultiplied(MakePixel(1, 2, 3, 4), MakePixel(9, 8, 7, 255)),
            MakePixel(9, 8, 7, 255))
      << "opaque replaces it";
}

TEST(FlattenOver, ShowsThePixelOverTheBackdrop) {
  const Pixel backdrop = MakePixel(10, 20, 30);
  EXPECT_EQ(FlattenOver(0, backdrop), backdrop);
  EXPECT_EQ(FlattenOver(MakePixel(7, 8, 9, 255), backdrop), MakePixel(7, 8, 9));
  // 64 + 10 * 127 / 255 = 69.0, 0 + 20 * 127 / 255 = 9.96, 0 + 30 * 127 / 255 = 14.9
  EXPECT_EQ(FlattenOver(MakePixel(64, 0, 0, 128), backdrop), MakePixel(69, 10, 15));
}

TEST(AreaReduction, AveragesTheAlphaOfAPictureWithAlpha) {
  // 150 % from a 2x buffer: window pixel 0 covers source pixel 0 and a third
  // of pixel 1 (weights 3/4 and 1/4 of the area).
  Bitmap src(4, 4, 0);
  src.SetHasAlpha(true);
  for (int32_t y = 0; y < 4; ++y) {
    // Red equals alpha here and both are 0 in column 1, so any correct weighting keeps them equal.
    // A plain average would give about 200 * 3/4 = 150; the checks below only ask for a value
    // strictly between 0 and 200.
    src.Set(0, y, MakePixel(200, 0, 0, 200));
    src.Set(1, y, MakePixel(0, 0, 0, 0));
  }
  const AreaReduction reduction(2, 150, src.GetSize());
  Bitmap dst(reduction.Target().width, reduction.Target().height, 0);
  dst.SetHasAlpha(true);
  reduction.Reduce(src, {0, 0, 4, 4}, dst);
  EXPECT_EQ(AlphaOf(dst.At(0, 0)), RedOf(dst.At(0, 0))) << "premultiplied stays premultiplied";
  EXPECT_GT(AlphaOf(dst.At(0, 0)), 0);
  EXPECT_LT(AlphaOf(dst.At(0, 0)), 200);
  // The same stored value, but without the alpha flag, so its top byte must not be averaged into
  // the result.
  Bitmap opaque(4, 4, MakePixel(200, 0, 0, 200));
  Bitmap opaque_dst(reduction.Target().width, reduction.Target().height);
  reduction.Reduce(opaque, {0, 0, 4, 4}, opaque_dst);
  EXPECT_EQ(AlphaOf(opaque_dst.At(0, 0)), 0) << "a picture without alpha keeps top byte 0";
}

TEST(BlendPixels, BlendsOnlyTheClippedRectangle) {
  Bitmap under(3, 2, MakePixel(0, 0, 0));
  Bitmap picture(2, 2, MakePixel(255, 255, 255, 255));
  picture.SetHasAlpha(true);
  picture.Set(1, 0, MakePixel(255, 255, 255, 51));  // a fifth
  // The picture starts at x 2, y -1 of a 3 x 2 target: its top row and right column fall outside,
  // so only its pixel (0, 1) lands, at (2, 0).
  BlendPixels(picture, 0, 0, under, 2, -1, 2, 2);   // one column and one row land
  EXPECT_EQ(under.At(2, 0), MakePixel(255, 255, 255)) << "the picture's bottom-left";
  EXPECT_EQ(under.At(1, 0), MakePixel(0, 0, 0));
  EXPECT_EQ(under.At(2, 1), MakePixel(0, 0, 0));
  // This takes the single pixel (1, 0) with alpha 51: over black, 255 * 51 / 255 = 51.
  BlendPixels(picture, 1, 0, under, 0, 1, 1, 1);
  EXPECT_EQ(under.At(0, 1), MakePixel(51, 51, 51));
}

TEST(DrawScaled, BlendsByThePicturesAlpha) {
  // One straight-alpha pixel drawn at twice its scale covers 2 x 2 pixels.
  const Pixel half_red = MakePixel(255, 0, 0, 128);
  Bitmap picture(1, 1, half_red);
  picture.SetHasAlpha(true);
  Bitmap under(3, 3, MakePixel(0, 0, 255));
  // The rectangle counts in the scaled picture, not in the target, so the drawing reaches row and
  // column 2. Each covered pixel gets red 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127.
  DrawScaled(picture, {1, 2}, under, 1, 1, {0, 0, 2, 2}, Ink::Blend());
  const Pixel mixed = MakePixel(128, 0, 127);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(under.At(x, y), x >= 1 && y >= 1 ? mixed : MakePixel(0, 0, 255)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace horolune
