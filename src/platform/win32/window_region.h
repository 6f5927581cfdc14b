// The clock window's shape as a GDI region, made from the core's rectangles.
#pragma once

#include <windows.h>

#include <span>

#include "images/geometry.h"
#include "platform/win32/gdi_handles.h"

namespace horolune::win32 {

// The region of rects (client pixels, right and bottom exclusive), all of them
// given to ExtCreateRegion in one RGNDATA block. Null for no rectangles and
// when the system cannot make the region.
UniqueRegion RegionFromRects(std::span<const Rect> rects);

}  // namespace horolune::win32
