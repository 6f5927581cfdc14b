// Inner parts of the BMP decoder: the headers as read and checked, and the two
// ways of turning the pixel array into a Bitmap (plain rows and RLE streams).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "images/bitmap.h"
#include "images/image_decoders.h"

namespace horolune::bmp {

inline constexpr uint32_t kRgb = 0;
inline constexpr uint32_t kRle8 = 1;
inline constexpr uint32_t kRle4 = 2;
inline constexpr uint32_t kBitfields = 3;
inline constexpr uint32_t kAlphaBitfields = 6;

inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// One colour channel of a bit-field pixel: a contiguous mask, widened or
// narrowed to 8 bits.
class Channel {
 public:
  Channel() = default;
  // mask must be non-zero and one run of bits.
  explicit Channel(uint32_t mask);

  uint8_t Extract(uint32_t value) const {
    // Fewer than 8 bits are widened by repeating the bit pattern downwards
    // (abcde -> abcdeabc), so that a full field gives 255 (a white 5-5-5 pixel
    // stays pure white) and 0 gives 0: the field times `repeat_` lays the
    // copies side by side. Wider fields keep their top 8 bits.
    const uint64_t v = (value & mask_) >> shift_;
    return static_cast<uint8_t>(v * repeat_ >> drop_);
  }

 private:
  uint32_t mask_ = 0;
  int shift_ = 0;        // position of the mask's lowest bit
  uint64_t repeat_ = 1;  // 1 + 2^bits + 2^(2 bits) + ... (one term per copy)
  int drop_ = 0;         // low bits of the repeated value below the top 8
};

// What the headers say, after every check: the picture's size is within the
// limits, the colour table lies inside the file and so do all plain rows.
struct Info {
  uint32_t header_size = 0;
  int32_t width = 0;
  int32_t height = 0;  // always positive; see top_down
  bool top_down = false;
  int bit_count = 0;
  uint32_t compression = kRgb;
  bool by_masks = false;                 // 16 or 32 bits read through `channels`
  std::array<Channel, 3> channels = {};  // red, green, blue
  // A 32-bit bit-field picture whose header gives a usable alpha mask: the
  // pixels' top byte is read through `alpha`.
  bool by_alpha_mask = false;
  Channel alpha;
  // Colour table for 1, 4 and 8 bits, padded with black to 256 entries so that
  // any stored index maps to a colour.
  std::array<Pixel, 256> palette = {};
  size_t pixel_offset = 0;  // where the pixel array starts in the file
};

// Bytes of pixels in one stored row, and the row's length padded to four
// bytes. The size limits keep both far from overflowing.
inline size_t RowBytes(const Info& info) {
  return (static_cast<size_t>(info.width) * static_cast<size_t>(info.bit_count) + 7) / 8;
}
inline size_t RowStride(const Info& info) { return (RowBytes(info) + 3) / 4 * 4; }

// Reads and checks both headers, the masks and the colour table, and finds the
// pixel array. Fails for anything unreadable or unsupported: kNotThisFormat
// without the "BM" signature, kTooLarge beyond the size limits, kDamaged for
// the rest.
DecodeResult ReadInfo(std::span<const uint8_t> file, Info& info);

// Plain rows (BI_RGB, BI_BITFIELDS) into picture, which has the picture's size.
// ReadInfo has made sure that every row is in the file. With by_alpha_mask the
// top byte of each pixel is its alpha; picture's HasAlpha is left to the caller.
void DecodeRows(std::span<const uint8_t> file, const Info& info, Bitmap& picture);

// Walks a BI_RLE8 / BI_RLE4 stream without writing a pixel: fails (kDamaged)
// exactly when DecodeRle would. Lets a broken stream fail before the picture's
// memory is taken.
DecodeResult CheckRle(std::span<const uint8_t> file, const Info& info);

// BI_RLE8 / BI_RLE4 streams into picture, which has the picture's size and is
// filled with colour-table entry 0. Fails (kDamaged) as CheckRle does.
DecodeResult DecodeRle(std::span<const uint8_t> file, const Info& info, Bitmap& picture);

}  // namespace horolune::bmp
