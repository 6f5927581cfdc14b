// Skins whose background has alpha: loading, the shape and hover area, and
// the premultiplied frame.
#include "skin/alpha_face.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/alpha_blend.h"
#include "platform/posix/posix_file_store.h"
#include "skin/skin_loader.h"
#include "support/image_fixtures.h"
#include "support/picture_text.h"
#include "support/recording_skin_host.h"
#include "support/temp_dir.h"
#include "support/world_times.h"

namespace horolune {
namespace {

using ::horolune::testing::EncodeBmp24;
using ::horolune::testing::EncodePng;
using ::horolune::testing::RecordingSkinHost;
using ::horolune::testing::RectsText;
using ::horolune::testing::TempDir;
using ::horolune::testing::TimeOfDay;

// The top byte is alpha, 0 here because the strip is saved as a 24-bit bitmap. In a frame with
// alpha the same ink must appear as kInk | 0xFF000000.
constexpr Pixel kInk = 0x00D02010;
constexpr Pixel kKey = 0x00FF00FF;

// An 80 x 40 background (the smallest window is 64 x 32): a horizontal ramp
// of alpha from 0 at the left to 255 at column 79 (alpha = x * 255 / 79),
// colour (90, 60, 30).
Bitmap RampBackground() {
  Bitmap background(80, 40);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 80; ++x) {
      // The division drops the fraction: column 10 gets 2550 / 79 = 32. Expectations below repeat
      // the same expression to match it.
      background.Set(x, y, MakePixel(90, 60, 30, static_cast<uint8_t>(x * 255 / 79)));
    }
  }
  // Alpha values in the pixels are not enough; the picture must also be marked as having alpha.
  background.SetHasAlpha(true);
  return background;
}

// The first column whose ramp alpha reaches the shape threshold:
// 40 * 255 / 79 = 129.1, 39 * 255 / 79 = 125.9.
constexpr int32_t kFirstKept = 40;

// Ten 3 x 4 glyphs without alpha: ink with the key colour at the bottom-left.
Bitmap KeyedStrip() {
  Bitmap strip(30, 4, kInk);
  // A glyph's key colour is its bottom-left pixel, so each of the ten needs its own: glyph 2
  // starts at column 6 and has its key at (6, 3).
  for (int32_t d = 0; d < 10; ++d) strip.Set(3 * d, 3, kKey);
  return strip;
}

// The constructor writes a skin with an alpha background and no mask. A test changes files or
// layout_ and then calls Load(), which may be repeated on the same face to change skins.
class AlphaSkinTest : public ::testing::Test {
 protected:
  AlphaSkinTest() {
    dir_.Write("back.png", EncodePng(RampBackground()));
    dir_.Write("digits.bmp", EncodeBmp24(KeyedStrip()));
    dir_.Write("gauge.bmp", EncodeBmp24(Bitmap(6, 2, 0x00102030)));
    layout_.BackGroundImage = "back.png";
    layout_.NumberImage = "digits.bmp";
    layout_.GaugeImage = "gauge.bmp";
    // All cells and the gauge end left of column 40, where the background's alpha is below the
    // shape threshold. The expected shapes start at 40 nevertheless, so glyphs and gauge do not
    // add to the shape.
    layout_.DigitPos = {Point{24, 2}, {28, 2}, {32, 2}, {36, 2}, {24, 7}, {28, 7}};
    layout_.GaugePos = {30, 9};
  }

  Size Load(int32_t zoom = 100) {
    // Set before loading, because the window size and the shape that LoadSkin hands to the host
    // depend on it.
    face_.FZoom = zoom;
    return LoadSkin(face_, region_, layout_, {&files_, dir_.path().string() + "/", ""}, host_,
                    nullptr);
  }

  TempDir dir_;
  PosixFileStore files_;
  // Declared before host_ and region_, which are constructed with it; members are built in this
  // order and destroyed in reverse.
  RegionStore regions_;
  RecordingSkinHost host_{&regions_};
  ClockFace face_;
  TRegion region_{regions_};
  SkinLayout layout_;
};

// The fallback shape of the ramp at a scale: columns from the first kept one
// (at window pixels) to the right edge, on every row.
std::vector<Rect> RampShape(int32_t first, Size window) {
  std::vector<Rect> rects;
  for (int32_t y = 0; y < window.height; ++y) rects.push_back({first, y, window.width, y + 1});
  return rects;
}

