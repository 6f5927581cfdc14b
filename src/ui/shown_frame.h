// What the window shows, kept beside the frame buffer so that a tick sends
// only the pixels that changed: of the redraw rectangle (digits and gauge),
// usually just the seconds' two digit cells change from one tick to the next.
#pragma once

#include <cstdint>
#include <vector>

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
  void Forget();

 private:
  // The columns left..right (exclusive) of a row that the window is known to
  // show. Every pixel value is a colour some face can hold (opaque white with
  // alpha is 0xFFFFFFFF), so what was never shown is kept apart from the
  // pixels. One stretch per row: a row shown in two stretches apart keeps the
  // wider, and the other is sent again when asked for.
  struct Known {
    int32_t left = 0;
    int32_t right = 0;
  };

  // A new size: nothing of it is shown.
  void Resize(const Bitmap& frame);
  // Copies area of frame and takes it as shown.
  void Take(const Bitmap& frame, const Rect& area);

  Bitmap shown_;
  std::vector<Known> known_;  // one per row of shown_
  // A rectangle whose every row's stretch covers its columns; empty when
  // none is known.
  Rect all_known_;
};

}  // namespace horolune
