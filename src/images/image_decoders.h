// Picture decoders. Each takes the file's bytes and never trusts a length or an
// offset in them: bad input is a failed result with a reason, never a crash.
// On failure `out` is left exactly as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

// What a decoder made of a file. A failure always names its fault (never
// kNone or kTruncated, which only a picture that decoded has: a failure with
// either does not compile) and gives its reason in words for the skin tools
// ("BMP: RLE data ends inside an absolute run").
class [[nodiscard]] DecodeResult {
 public:
  static DecodeResult Success() { return DecodeResult(DecodeFault::kNone, {}); }
  // The picture decoded, but its data ended early and the rest is grey.
  static DecodeResult Truncated() { return DecodeResult(DecodeFault::kTruncated, {}); }
  // reason: never empty.
  template <DecodeFault kFault>
  static DecodeResult Failure(std::string reason) {
    static_assert(kFault != DecodeFault::kNone && kFault != DecodeFault::kTruncated,
                  "a failure needs a fault that stops the decoding");
    return DecodeResult(kFault, std::move(reason));
  }

  bool Succeeded() const {
    return fault_ == DecodeFault::kNone || fault_ == DecodeFault::kTruncated;
  }
  explicit operator bool() const { return Succeeded(); }
  DecodeFault Fault() const { return fault_; }
  // Why it failed; "" for a picture that decoded.
  const std::string& Reason() const { return reason_; }

  // The same result with a failure's reason led by the format's name, as
  // the decoders report it: "BMP: " + reason.
  DecodeResult WithFormat(std::string_view format) && {
    if (!Succeeded()) reason_.insert(0, std::string(format) + ": ");
    return std::move(*this);
  }

 private:
  DecodeResult(DecodeFault fault, std::string reason) : fault_(fault), reason_(std::move(reason)) {}

  DecodeFault fault_;
  std::string reason_;
};

// JPEG through libjpeg: full size, 24-bit colour, accurate integer DCT, fancy
// upsampling (the same pixels as djpeg). Grayscale pictures decode as grey.
// Huffman coding only: arithmetic-coded files (SOF9 to SOF11) are refused
// (kArithmetic). Almost no program writes them, and their decoding work is not
// bounded by the file's length: one of the largest picture costs seconds.
// A Huffman-coded file whose first scan is too short to hold one code per 8 x 8
// block of the picture is refused (kDamaged) before pixel memory is taken.
// A file whose data ends early decodes as Truncated.
DecodeResult DecodeJpeg(std::span<const uint8_t> data, Bitmap& out);

// Windows BMP: "BM", OS/2 core and 40-byte-or-later info headers; 1, 4, 8 bits
// with colour tables, 16 bits (5-5-5 and bit fields), 24 bits, 32 bits (plain,
// the reserved byte kept as stored, and bit fields); RLE4 and RLE8; bottom-up
// and top-down rows. A 32-bit BMP whose header gives an alpha mask (a 56-byte,
// V4 or V5 header with bit fields and a non-zero alpha mask, or a 40-byte one
// followed by the four masks of BI_ALPHABITFIELDS) is an alpha picture, unless
// every pixel's alpha is 0: writers often give the mask and leave the bytes 0,
// and such a picture is read as the plain one it was meant to be (top byte 0).
// An alpha mask that is not one run of bits is ignored, as it always was.
DecodeResult DecodeBmp(std::span<const uint8_t> data, Bitmap& out);

// PNG through libpng: every colour type and bit depth, interlaced or not;
// 16-bit samples are scaled to 8 bits, palettes and grey expanded to RGB, and
// the file's gamma and colour chunks are not applied. A picture with an alpha
// channel or a tRNS chunk is an alpha picture, any other has top byte 0.
// Refused (kDamaged): any CRC error, a zlib checksum error, a file that ends
// before its IEND chunk (unlike a JPEG, a PNG that ends early does not load),
// and compressed data well beyond what the picture needs. Text and colour
// profile chunks are skipped without being inflated.
DecodeResult DecodePng(std::span<const uint8_t> data, Bitmap& out);

}  // namespace horolune
