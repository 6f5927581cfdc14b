/*
 * Copies, blends or key-draws a rectangle of one picture onto another. CopyPixels, BlendPixels and
 * DrawKeyed first pass the request to ClipCopy, then walk the rows of the rectangle it returns
 * through raw row pointers. Those loops check no bounds, so they rely on that rectangle lying
 * inside both pictures. A request with nothing left comes back with zero height, and the loops
 * then do nothing.
 */
#include "images/pixel_copy.h"

#include <algorithm>

#include "images/alpha_blend.h"

namespace horolune {

ClippedCopy ClipCopy(Size src, int64_t src_x, int64_t src_y, Size dst, int64_t dst_x, int64_t dst_y,
                     int64_t width, int64_t height) {
  // One axis at a time: move the start into both pictures, then cut the length
  // at both far edges. Inputs are 32-bit values or sums of two, so no 64-bit
  // step here can overflow.
  const auto clip_axis = [](int64_t& s, int64_t& d, int64_t& len, int64_t s_limit,
                            int64_t d_limit) {
    // Cutting one picture's start moves the other's by the same amount, so pixels stay paired.
    // With s = -3, d = 2, len = 8 and limits of 10 and 6, d and len become 5, and the far edges
    // leave min(5, 10, 1) = 1.
    if (s < 0) {
      d -= s;
      len += s;
      s = 0;
    }
    if (d < 0) {
      s -= d;
      len += d;
      d = 0;
    }
    len = std::min({len, s_limit - s, d_limit - d});
  };
  clip_axis(src_x, dst_x, width, src.width, dst.width);
  clip_axis(src_y, dst_y, height, src.height, dst.height);
  // A start at or past a far edge gives a length of zero or less; testing it here means only
  // in-range values are narrowed below.
  if (width <= 0 || height <= 0) return {};
  return {static_cast<int32_t>(src_x), static_cast<int32_t>(src_y), static_cast<int32_t>(dst_x),
          static_cast<int32_t>(dst_y), static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

void CopyPixels(const Bitmap& src, int64_t src_x, int64_t src_y, Bitmap& dst, int64_t dst_x,
                int64_t dst_y, int64_t width, int64_t height) {
  const ClippedCopy c =
      ClipCopy(src.GetSize(), src_x, src_y, dst.GetSize(), dst_x, dst_y, width, height);
  for (int32_t row = 0; row < c.height; ++row) {
    const Pixel* from = src.Row(c.src_y + row).data() + c.src_x;
    std::copy_n(from, c.width, dst.Row(c.dst_y + row).data() + c.dst_x);
  }
}

void BlendPixels(const Bitmap& src, int64_t src_x, int64_t src_y, Bitmap& dst, int64_t dst_x,
                 int64_t dst_y, int64_t width, int64_t height) {
  const ClippedCopy c =
      ClipCopy(src.GetSize(), src_x, src_y, dst.GetSize(), dst_x, dst_y, width, height);
  for (int32_t row = 0; row < c.height; ++row) {
    const Pixel* from = src.Row(c.src_y + row).data() + c.src_x;
    Pixel* to = dst.Row(c.dst_y + row).data() + c.dst_x;
    if (dst.HasAlpha()) {
      for (int32_t i = 0; i < c.width; ++i) to[i] = BlendOverPremultiplied(to[i], from[i]);
    } else {
      for (int32_t i = 0; i < c.width; ++i) to[i] = BlendOverOpaque(to[i], from[i]);
    }
  }
}

void DrawKeyed(const Bitmap& src, Pixel key, Bitmap& dst, int64_t dst_x, int64_t dst_y) {
  const ClippedCopy c =
      ClipCopy(src.GetSize(), 0, 0, dst.GetSize(), dst_x, dst_y, src.Width(), src.Height());
  for (int32_t row = 0; row < c.height; ++row) {
    const Pixel* from = src.Row(c.src_y + row).data() + c.src_x;
    CopyRowKeyed(from, dst.Row(c.dst_y + row).data() + c.dst_x, static_cast<size_t>(c.width), key);
  }
}

}  // namespace horolune
