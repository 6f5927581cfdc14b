/*
 * Assembles PNG files in memory from a signature, a header, chunks and a zlib stream of samples.
 * PngBuilder packs its samples into filtered rows, compresses them and wraps the parts as chunks
 * with length and CRC. The chunk, header and stream functions also work alone and do not check
 * their values against each other, so a test can combine parts that disagree.
 */
#include "support/png_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace horolune::testing {
namespace {

// PNG integers are big-endian, so the top byte goes out first: 258 becomes 00 00 01 02.
void PutU32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

// Adam7: start and step in x and y of the seven passes.
struct Pass {
  uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

}  // namespace

int PngChannels(uint8_t color_type) {
  switch (color_type) {
    case kPngRgb:
      return 3;
    case kPngGreyAlpha:
      return 2;
    case kPngRgba:
      return 4;
    default:
      return 1;
  }
}

std::string PngSignature() { return std::string("\x89PNG\r\n\x1A\n", 8); }

// The length counts data alone while the CRC covers type and data, hence the joined body; an IEND
// without data comes to 12 bytes.
std::string PngChunk(std::string_view type, std::string_view data) {
  std::string out;
  PutU32(out, static_cast<uint32_t>(data.size()));
  std::string body(type);
  body += data;
  out += body;
  PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                          static_cast<uInt>(body.size()))));
  return out;
}

std::string ZlibStream(std::string_view bytes, uint64_t extra_zeros) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
  std::string out;
  char buffer[64 * 1024];
  const std::string zeros(64 * 1024, '\0');
  const auto feed = [&](std::string_view in, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    // A full buffer means deflate may hold more output, so it is called again; spare room means
    // the input is used up or, on Z_FINISH, that the stream is complete.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(bytes, Z_NO_FLUSH);
  while (extra_zeros > 0) {
    // 150000 zeros go in as 65536, 65536 and 18928, without ever holding them all.
    const size_t n = extra_zeros < zeros.size() ? static_cast<size_t>(extra_zeros) : zeros.size();
    feed(std::string_view(zeros).substr(0, n), Z_NO_FLUSH);
    extra_zeros -= n;
  }
  feed({}, Z_FINISH);
  deflateEnd(&z);
  return out;
}

std::string PngHeader(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t color_type,
                      bool interlaced) {
  std::string ihdr;
  PutU32(ihdr, width);
  PutU32(ihdr, height);
  ihdr += static_cast<char>(bit_depth);
  ihdr += static_cast<char>(color_type);
  ihdr += '\0';  // deflate
  ihdr += '\0';  // adaptive filtering
  ihdr += static_cast<char>(interlaced ? 1 : 0);
  return ihdr;
}

std::string PngBuilder::RawImageData() const {
  const int channels = PngChannels(color_type);
  if (samples.size() != size_t{width} * height * static_cast<size_t>(channels)) {
    throw std::runtime_error("PngBuilder: wrong number of samples");
  }
  // One filtered row of the pixels at x0, x0 + dx, ... of row y.
  const auto row = [&](uint32_t y, uint32_t x0, uint32_t dx) {
    std::string out(1, '\0');  // filter type None
    // The accumulator starts afresh for each row because PNG rows begin on a byte boundary.
    uint32_t bits = 0;
    uint32_t acc = 0;
    for (uint32_t x = x0; x < width; x += dx) {
      for (int c = 0; c < channels; ++c) {
        const uint16_t v = samples[(size_t{y} * width + x) * static_cast<size_t>(channels) +
                                   static_cast<size_t>(c)];
        if (bit_depth == 16) {
          out += static_cast<char>(v >> 8);
          out += static_cast<char>(v);
        } else {
          // Samples fill a byte from its high end: at depth 4, 0xA then 0x3 gives 0xA3. Depths 1,
          // 2, 4 and 8 divide 8, so bits lands on 8 exactly.
          acc = acc << bit_depth | v;
          bits += bit_depth;
          if (bits == 8) {
            out += static_cast<char>(acc);
            acc = 0;
            bits = 0;
          }
        }
      }
    }
    // Left-aligns a partly filled last byte: samples 1, 0, 1 at depth 1 leave acc at 5, written as
    // 5 << 5 = 0xA0.
    if (bits > 0) out += static_cast<char>(acc << (8 - bits));
    return out;
  };
  std::string raw;
  if (!interlaced) {
    for (uint32_t y = 0; y < height; ++y) raw += row(y, 0, 1);
    return raw;
  }
  for (const Pass& pass : kAdam7) {
    // row would still return a lone filter byte here: a picture 3 pixels wide has no column for
    // the second pass, which starts at x = 4.
    if (pass.x0 >= width) continue;  // an empty pass has no rows at all
    for (uint32_t y = pass.y0; y < height; y += pass.dy) raw += row(y, pass.x0, pass.dx);
  }
  return raw;
}

std::string PngBuilder::Build() const {
  std::string out = PngSignature();
  out += PngChunk("IHDR", PngHeader(width, height, bit_depth, color_type, interlaced));
  for (const std::string& chunk : extra_chunks) out += chunk;
  // The PNG standard wants PLTE before tRNS, and both before IDAT.
  if (!palette.empty()) out += PngChunk("PLTE", palette);
  if (!trns.empty()) out += PngChunk("tRNS", trns);
  out += PngChunk("IDAT", ZlibStream(RawImageData(), extra_zeros));
  out += PngChunk("IEND", "");
  return out;
}

}  // namespace horolune::testing
