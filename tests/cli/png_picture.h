// A PNG the tool wrote, read back with libpng as 8-bit RGBA.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace horolune::testing {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline void PrintTo(const Rgba& p, std::ostream* os) {
  *os << "rgba(" << int{p.r} << "," << int{p.g} << "," << int{p.b} << "," << int{p.a} << ")";
}

struct Picture {
  int width = 0;
  int height = 0;
  bool has_alpha = false;  // the file has an alpha channel
  std::vector<uint8_t> rgba;
  Rgba At(int x, int y) const {
    const uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
};

// False when libpng cannot read bytes.
inline bool ReadPng(const std::string& bytes, Picture* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  out->has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
}

}  // namespace horolune::testing
