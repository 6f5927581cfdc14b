/*
 * Turns drawn canvases into 8-bit pictures, and those pictures into complete BMP, ICO, JPEG and
 * PNG files held in memory, which can then be written to disk. The BMP and ICO encoders append
 * fields by hand in file order through shared header, colour table and row helpers, so sizes and
 * offsets are worked out before the bytes they describe. ICO images go through the same helpers,
 * except that a 256 by 256 RGBA picture is embedded as a PNG. JPEG and PNG are left to libjpeg and
 * libpng. Bad input and failed PNG or file writes throw, while a libjpeg error ends the process.
 */
#include "writers.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace skingen {
namespace {

// Writes the low byte first, whatever the host's byte order, and drops bits above the sixteenth:
// 0x1234 becomes 34 12. Put32 builds on this, low half first.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Rows of BMP pixel data are padded to a multiple of four bytes.
uint32_t RowBytes(int width, int bits) {
  // Rounds the row's bits up to whole 32-bit words. A row 18 pixels wide at 24 bits has 432 bits:
  // (432 + 31) / 32 = 14 words, so 56 bytes for 54 bytes of colour.
  return ((static_cast<uint32_t>(width) * static_cast<uint32_t>(bits) + 31) / 32) * 4;
}

void PutInfoHeader(Bytes& out, int width, int height, int bits, uint32_t image_bytes,
                   uint32_t colours_used) {
  // The header's own length, which the fields written here must add up to; the data offsets in the
  // BMP encoders count on it.
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));  // positive: bottom-up
  Put16(out, 1);                              // planes
  Put16(out, static_cast<uint32_t>(bits));
  Put32(out, 0);  // BI_RGB
  Put32(out, image_bytes);
  Put32(out, 2835);  // 72 dpi, as pixels per metre
  Put32(out, 2835);
  Put32(out, colours_used);
  Put32(out, 0);  // all colours important
}

// Writes 256 entries however short the palette is, filling up with default colours. The fixed 1024
// bytes are what EncodeBmp8's data offset and the 256 colours declared in the headers rely on.
void PutColourTable(Bytes& out, const std::vector<Rgb8>& palette) {
  if (palette.size() > 256) throw std::invalid_argument("more than 256 colours");
  for (size_t i = 0; i < 256; ++i) {
    const Rgb8 c = i < palette.size() ? palette[i] : Rgb8{};
    // Entries are stored blue, green, red, followed by a reserved zero byte.
    out.insert(out.end(), {c.b, c.g, c.r, 0});
  }
}

// Goes from the last picture row to the first, because the positive height in the info header
// declares the rows bottom-up.
void PutIndexedRows(Bytes& out, const IndexedImage& image) {
  const uint32_t row = RowBytes(image.width, 8);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x)
      out.push_back(image.indices[static_cast<size_t>(y) * image.width + x]);
    // Pads to the length RowBytes gave: a row of 18 indices takes 20 bytes, so two zeros follow.
    for (uint32_t i = static_cast<uint32_t>(image.width); i < row; ++i) out.push_back(0);
  }
}

// Adds 14 bytes: two for the signature and three 32-bit fields. The middle one covers the two
// reserved 16-bit fields.
void PutFileHeader(Bytes& out, uint32_t file_size, uint32_t data_offset) {
  out.push_back('B');
  out.push_back('M');
  Put32(out, file_size);
  Put32(out, 0);
  Put32(out, data_offset);
}

// Owns libpng's write structures.
class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      // The destructor does not run for an object whose constructor throws, so whatever was
      // created has to be released here.
      png_destroy_write_struct(&png_, &info_);
      throw std::runtime_error("png: out of memory");
    }
  }
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
  // A copy would destroy the same libpng structures a second time.
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

