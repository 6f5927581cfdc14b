// BMP file and info headers, bit-field masks and the colour table.
//
// Layout: 14-byte file header ("BM", file size, two reserved words, offset of
// the pixels), then the info header whose first DWORD is its own size: 12 for
// the OS/2 core header (16-bit sizes, 3-byte colour entries), 40 and later for
// the Windows ones (52 and 56 add masks, 64 is OS/2 2.x, 108 is V4, 124 is V5),
// then for a 40-byte header with bit fields 3 (or 4) mask DWORDs, then the
// colour table, then the pixels.
#include <bit>
#include <string>

#include "images/bmp_format.h"
#include "images/image_decoders.h"

namespace horolune::bmp {

using enum DecodeFault;

Channel::Channel(uint32_t mask) : mask_(mask), shift_(std::countr_zero(mask)) {
  const int bits = std::popcount(mask);
  int copies = 1;
  while (copies * bits < 8) {
    repeat_ = repeat_ << bits | 1;
    ++copies;
  }
  drop_ = copies * bits - 8;
}

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kOs2V2HeaderSize = 64;

bool KnownHeaderSize(uint32_t size) {
  switch (size) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
      return true;
    default:
      return false;
  }
}

bool ValidDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

DecodeResult MakeChannel(uint32_t mask, int bit_count, const char* name, Channel* channel) {
  if (mask == 0) return DecodeResult::Failure<kDamaged>(std::string(name) + " mask is 0");
  if (bit_count < 32 && (mask >> bit_count) != 0) {
    return DecodeResult::Failure<kDamaged>(std::string(name) +
                                           " mask lies beyond the pixel's bits");
  }
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  if (bits + shift != 32 && (mask >> shift) != (uint32_t{1} << bits) - 1) {
    return DecodeResult::Failure<kDamaged>(std::string(name) + " mask is not one run of bits");
  }
  *channel = Channel(mask);
  return DecodeResult::Success();
}

// An alpha mask is one run of bits inside the 32-bit pixel; any other is
// ignored, as it was before alpha was read.
bool UsableAlphaMask(uint32_t mask) {
  if (mask == 0) return false;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return bits + shift == 32 || (mask >> shift) == (uint32_t{1} << bits) - 1;
}

std::string Describe(const char* what, uint64_t value) {
  return std::string(what) + " " + std::to_string(value);
}

}  // namespace

