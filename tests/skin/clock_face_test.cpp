#include "skin/clock_face.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/picture_text.h"
#include "support/world_times.h"

namespace horolune {
namespace {

using ::horolune::testing::FirstPixelDifference;
using ::horolune::testing::PictureFromText;
using ::horolune::testing::RectText;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Pixels that tell where they came from.
constexpr Pixel kStale = 0x00777777;  // the buffer before the frame
Pixel BackgroundAt(int32_t x, int32_t y) { return 0x00400000 | (Pixel(y) << 8) | Pixel(x); }
Pixel GaugeAt(int32_t x, int32_t y) { return 0x00600000 | (Pixel(y) << 8) | Pixel(x); }
Pixel DigitColor(int d) { return 0x00D00000 | Pixel(d); }
// Each glyph has its own key colour, so a key taken from the wrong glyph shows.
Pixel KeyColor(int d) { return 0x00AB0000 | Pixel(d); }

// Glyph d, 3 x 4: the digit's colour with the key colour at the bottom-left
// corner and once inside the digit (column 1, row 1).
Bitmap Glyph(int d) {
  return PictureFromText({"ddd", "dKd", "ddd", "Kdd"}, {{'d', DigitColor(d)}, {'K', KeyColor(d)}});
}
constexpr int32_t kGlyphW = 3;
constexpr int32_t kGlyphH = 4;

Bitmap Picture(int32_t width, int32_t height, Pixel (*at)(int32_t, int32_t)) {
  Bitmap picture(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) picture.Set(x, y, at(x, y));
  }
  return picture;
}

// A face as the skin loading leaves it: glyphs cut and prepared, the buffer
// holding an earlier picture, FDirtyRect computed.
ClockFace MakeFace(Size background, Size buffer, std::array<Point, kDigitCellCount> cells,
                   Point gauge_pos, Size gauge = {10, 2}) {
  ClockFace face;
  face.FBackground = Picture(background.width, background.height, BackgroundAt);
  face.FBuffer = Bitmap(buffer.width, buffer.height, kStale);
  for (int d = 0; d < 10; ++d) face.FDigits[static_cast<size_t>(d)] = Glyph(d);
  face.FDigitWidth = kGlyphW;
  face.FDigitHeight = kGlyphH;
  face.FDigitPos = cells;
  face.FGauge = Picture(gauge.width, gauge.height, GaugeAt);
  face.FGaugeWidth = gauge.width;
  face.FGaugePos = gauge_pos;
  PrepareGlyphs(face);
  ComputeDirtyRect(face);
  return face;
}

// The frame pixel by pixel, straight from what each copy means: the stale
// picture; the background inside the redraw area where the background has a
// pixel; each glyph in cell order without its key colour; the filled gauge.
Bitmap ExpectedFrame(const ClockFace& face, const WorldTime& world, int32_t fill) {
  Bitmap expected(face.FBuffer.Width(), face.FBuffer.Height(), kStale);
  const int digits[] = {world.Hour / 10,   world.Hour % 10,   world.Minute / 10,
                        world.Minute % 10, world.Second / 10, world.Second % 10};
  const int64_t gauge_fill = std::min<int64_t>(std::max(fill, 0), face.FGauge.Width());
  const Rect& dirty = face.FDirtyRect;
  for (int32_t y = 0; y < expected.Height(); ++y) {
    for (int32_t x = 0; x < expected.Width(); ++x) {
      Pixel p = kStale;
      if (x >= dirty.left && x < dirty.right && y >= dirty.top && y < dirty.bottom &&
          x < face.FBackground.Width() && y < face.FBackground.Height()) {
        p = face.FBackground.At(x, y);
      }
      for (int k = 0; k < kDigitCellCount; ++k) {
        const Bitmap& glyph = face.FDigits[static_cast<size_t>(digits[k])];
        const Pixel key = glyph.IsEmpty() ? 0 : glyph.At(0, glyph.Height() - 1);
        const Pixel g = glyph.PixelOrInvalid(int64_t{x} - face.FDigitPos[static_cast<size_t>(k)].x,
                                             int64_t{y} - face.FDigitPos[static_cast<size_t>(k)].y);
        if (g != kInvalidPixel && g != key) p = g;
      }
      const int64_t gx = int64_t{x} - face.FGaugePos.x;
      const Pixel g = face.FGauge.PixelOrInvalid(gx, int64_t{y} - face.FGaugePos.y);
      if (gx < gauge_fill && g != kInvalidPixel) p = g;
      expected.Set(x, y, p);
    }
  }
  return expected;
}

using ::horolune::testing::TimeOfDay;

// Cells in a row, as a typical skin has them.
constexpr std::array<Point, kDigitCellCount> kRowCells = {Point{2, 2},  Point{6, 2},  Point{14, 2},
                                                          Point{18, 2}, Point{26, 2}, Point{30, 2}};

// ---------------------------------------------------------------------------
// Redraw rectangle

TEST(ComputeDirtyRect, HoldsTheWholeGaugeAndAllSixCells) {
  struct Case {
    const char* name;
    std::array<Point, kDigitCellCount> cells;
    int32_t digit_width;
    int32_t digit_height;
    Point gauge_pos;
    Size gauge;
    Rect expected;
  };
  const Case cases[] = {
      {"gauge at the origin, cells right and below",
       kRowCells,
       3,
       4,
       {0, 0},
       {10, 2},
       {0, 0, 33, 6}},
      {"cells left of and above the gauge",
       {Point{-5, 1}, {0, -7}, {4, 4}, {8, 4}, {12, 4}, {16, 4}},
       3,
       4,
       {2, 30},
       {40, 5},
       {-5, -7, 42, 35}},
      {"glyphs of width 0 still count with their positions",
       {Point{10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}},
       0,
       24,
       {0, 30},
       {8, 2},
       {0, 0, 60, 32}},
      {"an empty gauge is a point at its position",
       kRowCells,
       3,
       4,
       {50, 50},
       {0, 0},
       {2, 2, 50, 50}},
      {"edges beyond the 32-bit range are clamped",
       {Point{kMax - 1, kMin}, {0, 0}, {0, 0}, {0, 0}, {0, kMax}, {0, 0}},
       16,
       24,
       {kMax, 0},
       {10, 2},
       {0, kMin, kMax, kMax}},
      {"everything at the lowest position", {}, 16, 24, {kMin, kMin}, {0, 0}, {kMin, kMin, 16, 24}},
  };
  for (const Case& c : cases) {
    ClockFace face;
    face.FDigitPos = c.cells;
    face.FDigitWidth = c.digit_width;
    face.FDigitHeight = c.digit_height;
    face.FGaugePos = c.gauge_pos;
    face.FGauge = Bitmap(c.gauge.width, c.gauge.height);
    ComputeDirtyRect(face);
    EXPECT_EQ(RectText(face.FDirtyRect), RectText(c.expected)) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Frame drawing

TEST(DrawFrame, ShowsEachTimeFieldAsTwoDigitsInItsCells) {
  struct Case {
    const char* name;
    WorldTime time;
    int digits[kDigitCellCount];
  };
  const Case cases[] = {
      {"07:05:09", TimeOfDay(7, 5, 9), {0, 7, 0, 5, 0, 9}},
      {"23:59:59", TimeOfDay(23, 59, 59), {2, 3, 5, 9, 5, 9}},
      {"00:00:00", TimeOfDay(0, 0, 0), {0, 0, 0, 0, 0, 0}},
      {"10:20:30", TimeOfDay(10, 20, 30), {1, 0, 2, 0, 3, 0}},
  };
  for (const Case& c : cases) {
    ClockFace face = MakeFace({60, 20}, {60, 20}, kRowCells, {2, 10});
    DrawFrame(face, c.time, 0);
    for (int k = 0; k < kDigitCellCount; ++k) {
      const Point cell = kRowCells[static_cast<size_t>(k)];
      // Column 2 of row 0 is a digit pixel in every glyph.
      EXPECT_EQ(face.FBuffer.At(cell.x + 2, cell.y), DigitColor(c.digits[k]))
          << c.name << ", cell " << k;
    }
    EXPECT_EQ(FirstPixelDifference(face.FBuffer, ExpectedFrame(face, c.time, 0)), "") << c.name;
  }
}

TEST(DrawFrame, LeavesOutEveryPixelOfTheGlyphsKeyColour) {
  ClockFace face = MakeFace({60, 20}, {60, 20}, kRowCells, {2, 10});
  DrawFrame(face, TimeOfDay(7, 5, 9), 0);
  const Point hl = kRowCells[kHL];  // glyph 7
  EXPECT_EQ(face.FBuffer.At(hl.x, hl.y + 3), BackgroundAt(hl.x, hl.y + 3)) << "bottom-left";
  EXPECT_EQ(face.FBuffer.At(hl.x + 1, hl.y + 1), BackgroundAt(hl.x + 1, hl.y + 1))
      << "the key colour inside the digit";
  EXPECT_EQ(face.FBuffer.At(hl.x + 1, hl.y + 3), DigitColor(7)) << "next to the key pixel";
}

TEST(DrawFrame, LaterCellsAndTheFilledGaugeCoverEarlierOnes) {
  // HL one column right of HH: HH's glyph shows through HL's key pixels. The
  // gauge, one column filled, sits on the seconds' low cell.
  std::array<Point, kDigitCellCount> cells = kRowCells;
  cells[kHL] = {cells[kHH].x + 1, cells[kHH].y};
  ClockFace face = MakeFace({60, 20}, {60, 20}, cells, cells[kSL], {3, 4});
  DrawFrame(face, TimeOfDay(12, 0, 0), 1);
  const Point hh = cells[kHH];
  EXPECT_EQ(face.FBuffer.At(hh.x + 1, hh.y), DigitColor(2)) << "HL over HH";
  EXPECT_EQ(face.FBuffer.At(hh.x + 2, hh.y + 1), DigitColor(1)) << "HH through HL's key";
  EXPECT_EQ(face.FBuffer.At(hh.x, hh.y + 3), BackgroundAt(hh.x, hh.y + 3))
      << "HH's own key, left of HL";
  const Point sl = cells[kSL];
  EXPECT_EQ(face.FBuffer.At(sl.x, sl.y), GaugeAt(0, 0)) << "filled gauge over SL";
  EXPECT_EQ(face.FBuffer.At(sl.x + 1, sl.y), DigitColor(0)) << "unfilled gauge leaves SL";
  EXPECT_EQ(FirstPixelDifference(face.FBuffer, ExpectedFrame(face, TimeOfDay(12, 0, 0), 1)), "");
}

TEST(DrawFrame, BlendsGlyphsAndGaugeWithAlphaOverWhatIsUnderThem) {
  // Glyph 7 with alpha: opaque, half and transparent columns, and its
  // bottom-left pixel (a key colour in a picture without alpha) opaque. The
  // gauge half transparent.
  ClockFace face = MakeFace({60, 20}, {60, 20}, kRowCells, {2, 10});
  const Pixel ink = MakePixel(200, 100, 0);
  Bitmap glyph(kGlyphW, kGlyphH);
  for (int32_t y = 0; y < kGlyphH; ++y) {
    glyph.Set(0, y, ink | 0xFF000000);
    glyph.Set(1, y, ink | 0x80000000);
    glyph.Set(2, y, ink);  // alpha 0
  }
  glyph.SetHasAlpha(true);
  face.FDigits[7] = glyph;
  face.FGauge.SetHasAlpha(true);
  for (int32_t x = 0; x < face.FGauge.Width(); ++x) {
    face.FGauge.Set(x, 1, (GaugeAt(x, 1) & 0x00FFFFFF) | 0x80000000);
  }
  PrepareGlyphs(face);
  DrawFrame(face, TimeOfDay(7, 5, 9), 3);

  const Point hl = kRowCells[kHL];
  const Pixel under = BackgroundAt(hl.x + 1, hl.y + 3);
  const auto half = [](uint8_t s, uint8_t d) {
    return static_cast<uint8_t>((s * 128 + d * 127 + 127) / 255);
  };
  EXPECT_EQ(face.FBuffer.At(hl.x, hl.y + 3), ink) << "opaque, where the key would be";
  EXPECT_EQ(face.FBuffer.At(hl.x + 1, hl.y + 3),
            MakePixel(half(200, RedOf(under)), half(100, GreenOf(under)), half(0, BlueOf(under))))
      << "half";
  EXPECT_EQ(face.FBuffer.At(hl.x + 2, hl.y + 3), BackgroundAt(hl.x + 2, hl.y + 3)) << "transparent";
  const Pixel gauge_under = BackgroundAt(2 + 1, 11);
  EXPECT_EQ(face.FBuffer.At(2 + 1, 11),
            MakePixel(half(RedOf(GaugeAt(1, 1)), RedOf(gauge_under)),
                      half(GreenOf(GaugeAt(1, 1)), GreenOf(gauge_under)),
                      half(BlueOf(GaugeAt(1, 1)), BlueOf(gauge_under))))
      << "filled gauge column, half over the background";
  EXPECT_EQ(face.FBuffer.At(2 + 3, 11), BackgroundAt(2 + 3, 11)) << "unfilled gauge column";
  EXPECT_EQ(face.FBuffer.At(kRowCells[kHH].x, kRowCells[kHH].y), DigitColor(0))
      << "glyphs without alpha are copied as before";
}

TEST(DrawFrame, FillsTheGaugeFromTheLeft) {
  struct Case {
    const char* name;
    int32_t fill;
    int32_t shown;  // gauge columns on show
  };
  const Case cases[] = {
      {"empty", 0, 0},     {"partial", 4, 4}, {"full", 10, 10}, {"more than the width", 11, 10},
      {"negative", -3, 0},
  };
  for (const Case& c : cases) {
    ClockFace face = MakeFace({60, 20}, {60, 20}, kRowCells, {2, 10});
    DrawFrame(face, TimeOfDay(7, 5, 9), c.fill);
    for (int32_t x = 0; x < 10; ++x) {
      const Pixel expected = x < c.shown ? GaugeAt(x, 1) : BackgroundAt(2 + x, 11);
      EXPECT_EQ(face.FBuffer.At(2 + x, 11), expected) << c.name << ", column " << x;
    }
  }
}

TEST(DrawFrame, AtTheWorldsMidnightRestoresTheWholeRedrawArea) {
  ClockFace face = MakeFace({60, 20}, {60, 20}, kRowCells, {2, 10});
  DrawFrame(face, TimeOfDay(23, 58, 58), 10);  // the end of a world day
  const Rect shown = DrawFrame(face, TimeOfDay(0, 0, 0), 0);
  EXPECT_EQ(RectText(shown), RectText(face.FDirtyRect));
  for (int32_t x = 2; x < 12; ++x) {
    EXPECT_EQ(face.FBuffer.At(x, 10), BackgroundAt(x, 10)) << "gauge column " << x;
  }
  // Nothing of the first frame's digits is left either, and outside the redraw
  // area the buffer is untouched.
  EXPECT_EQ(FirstPixelDifference(face.FBuffer, ExpectedFrame(face, TimeOfDay(0, 0, 0), 0)), "");
  EXPECT_EQ(face.FBuffer.At(40, 15), kStale);
}

// Cells and gauge anywhere: the frame must be exactly the clipped copies,
// reading and writing nothing outside the pictures (ASan checks the latter).
TEST(DrawFrame, ClipsEveryCopyToBothPictures) {
  struct Case {
    const char* name;
    Size background;
    Size buffer;
    std::array<Point, kDigitCellCount> cells;
    Point gauge_pos;
    Rect shown;  // what the window receives
  };
  const auto all_at = [](Point p) {
    std::array<Point, kDigitCellCount> cells;
    cells.fill(p);
    return cells;
  };
  const Case cases[] = {
      {"cells and gauge beyond the background",
       {12, 8},
       {40, 12},
       kRowCells,
       {8, 6},
       {2, 2, 33, 8}},
      {"cells and gauge reaching past the buffer",
       {40, 12},
       {20, 10},
       {Point{2, 2}, {18, 2}, {19, 9}, {0, 8}, {5, 5}, {17, 7}},
       {15, 9},
       {0, 2, 20, 10}},
      {"negative positions",
       {40, 12},
       {40, 12},
       {Point{-2, -1}, {-3, 0}, {0, -3}, {-1, 9}, {5, 5}, {9, 9}},
       {-8, -1},
       {0, 0, 12, 12}},
      {"wholly outside both", {40, 12}, {40, 12}, all_at({100, 100}), {-100, -100}, {0, 0, 40, 12}},
      {"near the top of the 32-bit range",
       {40, 12},
       {40, 12},
       all_at({kMax - 1, kMax - 2}),
       {kMax, kMax},
       {}},
      {"at the bottom of the 32-bit range",
       {40, 12},
       {40, 12},
       all_at({kMin, kMin}),
       {kMin, kMin + 1},
       {}},
      {"background larger than the buffer", {80, 40}, {30, 10}, kRowCells, {25, 8}, {2, 2, 30, 10}},
  };
  for (const Case& c : cases) {
    ClockFace face = MakeFace(c.background, c.buffer, c.cells, c.gauge_pos);
    for (const int32_t fill : {10, 0}) {
      const Rect shown = DrawFrame(face, TimeOfDay(7, 5, 9), fill);
      EXPECT_EQ(RectText(shown), RectText(c.shown)) << c.name;
      EXPECT_EQ(FirstPixelDifference(face.FBuffer, ExpectedFrame(face, TimeOfDay(7, 5, 9), fill)),
                "")
          << c.name << ", fill " << fill;
      // A buffer changed behind the face's back: the next frame is a full one.
      face.FBuffer.Reset(c.buffer.width, c.buffer.height, kStale);
      ForgetDrawnFrame(face);
    }
  }
}

TEST(DrawFrame, BeyondTheBackgroundTheBufferKeepsItsPixels) {
  // The background covers only the left part of the cells: what the buffer had
  // to the right stays, under and around the glyphs.
  ClockFace face = MakeFace({10, 20}, {60, 20}, kRowCells, {2, 10});
  DrawFrame(face, TimeOfDay(7, 5, 9), 0);
  EXPECT_EQ(face.FBuffer.At(9, 3), BackgroundAt(9, 3));
  EXPECT_EQ(face.FBuffer.At(10, 3), kStale) << "between two cells";
  EXPECT_EQ(face.FBuffer.At(19, 3), kStale) << "at glyph 5's inner key pixel";
  EXPECT_EQ(face.FBuffer.At(20, 2), DigitColor(5));
}

TEST(DrawFrame, EmptyPicturesDrawNothing) {
  struct Case {
    const char* name;
    bool glyphs, gauge, background;
  };
  const Case cases[] = {
      {"no glyphs", true, false, false},
      {"no gauge", false, true, false},
      {"no background", false, false, true},
      {"nothing", true, true, true},
  };
  for (const Case& c : cases) {
    ClockFace face = MakeFace({60, 20}, {60, 20}, kRowCells, {2, 10});
    if (c.glyphs) {
      for (Bitmap& glyph : face.FDigits) glyph.Clear();
      face.FDigitWidth = 0;
      face.FDigitHeight = 0;
    }
    if (c.gauge) face.FGauge.Clear();
    if (c.background) face.FBackground.Clear();
    PrepareGlyphs(face);
    ComputeDirtyRect(face);
    DrawFrame(face, TimeOfDay(7, 5, 9), 10);
    EXPECT_EQ(FirstPixelDifference(face.FBuffer, ExpectedFrame(face, TimeOfDay(7, 5, 9), 10)), "")
        << c.name;
  }
}

TEST(DrawFrame, AnEmptyBufferShowsNothing) {
  ClockFace face = MakeFace({60, 20}, {0, 0}, kRowCells, {2, 10});
  EXPECT_TRUE(DrawFrame(face, TimeOfDay(7, 5, 9), 10).IsEmpty());
  EXPECT_TRUE(face.FBuffer.IsEmpty());
}

TEST(DrawFrame, DigitsWithoutAGlyphAreLeftOut) {
  // A field out of its range must not index past the ten glyphs: a negative
  // hour draws neither digit; minute 100 has no glyph for 10 but one for 0.
  ClockFace face = MakeFace({60, 20}, {60, 20}, kRowCells, {2, 10});
  DrawFrame(face, TimeOfDay(-1, 100, 5), 0);
  for (const DigitCell k : {kHH, kHL, kMH}) {
    const Point cell = kRowCells[k];
    EXPECT_EQ(face.FBuffer.At(cell.x + 2, cell.y), BackgroundAt(cell.x + 2, cell.y)) << k;
  }
  EXPECT_EQ(face.FBuffer.At(kRowCells[kML].x + 2, 2), DigitColor(0));
  EXPECT_EQ(face.FBuffer.At(kRowCells[kSL].x + 2, 2), DigitColor(5));
}

TEST(PrepareGlyphs, TakesEachGlyphsBottomLeftPixel) {
  ClockFace face;
  face.FDigits[3] = PictureFromText({"RG", "BW"});
  face.FDigits[4] = Bitmap(1, 1, 0x00123456);
  PrepareGlyphs(face);
  EXPECT_EQ(face.FDigitKey[3], testing::DefaultPictureColor('B'));
  EXPECT_EQ(face.FDigitKey[4], 0x00123456u);
}

}  // namespace
}  // namespace horolune
