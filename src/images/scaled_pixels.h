// Pictures drawn at another scale than the buffer they go into, and the
// buffer reduced to a fractional zoom.
//
// A scale is a count of pixels per skin pixel: 1 for the skin's own pictures,
// 2 or 3 for a picture given for that zoom and for a buffer composed at it.
// Drawing at a larger scale takes the nearest picture pixel, so a whole
// factor repeats each picture pixel factor x factor times, exactly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "images/bitmap.h"
#include "images/geometry.h"

namespace horolune {

// How a picture at scale `from` lands in a buffer at scale `to` (both 1..3).
struct ScalePair {
  int32_t from = 1;
  int32_t to = 1;
};

// The picture's size at the buffer's scale (each side times to / from,
// rounded down).
Size ScaledSize(Size picture, ScalePair scales);

// How a picture's pixels land on the picture drawn into.
struct Ink {
  enum class Kind : uint8_t { kCopy, kKeyed, kBlend };
  // Every pixel as it is.
  static constexpr Ink Copy() { return {Kind::kCopy, 0}; }
  // Every pixel but those equal to key, which leave the pixel under them.
  static constexpr Ink Keyed(Pixel key) { return {Kind::kKeyed, key}; }
  // Blended by the picture's straight alpha, as BlendPixels does.
  static constexpr Ink Blend() { return {Kind::kBlend, 0}; }

  Kind kind;
  Pixel key;
};

// Draws part of src, placed with its top-left at (at_x, at_y) of dst, with
// ink. part is relative to that top-left, in dst pixels; only what lies inside
// both the scaled picture and dst is written. Positions are 64-bit, as in
// pixel_copy.h.
void DrawScaled(const Bitmap& src, ScalePair scales, Bitmap& dst, int64_t at_x, int64_t at_y,
                const Rect& part, Ink ink = Ink::Copy());

// The window mask at a zoom: a window_size picture whose pixel (x, y) is the
// mask's pixel under its centre, the mask being mask_scale pixels per skin
// pixel and the window zoom / 100. Centres outside the mask give kInvalidPixel.
Bitmap SampleMask(const Bitmap& mask, int32_t mask_scale, int32_t zoom, Size window_size);

// An area filter from a buffer at a whole scale to a smaller, fractional zoom
// (from 150 % at scale 2, 250 % at scale 3, ...): each window pixel is the mean
// of the buffer area it covers, each colour rounded to nearest, and the alpha
// too for a buffer with alpha (premultiplied pixels average exactly so). A
// uniform area keeps its colour exactly.
class AreaReduction {
 public:
  AreaReduction() = default;
  // compose_scale 1..3; zoom in percent, within (compose_scale - 1) * 100
  // .. compose_scale * 100, not a whole multiple of 100; source the buffer's
  // size. The window picture's size is Target().
  AreaReduction(int32_t compose_scale, int32_t zoom, Size source);

  Size Target() const { return target_; }
  // Reduces the part of src (Source()-sized) that source_rect covers into
  // dst (Target()-sized); returns the window rectangle written, clipped to
  // dst (may be empty).
  Rect Reduce(const Bitmap& src, const Rect& source_rect, Bitmap& dst) const;

 private:
  // One window pixel along one axis: up to three source pixels and their
  // weights in 1/256, which add up to 256.
  struct Tap {
    int32_t first = 0;
    int32_t count = 0;
    std::array<uint16_t, 3> weight{};
  };
  static std::vector<Tap> Taps(int32_t source_length, int32_t target_length, int64_t source_unit,
                               int64_t target_unit);
  // The window pixels that source pixels [from, to) reach along one axis.
  std::pair<int32_t, int32_t> Reach(int32_t from, int32_t to, int32_t target_length) const;

  int32_t compose_scale_ = 1;
  int32_t zoom_ = 100;
  Size source_;
  Size target_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
};

}  // namespace horolune
