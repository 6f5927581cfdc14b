// Pictures with alpha drawn over the clock's pictures, in 8-bit fixed point.
//
// Every result is rounded to nearest and exact at both ends: alpha 0 leaves
// the pixel under it as it was, alpha 255 gives the picture's own colour, and
// premultiplying by 0 or 255 gives 0 or the colour itself.
#pragma once

#include <algorithm>
#include <cstdint>

#include "images/bitmap.h"

namespace horolune {

// x / 255 rounded to nearest, for x in 0..255 * 255.
constexpr uint32_t DivideBy255(uint32_t x) {
  const uint32_t t = x + 128;
  return (t + (t >> 8)) >> 8;
}

// A straight-alpha pixel (alpha in its top byte) as a premultiplied one: each
// colour times alpha / 255, the alpha kept.
constexpr Pixel Premultiply(Pixel straight) {
  const uint32_t a = AlphaOf(straight);
  return (Pixel{a} << 24) | (DivideBy255(RedOf(straight) * a) << 16) |
         (DivideBy255(GreenOf(straight) * a) << 8) | DivideBy255(BlueOf(straight) * a);
}

// src (straight alpha in its top byte) over dst, an opaque pixel whose top
// byte is kept as it is: each colour is src * a + dst * (255 - a), over 255.
constexpr Pixel BlendOverOpaque(Pixel dst, Pixel src) {
  const uint32_t a = AlphaOf(src);
  // Most pixels of a picture with alpha are wholly in or out.
  if (a == 0) return dst;
  if (a == 255) return (dst & 0xFF000000u) | (src & 0x00FFFFFFu);
  const uint32_t rest = 255 - a;
  const auto mix = [a, rest](uint8_t s, uint8_t d) { return DivideBy255(s * a + d * rest); };
  return (dst & 0xFF000000u) | (mix(RedOf(src), RedOf(dst)) << 16) |
         (mix(GreenOf(src), GreenOf(dst)) << 8) | mix(BlueOf(src), BlueOf(dst));
}

// src (straight alpha in its top byte) over dst, a premultiplied pixel: each
// colour is src * a + dst * (255 - a), over 255, and the alpha a * 255 +
// dst's * (255 - a), over 255; the same colours as BlendOverOpaque over an
// opaque dst.
constexpr Pixel BlendOverPremultiplied(Pixel dst, Pixel src) {
  const uint32_t a = AlphaOf(src);
  if (a == 0) return dst;
  if (a == 255) return src;
  const uint32_t rest = 255 - a;
  const auto mix = [a, rest](uint32_t s, uint32_t d) { return DivideBy255(s * a + d * rest); };
  return (mix(255, AlphaOf(dst)) << 24) | (mix(RedOf(src), RedOf(dst)) << 16) |
         (mix(GreenOf(src), GreenOf(dst)) << 8) | mix(BlueOf(src), BlueOf(dst));
}

// A premultiplied pixel shown over an opaque backdrop colour: an opaque
// pixel (top byte 0) of what a window with alpha would show over it.
constexpr Pixel FlattenOver(Pixel premultiplied, Pixel backdrop) {
  const uint32_t rest = 255 - AlphaOf(premultiplied);
  const auto mix = [rest](uint32_t p, uint32_t d) {
    return std::min<uint32_t>(255, p + DivideBy255(d * rest));
  };
  return (mix(RedOf(premultiplied), RedOf(backdrop)) << 16) |
         (mix(GreenOf(premultiplied), GreenOf(backdrop)) << 8) |
         mix(BlueOf(premultiplied), BlueOf(backdrop));
}

}  // namespace horolune
