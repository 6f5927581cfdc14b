// Small pictures written as text, one string per row, one letter per pixel;
// rectangles and picture differences as text for readable failures.
#pragma once

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "images/bitmap.h"

namespace horolune::testing {

// The letters PictureFromText knows without a palette:
//   W  pure white 0x00FFFFFF      k  black 0x00000000
//   n  near-white 0x00FFFFFE      r  white with the reserved byte set, 0x01FFFFFF
//   R, G, B  pure red, green, blue
Pixel DefaultPictureColor(char letter);

// Rows top first; all rows as long as the first. Letters missing from palette
// fall back to DefaultPictureColor; an unknown letter throws.
Bitmap PictureFromText(const std::vector<std::string>& rows,
                       const std::map<char, Pixel>& palette = {});

// "(left,top,right,bottom)".
std::string RectText(const Rect& r);
// The rectangles one after the other, or "none".
std::string RectsText(std::span<const Rect> rects);

// "" when the pictures are equal; otherwise the sizes or the first differing
// pixel (top row first) with both values.
std::string FirstPixelDifference(const Bitmap& actual, const Bitmap& expected);

}  // namespace horolune::testing
