// PNG files written byte by byte for the decoder's tests: any colour type, bit
// depth, palette, transparency and interlacing, with real CRCs and zlib
// streams, and the pieces (chunks, streams) to build lying files from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace horolune::testing {

// PNG colour types.
inline constexpr uint8_t kPngGrey = 0;
inline constexpr uint8_t kPngRgb = 2;
inline constexpr uint8_t kPngPalette = 3;
inline constexpr uint8_t kPngGreyAlpha = 4;
inline constexpr uint8_t kPngRgba = 6;

// Samples per pixel of a colour type.
int PngChannels(uint8_t color_type);

// One chunk: length, type, data and the CRC of type and data.
std::string PngChunk(std::string_view type, std::string_view data);
// The 8-byte signature.
std::string PngSignature();
// A zlib stream of bytes; extra_zeros more zero bytes are compressed after
// them, in pieces, so the stream may stand for far more than memory holds.
std::string ZlibStream(std::string_view bytes, uint64_t extra_zeros = 0);
// IHDR's 13 bytes.
std::string PngHeader(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t color_type,
                      bool interlaced);

struct PngBuilder {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bit_depth = 8;
  uint8_t color_type = kPngRgb;
  bool interlaced = false;
  // width x height x PngChannels samples, top row first, each within the
  // bit depth (palette indices for kPngPalette).
  std::vector<uint16_t> samples;
  std::string palette;  // PLTE data: R, G, B per entry
  std::string trns;     // tRNS data, written when not empty
  // Chunks written between IHDR and PLTE (tEXt, zTXt, iCCP...).
  std::vector<std::string> extra_chunks;
  // Zero bytes compressed after the image data in the same zlib stream.
  uint64_t extra_zeros = 0;

  // The filtered image data (filter type 0 on every row), pass after pass
  // when interlaced.
  std::string RawImageData() const;
  std::string Build() const;
};

}  // namespace horolune::testing
