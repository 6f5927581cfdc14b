// The clock's frame as a 32-bit top-down DIB section, so that a rectangle of
// the core's Bitmap goes to the window with one row copy per line: by one
// BitBlt onto a window DC, or as the whole surface of a layered window with
// per-pixel alpha. The section is made again only when the frame's size
// changes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "images/bitmap.h"
#include "images/geometry.h"
#include "platform/win32/gdi_handles.h"

namespace horolune::win32 {

class FrameSurface {
 public:
  // Copies rect of frame (cut to the frame) onto the same rectangle of dc; a
  // frame with alpha flattened over the fallback backdrop (skin/alpha_face.h).
  void Put(HDC dc, const Bitmap& frame, const Rect& rect);
  // Copies rect of frame (premultiplied, or opaque) into the surface and
  // gives the surface to window, a layered window, with per-pixel alpha and
  // constant_alpha over it; the system reads again only rect. The window
  // takes the frame's size and keeps its position. False when the system
  // refused it.
  bool PutLayered(HWND window, const Bitmap& frame, const Rect& rect, BYTE constant_alpha);
  // Gives the surface as it is to window again with another constant alpha;
  // false when there is no layered surface yet.
  bool Recompose(HWND window, BYTE constant_alpha);

 private:
  // What the surface's pixels hold: the last frame as an opaque window
  // shows it, or as it is (premultiplied).
  enum class Content { kNone, kOpaque, kLayered };

  bool Fit(Size size);
  // rect cut to the frame; empty when nothing of it lies inside.
  static Rect Clip(const Bitmap& frame, const Rect& rect);
  bool UpdateLayered(HWND window, const RECT& dirty, BYTE constant_alpha);

  UniqueDc dc_;
  UniqueBitmap bitmap_;
  std::optional<SelectGuard> select_;  // bitmap_ in dc_; goes before both
  uint32_t* bits_ = nullptr;
  Size size_;
  Content content_ = Content::kNone;
};

}  // namespace horolune::win32
