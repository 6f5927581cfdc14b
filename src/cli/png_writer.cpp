/*
 * Encodes a picture held in memory as PNG bytes with two libpng calls, the first to learn the size
 * and the second to write. On failure the text in *error comes from the check up front or from
 * libpng's message.
 */
#include "cli/png_writer.h"

#include <png.h>

#include <cstring>

namespace horolune::cli {

std::optional<std::string> EncodePng(const RgbaImage& image, std::string* error) {
  // The signs are tested before the casts to size_t, where a negative side would become a huge
  // number. The exact size match matters because libpng gets only a pointer.
  if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4) ||
      image.pixels.size() != static_cast<size_t>(image.channels) *
                                 static_cast<size_t>(image.width) *
                                 static_cast<size_t>(image.height)) {
    *error = "no picture to write";
    return std::nullopt;
  }
  // The simplified API keeps libpng's longjmp error handling inside libpng.
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  const auto* pixels = image.pixels.data();
  // With a null buffer libpng only reports the bytes needed. The row stride of 0 means tightly
  // packed rows.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, nullptr)) {
    *error = png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels, 0, nullptr)) {
    *error = png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace horolune::cli
