/*
 * Draws pictures scaled by a ratio, samples a mask at window resolution, and reduces a picture to
 * window size by averaging areas. DrawScaled clips in scaled coordinates and divides back to find
 * each source pixel, with separate paths for blending, whole factors and other ratios.
 * AreaReduction works out its column and row weights once, in the constructor; Reduce then applies
 * them to the window pixels that a changed source rectangle touches. Positions are computed in
 * integers, with 64-bit products before each division.
 */
#include "images/scaled_pixels.h"

#include <algorithm>

#include "images/alpha_blend.h"
#include "images/pixel_copy.h"

namespace horolune {

// Rounds down, so a position inside the scaled size always maps back inside the picture: 5 pixels
// at 3/2 give 7, and the last, 6 * 2 / 3 = 4, is still a source pixel.
Size ScaledSize(Size picture, ScalePair scales) {
  return {static_cast<int32_t>(int64_t{picture.width} * scales.to / scales.from),
          static_cast<int32_t>(int64_t{picture.height} * scales.to / scales.from)};
}

namespace {

// The picture's pixels each repeated kRepeat times along the row, starting `phase`
// into the first one's run; key pixels leave dst as it was.
template <int32_t kRepeat>
void RepeatRowBy(const Pixel* from, int32_t phase, Pixel* to, int32_t width,
                 std::optional<Pixel> key) {
  // The row is a cut first run, whole runs, then a cut last run. With kRepeat 3, phase 2 and width
  // 8 these are 1, 3 + 3 and 1 pixels.
  int32_t i = 0;
  if (phase != 0) {
    // A row narrower than the rest of the first run ends here, and the steps below find nothing
    // left.
    const int32_t n = std::min(kRepeat - phase, width);
    if (!key || *from != *key) std::fill_n(to, n, *from);
    i = n;
    ++from;
  }
  if (!key) {
    for (; i + kRepeat <= width; i += kRepeat, ++from) {
      for (int32_t k = 0; k < kRepeat; ++k) to[i + k] = *from;
    }
  } else if constexpr (kRepeat == 1) {
    // At a factor of 1 there is no partial run, so this finishes the row.
    CopyRowKeyed(from, to + i, static_cast<size_t>(width - i), *key);
    return;
  } else {
    const Pixel skip = *key;
    for (; i + kRepeat <= width; i += kRepeat, ++from) {
      const Pixel p = *from;
      // Key pixels store dst's own value back, as in CopyRowKeyed, which keeps the store
      // unconditional.
      for (int32_t k = 0; k < kRepeat; ++k) to[i + k] = p == skip ? to[i + k] : p;
    }
  }
  // The width test must come first: when the runs end exactly at width, from may already point
  // past the picture's row.
  if (i < width && (!key || *from != *key)) std::fill_n(to + i, width - i, *from);
}

void RepeatRow(const Pixel* from, int32_t repeat, int32_t phase, Pixel* to, int32_t width,
               std::optional<Pixel> key) {
  // Makes the factor a compile-time constant, so the inner loops have a fixed length. The factor
  // has to be 1, 2 or 3, as the default case draws in threes.
  switch (repeat) {
    case 1:
      return RepeatRowBy<1>(from, phase, to, width, key);
    case 2:
      return RepeatRowBy<2>(from, phase, to, width, key);
    default:
      return RepeatRowBy<3>(from, phase, to, width, key);
  }
}

}  // namespace

void DrawScaled(const Bitmap& src, ScalePair scales, Bitmap& dst, int64_t at_x, int64_t at_y,
                const Rect& part, Ink ink) {
  // part is in scaled pixels relative to (at_x, at_y), so c.src_x and c.src_y are positions in the
  // scaled picture and must be mapped back before src is read.
  const ClippedCopy c =
      ClipCopy(ScaledSize(src.GetSize(), scales), part.left, part.top, dst.GetSize(),
               at_x + part.left, at_y + part.top, part.Width(), part.Height());
  if (ink.kind == Ink::Kind::kBlend) {
    // A few glyph cells a tick: one blend per pixel, the picture's pixel
    // found by counting through its repeats at a whole factor.
    const bool premultiplied = dst.HasAlpha();
    const bool whole = scales.to % scales.from == 0;
    const int32_t repeat = whole ? scales.to / scales.from : 1;
    for (int32_t row = 0; row < c.height; ++row) {
      const auto sy = static_cast<int32_t>(int64_t{c.src_y + row} * scales.from / scales.to);
      const Pixel* from = src.Row(sy).data();
      Pixel* to = dst.Row(c.dst_y + row).data() + c.dst_x;
      // Clipping may start inside a run: c.src_x = 5 at a factor of 2 begins at source pixel 2
      // with phase 1, so that pixel is used once more before sx moves on.
      int32_t sx = c.src_x / repeat;
      int32_t phase = c.src_x % repeat;
      for (int32_t i = 0; i < c.width; ++i) {
        const Pixel p =
            whole ? from[sx] : from[static_cast<int64_t>(c.src_x + i) * scales.from / scales.to];
        to[i] = premultiplied ? BlendOverPremultiplied(to[i], p) : BlendOverOpaque(to[i], p);
        if (++phase == repeat) {
          phase = 0;
          ++sx;
        }
      }
    }
    return;
  }
  const std::optional<Pixel> key =
      ink.kind == Ink::Kind::kKeyed ? std::optional<Pixel>(ink.key) : std::nullopt;
  if (scales.to % scales.from == 0) {
    // A whole factor (the usual case, every tick): runs of repeated pixels,
    // and an opaque row that repeats the row above is copied from it.
    const int32_t repeat = scales.to / scales.from;
    for (int32_t row = 0; row < c.height; ++row) {
      const int32_t y = c.src_y + row;
      Pixel* to = dst.Row(c.dst_y + row).data() + c.dst_x;
      // Only opaque rows can be copied from above, since a keyed row there also holds background
      // that showed through. The first clipped row has no row drawn by this call above it. At a
      // factor of 3 starting at y = 4, row 4 is drawn, 5 is copied and 6 is drawn from the next
      // source row.
      if (!key && row > 0 && y % repeat != 0) {
        const Pixel* above = dst.Row(c.dst_y + row - 1).data() + c.dst_x;
        std::copy_n(above, c.width, to);
        continue;
      }
      RepeatRow(src.Row(y / repeat).data() + c.src_x / repeat, repeat, c.src_x % repeat, to,
                c.width, key);
    }
    return;
  }
  // Other ratios take the source pixel at the rounded-down position: at 3/2, columns 0 to 5 read
  // source pixels 0, 0, 1, 2, 2, 3.
  for (int32_t row = 0; row < c.height; ++row) {
    const auto sy = static_cast<int32_t>(int64_t{c.src_y + row} * scales.from / scales.to);
    const Pixel* from = src.Row(sy).data();
    Pixel* to = dst.Row(c.dst_y + row).data() + c.dst_x;
    for (int32_t i = 0; i < c.width; ++i) {
      const Pixel p = from[static_cast<int64_t>(c.src_x + i) * scales.from / scales.to];
      if (!key || p != *key) to[i] = p;
    }
  }
}

Bitmap SampleMask(const Bitmap& mask, int32_t mask_scale, int32_t zoom, Size window_size) {
  Bitmap window(window_size.width, window_size.height, kInvalidPixel);
  // The centre of window pixel x lies at skin position (x + 1/2) * 100 / zoom,
  // that is mask pixel floor((2x + 1) * 50 * mask_scale / zoom).
  const auto source = [&](int32_t x) { return (int64_t{2} * x + 1) * 50 * mask_scale / zoom; };
  // The column positions are the same for every row, so they are computed once. At zoom 150 and
  // mask_scale 1, x = 0, 1, 2, 3 give 0, 1, 1, 2.
  std::vector<int64_t> columns(static_cast<size_t>(std::max(window_size.width, 0)));
  for (int32_t x = 0; x < window_size.width; ++x) columns[static_cast<size_t>(x)] = source(x);
  for (int32_t y = 0; y < window_size.height; ++y) {
    const int64_t sy = source(y);
    auto row = window.Row(y);
    for (int32_t x = 0; x < window_size.width; ++x) {
      row[static_cast<size_t>(x)] = mask.PixelOrInvalid(columns[static_cast<size_t>(x)], sy);
    }
  }
  return window;
}

AreaReduction::AreaReduction(int32_t compose_scale, int32_t zoom, Size source)
    : compose_scale_(compose_scale), zoom_(zoom), source_(source) {
  // Source pixel i spans [i * zoom, (i + 1) * zoom) and window pixel j spans
  // [j * 100 * scale, (j + 1) * 100 * scale): both in 1 / (100 * scale * zoom)
  // of a skin pixel, so every edge is a whole number.
  const int64_t target_unit = int64_t{100} * compose_scale;
  // Rounds up so that a partly covered last window pixel is kept: 5 source pixels at scale 1 and
  // zoom 50 need 2.5, giving 3.
  const auto target_length = [&](int32_t length) {
    return static_cast<int32_t>((int64_t{length} * zoom + target_unit - 1) / target_unit);
  };
  target_ = {target_length(source.width), target_length(source.height)};
  columns_ = Taps(source.width, target_.width, zoom, target_unit);
  rows_ = Taps(source.height, target_.height, zoom, target_unit);
}

std::vector<AreaReduction::Tap> AreaReduction::Taps(int32_t source_length, int32_t target_length,
                                                    int64_t source_unit, int64_t target_unit) {
  std::vector<Tap> taps(static_cast<size_t>(std::max(target_length, 0)));
  for (int32_t j = 0; j < target_length; ++j) {
    const int64_t start = j * target_unit;
    // The last window pixel may reach past the source's end: only what the
    // source covers counts, so an edge keeps its colour too.
    const int64_t end = std::min((j + 1) * target_unit, int64_t{source_length} * source_unit);
    Tap& tap = taps[static_cast<size_t>(j)];
    tap.first = static_cast<int32_t>(start / source_unit);
    int64_t overlaps[3] = {};
    int64_t total = 0;
    // Three taps are enough while a window pixel is no wider than two source pixels, that is while
    // target_unit is at most 2 * source_unit. total sums only the overlaps kept, so the weights
    // are shares of those.
    for (int32_t i = tap.first; i < source_length && i * source_unit < end && tap.count < 3; ++i) {
      const int64_t overlap =
          std::min(end, (i + 1) * source_unit) - std::max(start, int64_t{i} * source_unit);
      overlaps[tap.count++] = overlap;
      total += overlap;
    }
    // Weights in 1/256 that add up to 256 exactly: the largest takes the rest.
    int32_t sum = 0;
    int32_t largest = 0;
    for (int32_t k = 0; k < tap.count; ++k) {
      tap.weight[static_cast<size_t>(k)] = static_cast<uint16_t>(overlaps[k] * 256 / total);
      sum += tap.weight[static_cast<size_t>(k)];
      if (overlaps[k] > overlaps[largest]) largest = k;
    }
    // Rounding down can lose a little. At scale 1 and zoom 70, the first window pixel overlaps two
    // source pixels by 70 and 30, giving 179 and 76; the missing 1 makes the first 180. Without
    // this a flat colour would darken.
    if (tap.count > 0) tap.weight[static_cast<size_t>(largest)] += static_cast<uint16_t>(256 - sum);
  }
  return taps;
}

// Maps the source range [from, to) to the window pixels it touches, rounding outward. At scale 1
// and zoom 70, source pixel 1 spans 70 to 140 and so reaches window pixels 0 and 1; rounding
// inward would leave stale pixels at the edges of a change.
std::pair<int32_t, int32_t> AreaReduction::Reach(int32_t from, int32_t to,
                                                 int32_t target_length) const {
  const int64_t target_unit = int64_t{100} * compose_scale_;
  const int64_t first = int64_t{from} * zoom_ / target_unit;
  const int64_t last = (int64_t{to} * zoom_ + target_unit - 1) / target_unit;
  return {static_cast<int32_t>(std::clamp<int64_t>(first, 0, target_length)),
          static_cast<int32_t>(std::clamp<int64_t>(last, 0, target_length))};
}

Rect AreaReduction::Reduce(const Bitmap& src, const Rect& source_rect, Bitmap& dst) const {
  // The taps index rows and columns without checks, so both pictures must have exactly the sizes
  // they were built for; otherwise nothing is drawn and the result is empty.
  if (source_rect.IsEmpty() || src.GetSize() != source_ || dst.GetSize() != target_) return {};
  const auto [left, right] = Reach(source_rect.left, source_rect.right, target_.width);
  const auto [top, bottom] = Reach(source_rect.top, source_rect.bottom, target_.height);
  const Rect area{left, top, right, bottom};
  if (area.IsEmpty()) return {};
  const bool alpha = src.HasAlpha();
  for (int32_t y = top; y < bottom; ++y) {
    const Tap& row_tap = rows_[static_cast<size_t>(y)];
    Pixel* out = dst.Row(y).data();
    for (int32_t x = left; x < right; ++x) {
      const Tap& column_tap = columns_[static_cast<size_t>(x)];
      uint32_t r = 0, g = 0, b = 0, a = 0;
      for (int32_t j = 0; j < row_tap.count; ++j) {
        const Pixel* in = src.Row(row_tap.first + j).data() + column_tap.first;
        const uint32_t wy = row_tap.weight[static_cast<size_t>(j)];
        for (int32_t i = 0; i < column_tap.count; ++i) {
          // Each axis adds up to 256, so the products over at most 3 x 3 source pixels add up to
          // 65536.
          const uint32_t w = wy * column_tap.weight[static_cast<size_t>(i)];
          r += w * RedOf(in[i]);
          g += w * GreenOf(in[i]);
          b += w * BlueOf(in[i]);
          a += w * AlphaOf(in[i]);
        }
      }
      // Weights add up to 65536; 255 * 65536 + 32768 stays within 32 bits.
      const auto mean = [](uint32_t sum) { return static_cast<uint8_t>((sum + 32768) >> 16); };
      out[x] = alpha ? MakePixel(mean(r), mean(g), mean(b), mean(a))
                     : MakePixel(mean(r), mean(g), mean(b));
    }
  }
  return area;
}

}  // namespace horolune
