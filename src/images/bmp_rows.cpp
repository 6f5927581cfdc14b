// Uncompressed BMP pixel arrays: rows padded to four bytes, the bottom row
// first unless the height was negative.
#include "images/bmp_format.h"

namespace horolune::bmp {
namespace {

// Stored indices need no range check, because the palette has 256 entries and those past the
// file's table are black.
void IndexedRow(const uint8_t* src, const Info& info, Pixel* dst) {
  const int bits = info.bit_count;
  if (bits == 8) {
    for (int32_t x = 0; x < info.width; ++x) dst[x] = info.palette[src[x]];
    return;
  }
  const int per_byte = 8 / bits;
  const uint32_t mask = (1u << bits) - 1;
  for (int32_t x = 0; x < info.width; ++x) {
    const uint8_t byte = src[x / per_byte];
    // At 4 bits, x = 2 gives shift 4, the high nibble of byte 1, and x = 3 gives shift 0, its low
    // nibble.
    const int shift = 8 - bits * (x % per_byte + 1);  // leftmost pixel in the high bits
    dst[x] = info.palette[(byte >> shift) & mask];
  }
}

// ReadInfo sets by_alpha_mask for 32-bit pictures only, so the alpha loop can read DWORDs without
// testing the depth.
void MaskedRow(const uint8_t* src, const Info& info, Pixel* dst) {
  const auto& [r, g, b] = info.channels;
  const bool words = info.bit_count == 16;
  if (info.by_alpha_mask) {
    for (int32_t x = 0; x < info.width; ++x) {
      const uint32_t v = LoadU32(src + 4 * x);
      dst[x] = MakePixel(r.Extract(v), g.Extract(v), b.Extract(v), info.alpha.Extract(v));
    }
    return;
  }
  for (int32_t x = 0; x < info.width; ++x) {
    const uint32_t v = words ? LoadU16(src + 2 * x) : LoadU32(src + 4 * x);
    dst[x] = MakePixel(r.Extract(v), g.Extract(v), b.Extract(v));
  }
}

void Rgb24Row(const uint8_t* src, int32_t width, Pixel* dst) {
  // The file stores blue first, so src[2] is red.
  for (int32_t x = 0; x < width; ++x, src += 3) dst[x] = MakePixel(src[2], src[1], src[0]);
}

// 32-bit BI_RGB: the DWORD as stored, reserved byte included.
void Raw32Row(const uint8_t* src, int32_t width, Pixel* dst) {
  for (int32_t x = 0; x < width; ++x) dst[x] = LoadU32(src + 4 * x);
}

}  // namespace

void DecodeRows(std::span<const uint8_t> file, const Info& info, Bitmap& picture) {
  const size_t stride = RowStride(info);
  const size_t height = static_cast<size_t>(info.height);
  const uint8_t* pixels = file.data() + info.pixel_offset;
  for (size_t row = 0; row < height; ++row) {
    const uint8_t* src = pixels + row * stride;
    // In a bottom-up picture of height 3, stored row 0 goes to y = 2 and stored row 2 to y = 0.
    const int32_t y = static_cast<int32_t>(info.top_down ? row : height - 1 - row);
    Pixel* dst = picture.Row(y).data();
    // by_masks is also set for 16-bit pictures without bit fields (5-5-5), so the last branch is
    // left with plain 32-bit pixels only.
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
}

}  // namespace horolune::bmp
