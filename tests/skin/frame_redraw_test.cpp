// A tick after the first redraws only what changed; the buffer must stay
// exactly what a full redraw gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "skin/clock_face.h"
#include "support/picture_text.h"
#include "support/world_times.h"

namespace horolune {
namespace {

using ::horolune::testing::FirstPixelDifference;
using ::horolune::testing::RectText;

// Cells at these ends make a position plus a glyph's width leave the 32-bit range: kMax - 1 + 3
// would already overflow in the layout of cells far outside.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Every pixel of every picture differs from its neighbours, so a copy from the
// wrong place or at the wrong phase of a repeat shows.
Pixel Scatter(uint32_t seed, int32_t x, int32_t y) {
  // The casts to unsigned make the products wrap in a defined way, for negative coordinates too.
  // The result depends on nothing but seed, x and y, so a picture built twice is the same picture
  // twice.
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
               static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // The top byte stays 0 here, which leaves it free for WithAlpha to fill later.
  return h & 0x00FFFFFF;
}

// The tests below need this to be repeatable: two faces made with the same arguments must start
// with equal pictures and equal buffers, or comparing their pixels would prove nothing.
Bitmap Scattered(Size size, uint32_t seed) {
  Bitmap picture(size.width, size.height);
  for (int32_t y = 0; y < size.height; ++y) {
    for (int32_t x = 0; x < size.width; ++x) picture.Set(x, y, Scatter(seed, x, y));
  }
  return picture;
}

// Glyph d: about a third of its pixels are its key colour, the bottom-left
// one included, so cells below show through.
Bitmap Glyph(int32_t d, Size size) {
  // Each digit has a key colour of its own, from 0x00AB0000 for 0 to 0x00AB0009 for 9, so a key
  // taken from another digit's picture would show.
  const Pixel key = 0x00AB0000 | static_cast<Pixel>(d);
  Bitmap glyph = Scattered(size, 100 + static_cast<uint32_t>(d));
  for (int32_t y = 0; y < size.height; ++y) {
    for (int32_t x = 0; x < size.width; ++x) {
      // The seed is 200 whatever the digit, so glyphs of one size have their key pixels in the
      // same places, while their other pixels come from seeds 100 to 109 and differ.
      if (Scatter(200, x, y) % 3 == 0 || (x == 0 && y == size.height - 1)) glyph.Set(x, y, key);
    }
  }
  return glyph;
}

// Straight alpha for picture pixel (x, y): a third transparent, a third
// opaque, the rest between.
uint32_t AlphaAt(uint32_t seed, int32_t x, int32_t y) {
  const Pixel h = Scatter(seed, x, y);
  // The remainder picks the case. For h = 0x1205, which is 4613, the remainder is 2, so the alpha
  // is the second byte, 0x12 or 18. That byte can also happen to be 0 or 255.
  return h % 3 == 0 ? 0 : h % 3 == 1 ? 255 : (h >> 8) & 0xFF;
}

// Takes the picture by value, so the caller's own stays as it was. Colours are kept even where the
// alpha becomes 0 and are not multiplied by it; the flag is set once all pixels have their alpha.
Bitmap WithAlpha(Bitmap picture, uint32_t seed) {
  for (int32_t y = 0; y < picture.Height(); ++y) {
    for (int32_t x = 0; x < picture.Width(); ++x) {
      picture.Set(x, y, (picture.At(x, y) & 0x00FFFFFF) | (AlphaAt(seed, x, y) << 24));
    }
  }
  picture.SetHasAlpha(true);
  return picture;
}

// A skin's layout in skin pixels.
struct Layout {
  const char* name;
  Size background;
  Size client;
  std::array<Point, kDigitCellCount> cells;
  Point gauge_pos;
  Size gauge;
  Size glyph = {3, 4};
  // Digits whose pictures MakeFace clears, so that a cell showing one of them has nothing to draw.
  std::vector<int32_t> empty_glyphs = {};
  // Blended pictures over a part of the buffer the background does not
  // reach blend over what the buffer held, so only a full redraw repeats them.
  bool background_covers_cells = true;
};

// With glyphs 3 wide, the two cells of a pair leave one free column: the first covers x 2 to 4,
// the second 6 to 8. The pairs are hour, minute and second, which the expected areas further down
// rely on.
constexpr std::array<Point, kDigitCellCount> kRowCells = {Point{2, 2},  Point{6, 2},  Point{14, 2},
                                                          Point{18, 2}, Point{26, 2}, Point{30, 2}};

// The later tests state their expected areas in numbers taken from this layout, such as (2, 9, 12,
// 11) for the gauge at (2, 9) with size 10 x 2. Moving anything here means working those out
// again.
const Layout kRow{
    "a row of cells over the background", {40, 12}, {40, 12}, kRowCells, {2, 9}, {10, 2}};

// Awkward skins: everything a frame is built from overlapping, clipped or
// missing.
const Layout kAwkwardLayouts[] = {
    kRow,
    {"cells covering one another and the gauge over them",
     {16, 10},
     {16, 10},
     {Point{2, 2}, {3, 2}, {4, 3}, {4, 3}, {5, 2}, {6, 4}},
     {3, 3},
     {6, 3}},
    {"a background that does not reach most cells",
     {8, 5},
     {40, 12},
     kRowCells,
     {2, 9},
     {10, 2},
     {3, 4},
     {},
     false},
    {"cells and gauge past the window and at negative positions",
     {30, 12},
     {20, 8},
     {Point{-2, -1}, {18, 6}, {19, 2}, {5, -3}, {10, 5}, {-1, 6}},
     {15, 6},
     {10, 2}},
    {"empty glyphs among the others",
     {40, 12},
     {40, 12},
     kRowCells,
     {2, 9},
     {10, 2},
     {3, 4},
     {0, 5, 9}},
    {"cells far outside the 32-bit range beside one inside",
     {20, 8},
     {20, 8},
     {Point{kMax - 1, 0}, {kMin, kMin}, {0, kMax}, {4, 2}, {kMin, 3}, {9, 2}},
     {kMax - 5, kMax - 5},
     {10, 2}},
    {"every cell in one place under a gauge larger than the window",
     {12, 6},
     {12, 6},
     {Point{4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}},
     {-1, 2},
     {20, 3},
     {5, 4}},
};

// A face as the skin loading leaves it at a zoom, with the skin's own
// pictures or ones given for the compose scale, the digits and the gauge with
// or without alpha.
ClockFace MakeFace(const Layout& layout, int32_t zoom, bool pictures_for_scale,
                   bool alpha = false) {
  ClockFace face;
  face.FZoom = zoom;
  face.FScale = ComposeScale(zoom);
  // The pictures grow by this factor, while cell positions and the digit and gauge sizes stored in
  // the face stay in skin pixels. A 3 x 4 glyph at p = 2 becomes a 6 x 8 picture, yet FDigitWidth
  // remains 3.
  const int32_t p = pictures_for_scale ? face.FScale : 1;
  face.FPictureScale = {1, p, p, p};
  const auto times = [](Size s, int32_t k) { return Size{s.width * k, s.height * k}; };
  face.FBackground = Scattered(times(layout.background, p), 1);
  // What the buffer held before: not the background, so a missing restore shows.
  face.FBuffer = Scattered(times(layout.client, face.FScale), 2);
  for (int32_t d = 0; d < 10; ++d) {
    face.FDigits[static_cast<size_t>(d)] = Glyph(d, times(layout.glyph, p));
    if (alpha) {
      face.FDigits[static_cast<size_t>(d)] =
          WithAlpha(face.FDigits[static_cast<size_t>(d)], 300 + static_cast<uint32_t>(d));
    }
  }
  // Has to follow the loop that makes the digits, which would otherwise fill these again, and come
  // before PrepareGlyphs, so that it sees them empty.
  for (const int32_t d : layout.empty_glyphs) face.FDigits[static_cast<size_t>(d)].Clear();
  face.FDigitWidth = layout.glyph.width;
  face.FDigitHeight = layout.glyph.height;
  face.FDigitPos = layout.cells;
  face.FGauge = Scattered(times(layout.gauge, p), 3);
  if (alpha) face.FGauge = WithAlpha(face.FGauge, 400);
  face.FGaugeWidth = layout.gauge.width;
  face.FGaugePos = layout.gauge_pos;
  // Only a zoom that is not a whole multiple gets a reduction and a window picture. The reduction
  // is built from the buffer's size, so the buffer must exist by now, and the window picture takes
  // its size from the reduction's target.
  if (!IsIntegerZoom(zoom)) {
    face.FReduction = AreaReduction(face.FScale, zoom, face.FBuffer.GetSize());
    face.FScreen = Bitmap(face.FReduction.Target().width, face.FReduction.Target().height);
  }
  // These two run last, when the pictures, positions and sizes they prepare from are in place.
  // Each also makes the next DrawFrame a full one, as the last test in this file checks.
  PrepareGlyphs(face);
  ComputeDirtyRect(face);
  return face;
}

using ::horolune::testing::TimeOfDay;

// The first pixel outside rect where the two pictures differ, or "".
std::string ChangeOutside(const Bitmap& before, const Bitmap& after, const Rect& rect) {
  // The right and bottom edges of rect are exclusive. With an empty rect each pixel counts as
  // outside, so a draw that reports nothing shown must have changed nothing. Both pictures need
  // the same size, as the loops run over that of after.
  for (int32_t y = 0; y < after.Height(); ++y) {
    for (int32_t x = 0; x < after.Width(); ++x) {
      const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      if (!inside && before.At(x, y) != after.At(x, y)) {
        // Appended piece by piece: GCC 12 at -O2 warns falsely of an
        // overlapping copy in "(" + std::to_string(x).
        std::string where = "(";
        where += std::to_string(x);
        where += ", ";
        where += std::to_string(y);
        where += ")";
        return where;
      }
    }
  }
  return "";
}

// One tick: a world time and a gauge fill, mostly as the clock gives them
// (a tick later, or a jump), sometimes fields and fills out of range.
struct Tick {
  WorldTime world;
  int32_t fill = 0;
};

// Seeded, so a failing run gives the same ticks again with the same standard library.
class TickSource {
 public:
  TickSource(uint32_t seed, int32_t gauge_width) : rng_(seed), gauge_width_(gauge_width) {}

