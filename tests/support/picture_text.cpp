/*
 * Builds small bitmaps from letters and turns rectangles and bitmap mismatches into short strings.
 * Each letter is looked up in the caller's palette and then among the built-in colours; a letter
 * found in neither, or a row of another length, throws std::invalid_argument. The difference check
 * returns an empty string for equal pictures, so a test can compare against that and show the text
 * on failure.
 */
#include "support/picture_text.h"

#include <cstdio>
#include <stdexcept>

namespace horolune::testing {

Pixel DefaultPictureColor(char letter) {
  switch (letter) {
    case 'W':
      return kWhite;
    case 'k':
      return 0x00000000;
    case 'n':
      return 0x00FFFFFE;
    case 'r':
      return 0x01FFFFFF;
    case 'R':
      return MakePixel(255, 0, 0);
    case 'G':
      return MakePixel(0, 255, 0);
    case 'B':
      return MakePixel(0, 0, 255);
    default:
      throw std::invalid_argument(std::string("no colour for picture letter ") + letter);
  }
}

Bitmap PictureFromText(const std::vector<std::string>& rows, const std::map<char, Pixel>& palette) {
  const auto height = static_cast<int32_t>(rows.size());
  // The first row sets the width for all; no rows at all give a 0 x 0 bitmap.
  const auto width = static_cast<int32_t>(rows.empty() ? 0 : rows.front().size());
  Bitmap picture(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const std::string& row = rows[static_cast<size_t>(y)];
    if (static_cast<int32_t>(row.size()) != width) {
      throw std::invalid_argument("picture rows differ in length");
    }
    for (int32_t x = 0; x < width; ++x) {
      const char letter = row[static_cast<size_t>(x)];
      // The palette is asked first, so it can also redefine built-in letters such as 'W'.
      const auto found = palette.find(letter);
      picture.Set(x, y, found != palette.end() ? found->second : DefaultPictureColor(letter));
    }
  }
  return picture;
}

std::string RectText(const Rect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
  return text;
}

std::string RectsText(std::span<const Rect> rects) {
  std::string text;
  for (const Rect& r : rects) text += RectText(r);
  return text.empty() ? "none" : text;
}

std::string FirstPixelDifference(const Bitmap& actual, const Bitmap& expected) {
  // Sizes are compared first because the loop below uses actual's bounds to read both pictures.
  if (actual.GetSize() != expected.GetSize()) {
    return "size " + std::to_string(actual.Width()) + "x" + std::to_string(actual.Height()) +
           ", expected " + std::to_string(expected.Width()) + "x" +
           std::to_string(expected.Height());
  }
  for (int32_t y = 0; y < actual.Height(); ++y) {
    for (int32_t x = 0; x < actual.Width(); ++x) {
      // The reserved byte takes part, so 'r' and 'W' differ here though their colours match.
      if (actual.At(x, y) != expected.At(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "at (%d,%d): %08X, expected %08X", x, y,
                      static_cast<unsigned>(actual.At(x, y)),
                      static_cast<unsigned>(expected.At(x, y)));
        return text;
      }
    }
  }
  return "";
}

}  // namespace horolune::testing
