// The clock face: the skin's working pictures and the per-tick frame drawing.
#pragma once

#include <array>
#include <cstdint>

#include "clock/world_time.h"
#include "images/bitmap.h"
#include "images/geometry.h"
#include "images/scaled_pixels.h"
#include "skin/skin_layout.h"
#include "skin/zoom.h"

namespace horolune {

// How many pixels each working picture has per skin pixel: 1 for the skin's
// own pictures, the compose scale for a picture given for it (name@2x.bmp).
struct PictureScales {
  int32_t mask = 1;
  int32_t digits = 1;
  int32_t gauge = 1;
  int32_t background = 1;
};

// The main window's working pictures and layout. The pictures live as long as
// the window; loading a skin only replaces their content.
//
// Positions and FDigitWidth / FDigitHeight / FGaugeWidth are skin pixels;
// FBuffer and FDirtyRect are at the compose scale FScale (skin pixels times
// FScale). At zoom 100 every scale is 1 and the window shows FBuffer itself.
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

  int32_t FZoom = kMinZoom;     // percent (skin/zoom.h)
  int32_t FScale = 1;           // ComposeScale(FZoom): FBuffer pixels per skin pixel
  PictureScales FPictureScale;  // of the pictures as they were loaded
  // Zoom other than 100 only: the mask at the window's pixels, window-sized;
  // the shape and the hover test read it.
  Bitmap FWindowMask;
  // Fractional zoom only: FBuffer reduced to the window's size.
  AreaReduction FReduction;
  Bitmap FScreen;
};

// FDirtyRect: the smallest rectangle holding the whole gauge picture and all
// six digit cells (empty pictures take part as rectangles of no size), at
// the compose scale.
void ComputeDirtyRect(ClockFace& face);

// The picture the window shows, at its zoom: FScreen at a fractional zoom,
// FBuffer otherwise.
const Bitmap& WindowFrame(const ClockFace& face);
// The mask as the window's pixels see it: FMask at zoom 100, FWindowMask
// otherwise.
const Bitmap& WindowMask(const ClockFace& face);

// Brings a rectangle of FBuffer (as DrawFrame returns it) to WindowFrame: at a
// fractional zoom reduces that part into FScreen and returns the window's
// rectangle; otherwise returns it as it is.
Rect PresentFrame(ClockFace& face, const Rect& buffer_rect);

// Sets FDigitKey from the glyphs (after they change).
void PrepareGlyphs(ClockFace& face);

// One tick's frame: restores FDirtyRect from the background, draws the six
// glyphs (HH, HL, MH, ML, SH, SL) without their key colour and the left
// gauge_fill columns (skin pixels) of the gauge, all at the compose scale. Every copy is clipped to
// both pictures; no allocation. Returns the rectangle of FBuffer to put on the window (FDirtyRect
// clipped to the buffer; may be empty).
Rect DrawFrame(ClockFace& face, const WorldTime& world, int32_t gauge_fill);

}  // namespace horolune
