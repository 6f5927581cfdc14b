// The generator's own checks: the transparent canvas, the RGBA PNG writer, the
// alpha face and the check that the alpha pictures agree with the mask, the
// digit strip and the gauge.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "alpha.h"
#include "skins.h"
#include "writers.h"

namespace skingen {
namespace {

TEST(TransparentCanvas, LaysShapesOverWithStraightColours) {
  Canvas c = Canvas::Transparent(2, 1);
  EXPECT_EQ(c.AlphaAt(0, 0), 0.0f);
  c.Blend(0, 0, Rgb(255, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(c.AlphaAt(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(c.At(0, 0).r, 1.0f) << "a lone shape keeps its own colour";
  // The second shape covers half of what is there: alpha is 0.5 + 0.5 * 0.5 = 0.75. Red keeps 0.25
  // of that and blue 0.5, which divided by 0.75 gives the thirds expected below.
  c.Blend(0, 0, Rgb(0, 0, 255), 0.5f);
  EXPECT_FLOAT_EQ(c.AlphaAt(0, 0), 0.75f);
  EXPECT_FLOAT_EQ(c.At(0, 0).r, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(c.At(0, 0).b, 2.0f / 3.0f);
  EXPECT_EQ(c.AlphaAt(1, 0), 0.0f) << "untouched";
}

TEST(TransparentCanvas, CutTakesAlphaFromTheShapeAndKeepsColours) {
  Canvas c(8, 1, Rgb(10, 20, 30), 2);
  // The size is in skin pixels, so at scale 2 this canvas is 16 pixels wide, and pixel 8 below is
  // inside it.
  ASSERT_FALSE(c.HasAlpha());
  // Everything left of x = 4 skin pixels: at 2x the edge falls between pixels 7 and 8.
  c.Cut([](Vec p) { return p.x - 4.0f; });
  ASSERT_TRUE(c.HasAlpha());
  // Pixel 7 has its centre at 3.75 and pixel 8 at 4.25, each half a picture pixel from the edge,
  // so one is fully covered and the other not at all.
  const RgbaImage out = ToRgbaImage(c);
  EXPECT_EQ(out.At(6, 0), (Rgba8{10, 20, 30, 255}));
  EXPECT_EQ(out.At(7, 0), (Rgba8{10, 20, 30, 255}));
  EXPECT_EQ(out.At(8, 0), (Rgba8{})) << "transparent pixels carry no colour";
  // An edge through a pixel's centre: half covered.
  Canvas half(2, 1, Rgb(10, 20, 30), 1);
  half.Cut([](Vec p) { return p.x - 1.5f; });
  // Pixel 1 has its centre at 1.5, right on the edge; half of 255 is 127.5, which rounds to 128.
  EXPECT_EQ(ToRgbaImage(half).At(1, 0), (Rgba8{10, 20, 30, 128}));
}

// Reads a PNG back with libpng, as RGBA.
RgbaImage DecodePng(const Bytes& file) {
  png_image png{};
  // libpng's simplified reader refuses a png_image whose version is not set, and expects the other
  // fields to start at zero.
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size()))
    throw std::runtime_error(png.message);
  // The format has to be chosen before PNG_IMAGE_SIZE, which works out the buffer size from it.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> raw(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, raw.data(), 0, nullptr))
    throw std::runtime_error(png.message);
  RgbaImage out{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  for (size_t i = 0; i + 3 < raw.size(); i += 4)
    out.pixels.push_back({raw[i], raw[i + 1], raw[i + 2], raw[i + 3]});
  return out;
}

std::vector<std::string> ChunkTypes(const Bytes& file) {
  std::vector<std::string> types;
  // Starts after the 8-byte signature. A chunk is a 4-byte big-endian length, a 4-byte type, the
  // data and a 4-byte checksum, hence the step of 12 + length: IHDR with its 13 bytes leads from 8
  // to 33.
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length = (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) |
                            (uint32_t{file[at + 2]} << 8) | file[at + 3];
    types.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
    at += 12 + length;
  }
  return types;
}

TEST(RgbaPng, KeepsEveryChannelAndWritesOnlyTheNeededChunks) {
  // Small colour values under partial alpha would be rounded away by premultiplying, so 1,2,3 at
  // alpha 128 shows whether the colours are stored straight.
  const RgbaImage image{3,
                        2,
                        {{0, 0, 0, 0},
                         {255, 0, 255, 1},
                         {1, 2, 3, 128},
                         {250, 251, 252, 255},
                         {9, 8, 7, 254},
                         {0, 0, 0, 0}}};
  const Bytes file = EncodePngRgba(image);
  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  // Offset 24: the signature, the IHDR length and type, then width and height take 8 bytes each.
  // The colour type follows at 25.
  EXPECT_EQ(file[8 + 8 + 8], 8) << "8 bits per channel";
  EXPECT_EQ(file[8 + 8 + 9], 6) << "colour type RGBA";
  EXPECT_EQ(ChunkTypes(file), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  const RgbaImage back = DecodePng(file);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels) << "straight colours, not premultiplied";
  EXPECT_EQ(EncodePngRgba(image), file) << "the same picture gives the same bytes";
}

TEST(RgbaPng, RefusesAPictureWhosePixelsDoNotFitItsSize) {
  EXPECT_THROW(EncodePngRgba(RgbaImage{2, 2, {{}, {}, {}}}), std::invalid_argument);
  EXPECT_THROW(EncodePngRgba(RgbaImage{0, 0, {}}), std::invalid_argument);
}

// Built on first use and shared by the tests, so it is const; a test that changes a skin must work
// on a copy.
const Skin& Day() {
  static const Skin skin = MakeDaySkin(1);
  return skin;
}
const Skin& Night() {
  static const Skin skin = MakeNightSkin(1);
  return skin;
}

bool MaskInside(const Skin& skin, int x, int y) {
  return skin.mask.At(x, y) == Rgb8{255, 255, 255};
}

TEST(AlphaFace, ShowsTheBackdropOutsideAndTheDigitsAndGaugeInside) {
  const Skin& day = Day();
  const Image backdrop = BusyBackdrop(256, 80, 1);
  // Outside the window, far from its outline.
  ASSERT_FALSE(MaskInside(day, 250, 2));
  EXPECT_EQ(ComposeAlphaFace(day, 13, 45, 30, backdrop).At(250, 2), backdrop.At(250, 2));

  // A pixel of solid ink of glyph 1 (the middle of its stem) in the HL cell.
  const int cell = day.digits.width / 10;
  int stem_x = -1;
  const int mid_y = day.digits.height / 2;
  for (int x = cell; x < 2 * cell; ++x)
    if (day.alpha.digits.At(x, mid_y).a == 255) stem_x = x;
  ASSERT_GE(stem_x, 0) << "glyph 1 has an opaque stem";
  // stem_x counts from the strip's left edge, so the cell's start is taken off before adding the
  // position on the face. At scale 1 digit_pos is already in picture pixels.
  const int fx = day.digit_pos[1].x + stem_x - cell, fy = day.digit_pos[1].y + mid_y;
  const Rgba8 ink = day.alpha.digits.At(stem_x, mid_y);
  EXPECT_EQ(ComposeAlphaFace(day, 1, 0, 0, backdrop).At(fx, fy), (Rgb8{ink.r, ink.g, ink.b}));
  // At hour 0 the same cell shows glyph 0, so the ink must be gone. This proves that the match
  // above came from the digit and not from the background.
  EXPECT_NE(ComposeAlphaFace(day, 0, 0, 0, backdrop).At(fx, fy), (Rgb8{ink.r, ink.g, ink.b}));

  // The gauge's middle: empty at midnight, filled from noon on.
  const int gx = day.gauge.width / 2 - 1, gy = day.gauge.height / 2;
  const Rgba8 bar = day.alpha.gauge.At(gx, gy);
  ASSERT_EQ(bar.a, 255);
  const int px = day.gauge_pos.x + gx, py = day.gauge_pos.y + gy;
  EXPECT_EQ(ComposeAlphaFace(day, 0, 0, 0, backdrop).At(px, py), day.background.At(px, py));
  EXPECT_EQ(ComposeAlphaFace(day, 12, 0, 0, backdrop).At(px, py), (Rgb8{bar.r, bar.g, bar.b}));

  // One pixel too narrow for the 256-wide face.
  EXPECT_THROW(ComposeAlphaFace(day, 0, 0, 0, BusyBackdrop(255, 80, 1)), std::invalid_argument);
}

TEST(AlphaPictures, TheGeneratedOnesAgreeWithTheMaskAndKeyPictures) {
  for (int scale = 1; scale <= 3; ++scale) {
    EXPECT_NO_THROW(CheckAlphaPictures(MakeDaySkin(scale))) << scale;
    EXPECT_NO_THROW(CheckAlphaPictures(MakeNightSkin(scale))) << scale;
  }
}

// One row of the table below: spoil damages a copy of the night or day skin, and the error from
// CheckAlphaPictures must contain complaint.
struct Spoiled {
  const char* what;
  bool night;
  std::function<void(Skin&)> spoil;
  const char* complaint;  // part of the error
};

// Each row moves one picture away from the others the way a drawing fault would.
const Spoiled kSpoiled[] = {
    {"back.png a pixel narrower", false,
     [](Skin& s) {
       RgbaImage& b = s.alpha.background;
       // Copied pixel by pixel, because the pixels lie row after row and changing the width alone
       // would shear the picture.
       RgbaImage narrow{b.width - 1, b.height, {}};
       for (int y = 0; y < b.height; ++y)
         for (int x = 0; x + 1 < b.width; ++x) narrow.pixels.push_back(b.At(x, y));
       b = narrow;
     },
     "not the size of its opaque picture"},
    {"a transparent pixel with a colour", false,
     [](Skin& s) {
       // Only blue differs from 0,0,0,0, and by a single step, while alpha stays zero.
       s.alpha.background.At(250, 2) = {0, 0, 1, 0};
     },
     "not 0,0,0,0"},
    {"a hole inside the window", false, [](Skin& s) { s.alpha.background.At(40, 40) = {}; },
     "where the mask is white"},
    {"the outline's coverage half a pixel too generous", false,
     [](Skin& s) {
       // Gives the pixels of row 40 that the mask calls outside an alpha of 200, well over half
       // covered.
       for (int x = 0; x < s.mask.width; ++x)
         if (!MaskInside(s, x, 40)) s.alpha.background.At(x, 40).a = 200;
     },
     "where the mask is black"},
    {"a faint veil outside", false,
     [](Skin& s) {
       // Alpha 5 is far below half coverage, so this pixel does not contradict the black mask the
       // way the row above does; it is wrong for being away from the outline.
       s.alpha.background.At(250, 2) = {1, 1, 1, 5};
     },
     "alpha outside the window"},
    {"a background pixel not the background's", false,
     [](Skin& s) { s.alpha.background.At(40, 40).r ^= 4; }, "not the background's opaque colour"},
    {"digits shifted one pixel right", false,
     [](Skin& s) {
       RgbaImage& d = s.alpha.digits;
       // Runs from right to left so that each pixel is read before it is overwritten; the other
       // way, column 0 would be smeared across the row.
       for (int y = 0; y < d.height; ++y)
         for (int x = d.width - 1; x > 0; --x) d.At(x, y) = d.At(x - 1, y);
     },
     "number.png"},
    {"alpha where the strip has the key", false,
     [](Skin& s) {
       s.alpha.digits.At(1, 0) = {10, 10, 10, 40};
     },
     "alpha where number.bmp has the key"},
    {"halo colours premultiplied", true,
     [](Skin& s) {
       // Needs the night skin, as the day style sets no halo. Opaque ink keeps its colour here,
       // since p.r * 255 / 255 is p.r; only partly transparent pixels darken, such as 70 at alpha
       // 128, which becomes 35.
       for (Rgba8& p : s.alpha.digits.pixels) {
         p.r = static_cast<uint8_t>(p.r * p.a / 255);
         p.g = static_cast<uint8_t>(p.g * p.a / 255);
         p.b = static_cast<uint8_t>(p.b * p.a / 255);
       }
     },
     "over the panel it is not number.bmp's colour"},
    {"a stroke not opaque", false,
     [](Skin& s) {
       // One step below opaque, the smallest fault of this kind.
       for (Rgba8& p : s.alpha.digits.pixels)
         if (p.a == 255) p.a = 254;
     },
     "not opaque ink inside a stroke"},
    {"a gauge pixel off its colour", false, [](Skin& s) { s.alpha.gauge.At(20, 4).g ^= 8; },
     "opaque but not gauge.bmp's colour"},
    {"the bar cut short", false,
     [](Skin& s) {
       RgbaImage& g = s.alpha.gauge;
       // Clears the last column over the full height, so the middle row ends one pixel early.
       for (int y = 0; y < g.height; ++y) g.At(g.width - 1, y) = {};
     },
     "middle row is not covered end to end"},
};

TEST(AlphaPictures, EachDisagreementIsReported) {
  for (const Spoiled& row : kSpoiled) {
    // A fresh copy for each row, so that no damage carries over to the next row or into the shared
    // skins.
    Skin skin = row.night ? Night() : Day();
    row.spoil(skin);
    try {
      CheckAlphaPictures(skin);
      ADD_FAILURE() << row.what << ": not reported";
    } catch (const std::runtime_error& e) {
      // Looks for the row's own complaint, as an error raised by some other check would not show
      // that this fault is detected.
      EXPECT_NE(std::string(e.what()).find(row.complaint), std::string::npos)
          << row.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace skingen
