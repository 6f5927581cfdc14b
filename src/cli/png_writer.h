// RGBA pictures to PNG bytes through libpng.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace horolune::cli {

// 8-bit rows, top first, channels * width bytes each: RGBA with
// non-premultiplied alpha, or RGB for an opaque picture.
struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 4;  // 4: RGBA; 3: RGB, written without an alpha channel
  std::vector<uint8_t> pixels;
};

// The PNG file's bytes, or nullopt with *error set when libpng refuses.
std::optional<std::string> EncodePng(const RgbaImage& image, std::string* error);

}  // namespace horolune::cli
