// Windows BMP pictures: the entry point joining header reading and the pixel
// decoders.
#include "images/bmp_format.h"
#include "images/image_decoders.h"

namespace horolune {

bool DecodeBmp(std::span<const uint8_t> data, Bitmap& out, std::string* error, DecodeFault* fault) {
  auto fail = [&](DecodeFault why, const std::string& reason) {
    if (error != nullptr) *error = "BMP: " + reason;
    if (fault != nullptr) *fault = why;
    return false;
  };
  if (fault != nullptr) *fault = DecodeFault::kNone;
  std::string reason;
  bmp::Info info;
  if (!bmp::ReadInfo(data, &info, &reason)) {
    const bool signature = data.size() >= 2 && data[0] == 'B' && data[1] == 'M';
    return fail(!signature       ? DecodeFault::kNotThisFormat
                : info.too_large ? DecodeFault::kTooLarge
                                 : DecodeFault::kDamaged,
                reason);
  }
  // ReadInfo has checked the size against the limits, so this allocation is
  // bounded before any pixel is read, and a broken RLE stream fails before it.
  const bool rle = info.compression == bmp::kRle8 || info.compression == bmp::kRle4;
  if (rle && !bmp::CheckRle(data, info, &reason)) {
    if (error != nullptr) *error = "BMP: " + reason;
    return false;
  }
  // An RLE stream may leave pixels unset; those take colour-table entry 0.
  Bitmap picture(info.width, info.height, rle ? info.palette[0] : 0);
  if (rle) {
    if (!bmp::DecodeRle(data, info, picture, &reason)) return fail(DecodeFault::kDamaged, reason);
  } else {
    bmp::DecodeRows(data, info, picture);
  }
  out.Swap(picture);
  return true;
}

}  // namespace horolune
