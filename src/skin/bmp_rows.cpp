// Uncompressed BMP pixel arrays: rows padded to four bytes, the bottom row
// first unless the height was negative.
#include <string>

#include "skin/bmp_format.h"

namespace horolune::bmp {
namespace {

void IndexedRow(const uint8_t* src, const Info& info, Pixel* dst) {
  const int bits = info.bit_count;
  const int per_byte = 8 / bits;
  const uint32_t mask = (1u << bits) - 1;
  for (int32_t x = 0; x < info.width; ++x) {
    const uint8_t byte = src[x / per_byte];
    const int shift = 8 - bits * (x % per_byte + 1);  // leftmost pixel in the high bits
    dst[x] = info.palette[(byte >> shift) & mask];
  }
}

void MaskedRow(const uint8_t* src, const Info& info, Pixel* dst) {
  const auto& [r, g, b] = info.channels;
  const bool words = info.bit_count == 16;
  for (int32_t x = 0; x < info.width; ++x) {
    const uint32_t v = words ? LoadU16(src + 2 * x) : LoadU32(src + 4 * x);
    dst[x] = MakePixel(r.Extract(v), g.Extract(v), b.Extract(v));
  }
}

void Rgb24Row(const uint8_t* src, int32_t width, Pixel* dst) {
  for (int32_t x = 0; x < width; ++x, src += 3) dst[x] = MakePixel(src[2], src[1], src[0]);
}

// 32-bit BI_RGB: the DWORD as stored, reserved byte included.
void Raw32Row(const uint8_t* src, int32_t width, Pixel* dst) {
  for (int32_t x = 0; x < width; ++x) dst[x] = LoadU32(src + 4 * x);
}

}  // namespace

bool DecodeRows(std::span<const uint8_t> file, const Info& info, Bitmap& picture,
                std::string* error) {
  // The size is within the limits, so none of this can overflow.
  const size_t row_bytes = (static_cast<size_t>(info.width) * info.bit_count + 7) / 8;
  const size_t stride = (row_bytes + 3) / 4 * 4;
  const size_t height = static_cast<size_t>(info.height);
  // The last row's padding may be missing: some writers stop at the last pixel.
  const size_t needed = stride * (height - 1) + row_bytes;
  if (file.size() - info.pixel_offset < needed) {
    *error = "pixel data truncated: " + std::to_string(file.size() - info.pixel_offset) +
             " bytes where " + std::to_string(needed) + " are needed";
    return false;
  }
  const uint8_t* pixels = file.data() + info.pixel_offset;
  for (size_t row = 0; row < height; ++row) {
    const uint8_t* src = pixels + row * stride;
    const int32_t y = static_cast<int32_t>(info.top_down ? row : height - 1 - row);
    Pixel* dst = picture.Row(y).data();
    if (info.bit_count <= 8) {
      IndexedRow(src, info, dst);
    } else if (info.by_masks) {
      MaskedRow(src, info, dst);
    } else if (info.bit_count == 24) {
      Rgb24Row(src, info.width, dst);
    } else {
      Raw32Row(src, info.width, dst);
    }
  }
  return true;
}

}  // namespace horolune::bmp
