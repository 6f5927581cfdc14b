// Skins with alpha: a background with an alpha channel gives the window
// per-pixel transparency. Such a face keeps its frame premultiplied (alpha in
// each pixel's top byte, images/alpha_blend.h), and every picture drawn into
// it is drawn by alpha.
#pragma once

#include <cstdint>

#include "images/bitmap.h"
#include "skin/clock_face.h"

namespace horolune {

// A pixel of a skin with alpha belongs to the clock where its alpha is at
// least this (half opaque): the pointer is over the clock there, and a window
// that cannot show alpha keeps exactly these pixels.
inline constexpr uint8_t kAlphaShapeThreshold = 128;

// What a window that cannot show alpha shows under the translucent pixels it
// keeps (FlattenOver): a mid grey, as near to light desktops as to dark ones.
inline constexpr Pixel kAlphaFallbackBackdrop = MakePixel(128, 128, 128);

// How a window shows the frames of a face: the shape it takes and whether
// the pixels keep their alpha. A window that can show alpha (a compositing
// manager runs, or a layered window) shows a face with alpha as it is within
// the mask's shape; one that cannot takes the fallback shape and shows the
// pixels flattened (CopyOpaqueRow). A face without alpha is shown opaque
// within the mask's shape either way. Clicks on a face with alpha go to the
// clock only where the alpha reaches kAlphaShapeThreshold, as the hover test
// does: through the rest of a soft edge they reach what is behind. (Where the
// window system gives no input shape, as for a layered window on Windows,
// its own rule holds: there a click goes through where alpha is 0 only.)
struct AlphaShowing {
  bool fallback_shape = false;  // the pixels the alpha keeps, not the mask's shape
  bool keep_alpha = false;      // premultiplied pixels as they are, not flattened
  bool fallback_input = false;  // takes the pointer within the fallback shape only
  friend constexpr bool operator==(const AlphaShowing&, const AlphaShowing&) = default;
};

constexpr AlphaShowing ShowingOf(bool frame_alpha, bool window_shows_alpha) {
  return {frame_alpha && !window_shows_alpha, frame_alpha && window_shows_alpha, frame_alpha};
}

// A mask of a straight-alpha picture's own size: kWhite (inside) where the
// alpha reaches kAlphaShapeThreshold, 0 elsewhere.
Bitmap AlphaCover(const Bitmap& picture);

// Narrows mask (kWhite inside) to where cover, at the same pixels, is inside
// too; outside cover counts as outside.
void NarrowMask(Bitmap& mask, const Bitmap& cover);

// Readies the pictures of a face whose background has alpha: the background
// premultiplied, 0 wherever mask (skin pixels, kWhite inside) is outside; a
// glyph without alpha turned into one whose key colour is transparent and
// every other pixel opaque; a gauge without alpha made opaque. Pictures that
// already have alpha keep it. FBackgroundPremultiplied tells whether the
// background has been readied.
void PrepareAlphaPictures(ClockFace& face, const Bitmap& mask);

// Pixels [left, right) of frame's row y into out, as a window without alpha
// shows them: as they are, or for a frame with alpha flattened over
// kAlphaFallbackBackdrop, each ORed with top_bits (0xFF000000 for a window
// that reads the top byte as alpha). The range lies inside the frame.
void CopyOpaqueRow(const Bitmap& frame, int32_t y, int32_t left, int32_t right, Pixel* out,
                   Pixel top_bits = 0);

}  // namespace horolune
