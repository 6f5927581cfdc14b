// Small pictures written as text, one string per row, one letter per pixel.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "skin/bitmap.h"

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

}  // namespace horolune::testing
