#include "support/picture_text.h"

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
  const auto width = static_cast<int32_t>(rows.empty() ? 0 : rows.front().size());
  Bitmap picture(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const std::string& row = rows[static_cast<size_t>(y)];
    if (static_cast<int32_t>(row.size()) != width) {
      throw std::invalid_argument("picture rows differ in length");
    }
    for (int32_t x = 0; x < width; ++x) {
      const char letter = row[static_cast<size_t>(x)];
      const auto found = palette.find(letter);
      picture.Set(x, y, found != palette.end() ? found->second : DefaultPictureColor(letter));
    }
  }
  return picture;
}

}  // namespace horolune::testing