  Tick Next() {
    Tick tick;
    // Of ten kinds, 0 to 5 advance one tick, 6 and 7 jump by up to a world day, and 8 overwrites
    // the fields without moving world_ms_, so later ticks go on from a valid time. Kind 9 repeats
    // the previous clock time.
    const int32_t kind = Uniform(0, 9);
    if (kind < 6) {
      world_ms_ += 50;  // one tick
    } else if (kind < 8) {
      world_ms_ += Uniform(0, static_cast<int32_t>(kLocalMsPerWorldSecond * kWorldSecondsPerDay));
    }
    tick.world = WorldTimeFromMilliseconds(world_ms_);
    if (kind == 8) {
      tick.world.Hour = Uniform(-3, 130);
      tick.world.Minute = Uniform(-2, 110);
      tick.world.Second = Uniform(-2, 110);
    }
    // One fill in four is random, from -2 to 12 for a gauge 10 wide; the rest follow the tick's
    // time, including times out of range from kind 8.
    tick.fill =
        Uniform(0, 3) == 0 ? Uniform(-2, gauge_width_ + 2) : GaugeFill(tick.world, gauge_width_);
    return tick;
  }

 private:
  int32_t Uniform(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(rng_);
  }
  std::mt19937 rng_;
  int32_t gauge_width_;
  int64_t world_ms_ = 0;
};

// Two equal faces get the same ticks. One keeps its last frame and redraws what changed, the other
// forgets it before each draw, and after each tick their buffers, and at fractional zooms their
// window pictures, must match.
TEST(DrawFrameAfterTheFirst, GivesTheFullRedrawsPixelsAndShowsAllThatChanged) {
  for (const Layout& layout : kAwkwardLayouts) {
    for (const int32_t zoom : {100, 150, 200, 250, 300}) {
      for (const bool pictures_for_scale : {false, true}) {
        for (const bool alpha : {false, true}) {
          if (zoom == 100 && pictures_for_scale) continue;  // the same pictures
          if (alpha && !layout.background_covers_cells) continue;
          SCOPED_TRACE(std::string(layout.name) + ", zoom " + std::to_string(zoom) +
                       (pictures_for_scale ? ", pictures for the scale" : "") +
                       (alpha ? ", digits and gauge with alpha" : ""));
          ClockFace incremental = MakeFace(layout, zoom, pictures_for_scale, alpha);
          ClockFace full = MakeFace(layout, zoom, pictures_for_scale, alpha);
          TickSource ticks(static_cast<uint32_t>(zoom), layout.gauge.width);
          for (int32_t n = 0; n < 150; ++n) {
            const Tick tick = ticks.Next();
            // A copy, taken before the draw, so that ChangeOutside can find pixels the draw
            // altered without reporting them in its returned area.
            const Bitmap before = incremental.FBuffer;
            const Rect shown = DrawFrame(incremental, tick.world, tick.fill);
            ForgetDrawnFrame(full);
            const Rect full_shown = DrawFrame(full, tick.world, tick.fill);
            const std::string at =
                "tick " + std::to_string(n) + ": " + std::to_string(tick.world.Hour) + ":" +
                std::to_string(tick.world.Minute) + ":" + std::to_string(tick.world.Second) +
                ", fill " + std::to_string(tick.fill);
            const std::string differs = FirstPixelDifference(incremental.FBuffer, full.FBuffer);
            const std::string uncovered = ChangeOutside(before, incremental.FBuffer, shown);
            // An empty area is fine, as nothing needs showing; any other must lie inside the
            // buffer.
            const bool within = shown.IsEmpty() || (shown.left >= 0 && shown.top >= 0 &&
                                                    shown.right <= incremental.FBuffer.Width() &&
                                                    shown.bottom <= incremental.FBuffer.Height());
            std::string screen_differs;
            if (!IsIntegerZoom(zoom)) {
              // The incremental face presents only the area its draw returned, so an area too
              // small for the reduction would leave old pixels in FScreen, which the full face's
              // picture reveals.
              PresentFrame(incremental, shown);
              PresentFrame(full, full_shown);
              screen_differs = FirstPixelDifference(incremental.FScreen, full.FScreen);
            }
            if (!differs.empty() || !uncovered.empty() || !within || !screen_differs.empty()) {
              ADD_FAILURE() << at << "\n  buffer: " << differs << "\n  changed outside "
                            << RectText(shown) << ": " << uncovered
                            << "\n  window picture: " << screen_differs;
              // Stops this combination at its first bad tick, since wrong pixels stay in the
              // buffer and later ticks would report them again. The other combinations still run.
              break;
            }
          }
        }
      }
    }
  }
}

TEST(DrawFrameAfterTheFirst, RedrawsOnlyTheCellsAndGaugeThatChanged) {
  struct Case {
    const char* name;
    Tick from;
    Tick to;
    Rect expected;  // skin pixels of kRow
  };
  // The area is the smallest rectangle around what changed. The low second's cell (30, 2, 33, 6)
  // and the gauge (2, 9, 12, 11) together give (2, 2, 33, 11), gap included. An empty area means
  // that both frames look the same.
  const Case cases[] = {
      {"the same time and fill", {TimeOfDay(7, 5, 9), 3}, {TimeOfDay(7, 5, 9), 3}, {}},
      {"the low second", {TimeOfDay(7, 5, 9), 3}, {TimeOfDay(7, 5, 8), 3}, {30, 2, 33, 6}},
      {"both seconds' cells", {TimeOfDay(7, 5, 9), 3}, {TimeOfDay(7, 5, 10), 3}, {26, 2, 33, 6}},
      {"the gauge's fill", {TimeOfDay(7, 5, 9), 3}, {TimeOfDay(7, 5, 9), 4}, {2, 9, 12, 11}},
      {"the low second and the gauge",
       {TimeOfDay(7, 5, 9), 3},
       {TimeOfDay(7, 5, 8), 4},
       {2, 2, 33, 11}},
      {"fills past the gauge's width look the same",
       {TimeOfDay(7, 5, 9), 10},
       {TimeOfDay(7, 5, 9), 12},
       {}},
      {"negative fills look the same", {TimeOfDay(7, 5, 9), 0}, {TimeOfDay(7, 5, 9), -4}, {}},
      {"an hour out of range clears both its cells",
       {TimeOfDay(7, 5, 9), 3},
       {TimeOfDay(-1, 5, 9), 3},
       {2, 2, 9, 6}},
      {"minute 100 loses its tens glyph only",
       {TimeOfDay(7, 0, 9), 3},
       {TimeOfDay(7, 100, 9), 3},
       {14, 2, 17, 6}},
  };
  for (const int32_t zoom : {100, 150, 200, 300}) {
    for (const Case& c : cases) {
      ClockFace face = MakeFace(kRow, zoom, false);
      // This draw only sets up the frame that the next one is compared with; its own area is of no
      // interest.
      DrawFrame(face, c.from.world, c.from.fill);
      // DrawFrame answers in buffer pixels, so the skin-pixel area is multiplied: at scale 2, (30,
      // 2, 33, 6) becomes (60, 4, 66, 12).
      const int32_t k = face.FScale;
      const Rect expected{c.expected.left * k, c.expected.top * k, c.expected.right * k,
                          c.expected.bottom * k};
      EXPECT_EQ(RectText(DrawFrame(face, c.to.world, c.to.fill)), RectText(expected))
          << c.name << ", zoom " << zoom;
    }
  }
}

// The two draws differ in the low second alone, 9 against 8, so a face that still trusts its last
// frame returns just that cell. A returned FDirtyRect shows that it redrew in full.
TEST(DrawFrameAfterTheFirst, RedrawsInFullOnceTheFaceHasChanged) {
  struct Case {
    const char* name;
    std::function<void(ClockFace&)> change;
    bool full;
  };
  const Case cases[] = {
      {"nothing", [](ClockFace&) {}, false},
      {"the last frame forgotten", [](ClockFace& f) { ForgetDrawnFrame(f); }, true},
      {"the redraw area computed again", [](ClockFace& f) { ComputeDirtyRect(f); }, true},
      {"new glyphs", [](ClockFace& f) { PrepareGlyphs(f); }, true},
      {"a larger buffer", [](ClockFace& f) { f.FBuffer.SetSize(50, 14); }, true},
      {"a cell moved and the area computed",
       [](ClockFace& f) {
         f.FDigitPos[kHH].x += 1;
         ComputeDirtyRect(f);
       },
       true},
      {"the gauge moved, the area left as it was", [](ClockFace& f) { f.FGaugePos.y -= 1; }, true},
  };
  for (const Case& c : cases) {
    ClockFace face = MakeFace(kRow, 100, false);
    DrawFrame(face, TimeOfDay(7, 5, 9), 3);
    c.change(face);
    // FDirtyRect is read after the change, because some of the changes compute it anew, and before
    // the draw whose result it is compared with.
    const Rect expected = c.full ? face.FDirtyRect : Rect{30, 2, 33, 6};
    const Rect shown = DrawFrame(face, TimeOfDay(7, 5, 8), 3);
    EXPECT_EQ(RectText(shown), RectText(expected)) << c.name;
  }
}

}  // namespace
}  // namespace horolune
