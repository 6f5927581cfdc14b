// RGBA pictures to PNG bytes through libpng.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace horolune::cli {

// 8-bit RGBA rows, top first, 4 * width bytes each, non-premultiplied alpha.
struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};

// The PNG file's bytes, or nullopt with *error set when libpng refuses.
std::optional<std::string> EncodePng(const RgbaImage& image, std::string* error);

}  // namespace horolune::cli
