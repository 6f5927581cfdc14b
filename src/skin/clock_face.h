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
  friend constexpr bool operator==(const PictureScales&, const PictureScales&) = default;
};

// What the last DrawFrame drew, and the layout it drew it at, so that the
// next tick redraws only what changed.
struct DrawnFrame {
  static constexpr int8_t kNoGlyph = -1;  // a field out of range: the cell shows nothing

  bool known = false;  // false: the next DrawFrame redraws in full
  std::array<int8_t, kDigitCellCount> glyphs{};
  int32_t gauge_columns = 0;  // filled columns at the compose scale
  // A change in any of these without ForgetDrawnFrame still means a full redraw.
  Rect dirty;
  Size buffer;
  int32_t scale = 1;
  PictureScales picture_scale;
  std::array<Point, kDigitCellCount> cells{};
  Point gauge_pos;
};

// The main window's working pictures and layout. The pictures live as long as
// the window; loading a skin only replaces their content.
//
// Positions and FDigitWidth / FDigitHeight / FGaugeWidth are skin pixels;
// FBuffer and FDirtyRect are at the compose scale FScale (skin pixels times
// FScale). At zoom 100 every scale is 1 and the window shows FBuffer itself.
struct ClockFace {
  Bitmap FBackground;                 // drawn opaque; premultiplied once it has alpha
  Bitmap FGauge;                      // the gauge when full; fills from the left
  Bitmap FMask;                       // window size, shape and hover area
  Bitmap FBuffer;                     // the off-screen frame, client size
  std::array<Bitmap, 10> FDigits;     // glyph d shows digit d
  std::array<Pixel, 10> FDigitKey{};  // each glyph's key colour: its bottom-left pixel
                                      // (not used for glyphs with alpha)
  std::array<Point, kDigitCellCount> FDigitPos{};
  Point FGaugePos;
  int32_t FDigitWidth = 0;   // digit strip width div 10
  int32_t FDigitHeight = 0;  // digit strip height
  int32_t FGaugeWidth = 0;   // width of FGauge
  Rect FDirtyRect;           // all a tick may redraw; not clipped to the window

  int32_t FZoom = kMinZoom;     // percent (skin/zoom.h)
  int32_t FScale = 1;           // ComposeScale(FZoom): FBuffer pixels per skin pixel
  PictureScales FPictureScale;  // of the pictures as they were loaded
  // Zoom other than 100 only: the mask at the window's pixels, window-sized;
  // the shape and the hover test read it.
  Bitmap FWindowMask;
  // Fractional zoom only: FBuffer reduced to the window's size.
  AreaReduction FReduction;
  Bitmap FScreen;
  // What FBuffer holds from the last DrawFrame.
  DrawnFrame FDrawn;
  // FBackground has alpha and is premultiplied (skin/alpha_face.h); false
  // for a background just loaded.
  bool FBackgroundPremultiplied = false;
};

// FDirtyRect: the smallest rectangle holding the whole gauge picture and all
// six digit cells (empty pictures take part as rectangles of no size), at
// the compose scale. Forgets the last frame (ForgetDrawnFrame).
void ComputeDirtyRect(ClockFace& face);

// The next DrawFrame redraws all of FDirtyRect. Whoever changes FBuffer or a
// picture of the face other than through DrawFrame, LoadSkin, ComputeDirtyRect
// or PrepareGlyphs calls this before the next DrawFrame.
void ForgetDrawnFrame(ClockFace& face);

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

// Sets FDigitKey from the glyphs (after they change); forgets the last frame.
void PrepareGlyphs(ClockFace& face);

// One tick's frame: the six glyphs (HH, HL, MH, ML, SH, SL) over the
// background, without their key colour or, for a digit strip with alpha,
// blended by it; then the left gauge_fill columns (skin pixels) of the gauge,
// opaque or, with alpha, blended; all at the compose scale. Every copy is clipped to both
// pictures; no allocation.
//
// A fresh face (or one that forgot its last frame) is redrawn in full:
// FDirtyRect is restored from the background, then every cell and the gauge
// are drawn wherever they reach. Otherwise only the area the changes reach is
// redrawn: the bounding rectangle of the glyphs drawn now and last time in the
// cells whose glyph changed, and of the gauge picture when its filled width
// changed. Inside it the same steps run in the same order, clipped to it (the
// background only where FDirtyRect is); nothing outside it is written. Either
// way FBuffer ends up exactly as a full redraw would leave it.
//
// Returns the rectangle of FBuffer to put on the window: FDirtyRect after a
// full redraw, the redrawn area otherwise, clipped to the buffer (empty when
// nothing changed).
Rect DrawFrame(ClockFace& face, const WorldTime& world, int32_t gauge_fill);

}  // namespace horolune