void AppendToBytes(png_structp png, png_bytep data, size_t length) {
  // The io pointer is the Bytes that WriteRgbaRows hands to png_set_write_fn; libpng calls this
  // repeatedly as output becomes ready.
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// libpng reports an error by jumping back into this frame, which therefore
// holds nothing with a destructor.
bool WriteRgbaRows(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                   png_bytepp rows, Bytes* out) {
  // Must come before the calls that can fail, since their errors land here and need a valid jump
  // target. On false, out may hold part of a file; the caller throws instead of returning it.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToBytes, nullptr);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  // Lets libpng choose among all the filters row by row, which costs time but tends to shrink the
  // output.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

// Pixels are stored row by row from the top. One whose alpha rounds to 0 is stored as a default
// Rgba8, so no leftover colour survives where nothing shows.
RgbaImage ToRgbaImage(const Canvas& canvas) {
  RgbaImage out{canvas.Width(), canvas.Height(), {}};
  out.pixels.reserve(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const Color c = canvas.At(x, y);
      const uint8_t a = ToByte(canvas.AlphaAt(x, y));
      out.pixels.push_back(a == 0 ? Rgba8{} : Rgba8{ToByte(c.r), ToByte(c.g), ToByte(c.b), a});
    }
  return out;
}

// Drops alpha and keeps the order y * width + x. RenderDigitStrip depends on that order when it
// matches its blank flags to the pixels by index.
Image ToImage(const Canvas& canvas) {
  Image out{canvas.Width(), canvas.Height(), {}};
  out.pixels.reserve(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const Color c = canvas.At(x, y);
      out.pixels.push_back({ToByte(c.r), ToByte(c.g), ToByte(c.b)});
    }
  return out;
}

Bytes EncodeBmp24(const Image& image) {
  const uint32_t row = RowBytes(image.width, 24);
  const uint32_t data = row * static_cast<uint32_t>(image.height);
  Bytes out;
  // 54 is the 14-byte file header plus the 40-byte info header; there is no colour table at 24
  // bits. An 18 by 2 picture has 2 * 56 = 112 data bytes and makes a file of 166.
  PutFileHeader(out, 54 + data, 54);
  PutInfoHeader(out, image.width, image.height, 24, data, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb8 c = image.At(x, y);
      out.insert(out.end(), {c.b, c.g, c.r});
    }
    for (uint32_t i = static_cast<uint32_t>(image.width) * 3; i < row; ++i) out.push_back(0);
  }
  return out;
}

Bytes EncodeBmp8(const IndexedImage& image) {
  const uint32_t data = RowBytes(image.width, 8) * static_cast<uint32_t>(image.height);
  // The pixels start after both headers and the full colour table, at byte 1078.
  const uint32_t offset = 14 + 40 + 256 * 4;
  Bytes out;
  PutFileHeader(out, offset + data, offset);
  PutInfoHeader(out, image.width, image.height, 8, data, 256);
  PutColourTable(out, image.palette);
  PutIndexedRows(out, image);
  return out;
}

namespace {

// The 1-bit AND mask rows, bottom-up, 1 where see_through(x, y).
template <typename SeeThrough>
void PutAndMask(Bytes& body, int width, int height, SeeThrough see_through) {
  const uint32_t and_row = RowBytes(width, 1);
  for (int y = height - 1; y >= 0; --y) {
    // Starting from zeros leaves the padding bits, and the pixels that are not see-through, at 0.
    Bytes row(and_row, 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
    for (int x = 0; x < width; ++x)
      if (see_through(x, y))
        row[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    body.insert(body.end(), row.begin(), row.end());
  }
}

// An icon body has no file header: info header, colour table, colour rows and AND mask follow each
// other in that order.
Bytes IcoBody(const IconImage& icon) {
  const IndexedImage& c = icon.colour;
  const uint32_t xor_bytes = RowBytes(c.width, 8) * static_cast<uint32_t>(c.height);
  const uint32_t and_row = RowBytes(c.width, 1);
  Bytes body;
  // The height counts the XOR bitmap and the AND mask together.
  PutInfoHeader(body, c.width, c.height * 2, 8, xor_bytes + and_row * c.height, 256);
  PutColourTable(body, c.palette);
  PutIndexedRows(body, c);
  PutAndMask(body, c.width, c.height,
             [&](int x, int y) { return icon.transparent[static_cast<size_t>(y) * c.width + x]; });
  return body;
}

Bytes IcoBody(const RgbaImage& image) {
  // The PNG is the whole body here, without info header or AND mask. EncodePngRgba makes its own
  // check of the pixel count.
  if (image.width == 256 && image.height == 256) return EncodePngRgba(image);
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    throw std::invalid_argument("icon: not a picture");
  // Four bytes per pixel already make each row a multiple of four, so the rows need no padding.
  const uint32_t xor_bytes = static_cast<uint32_t>(image.width) * 4 * image.height;
  Bytes body;
  PutInfoHeader(body, image.width, image.height * 2, 32,
                xor_bytes + RowBytes(image.width, 1) * image.height, 0);
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < image.width; ++x) {
      const Rgba8 p = image.At(x, y);
      body.insert(body.end(), {p.b, p.g, p.r, p.a});
    }
  // The mask marks just the fully transparent pixels; partial transparency is carried by the alpha
  // byte.
  PutAndMask(body, image.width, image.height, [&](int x, int y) { return image.At(x, y).a == 0; });
  return body;
}

}  // namespace

Bytes EncodeIco(const std::vector<IcoImage>& images) {
  struct Entry {
    int width, height, bits;
    Bytes body;
  };
  // Bodies are encoded first because each directory entry records its body's size and offset.
  std::vector<Entry> entries;
  for (const IcoImage& image : images) {
    if (const auto* icon = std::get_if<IconImage>(&image)) {
      const IndexedImage& c = icon->colour;
      if (c.width <= 0 || c.height <= 0 || c.width > 256 || c.height > 256)
        throw std::invalid_argument("icon size outside 1..256");
      entries.push_back({c.width, c.height, 8, IcoBody(*icon)});
    } else {
      const RgbaImage& rgba = std::get<RgbaImage>(image);
      if (rgba.width <= 0 || rgba.height <= 0 || rgba.width > 256 || rgba.height > 256)
        throw std::invalid_argument("icon size outside 1..256");
      entries.push_back({rgba.width, rgba.height, 32, IcoBody(rgba)});
    }
  }
  Bytes out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, static_cast<uint32_t>(entries.size()));
  // Bodies start after the 6-byte header and 16 bytes per entry: with two images the first lies at
  // 38 and the second at 38 plus the first one's size.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (const Entry& e : entries) {
    // The field is a single byte, so 256 is written as 0; the size check above keeps 0 from
    // meaning anything else.
    out.push_back(static_cast<uint8_t>(e.width == 256 ? 0 : e.width));
    out.push_back(static_cast<uint8_t>(e.height == 256 ? 0 : e.height));
    out.push_back(0);  // colour count: 0 for 256 colours and for true colour
    out.push_back(0);
    Put16(out, 1);  // planes
    Put16(out, static_cast<uint32_t>(e.bits));
    Put32(out, static_cast<uint32_t>(e.body.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(e.body.size());
  }
  // The order must be that of the directory, or the offsets would point at the wrong bodies.
  for (const Entry& e : entries) out.insert(out.end(), e.body.begin(), e.body.end());
  return out;
}

Bytes EncodeJpeg(const Image& image, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);  // errors exit the tool: fine for a generator
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the memory itself and enlarges it as needed; freeing it
  // is left to this function.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set before; it also resets the compression settings, so
  // quality, DCT method and sampling have to come after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  // Full-resolution colour: thin coloured lines stay sharp.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb8 c = image.At(x, static_cast<int>(cinfo.next_scanline));
      row[static_cast<size_t>(x) * 3] = c.r;
      row[static_cast<size_t>(x) * 3 + 1] = c.g;
      row[static_cast<size_t>(x) * 3 + 2] = c.b;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Copied only after jpeg_finish_compress, which flushes the last data and sets the final buffer
  // and size.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

Bytes EncodePng(const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> raw;
  for (const Rgb8& c : image.pixels) raw.insert(raw.end(), {c.r, c.g, c.b});
  png_alloc_size_t size = 0;
  // With no memory given, this call only reports the size needed. The row stride of 0 means rows
  // are packed without gaps, as raw is.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, raw.data(), 0, nullptr))
    throw std::runtime_error("png size");
  Bytes out(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, raw.data(), 0, nullptr))
    throw std::runtime_error("png write");
  // The second call sets size to the bytes actually written.
  out.resize(size);
  return out;
}

Bytes EncodePngRgba(const RgbaImage& image) {
  // The row pointers below are computed from width and height, so a shorter pixel list would send
  // libpng past the end of raw.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    throw std::invalid_argument("png: not a picture");
  std::vector<uint8_t> raw;
  raw.reserve(image.pixels.size() * 4);
  for (const Rgba8& c : image.pixels) raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
  // These point into raw, which must not grow from here on.
  std::vector<png_bytep> rows;
  for (int y = 0; y < image.height; ++y)
    rows.push_back(raw.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4);
  // The writer and the vectors live in this frame, outside the one libpng jumps back into, so the
  // throw below releases them normally.
  PngWriter writer;
  Bytes out;
  if (!WriteRgbaRows(writer.png(), writer.info(), static_cast<png_uint_32>(image.width),
                     static_cast<png_uint_32>(image.height), rows.data(), &out))
    throw std::runtime_error("png write");
  return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this catches a path that cannot be
  // opened.
  if (!f) throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The bytes go out unchanged in binary mode, so text must already have its final encoding and
  // line ends.
  WriteFile(path, Bytes(bytes.begin(), bytes.end()));
}

}  // namespace skingen
