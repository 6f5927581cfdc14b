// Rectangle copies between pictures, clipped to both of them.
//
// Positions and sizes are 64-bit so that a placement anywhere in the 32-bit
// range (a cell at -2^31 or near 2^31 - 1 plus its width) clips instead of
// overflowing. Only pixels that exist in both pictures are read or written;
// the rest of the destination rectangle is left as it was.
#pragma once

#include <cstdint>

#include "images/bitmap.h"

namespace horolune {

// The part of a width x height copy from (src_x, src_y) to (dst_x, dst_y) that
// lies inside both pictures, in 32-bit coordinates of each.
struct ClippedCopy {
  int32_t src_x = 0;
  int32_t src_y = 0;
  int32_t dst_x = 0;
  int32_t dst_y = 0;
  int32_t width = 0;  // 0 when nothing is left
  int32_t height = 0;
};

ClippedCopy ClipCopy(Size src, int64_t src_x, int64_t src_y, Size dst, int64_t dst_x, int64_t dst_y,
                     int64_t width, int64_t height);

// Opaque copy: every pixel of the clipped rectangle.
void CopyPixels(const Bitmap& src, int64_t src_x, int64_t src_y, Bitmap& dst, int64_t dst_x,
                int64_t dst_y, int64_t width, int64_t height);

// The same rectangle of src, a picture with alpha, blended over dst by its
// alpha (images/alpha_blend.h): over a picture with alpha, whose pixels are
// premultiplied, by BlendOverPremultiplied; over any other by
// BlendOverOpaque, which keeps dst's top bytes.
void BlendPixels(const Bitmap& src, int64_t src_x, int64_t src_y, Bitmap& dst, int64_t dst_x,
                 int64_t dst_y, int64_t width, int64_t height);

// The whole of src at (dst_x, dst_y) except its pixels equal to key, which
// leave the destination as it was.
void DrawKeyed(const Bitmap& src, Pixel key, Bitmap& dst, int64_t dst_x, int64_t dst_y);

// count pixels from `from` to `to` (which do not overlap) except those equal
// to key. Every destination pixel is written, with its own value where the
// key is: a select the compiler turns into vector code, where a skipped store
// would keep it to one pixel at a time.
inline void CopyRowKeyed(const Pixel* from, Pixel* to, size_t count, Pixel key) {
  for (size_t i = 0; i < count; ++i) to[i] = from[i] == key ? to[i] : from[i];
}

}  // namespace horolune
