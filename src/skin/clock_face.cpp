#include "skin/clock_face.h"

#include <algorithm>
#include <limits>

#include "images/pixel_copy.h"

namespace horolune {
namespace {

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Intersection of r with the picture's rectangle (0, 0, width, height); an
// empty result is returned as the zero rectangle.
Rect ClipToPicture(const Rect& r, Size picture) {
  const Rect clipped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, picture.width),
                     std::min(r.bottom, picture.height)};
  return clipped.IsEmpty() ? Rect{} : clipped;
}

// Draws the glyph of the given digit at a cell. A digit outside 0..9 (a time
// field out of its range) draws nothing rather than reading past the glyphs.
void DrawDigit(ClockFace& face, int32_t digit, const Point& cell) {
  if (digit < 0 || digit > 9) return;
  const auto d = static_cast<size_t>(digit);
  const Bitmap& glyph = face.FDigits[d];
  if (face.FScale == 1 && face.FPictureScale.digits == 1) {
    DrawKeyed(glyph, face.FDigitKey[d], face.FBuffer, cell.x, cell.y);
    return;
  }
  const ScalePair scales{face.FPictureScale.digits, face.FScale};
  const Size extent = ScaledSize(glyph.GetSize(), scales);
  DrawScaled(glyph, scales, face.FBuffer, int64_t{cell.x} * face.FScale,
             int64_t{cell.y} * face.FScale, Rect{0, 0, extent.width, extent.height},
             face.FDigitKey[d]);
}

void DrawTwoDigits(ClockFace& face, int32_t value, DigitCell high, DigitCell low) {
  if (value < 0) return;
  DrawDigit(face, value / 10, face.FDigitPos[high]);
  DrawDigit(face, value % 10, face.FDigitPos[low]);
}

}  // namespace

void ComputeDirtyRect(ClockFace& face) {
  const int64_t scale = face.FScale;
  const Size gauge = ScaledSize(face.FGauge.GetSize(), {face.FPictureScale.gauge, face.FScale});
  int64_t left = face.FGaugePos.x * scale;
  int64_t top = face.FGaugePos.y * scale;
  int64_t right = left + gauge.width;
  int64_t bottom = top + gauge.height;
  for (const Point& cell : face.FDigitPos) {
    right = std::max(right, (int64_t{cell.x} + face.FDigitWidth) * scale);
    left = std::min(left, cell.x * scale);
    bottom = std::max(bottom, (int64_t{cell.y} + face.FDigitHeight) * scale);
    top = std::min(top, cell.y * scale);
  }
  // A right or bottom edge past 2^31 - 1 is stored as 2^31 - 1; nothing can be
  // drawn there, since no picture is that large.
  face.FDirtyRect = {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right),
                     ClampToInt32(bottom)};
}

void PrepareGlyphs(ClockFace& face) {
  for (size_t d = 0; d < face.FDigits.size(); ++d) {
    const Bitmap& glyph = face.FDigits[d];
    // An empty glyph draws nothing; its key is one no decoded picture has.
    face.FDigitKey[d] = glyph.IsEmpty() ? kInvalidPixel : glyph.At(0, glyph.Height() - 1);
  }
}

Rect DrawFrame(ClockFace& face, const WorldTime& world, int32_t gauge_fill) {
  const Rect& dirty = face.FDirtyRect;

  // 1. The background under the whole redraw area. Where that area reaches
  // beyond the background picture, the buffer keeps the pixels it has there
  // (the previous frame's digits or gauge included).
  if (face.FScale == 1 && face.FPictureScale.background == 1) {
    CopyPixels(face.FBackground, dirty.left, dirty.top, face.FBuffer, dirty.left, dirty.top,
               dirty.Width(), dirty.Height());
  } else {
    DrawScaled(face.FBackground, {face.FPictureScale.background, face.FScale}, face.FBuffer, 0, 0,
               dirty);
  }

  // 2. Hours, minutes and seconds, each with a leading zero; later cells cover
  // earlier ones where they overlap.
  DrawTwoDigits(face, world.Hour, kHH, kHL);
  DrawTwoDigits(face, world.Minute, kMH, kML);
  DrawTwoDigits(face, world.Second, kSH, kSL);

  // 3. The filled part of the gauge, opaque, over the digits.
  if (face.FScale == 1 && face.FPictureScale.gauge == 1) {
    const int64_t fill = std::clamp<int64_t>(gauge_fill, 0, face.FGauge.Width());
    CopyPixels(face.FGauge, 0, 0, face.FBuffer, face.FGaugePos.x, face.FGaugePos.y, fill,
               face.FGauge.Height());
  } else {
    const ScalePair scales{face.FPictureScale.gauge, face.FScale};
    const Size gauge = ScaledSize(face.FGauge.GetSize(), scales);
    const int64_t fill = std::clamp<int64_t>(int64_t{gauge_fill} * face.FScale, 0, gauge.width);
    DrawScaled(face.FGauge, scales, face.FBuffer, int64_t{face.FGaugePos.x} * face.FScale,
               int64_t{face.FGaugePos.y} * face.FScale,
               Rect{0, 0, static_cast<int32_t>(fill), gauge.height});
  }

  // 4. What the window is to receive: the redraw area as far as the buffer has it.
  return ClipToPicture(dirty, face.FBuffer.GetSize());
}

const Bitmap& WindowFrame(const ClockFace& face) {
  return IsIntegerZoom(face.FZoom) ? face.FBuffer : face.FScreen;
}

const Bitmap& WindowMask(const ClockFace& face) {
  return face.FZoom == kMinZoom ? face.FMask : face.FWindowMask;
}

Rect PresentFrame(ClockFace& face, const Rect& buffer_rect) {
  if (IsIntegerZoom(face.FZoom)) return buffer_rect;
  return face.FReduction.Reduce(face.FBuffer, buffer_rect, face.FScreen);
}

}  // namespace horolune
