// The default skins: each one's four pictures and where its digits and gauge go.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "digits.h"
#include "writers.h"

namespace skingen {

// The same pictures with an alpha channel instead of the mask and key colour,
// pixel for pixel where the opaque ones are (written as PNG).
struct AlphaPictures {
  RgbaImage background;  // the face cut out along the window's outline
  RgbaImage digits;      // ink and halo coverage; nothing else
  RgbaImage gauge;       // the filled groove, its rounded ends anti-aliased
};

struct Cell {
  int x = 0;
  int y = 0;
};

// One default skin drawn at one scale: its pictures are scale times the skin's
// own size; positions stay in skin pixels, as the settings file gives them.
struct Skin {
  std::string folder;        // under skins/
  int scale = 1;             // 1, 2 or 3: the pictures are written as name@<scale>x.ext
  std::string display_name;  // UTF-8; written to the settings file in code page 932
  Image background;          // written as JPEG
  Image digits;              // ten cells side by side, key colour around each digit
  Image mask;                // pure white inside the window, black outside
  Image gauge;               // the gauge when full
  AlphaPictures alpha;
  DigitStyle digit_style;         // what the digits were drawn with
  std::array<Cell, 6> digit_pos;  // HH, HL, MH, ML, SH, SL
  Cell gauge_pos;
};

// Each glyph's key colour, the colour left out when the digit is drawn.
inline constexpr Rgb8 kKey{255, 0, 255};

// Each skin drawn from its shapes at scale 1..3 (never enlarged from 1x).
Skin MakeDaySkin(int scale);
Skin MakeNightSkin(int scale);

// The ten glyphs side by side at scale; every pixel without ink or halo is kKey,
// and no digit pixel is kKey. Glyph d spans columns [d * w * scale, (d + 1) * w * scale).
Image RenderDigitStrip(const DigitStyle& style, int scale);
// The same glyphs over nothing: alpha from the ink and halo, 0,0,0,0 elsewhere.
RgbaImage RenderDigitStripAlpha(const DigitStyle& style, int scale);

// The face as the clock shows it at hour:minute:second of the world day, with
// everything outside the mask's white in the desktop colour, at the skin's scale.
Image ComposeFace(const Skin& skin, int hour, int minute, int second, Rgb8 desktop);

// Fails loudly when a digit cell or the gauge leaves the mask's white or the
// background.
void CheckLayout(const Skin& skin);

}  // namespace skingen
