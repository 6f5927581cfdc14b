// File formats the generator writes: Windows BMP (24-bit, and 8-bit with a
// colour table), ICO, JPEG (libjpeg) and PNG previews (libpng). Everything is
// written from memory with fixed settings and no time stamps, so equal pictures
// give equal bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "canvas.h"

namespace skingen {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// An 8-bit-per-channel picture, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb8> pixels;
  Rgb8 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  Rgb8& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

Image ToImage(const Canvas& canvas);

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// An 8-bit picture with straight (not premultiplied) alpha, top row first.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba8> pixels;
  Rgba8 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  Rgba8& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An opaque canvas gives alpha 255 everywhere. A pixel whose alpha rounds to 0
// is written 0,0,0,0: its colour would be noise that changes the file.
RgbaImage ToRgbaImage(const Canvas& canvas);

// A picture of palette indices with its colour table (at most 256 entries).
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;  // top row first
  std::vector<Rgb8> palette;
};

using Bytes = std::vector<uint8_t>;

Bytes EncodeBmp24(const Image& image);
// 8 bits per pixel, BI_RGB, bottom-up, the colour table padded to 256 entries.
Bytes EncodeBmp8(const IndexedImage& image);
// An icon image of 256 colours: 8 bits per pixel with a 256-entry colour
// table, and a 1-bit mask (1 = the screen shows through).
struct IconImage {
  IndexedImage colour;
  std::vector<bool> transparent;  // per pixel, top row first
};
// One image of an ICO file: 256 colours, or 32 bits with alpha.
using IcoImage = std::variant<IconImage, RgbaImage>;
// One ICO file, its images in the order given. A 256-colour image is a
// BITMAPINFOHEADER with the height doubled, the XOR bitmap, then the AND mask.
// A 32-bit image below 256 pixels is the same with BGRA pixels and a mask
// that lets the screen through where the alpha is 0; at 256 pixels it is a
// PNG (as Windows Vista and later read it), directory size bytes 0.
Bytes EncodeIco(const std::vector<IcoImage>& images);
// Baseline JPEG, no chroma subsampling, the given quality, JFIF header only.
Bytes EncodeJpeg(const Image& image, int quality);
// A preview: libpng's simplified writer, colour space chunks included.
Bytes EncodePng(const Image& image);
// A skin picture: 8-bit RGBA, not interlaced, IHDR, IDAT and IEND only (no
// gamma, colour space or time chunk), compression level 9, so equal pictures
// give equal bytes.
Bytes EncodePngRgba(const RgbaImage& image);

void WriteFile(const std::string& path, const Bytes& bytes);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace skingen
