// Picture files made by the tests themselves: BMP, JPEG and PNG written from a
// Bitmap, plus a reference JPEG decoder that is independent of the program's own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "images/bitmap.h"

namespace horolune::testing {

// A file's bytes as the decoders take them.
inline std::span<const uint8_t> AsBytes(std::string_view bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Bottom-up 24-bit BI_RGB BMP with a 40-byte info header. The reserved byte of
// each pixel is dropped.
std::string EncodeBmp24(const Bitmap& bitmap);

// Bottom-up 32-bit BI_RGB BMP; each pixel is stored as its little-endian value,
// so the reserved byte goes into the file as it is.
std::string EncodeBmp32(const Bitmap& bitmap);

// One scan of a progressive JPEG's scan script (libjpeg's jpeg_scan_info):
// component indices, spectral band ss..se, successive approximation bits.
struct JpegScan {
  std::vector<int> components;
  int ss = 0;
  int se = 0;
  int ah = 0;
  int al = 0;
};

// JPEG of the colours (reserved byte ignored), 4:2:0 chroma subsampling,
// quality 1..100; baseline, or progressive with the given scan script. Lossy:
// decode it to learn its pixels.
std::string EncodeJpeg(const Bitmap& bitmap, int quality, const std::vector<JpegScan>& scans = {});

// One-component (grayscale) JPEG of the green channel of each pixel.
std::string EncodeJpegGray(const Bitmap& bitmap, int quality);

// JPEG of raw interleaved samples, top row first: 1 component is grayscale,
// 3 RGB, 4 CMYK.
std::string EncodeJpegSamples(int32_t width, int32_t height, int components,
                              const std::vector<uint8_t>& samples, int quality,
                              const std::vector<JpegScan>& scans = {});

// A baseline JPEG of the colours with arithmetic coding in place of Huffman
// coding (SOF9), which libjpeg-turbo reads and writes and few other programs do.
std::string EncodeJpegArithmetic(const Bitmap& bitmap, int quality);

// 8-bit RGB PNG of the colours; RGBA with the straight alpha of a picture
// with alpha.
std::string EncodePng(const Bitmap& bitmap);

// Decodes a JPEG with libjpeg directly (memory source, RGB output, accurate
// integer DCT, fancy upsampling, full size), as djpeg does. Returns false on a
// fatal libjpeg error; *warnings counts libjpeg's warnings when given.
bool DecodeJpegReference(std::string_view jpeg, Bitmap* out, int* warnings = nullptr);

// A width x height picture whose pixels all differ (up to 256 x 256), with
// reserved byte 0 and never pure white: a fixture where a misplaced pixel, row
// or channel shows.
Bitmap MakeTestPattern(int32_t width, int32_t height);

// A smooth picture (gradients) that survives JPEG compression with small
// errors, for tests that compare decoded JPEG pixels with a tolerance.
Bitmap MakeSmoothPattern(int32_t width, int32_t height);

}  // namespace horolune::testing
