// Windows BMP pictures: the entry point joining header reading and the pixel
// decoders.
#include <algorithm>

#include "images/bmp_format.h"
#include "images/image_decoders.h"

namespace horolune {
namespace {

DecodeResult DecodeBmpPicture(std::span<const uint8_t> data, Bitmap& out) {
  bmp::Info info;
  if (DecodeResult header = bmp::ReadInfo(data, info); !header) return header;
  // ReadInfo has checked the size against the limits, so this allocation is
  // bounded before any pixel is read, and a broken RLE stream fails before it.
  const bool rle = info.compression == bmp::kRle8 || info.compression == bmp::kRle4;
  if (rle) {
    if (DecodeResult stream = bmp::CheckRle(data, info); !stream) return stream;
  }
  // An RLE stream may leave pixels unset; those take colour-table entry 0.
  Bitmap picture(info.width, info.height, rle ? info.palette[0] : 0);
  if (rle) {
    if (DecodeResult stream = bmp::DecodeRle(data, info, picture); !stream) return stream;
  } else {
    bmp::DecodeRows(data, info, picture);
    // All alpha 0 is a mask no writer filled in, not an invisible picture:
    // the top bytes are then 0, as in a picture without alpha.
    if (info.by_alpha_mask) {
      const auto pixels = picture.Pixels();
      picture.SetHasAlpha(
          std::any_of(pixels.begin(), pixels.end(), [](Pixel p) { return AlphaOf(p) != 0; }));
    }
  }
  out.Swap(picture);
  return DecodeResult::Success();
}

}  // namespace

DecodeResult DecodeBmp(std::span<const uint8_t> data, Bitmap& out) {
  return DecodeBmpPicture(data, out).WithFormat("BMP");
}

}  // namespace horolune
