#include "skin/clock_face.h"

#include <algorithm>
#include <limits>
#include <optional>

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

// A rectangle in 64 bits, so that a cell anywhere in the 32-bit range times
// the compose scale is exact. Right and bottom exclusive.
struct Box {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
};

Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

Box Union(const Box& a, const Box& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

Box BoxOf(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// b lies within the buffer (or is empty), so every edge fits in 32 bits.
Rect RectOf(const Box& b) {
  if (b.IsEmpty()) return {};
  return {static_cast<int32_t>(b.left), static_cast<int32_t>(b.top), static_cast<int32_t>(b.right),
          static_cast<int32_t>(b.bottom)};
}

// The glyph index each cell shows: both digits of a field, with a leading
// zero; none for a negative field, and none for a tens digit past 9.
std::array<int8_t, kDigitCellCount> GlyphsFor(const WorldTime& world) {
  std::array<int8_t, kDigitCellCount> glyphs{};
  const int32_t fields[] = {world.Hour, world.Minute, world.Second};
  for (size_t f = 0; f < 3; ++f) {
    const int32_t value = fields[f];
    const bool shown = value >= 0;
    glyphs[2 * f] =
        shown && value / 10 <= 9 ? static_cast<int8_t>(value / 10) : DrawnFrame::kNoGlyph;
    glyphs[2 * f + 1] = shown ? static_cast<int8_t>(value % 10) : DrawnFrame::kNoGlyph;
  }
  return glyphs;
}

// Where the glyph lands in FBuffer when drawn at a cell (empty for none).
Box GlyphBox(const ClockFace& face, int8_t glyph, const Point& cell) {
  if (glyph == DrawnFrame::kNoGlyph) return {};
  const Size extent = ScaledSize(face.FDigits[static_cast<size_t>(glyph)].GetSize(),
                                 {face.FPictureScale.digits, face.FScale});
  const int64_t x = int64_t{cell.x} * face.FScale;
  const int64_t y = int64_t{cell.y} * face.FScale;
  return {x, y, x + extent.width, y + extent.height};
}

// Where the whole gauge picture lands in FBuffer.
Box GaugeBox(const ClockFace& face) {
  const Size extent = ScaledSize(face.FGauge.GetSize(), {face.FPictureScale.gauge, face.FScale});
  const int64_t x = int64_t{face.FGaugePos.x} * face.FScale;
  const int64_t y = int64_t{face.FGaugePos.y} * face.FScale;
  return {x, y, x + extent.width, y + extent.height};
}

// The gauge columns (at the compose scale) that gauge_fill skin pixels fill.
int32_t GaugeColumns(const ClockFace& face, int32_t gauge_fill) {
  const Size gauge = ScaledSize(face.FGauge.GetSize(), {face.FPictureScale.gauge, face.FScale});
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{gauge_fill} * face.FScale, 0, gauge.width));
}

// How glyph d lands: blended by its alpha, or without its key colour.
Ink GlyphInk(const ClockFace& face, size_t d) {
  return face.FDigits[d].HasAlpha() ? Ink::Blend() : Ink::Keyed(face.FDigitKey[d]);
}

// How the gauge lands: blended by its alpha, or opaque.
Ink GaugeInk(const ClockFace& face) { return face.FGauge.HasAlpha() ? Ink::Blend() : Ink::Copy(); }

// Draws a picture placed at box.left/top with ink, only where it meets area
// (both boxes in buffer pixels).
void DrawWithin(const Bitmap& picture, int32_t picture_scale, ClockFace& face, const Box& box,
                const Box& area, Ink ink) {
  const Box part = Intersect(box, area);
  if (part.IsEmpty()) return;
  // part lies in the buffer and in box, so these differences are in 0..box size.
  const Rect relative{
      static_cast<int32_t>(part.left - box.left), static_cast<int32_t>(part.top - box.top),
      static_cast<int32_t>(part.right - box.left), static_cast<int32_t>(part.bottom - box.top)};
  DrawScaled(picture, {picture_scale, face.FScale}, face.FBuffer, box.left, box.top, relative, ink);
}

// Today's whole frame, the fast copies at scale 1.
void DrawWhole(ClockFace& face, const std::array<int8_t, kDigitCellCount>& glyphs,
               int32_t gauge_columns) {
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

  // 2. Hours, minutes and seconds; later cells cover earlier ones where they
  // overlap.
  for (size_t k = 0; k < glyphs.size(); ++k) {
    if (glyphs[k] == DrawnFrame::kNoGlyph) continue;
    const auto d = static_cast<size_t>(glyphs[k]);
    const Point& cell = face.FDigitPos[k];
    const Bitmap& glyph = face.FDigits[d];
    if (face.FScale == 1 && face.FPictureScale.digits == 1 && glyph.HasAlpha()) {
      BlendPixels(glyph, 0, 0, face.FBuffer, cell.x, cell.y, glyph.Width(), glyph.Height());
    } else if (face.FScale == 1 && face.FPictureScale.digits == 1) {
      DrawKeyed(glyph, face.FDigitKey[d], face.FBuffer, cell.x, cell.y);
    } else {
      const Box box = GlyphBox(face, glyphs[k], cell);
      DrawScaled(face.FDigits[d], {face.FPictureScale.digits, face.FScale}, face.FBuffer, box.left,
                 box.top,
                 Rect{0, 0, static_cast<int32_t>(box.right - box.left),
                      static_cast<int32_t>(box.bottom - box.top)},
                 GlyphInk(face, d));
    }
  }

  // 3. The filled part of the gauge over the digits: opaque, or blended by
  // its alpha.
  if (face.FScale == 1 && face.FPictureScale.gauge == 1 && face.FGauge.HasAlpha()) {
    BlendPixels(face.FGauge, 0, 0, face.FBuffer, face.FGaugePos.x, face.FGaugePos.y, gauge_columns,
                face.FGauge.Height());
  } else if (face.FScale == 1 && face.FPictureScale.gauge == 1) {
    CopyPixels(face.FGauge, 0, 0, face.FBuffer, face.FGaugePos.x, face.FGaugePos.y, gauge_columns,
               face.FGauge.Height());
  } else {
    const Box box = GaugeBox(face);
    DrawScaled(face.FGauge, {face.FPictureScale.gauge, face.FScale}, face.FBuffer, box.left,
               box.top, Rect{0, 0, gauge_columns, static_cast<int32_t>(box.bottom - box.top)},
               GaugeInk(face));
  }
}

