// What the window shows, kept beside the frame buffer so that a tick sends
// only the pixels that changed: of the redraw rectangle (digits and gauge),
// usually just the seconds' two digit cells change from one tick to the next.
#pragma once

#include "images/bitmap.h"
#include "images/geometry.h"

namespace horolune {

class ShownFrame {
 public:
  // The part of rect (clipped to frame) where frame differs from what the
  // window shows, as one bounding rectangle (empty: nothing to send), and
  // takes it as shown. Everything counts as changed after Forget or when the
  // frame's size has changed.
  Rect Update(const Bitmap& frame, const Rect& rect);
  // The window shows rect of frame (a paint drew it).
  void Painted(const Bitmap& frame, const Rect& rect);
  // The window's content is unknown.
  void Forget() { shown_.Clear(); }

 private:
  Bitmap shown_;
};

}  // namespace horolune
