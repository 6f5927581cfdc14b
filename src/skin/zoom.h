// The zoom: how large the clock is drawn on a screen, in percent of the skin's
// own pixels (100: one screen pixel per skin pixel; 200: two by two).
//
// Skin positions and picture sizes stay in skin pixels everywhere; only the
// window, its shape and its frame are at the zoom. An integer zoom (200, 300)
// repeats each skin pixel; a fractional one (125, 150, 175, 250) is composed
// at the next integer zoom and reduced to its size by an area filter.
#pragma once

#include <algorithm>
#include <cstdint>

namespace horolune {

inline constexpr int32_t kMinZoom = 100;  // percent
inline constexpr int32_t kMaxZoom = 300;  // percent; pictures are given for 1x, 2x and 3x
inline constexpr int32_t kMaxComposeScale = 3;

// A zoom within kMinZoom..kMaxZoom.
constexpr int32_t LimitZoom(int32_t percent) { return std::clamp(percent, kMinZoom, kMaxZoom); }

// The zoom that follows a screen of the given scale (percent of 96 dpi): the
// scale rounded to the nearest 25 %, within the limits. A 120-dpi screen
// (125 %) gives 125, 144 dpi 150, 192 dpi 200.
constexpr int32_t ZoomForScreenScale(int32_t scale_percent) {
  const int32_t limited = LimitZoom(scale_percent);
  return LimitZoom((limited + 12) / 25 * 25);
}

// The integer scale the frame is composed at: 1 for 100, 2 for 125..200,
// 3 for 225..300. zoom within the limits.
constexpr int32_t ComposeScale(int32_t zoom) { return (zoom + 99) / 100; }

// True when the zoom repeats whole pixels (100, 200, 300).
constexpr bool IsIntegerZoom(int32_t zoom) { return zoom % 100 == 0; }

// A length of n >= 0 skin pixels at the zoom, in screen pixels: rounded up,
// so that every skin pixel has at least part of a screen pixel. n up to 2^31/3.
constexpr int32_t ZoomedLength(int32_t n, int32_t zoom) {
  return static_cast<int32_t>((int64_t{n} * zoom + 99) / 100);
}

// A distance of n skin pixels (either sign) at the zoom, rounded half away
// from zero: 6 is 9 at 150, -1 is -2 at 150.
constexpr int32_t ZoomedOffset(int32_t n, int32_t zoom) {
  const int64_t scaled = int64_t{n} * zoom;
  return static_cast<int32_t>(scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100));
}

}  // namespace horolune