// The same three steps limited to area (inside the buffer). Every step is an
// opaque or keyed copy of a fixed picture, or a blend over what the steps
// before it drew there, so repeating the last frame's steps leaves a pixel as
// it is: pixels outside area, where no step changed, need no redraw. (A
// blended glyph or gauge beyond the background's reach blends over what the
// buffer held there, as in a full redraw.)
void DrawArea(ClockFace& face, const std::array<int8_t, kDigitCellCount>& glyphs,
              int32_t gauge_columns, const Box& area) {
  const Rect background = RectOf(Intersect(area, BoxOf(face.FDirtyRect)));
  if (!background.IsEmpty()) {
    if (face.FScale == 1 && face.FPictureScale.background == 1) {
      CopyPixels(face.FBackground, background.left, background.top, face.FBuffer, background.left,
                 background.top, background.Width(), background.Height());
    } else {
      DrawScaled(face.FBackground, {face.FPictureScale.background, face.FScale}, face.FBuffer, 0, 0,
                 background);
    }
  }
  for (size_t k = 0; k < glyphs.size(); ++k) {
    if (glyphs[k] == DrawnFrame::kNoGlyph) continue;
    const auto d = static_cast<size_t>(glyphs[k]);
    DrawWithin(face.FDigits[d], face.FPictureScale.digits, face,
               GlyphBox(face, glyphs[k], face.FDigitPos[k]), area, GlyphInk(face, d));
  }
  Box gauge = GaugeBox(face);
  gauge.right = gauge.left + gauge_columns;
  DrawWithin(face.FGauge, face.FPictureScale.gauge, face, gauge, area, GaugeInk(face));
}

bool SameLayout(const DrawnFrame& drawn, const ClockFace& face) {
  return drawn.dirty == face.FDirtyRect && drawn.buffer == face.FBuffer.GetSize() &&
         drawn.scale == face.FScale && drawn.picture_scale == face.FPictureScale &&
         drawn.cells == face.FDigitPos && drawn.gauge_pos == face.FGaugePos;
}

// The part of the buffer this frame changes from the last one: the bounding
// box of what each change reaches inside the buffer.
Box ChangedArea(const ClockFace& face, const std::array<int8_t, kDigitCellCount>& glyphs,
                int32_t gauge_columns) {
  const DrawnFrame& drawn = face.FDrawn;
  const Box buffer{0, 0, face.FBuffer.Width(), face.FBuffer.Height()};
  Box changed;
  const auto add = [&](const Box& box) { changed = Union(changed, Intersect(box, buffer)); };
  for (size_t k = 0; k < glyphs.size(); ++k) {
    if (glyphs[k] == drawn.glyphs[k]) continue;
    add(GlyphBox(face, drawn.glyphs[k], face.FDigitPos[k]));
    add(GlyphBox(face, glyphs[k], face.FDigitPos[k]));
  }
  if (gauge_columns != drawn.gauge_columns) add(GaugeBox(face));
  return changed.IsEmpty() ? Box{} : changed;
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
  ForgetDrawnFrame(face);
}

void PrepareGlyphs(ClockFace& face) {
  for (size_t d = 0; d < face.FDigits.size(); ++d) {
    const Bitmap& glyph = face.FDigits[d];
    // An empty glyph draws nothing; its key is one no decoded picture has.
    face.FDigitKey[d] = glyph.IsEmpty() ? kInvalidPixel : glyph.At(0, glyph.Height() - 1);
  }
  ForgetDrawnFrame(face);
}

void ForgetDrawnFrame(ClockFace& face) { face.FDrawn.known = false; }

Rect DrawFrame(ClockFace& face, const WorldTime& world, int32_t gauge_fill) {
  const std::array<int8_t, kDigitCellCount> glyphs = GlyphsFor(world);
  const int32_t gauge_columns = GaugeColumns(face, gauge_fill);
  Rect shown;
  if (face.FDrawn.known && SameLayout(face.FDrawn, face)) {
    const Box area = ChangedArea(face, glyphs, gauge_columns);
    if (!area.IsEmpty()) DrawArea(face, glyphs, gauge_columns, area);
    shown = RectOf(area);
  } else {
    DrawWhole(face, glyphs, gauge_columns);
    shown = ClipToPicture(face.FDirtyRect, face.FBuffer.GetSize());
    DrawnFrame& drawn = face.FDrawn;
    drawn.known = true;
    drawn.dirty = face.FDirtyRect;
    drawn.buffer = face.FBuffer.GetSize();
    drawn.scale = face.FScale;
    drawn.picture_scale = face.FPictureScale;
    drawn.cells = face.FDigitPos;
    drawn.gauge_pos = face.FGaugePos;
  }
  face.FDrawn.glyphs = glyphs;
  face.FDrawn.gauge_columns = gauge_columns;
  return shown;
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
