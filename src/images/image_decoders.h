// Picture decoders. Each takes the file's bytes and never trusts a length or an
// offset in them: bad input is a false result with a reason, never a crash.
// On failure `out` is left exactly as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "images/bitmap.h"

namespace horolune {

// The largest picture a skin can use is a digit strip of ten glyphs, each as
// large as the largest window (480 x 640): 4800 x 640 pixels, 12 MB as the clock
// holds it. Larger pictures fail like unreadable files, before any pixel memory
// is taken.
inline constexpr int32_t kMaxImageSide = 4800;
inline constexpr int64_t kMaxImagePixels = int64_t{4800} * 640;

// A progressive JPEG's scans each pass over the coefficients of the whole
// picture, so the decoding work grows with scans x pixels; a small file of many
// empty scans would otherwise cost seconds. Real encoders write ten scans or
// fewer: the largest picture may have 16, a 480 x 640 one 160, and no picture
// more than kMaxJpegScans.
inline constexpr int kMaxJpegScans = 1000;
inline constexpr int64_t kMaxJpegScanPixels = kMaxImagePixels * 16;

// Why a picture did not decode, or what was wrong with one that did.
enum class DecodeFault {
  kNone,
  kNotThisFormat,  // the bytes do not begin as this format does
  kTooLarge,       // beyond kMaxImageSide or kMaxImagePixels
  kCmyk,           // a CMYK or YCCK JPEG, which has no RGB form here
  kArithmetic,     // an arithmetic-coded JPEG, which is not read
  kDamaged,        // anything else that stops the decoding
  kTruncated,      // decoded, but the JPEG data ended early: the rest is grey
};

// JPEG through libjpeg: full size, 24-bit colour, accurate integer DCT, fancy
// upsampling (the same pixels as djpeg). Grayscale pictures decode as grey.
// Huffman coding only: arithmetic-coded files (SOF9 to SOF11) are refused
// (kArithmetic). Almost no program writes them, and their decoding work is not
// bounded by the file's length: one of the largest picture costs seconds.
// A Huffman-coded file whose first scan is too short to hold one code per 8 x 8
// block of the picture is refused (kDamaged) before pixel memory is taken.
// fault, when not null, says why it failed, or kTruncated on success when the
// data ended early.
bool DecodeJpeg(std::span<const uint8_t> data, Bitmap& out, std::string* error, DecodeFault* fault);
inline bool DecodeJpeg(std::span<const uint8_t> data, Bitmap& out, std::string* error) {
  return DecodeJpeg(data, out, error, nullptr);
}

// Windows BMP: "BM", OS/2 core and 40-byte-or-later info headers; 1, 4, 8 bits
// with colour tables, 16 bits (5-5-5 and bit fields), 24 bits, 32 bits (plain,
// the reserved byte kept as stored, and bit fields); RLE4 and RLE8; bottom-up
// and top-down rows. fault, when not null, says why it failed.
bool DecodeBmp(std::span<const uint8_t> data, Bitmap& out, std::string* error, DecodeFault* fault);
inline bool DecodeBmp(std::span<const uint8_t> data, Bitmap& out, std::string* error) {
  return DecodeBmp(data, out, error, nullptr);
}

}  // namespace horolune