TEST_F(AlphaSkinTest, WithoutAMaskTakesTheBackgroundsSizeAndShapesByItsAlpha) {
  EXPECT_EQ(Load(), (Size{80, 40}));
  // The message is only evaluated when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(host_.errors.empty()) << host_.errors.front();
  EXPECT_EQ(host_.calls,
            (std::vector<std::string>{"timer off", "client 80x40", "shape", "alpha", "timer on"}));
  EXPECT_TRUE(host_.frame_alpha);
  EXPECT_EQ(RectsText(host_.fallback_rects), RectsText(RampShape(kFirstKept, {80, 40})));
  // The hover area is the same pixels.
  EXPECT_EQ(face_.FMask.At(kFirstKept - 1, 5), 0u);
  EXPECT_EQ(face_.FMask.At(kFirstKept, 5), kWhite);
}

TEST_F(AlphaSkinTest, AGivenMaskStillClipsTheWindowAndThePixels) {
  // The mask keeps the right part and not the bottom row.
  Bitmap mask(80, 40, 0);
  for (int32_t y = 0; y < 39; ++y) {
    for (int32_t x = 60; x < 80; ++x) mask.Set(x, y, kWhite);
  }
  dir_.Write("mask.bmp", EncodeBmp24(mask));
  layout_.RegionImage = "mask.bmp";
  Load();
  // The window's shape follows the mask alone, while the fallback also needs enough alpha. Here
  // both agree, since column 60 already has alpha 193.
  EXPECT_EQ(RectsText(host_.shape_rects), RectsText(PixelRuns(mask, kWhite, true)));
  std::vector<Rect> kept;
  for (int32_t y = 0; y < 39; ++y) kept.push_back({60, y, 80, y + 1});
  EXPECT_EQ(RectsText(host_.fallback_rects), RectsText(kept));
  DrawFrame(face_, TimeOfDay(0, 0, 0), 0);
  EXPECT_EQ(face_.FBuffer.At(70, 39), 0u) << "outside the mask: transparent";
  // Column 50 has alpha 161, enough for the shape by itself, so only the mask can have cleared
  // this pixel.
  EXPECT_EQ(face_.FBuffer.At(50, 0), 0u) << "outside the mask: transparent";
  EXPECT_EQ(face_.FBuffer.At(79, 0), Premultiply(MakePixel(90, 60, 30, 255)));
}

TEST_F(AlphaSkinTest, TheFrameIsPremultipliedAndKeyedGlyphsAreCutOut) {
  Load();
  // A fill of 6 is the whole width of the gauge.
  DrawFrame(face_, TimeOfDay(0, 0, 0), 6);
  ASSERT_TRUE(face_.FBuffer.HasAlpha());
  const auto background = [](int32_t x) {
    return Premultiply(MakePixel(90, 60, 30, static_cast<uint8_t>(x * 255 / 79)));
  };
  EXPECT_EQ(face_.FBuffer.At(0, 0), 0u) << "alpha 0";
  EXPECT_EQ(face_.FBuffer.At(10, 0), background(10));
  EXPECT_EQ(face_.FBuffer.At(25, 2), kInk | 0xFF000000u) << "the glyph, opaque";
  // Row 5 is row 3 of the cell at (24, 2), the glyph's bottom-left corner.
  EXPECT_EQ(face_.FBuffer.At(24, 5), background(24)) << "the glyph's key colour";
  EXPECT_EQ(face_.FBuffer.At(31, 9), 0xFF102030u) << "the gauge, opaque";
}

TEST_F(AlphaSkinTest, TheHoverAreaFollowsTheThreshold) {
  Load();
  const Bitmap& mask = WindowMask(face_);
  for (int32_t x = 0; x < 80; ++x) {
    const bool kept = x * 255 / 79 >= kAlphaShapeThreshold;
    EXPECT_EQ(mask.At(x, 3) == kWhite, kept) << "column " << x;
  }
}

TEST_F(AlphaSkinTest, AtTwiceTheZoomTheShapeIsInWindowPixels) {
  EXPECT_EQ(Load(200), (Size{160, 80}));
  // The first kept column moves from 40 to 80, and there is one rectangle for each of the 80
  // window rows.
  EXPECT_EQ(RectsText(host_.fallback_rects), RectsText(RampShape(2 * kFirstKept, {160, 80})));
}