DecodeResult ReadInfo(std::span<const uint8_t> file, Info& info) {
  const uint8_t* p = file.data();
  const size_t size = file.size();
  if (size < 2 || p[0] != 'B' || p[1] != 'M') {
    return DecodeResult::Failure<kNotThisFormat>("no \"BM\" signature");
  }
  if (size < kFileHeaderSize + 4) return DecodeResult::Failure<kDamaged>("file header truncated");
  // bfSize is ignored, as Windows does: writers often get it wrong.
  const uint32_t off_bits = LoadU32(p + 10);

  const uint32_t header_size = LoadU32(p + kFileHeaderSize);
  if (!KnownHeaderSize(header_size)) {
    return DecodeResult::Failure<kDamaged>(Describe("unknown header size", header_size));
  }
  if (size - kFileHeaderSize < header_size) {
    return DecodeResult::Failure<kDamaged>("info header truncated");
  }
  const uint8_t* h = p + kFileHeaderSize;
  info.header_size = header_size;

  int64_t width = 0;
  int64_t height = 0;
  uint32_t compression = kRgb;
  uint32_t clr_used = 0;
  int bit_count = 0;
  if (header_size == kCoreHeaderSize) {
    width = LoadU16(h + 4);
    height = LoadU16(h + 6);
    bit_count = LoadU16(h + 10);
    if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 24) {
      return DecodeResult::Failure<kDamaged>(Describe("unsupported bit depth", bit_count));
    }
  } else {
    width = static_cast<int32_t>(LoadU32(h + 4));
    height = static_cast<int32_t>(LoadU32(h + 8));
    bit_count = LoadU16(h + 14);
    compression = LoadU32(h + 16);
    clr_used = LoadU32(h + 32);
    if (!ValidDepth(bit_count)) {
      return DecodeResult::Failure<kDamaged>(Describe("unsupported bit depth", bit_count));
    }
  }

  // Size: a negative height means rows stored top row first.
  info.top_down = height < 0;
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0) return DecodeResult::Failure<kDamaged>("picture has no pixels");
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
    return DecodeResult::Failure<kTooLarge>("picture of " + std::to_string(width) + " x " +
                                            std::to_string(height) + " pixels is too large");
  }
  info.width = static_cast<int32_t>(width);
  info.height = static_cast<int32_t>(height);
  info.bit_count = bit_count;

  // Compression against depth and direction. OS/2 2.x uses 3 and 4 for its own
  // Huffman and RLE24 schemes, which are not supported.
  const bool os2 = header_size == kOs2V2HeaderSize;
  size_t mask_count_after_header = 0;
  switch (compression) {
    case kRgb:
      break;
    case kRle8:
    case kRle4:
      if (bit_count != (compression == kRle8 ? 8 : 4)) {
        return DecodeResult::Failure<kDamaged>(
            Describe("RLE compression with bit depth", bit_count));
      }
      if (info.top_down) {
        return DecodeResult::Failure<kDamaged>("RLE compression with top-down rows");
      }
      break;
    case kBitfields:
    case kAlphaBitfields:
      if (os2) {
        return DecodeResult::Failure<kDamaged>(
            Describe("unsupported OS/2 compression", compression));
      }
      if (bit_count != 16 && bit_count != 32) {
        return DecodeResult::Failure<kDamaged>(Describe("bit fields with bit depth", bit_count));
      }
      info.by_masks = true;
      if (header_size == kInfoHeaderSize)
        mask_count_after_header = compression == kBitfields ? 3 : 4;
      break;
    default:
      // 4 and 5 are JPEG and PNG inside a BMP; they are printer formats.
      return DecodeResult::Failure<kDamaged>(Describe("unsupported compression", compression));
  }
  info.compression = compression;

  size_t table_start = kFileHeaderSize + header_size;
  if (info.by_masks) {
    const uint8_t* m = h + kInfoHeaderSize;
    if (mask_count_after_header > 0) {
      if (size - table_start < mask_count_after_header * 4) {
        return DecodeResult::Failure<kDamaged>("bit-field masks truncated");
      }
      m = p + table_start;
      table_start += mask_count_after_header * 4;
    }
    static constexpr const char* kNames[] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i) {
      DecodeResult channel =
          MakeChannel(LoadU32(m + 4 * i), bit_count, kNames[i], &info.channels[i]);
      if (!channel) return channel;
    }
    // The alpha mask follows the blue one in headers of 56 bytes and more
    // (the 64-byte OS/2 header has none and no bit fields), and after a
    // 40-byte header only with BI_ALPHABITFIELDS.
    const bool has_alpha_mask =
        mask_count_after_header == 4 || (header_size >= 56 && header_size != kOs2V2HeaderSize);
    if (bit_count == 32 && has_alpha_mask && UsableAlphaMask(LoadU32(m + 12))) {
      info.by_alpha_mask = true;
      info.alpha = Channel(LoadU32(m + 12));
    }
  } else if (bit_count == 16) {
    info.by_masks = true;  // 5-5-5, the top bit unused
    info.channels = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
  }

  // Colour table: biClrUsed entries, or all 2^bits when 0. Above 8 bits a table
  // may be present as a hint for palette displays; it is skipped.
  const size_t entry_size = header_size == kCoreHeaderSize ? 3 : 4;
  uint64_t entries = clr_used;
  if (bit_count <= 8) {
    const uint64_t full = uint64_t{1} << bit_count;
    if (entries == 0) entries = full;
    if (entries > full) {
      return DecodeResult::Failure<kDamaged>(Describe("colour count", clr_used) +
                                             " beyond the bit depth");
    }
  }
  const uint64_t table_bytes = entries * entry_size;
  if (table_bytes > size - table_start) {
    return DecodeResult::Failure<kDamaged>("colour table truncated");
  }
  if (bit_count <= 8) {
    for (uint64_t i = 0; i < entries; ++i) {
      const uint8_t* e = p + table_start + i * entry_size;
      info.palette[i] = MakePixel(e[2], e[1], e[0]);
    }
  }
  const size_t table_end = table_start + static_cast<size_t>(table_bytes);

  // bfOffBits of 0, or one that points into the headers or the colour table,
  // is a writer's mistake: the pixels are then taken to follow the table
  // directly, as lenient loaders do.
  info.pixel_offset = off_bits >= table_end ? off_bits : table_end;
  if (info.pixel_offset >= size) {
    return DecodeResult::Failure<kDamaged>("pixel data offset beyond the end of the file");
  }

  // Plain rows must all be there before pixel memory is taken. The last row's
  // padding may be missing: some writers stop at the last pixel.
  if (compression != kRle8 && compression != kRle4) {
    const size_t available = size - info.pixel_offset;
    const size_t needed = RowStride(info) * (static_cast<size_t>(height) - 1) + RowBytes(info);
    if (available < needed) {
      return DecodeResult::Failure<kDamaged>("pixel data truncated: " + std::to_string(available) +
                                             " bytes where " + std::to_string(needed) +
                                             " are needed");
    }
  }
  return DecodeResult::Success();
}

}  // namespace horolune::bmp
