// A small skin written by the tests: four BMP pictures and a settings file.
#pragma once

#include <array>
#include <string>

#include "images/bitmap.h"
#include "support/temp_dir.h"

namespace horolune::testing {

// The pictures: an 80 x 40 grey background, a 60 x 8 digit strip (glyphs 6 x 8,
// glyph d filled with DigitColor(d) except its bottom-left pixel, the key), a
// 20 x 4 red gauge and an 80 x 40 mask, white except its black top-left 8 x 8
// corner.
inline constexpr Pixel kBackgroundColor = MakePixel(128, 128, 128);
inline constexpr Pixel kGaugeColor = MakePixel(255, 0, 0);
inline constexpr Pixel kDigitKeyColor = MakePixel(0, 0, 255);
constexpr Pixel DigitColor(int digit) {
  return MakePixel(static_cast<uint8_t>(10 + 20 * digit), 200, 60);
}

inline constexpr int kGlyphWidth = 6;
inline constexpr int kGlyphHeight = 8;
inline constexpr std::array<std::array<int, 2>, 6> kDigitCells = {
    {{10, 10}, {17, 10}, {26, 10}, {33, 10}, {42, 10}, {49, 10}}};
inline constexpr std::array<int, 2> kGaugeAt = {40, 30};
inline constexpr int kGaugeWidth = 20;
inline constexpr int kGaugeHeight = 4;

// Writes the pictures into dir/pics; returns the settings text of one skin
// section "[Skin<index>]" naming them with Windows-style relative paths.
std::string WriteTinySkinPictures(const TempDir& dir, int index);

// Bitmap pictures of the tiny skin, for tests that change one of them.
Bitmap TinyMask();

}  // namespace horolune::testing
