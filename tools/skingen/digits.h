// The clock's own digit design: rounded geometric strokes on a 10 x 16 unit
// centre-line grid, stroked with round caps, optionally slanted and haloed.
#pragma once

#include <array>
#include <optional>

#include "canvas.h"

namespace skingen {

inline constexpr float kDigitUnitsWide = 10.0f;
inline constexpr float kDigitUnitsHigh = 16.0f;

// Centre lines of the digits 0..9 in the unit grid (y grows downward).
const std::array<StrokePath, 10>& DigitOutlines();

struct DigitStyle {
  int cell_width = 0;  // skin pixels of one glyph cell
  int cell_height = 0;
  float margin_y = 0;  // skin pixels kept clear above and below the strokes
  float stroke = 0;    // stroke width, skin pixels
  float slant = 0;     // horizontal shift per pixel of height above the middle
  Color ink;
  Color panel;  // the background the glyph is meant to sit on
  struct Halo {
    Color colour;
    float radius;
    float opacity;
  };
  std::optional<Halo> halo;
};

// Ink coverage and halo alpha of one glyph pixel; both 0 means the pixel is
// left out (key colour).
struct GlyphSample {
  float ink = 0;
  float halo = 0;
};
// The glyph pixel whose centre lies at p (skin pixels within the cell) in a
// picture drawn at picture_scale (1..3): the ink's edge ramp is one of that picture's
// pixels wide; the halo keeps its size in skin pixels.
GlyphSample SampleDigit(const DigitStyle& style, int digit, Vec p, int picture_scale = 1);

}  // namespace skingen
