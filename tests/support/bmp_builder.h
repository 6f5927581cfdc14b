// Writes Windows BMP files byte by byte for tests: every header size, pixel
// format, colour table, bit-field mask and RLE stream, including files whose
// sizes and offsets lie. Nothing here checks that the result is valid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horolune::testing {

// Little-endian byte sink.
class ByteWriter {
 public:
  ByteWriter& U8(uint8_t v);
  ByteWriter& U16(uint16_t v);
  ByteWriter& U32(uint32_t v);
  ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  ByteWriter& Bytes(std::string_view bytes);
  ByteWriter& Zeros(size_t count);
  // Zero bytes up to the next multiple of four from the start.
  ByteWriter& PadTo4();
  void PatchU32(size_t offset, uint32_t v);

  size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// biCompression values.
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;
inline constexpr uint32_t kBiJpeg = 4;
inline constexpr uint32_t kBiPng = 5;
inline constexpr uint32_t kBiAlphaBitfields = 6;

// Header sizes: OS/2 core, info, the two Adobe extensions, OS/2 v2, V4, V5.
inline constexpr uint32_t kCoreHeader = 12;
inline constexpr uint32_t kInfoHeader = 40;
inline constexpr uint32_t kV2Header = 52;
inline constexpr uint32_t kV3Header = 56;
inline constexpr uint32_t kOs2V2Header = 64;
inline constexpr uint32_t kV4Header = 108;
inline constexpr uint32_t kV5Header = 124;

// Bytes in one stored row of `width` pixels at `bits` per pixel, padded to 4.
size_t BmpRowStride(int64_t width, int bits);

// Packs palette indices (1, 4 or 8 bits each, leftmost pixel in the high bits)
// into one row padded to four bytes.
std::string PackIndexRow(const std::vector<uint8_t>& indices, int bits);
// One 16-bit row of raw words, padded to four bytes.
std::string PackWordRow(const std::vector<uint16_t>& words);
// One 24-bit row (blue, green, red per pixel) of 0x00RRGGBB colours, padded.
std::string PackRgb24Row(const std::vector<uint32_t>& colours);
// One row of raw 32-bit little-endian values.
std::string PackDwordRow(const std::vector<uint32_t>& values);

// An RLE8 or RLE4 pixel stream (the bytes after bfOffBits).
class RleWriter {
 public:
  explicit RleWriter(int bits) : bits_(bits) {}
  // Encoded run: count pixels; RLE8 repeats index, RLE4 alternates the two
  // nibbles of `pair` (high nibble first).
  RleWriter& Run(uint8_t count, uint8_t index_or_pair);
  // Absolute run of 3 to 255 pixels, word-padded as the format wants. Shorter
  // lists are written as given (0..2 would be read as escapes).
  RleWriter& Absolute(const std::vector<uint8_t>& indices);
  RleWriter& EndOfLine();
  RleWriter& EndOfBitmap();
  RleWriter& Delta(uint8_t dx, uint8_t dy);
  RleWriter& Raw(std::string_view bytes);
  std::string Take() { return writer_.Take(); }
  const std::string& bytes() const { return writer_.bytes(); }

 private:
  int bits_;
  ByteWriter writer_;
};

// Every field of the file and its info header, defaulting to a consistent
// 24-bit BI_RGB file once width, height and pixels are set. Override any field
// to make a lying file.
struct BmpBuilder {
  std::string signature = "BM";
  std::optional<uint32_t> file_size;  // bfSize; default: the real size
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  std::optional<uint32_t> off_bits;  // bfOffBits; default: where the pixels start

  uint32_t header_size = kInfoHeader;            // bytes of info header written
  std::optional<uint32_t> declared_header_size;  // biSize; default header_size
  int32_t width = 0;                             // a core header stores the low 16 bits
  int32_t height = 0;                            // negative = top-down
  uint16_t planes = 1;
  uint16_t bit_count = 24;
  uint32_t compression = kBiRgb;
  std::optional<uint32_t> image_size;  // biSizeImage; default: pixels.size()
  int32_t x_pels_per_meter = 2835;
  int32_t y_pels_per_meter = 2835;
  uint32_t clr_used = 0;
  uint32_t clr_important = 0;

  // Red, green, blue and alpha masks. Headers of 52 bytes or more hold them
  // (56 and up also alpha); with a 40-byte header, as many as given are written
  // right after the header.
  std::vector<uint32_t> masks;

  // Colour table as 0x00RRGGBB; written as blue, green, red and a zero byte
  // (three bytes per entry for a core header).
  std::vector<uint32_t> palette;
  // Bytes written between the colour table and the pixels.
  std::string gap;
  // The pixel array as stored (rows padded, or an RLE stream).
  std::string pixels;
  // Bytes appended after the pixels.
  std::string trailer;

  // Offset at which the pixels start in Build()'s output.
  size_t PixelOffset() const;
  std::string Build() const;
};

// A width x height RLE8 or RLE4 file (width 5 to 255; colour table black and
// white) whose stream stops two bytes into an absolute run of a whole row, as
// a writer killed midway leaves it: the headers are sound, the pixels are not.
std::string RleBmpCutInAbsoluteRun(int bits, int32_t width, int32_t height);

// A tiny RLE8 file that asks for a width x height picture of any size: its
// bottom-left pixel white (the stream's one run), the rest black. For the
// decoder's size limits, which must hold before the pixels are allocated.
std::string RleBmpOfSize(int32_t width, int32_t height);
// The same file with another RLE8 stream.
std::string RleBmpOfSize(int32_t width, int32_t height, std::string stream);

}  // namespace horolune::testing
