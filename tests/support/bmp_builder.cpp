/*
 * Assembles BMP files byte by byte for tests, including files whose header fields disagree with
 * their contents. ByteWriter appends little-endian values; the row packers and RleWriter use it to
 * produce pixel data, which the caller stores in BmpBuilder's pixels already encoded. Build then
 * writes the file header, info header, masks, palette, gap, pixels and trailer in that order, and
 * PixelOffset has to count the same parts. The functions at the end combine these into small RLE
 * pictures.
 */
#include "support/bmp_builder.h"

#include <algorithm>
#include <utility>

namespace horolune::testing {

ByteWriter& ByteWriter::U8(uint8_t v) {
  bytes_.push_back(static_cast<char>(v));
  return *this;
}

// The low byte goes first: 0x1234 is written as 34 12. U32 builds on this, low half first.
ByteWriter& ByteWriter::U16(uint16_t v) {
  U8(static_cast<uint8_t>(v));
  return U8(static_cast<uint8_t>(v >> 8));
}

ByteWriter& ByteWriter::U32(uint32_t v) {
  U16(static_cast<uint16_t>(v));
  return U16(static_cast<uint16_t>(v >> 16));
}

ByteWriter& ByteWriter::Bytes(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

ByteWriter& ByteWriter::Zeros(size_t count) {
  bytes_.append(count, '\0');
  return *this;
}

// The outer % 4 turns a padding of 4 into 0: 6 bytes get 2 more, 8 get none. The size is that of
// the whole writer, so each row packer starts with a fresh one.
ByteWriter& ByteWriter::PadTo4() { return Zeros((4 - bytes_.size() % 4) % 4); }

// Overwrites four bytes already written, low byte first, without growing the data; at() throws if
// the offset runs past the end.
void ByteWriter::PatchU32(size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<char>(v >> (8 * i));
}

// Rounds the row's bits up to whole 32-bit words: 9 pixels of 24 bits are 216 bits, (216 + 31) /
// 32 = 7 words, 28 bytes. The 64-bit width keeps the product from overflowing for large int32_t
// widths.
size_t BmpRowStride(int64_t width, int bits) {
  return static_cast<size_t>((width * bits + 31) / 32 * 4);
}

// The leftmost pixel takes the highest bits: {1, 2, 3} at 4 bits gives 12 30, then two zero bytes
// of padding. bits must be 1, 2, 4 or 8; above 8, per_byte would be 0 and the loop would not
// advance.
std::string PackIndexRow(const std::vector<uint8_t>& indices, int bits) {
  ByteWriter w;
  const int per_byte = 8 / bits;
  const uint8_t mask = static_cast<uint8_t>((1u << bits) - 1);
  for (size_t i = 0; i < indices.size(); i += per_byte) {
    uint8_t byte = 0;
    for (int k = 0; k < per_byte; ++k) {
      const uint8_t v = i + k < indices.size() ? (indices[i + k] & mask) : 0;
      byte |= static_cast<uint8_t>(v << (8 - bits * (k + 1)));
    }
    w.U8(byte);
  }
  return w.PadTo4().Take();
}

std::string PackWordRow(const std::vector<uint16_t>& words) {
  ByteWriter w;
  for (uint16_t v : words) w.U16(v);
  return w.PadTo4().Take();
}

// Takes colours as 0x00RRGGBB and stores blue, green, red: 0x00102030 becomes 30 20 10. The top
// byte is dropped.
std::string PackRgb24Row(const std::vector<uint32_t>& colours) {
  ByteWriter w;
  for (uint32_t c : colours) {
    w.U8(static_cast<uint8_t>(c))
        .U8(static_cast<uint8_t>(c >> 8))
        .U8(static_cast<uint8_t>(c >> 16));
  }
  return w.PadTo4().Take();
}

// Each value fills four bytes, so the row needs no padding.
std::string PackDwordRow(const std::vector<uint32_t>& values) {
  ByteWriter w;
  for (uint32_t v : values) w.U32(v);
  return w.Take();
}

// At 4 bits the second byte holds two indices that alternate along the run. A count of 0 would be
// read as an escape instead.
RleWriter& RleWriter::Run(uint8_t count, uint8_t index_or_pair) {
  writer_.U8(count).U8(index_or_pair);
  return *this;
}

// The count is in pixels, not bytes, and the data is padded to an even length: {1, 2, 3} gives 00
// 03 01 02 03 00 at 8 bits, but 00 03 12 30 at 4 bits. It needs 3 to 255 indices, since counts 0
// to 2 are the codes for end of line, end of bitmap and delta.
RleWriter& RleWriter::Absolute(const std::vector<uint8_t>& indices) {
  writer_.U8(0).U8(static_cast<uint8_t>(indices.size()));
  size_t data_bytes = 0;
  if (bits_ == 8) {
    for (uint8_t v : indices) writer_.U8(v);
    data_bytes = indices.size();
  } else {
    for (size_t i = 0; i < indices.size(); i += 2) {
      const uint8_t hi = indices[i] & 0x0F;
      const uint8_t lo = i + 1 < indices.size() ? (indices[i + 1] & 0x0F) : 0;
      writer_.U8(static_cast<uint8_t>(hi << 4 | lo));
      ++data_bytes;
    }
  }
  if (data_bytes % 2 != 0) writer_.U8(0);
  return *this;
}

RleWriter& RleWriter::EndOfLine() {
  writer_.U8(0).U8(0);
  return *this;
}

RleWriter& RleWriter::EndOfBitmap() {
  writer_.U8(0).U8(1);
  return *this;
}

RleWriter& RleWriter::Delta(uint8_t dx, uint8_t dy) {
  writer_.U8(0).U8(2).U8(dx).U8(dy);
  return *this;
}

RleWriter& RleWriter::Raw(std::string_view bytes) {
  writer_.Bytes(bytes);
  return *this;
}

namespace {

// Only kInfoHeader has its masks after the header; larger headers carry them inside header_size,
// so counting them here would shift the pixel offset.
size_t MasksAfterHeader(const BmpBuilder& b) {
  return b.header_size == kInfoHeader ? b.masks.size() * 4 : 0;
}

size_t PaletteBytes(const BmpBuilder& b) {
  return b.palette.size() * (b.header_size == kCoreHeader ? 3 : 4);
}

}  // namespace

size_t BmpBuilder::PixelOffset() const {
  return 14 + header_size + MasksAfterHeader(*this) + PaletteBytes(*this) + gap.size();
}

std::string BmpBuilder::Build() const {
  const size_t total = PixelOffset() + pixels.size() + trailer.size();
  ByteWriter w;
  w.Bytes(signature);
  w.U32(file_size.value_or(static_cast<uint32_t>(total)));
  w.U16(reserved1).U16(reserved2);
  w.U32(off_bits.value_or(static_cast<uint32_t>(PixelOffset())));

  const size_t header_start = w.size();
  // Only the stored number changes with declared_header_size; the layout still follows
  // header_size.
  w.U32(declared_header_size.value_or(header_size));
  if (header_size == kCoreHeader) {
    w.U16(static_cast<uint16_t>(width)).U16(static_cast<uint16_t>(height));
    w.U16(planes).U16(bit_count);
  } else if (header_size >= 16) {
    w.I32(width).I32(height).U16(planes).U16(bit_count);
    if (header_size >= kInfoHeader) {
      w.U32(compression);
      w.U32(image_size.value_or(static_cast<uint32_t>(pixels.size())));
      w.I32(x_pels_per_meter).I32(y_pels_per_meter);
      w.U32(clr_used).U32(clr_important);
      // kOs2V2Header is large enough for mask slots but has other fields there, so it is left to
      // the zero filling below.
      if (header_size >= kV2Header && header_size != kOs2V2Header) {
        // Mask slots: red, green, blue (52+), alpha (56+).
        const size_t slots = header_size >= kV3Header ? 4 : 3;
        for (size_t i = 0; i < slots; ++i) w.U32(i < masks.size() ? masks[i] : 0);
        if (header_size >= kV4Header) w.Bytes("BGRs");  // LCS_sRGB, stored little-endian
      }
    }
  }
  // Whatever the header size asks for beyond the fields written: zeros.
  const size_t written = w.size() - header_start;
  // A header_size of 20 gets 16 bytes of fields and 4 zeros here, which keeps the header as long
  // as PixelOffset assumes.
  if (written < header_size) w.Zeros(header_size - written);

  if (header_size == kInfoHeader) {
    for (uint32_t m : masks) w.U32(m);
  }
  for (uint32_t c : palette) {
    w.U8(static_cast<uint8_t>(c))
        .U8(static_cast<uint8_t>(c >> 8))
        .U8(static_cast<uint8_t>(c >> 16));
    if (header_size != kCoreHeader) w.U8(0);
  }
  w.Bytes(gap).Bytes(pixels).Bytes(trailer);
  return w.Take();
}

// With width 10 at 8 bits the stream is 0A 01, 00 00, then 00 0A 01 01: ten indices announced, two
// present. The width must fit in a byte, and must exceed 4 at 4 bits for the data to fall short.
std::string RleBmpCutInAbsoluteRun(int bits, int32_t width, int32_t height) {
  BmpBuilder b;
  b.width = width;
  b.height = height;
  b.bit_count = static_cast<uint16_t>(bits);
  b.compression = bits == 8 ? kBiRle8 : kBiRle4;
  b.palette = {0x00000000, 0x00FFFFFF};
  b.clr_used = 2;
  // The bottom row in one run, then the absolute run's escape and two bytes of
  // the bytes of the width pixels it announces.
  b.pixels = RleWriter(bits)
                 .Run(static_cast<uint8_t>(width), bits == 8 ? 1 : 0x11)
                 .EndOfLine()
                 .Raw(std::string{'\0', static_cast<char>(width), '\1', '\1'})
                 .Take();
  return b.Build();
}

// The default stream sets one pixel and ends the bitmap, so the file stays tiny whatever size the
// header claims.
std::string RleBmpOfSize(int32_t width, int32_t height) {
  return RleBmpOfSize(width, height, RleWriter(8).Run(1, 1).EndOfBitmap().Take());
}

std::string RleBmpOfSize(int32_t width, int32_t height, std::string stream) {
  BmpBuilder b;
  b.width = width;
  b.height = height;
  b.bit_count = 8;
  b.compression = kBiRle8;
  b.palette = {0x00000000, 0x00FFFFFF};
  b.clr_used = 2;
  b.pixels = std::move(stream);
  return b.Build();
}

}  // namespace horolune::testing
