// The clock's frame as a 32-bit top-down DIB section, so that a rectangle of
// the core's Bitmap goes to a window DC with one row copy per line and one
// BitBlt. The section is made again only when the frame's size changes.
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

 private:
  bool Fit(Size size);

  UniqueDc dc_;
  UniqueBitmap bitmap_;
  std::optional<SelectGuard> select_;  // bitmap_ in dc_; goes before both
  uint32_t* bits_ = nullptr;
  Size size_;
};

}  // namespace horolune::win32
