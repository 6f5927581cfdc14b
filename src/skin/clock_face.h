// The clock face: the skin's working pictures and the per-tick frame drawing.
#pragma once

#include <array>
#include <cstdint>

#include "clock/world_time.h"
#include "images/bitmap.h"
#include "images/geometry.h"
#include "skin/skin_layout.h"

namespace horolune {

// The main window's working pictures and layout. The pictures live as long as
// the window; loading a skin only replaces their content.
struct ClockFace {
  Bitmap FBackground;                 // drawn opaque
  Bitmap FGauge;                      // the gauge when full; fills from the left
  Bitmap FMask;                       // window size, shape and hover area
  Bitmap FBuffer;                     // the off-screen frame, client size
  std::array<Bitmap, 10> FDigits;     // glyph d shows digit d
  std::array<Pixel, 10> FDigitKey{};  // each glyph's key colour: its bottom-left pixel
  std::array<Point, kDigitCellCount> FDigitPos{};
  Point FGaugePos;
  int32_t FDigitWidth = 0;   // digit strip width div 10
  int32_t FDigitHeight = 0;  // digit strip height
  int32_t FGaugeWidth = 0;   // width of FGauge
  Rect FDirtyRect;           // redrawn every tick; not clipped to the window
};

// FDirtyRect: the smallest rectangle holding the whole gauge picture and all
// six digit cells (empty pictures take part as rectangles of no size).
void ComputeDirtyRect(ClockFace& face);

// Sets FDigitKey from the glyphs (after they change).
void PrepareGlyphs(ClockFace& face);

// One tick's frame: restores FDirtyRect from the background, draws the six
// glyphs (HH, HL, MH, ML, SH, SL) without their key colour and the left
// gauge_fill columns of the gauge. Every copy is clipped to both pictures; no
// allocation. Returns the rectangle of FBuffer to put on the window (FDirtyRect
// clipped to the buffer; may be empty).
Rect DrawFrame(ClockFace& face, const WorldTime& world, int32_t gauge_fill);

}  // namespace horolune