TEST_F(AlphaSkinTest, ALaterSkinWithoutAlphaDrawsOpaqueAgain) {
  Load();
  dir_.Write("plain.bmp", EncodeBmp24(Bitmap(80, 40, 0x00304050)));
  dir_.Write("mask.bmp", EncodeBmp24(Bitmap(80, 40, kWhite)));
  layout_.BackGroundImage = "plain.bmp";
  // A skin without alpha needs a mask; without one the load reports an error, as the next test
  // shows.
  layout_.RegionImage = "mask.bmp";
  // Leaves only the second load's calls in the list, which must not contain "alpha".
  host_.calls.clear();
  Load();
  EXPECT_FALSE(host_.frame_alpha);
  EXPECT_FALSE(face_.FBuffer.HasAlpha());
  EXPECT_EQ(host_.calls,
            (std::vector<std::string>{"timer off", "client 80x40", "shape", "timer on"}));
  DrawFrame(face_, TimeOfDay(0, 0, 0), 0);
  EXPECT_EQ(face_.FBuffer.At(1, 1), 0x00304050u);
  EXPECT_EQ(face_.FBuffer.At(25, 2), kInk) << "keyed glyphs copied as before";
}

TEST_F(AlphaSkinTest, AMissingMaskOfASkinWithoutAlphaIsStillAnError) {
  dir_.Write("plain.bmp", EncodeBmp24(Bitmap(80, 40, 0x00304050)));
  layout_.BackGroundImage = "plain.bmp";
  Load();
  // Stops the test here if there is no error, as front() below needs one.
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors.front(), "の読込に失敗しました");
  EXPECT_EQ(host_.calls.at(1), "error の読込に失敗しました") << "before anything else, as before";
  EXPECT_FALSE(host_.frame_alpha);
}

TEST(ShowingOf, AFaceWithAlphaKeepsItOnlyWhereTheWindowShowsAlpha) {
  struct Case {
    bool frame_alpha;
    bool window_shows_alpha;
    AlphaShowing expected;
  };
  // A frame without alpha gives three times false whatever the window can do. With alpha, the
  // window's ability decides which of the first two is set, never both, and the third stays true.
  const Case cases[] = {
      {false, false, {false, false, false}},
      {false, true, {false, false, false}},
      {true, false, {true, false, true}},
      {true, true, {false, true, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShowingOf(c.frame_alpha, c.window_shows_alpha), c.expected)
        << "frame alpha " << c.frame_alpha << ", window shows alpha " << c.window_shows_alpha;
  }
}

TEST(CopyOpaqueRow, FlattensAFrameWithAlphaOverTheBackdrop) {
  Bitmap frame(3, 1, 0);
  frame.SetHasAlpha(true);
  frame.Set(1, 0, Premultiply(MakePixel(200, 100, 0, 255)));
  // Premultiplied white at alpha 128 is stored as 128 in each colour, so flattening only adds the
  // backdrop's share.
  frame.Set(2, 0, Premultiply(MakePixel(255, 255, 255, 128)));
  Pixel out[3] = {};
  CopyOpaqueRow(frame, 0, 0, 3, out);
  EXPECT_EQ(out[0], kAlphaFallbackBackdrop) << "transparent";
  EXPECT_EQ(out[1], MakePixel(200, 100, 0)) << "opaque";
  // 128 + 128 * 127 / 255 = 191.7
  EXPECT_EQ(out[2], MakePixel(192, 192, 192)) << "half white over mid grey";
  Bitmap plain(2, 1, 0x5A112233);
  // Only column 1 is asked for, and it lands in out[0]: output starts at the first requested
  // column, not at the row's start.
  CopyOpaqueRow(plain, 0, 1, 2, out);
  EXPECT_EQ(out[0], 0x5A112233u) << "a frame without alpha as it is";
}

TEST(CopyOpaqueRow, SetsTheTopBitsAWindowReadsAsAlpha) {
  Bitmap with_alpha(1, 1, Premultiply(MakePixel(255, 255, 255, 128)));
  with_alpha.SetHasAlpha(true);
  Bitmap plain(2, 1, 0x5A112233);
  Pixel out[2] = {};
  CopyOpaqueRow(with_alpha, 0, 0, 1, out, 0xFF000000u);
  EXPECT_EQ(out[0], 0xFFC0C0C0u) << "flattened, then opaque";
  CopyOpaqueRow(plain, 0, 0, 2, out, 0xFF000000u);
  EXPECT_EQ(out[0], 0xFF112233u);
  EXPECT_EQ(out[1], 0xFF112233u) << "every pixel of the range";
}

}  // namespace
}  // namespace horolune
