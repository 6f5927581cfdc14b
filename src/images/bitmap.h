// The clock's working picture: 32-bit pixels, top row first.
//
// A pixel is the value a 32-bit BI_RGB DIB row yields when read as a
// little-endian integer: reserved << 24 | red << 16 | green << 8 | blue, so pure
// white is 0x00FFFFFF. Decoders keep the image's colours unchanged, and the
// reserved byte of a 32-bit BMP as stored, so colour tests see the file's values.
//
// An alpha picture (HasAlpha(): a PNG with an alpha channel or transparency
// chunk, a 32-bit BMP whose header gives an alpha mask) holds its alpha in the
// top byte instead: straight, not premultiplied, 0 transparent to 255 opaque.
// In every other picture the top byte is the reserved byte above and means
// nothing. Code that tests colours of an alpha picture looks at the low 24
// bits: an opaque white pixel there is 0xFFFFFFFF, which is kInvalidPixel.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "images/geometry.h"

namespace horolune {

using Pixel = uint32_t;

inline constexpr Pixel kWhite = 0x00FFFFFF;
// What reading a point outside the picture yields; never equal to any colour
// a decoder produces with reserved byte 0, and never equal to kWhite. (An
// opaque white pixel of an alpha picture has this value.)
inline constexpr Pixel kInvalidPixel = 0xFFFFFFFF;

constexpr Pixel MakePixel(uint8_t r, uint8_t g, uint8_t b) {
  return (Pixel{r} << 16) | (Pixel{g} << 8) | Pixel{b};
}
constexpr uint8_t RedOf(Pixel p) { return static_cast<uint8_t>(p >> 16); }
constexpr uint8_t GreenOf(Pixel p) { return static_cast<uint8_t>(p >> 8); }
constexpr uint8_t BlueOf(Pixel p) { return static_cast<uint8_t>(p); }
// The alpha of a pixel of an alpha picture: 0 transparent, 255 opaque.
constexpr uint8_t AlphaOf(Pixel p) { return static_cast<uint8_t>(p >> 24); }
constexpr Pixel MakePixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return (Pixel{a} << 24) | MakePixel(r, g, b);
}

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int32_t width, int32_t height, Pixel fill = kWhite) { Reset(width, height, fill); }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  Size GetSize() const { return {width_, height_}; }
  // Width or height 0: no pixels. Drawing an empty picture draws nothing.
  bool IsEmpty() const { return width_ == 0 || height_ == 0; }

  // True when the top byte of every pixel is its alpha (see above).
  bool HasAlpha() const { return has_alpha_; }
  // Says how the top bytes are to be read; the pixels stay as they are.
  void SetHasAlpha(bool has_alpha) { has_alpha_ = has_alpha; }

  // Resizes keeping the top-left area both sizes share; new area is white
  // (kWhite, which in an alpha picture is transparent). Keeps HasAlpha.
  // A negative size counts as 0. The width and the height are kept even while
  // the other one is 0 (the picture is then empty), so setting the width and
  // then the height of an empty picture gives a picture of both.
  void SetSize(int32_t width, int32_t height);
  void SetWidth(int32_t width) { SetSize(width, height_); }
  void SetHeight(int32_t height) { SetSize(width_, height); }

  // Discards the picture and makes a width x height one filled with fill
  // (negative sizes count as 0), without alpha.
  void Reset(int32_t width, int32_t height, Pixel fill = kWhite);
  void Clear() { Reset(0, 0); }
  // Hands over the pixels of other, leaving other empty.
  void Swap(Bitmap& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(has_alpha_, other.has_alpha_);
    pixels_.swap(other.pixels_);
  }

  // (x, y) must lie inside the picture.
  Pixel At(int32_t x, int32_t y) const { return pixels_[Index(x, y)]; }
  void Set(int32_t x, int32_t y, Pixel p) { pixels_[Index(x, y)] = p; }
  // kInvalidPixel for a point outside the picture.
  Pixel PixelOrInvalid(int64_t x, int64_t y) const {
    return (x >= 0 && y >= 0 && x < width_ && y < height_)
               ? pixels_[Index(static_cast<int32_t>(x), static_cast<int32_t>(y))]
               : kInvalidPixel;
  }

  std::span<Pixel> Row(int32_t y) { return {pixels_.data() + Index(0, y), Stride()}; }
  std::span<const Pixel> Row(int32_t y) const { return {pixels_.data() + Index(0, y), Stride()}; }
  std::span<const Pixel> Pixels() const { return pixels_; }
  std::span<Pixel> Pixels() { return pixels_; }

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  size_t Stride() const { return static_cast<size_t>(width_); }
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * Stride() + static_cast<size_t>(x);
  }

  int32_t width_ = 0;
  int32_t height_ = 0;
  bool has_alpha_ = false;
  std::vector<Pixel> pixels_;
};

}  // namespace horolune
