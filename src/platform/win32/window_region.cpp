/*
 * Builds a GDI region in one call: a header with the count and bounding box, then the rectangles
 * packed as RECTs directly behind it in a single byte block.
 */
#include "platform/win32/window_region.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace horolune::win32 {

UniqueRegion RegionFromRects(std::span<const Rect> rects) {
  if (rects.empty()) return UniqueRegion();
  // Keeps the block's size, header included, within a DWORD, since the count and the size are both
  // narrowed to one below.
  if (rects.size() > (MAXDWORD - sizeof(RGNDATAHEADER)) / sizeof(RECT)) return UniqueRegion();

  RGNDATAHEADER header{};
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects.size());
  header.nRgnSize = 0;  // not given
  // Starts from the first rectangle, as zeros would stretch the box to the origin: (10,10,20,20)
  // and (30,5,40,15) give (10,5,40,20).
  header.rcBound = {rects.front().left, rects.front().top, rects.front().right,
                    rects.front().bottom};
  for (const Rect& r : rects) {
    header.rcBound.left = std::min<LONG>(header.rcBound.left, r.left);
    header.rcBound.top = std::min<LONG>(header.rcBound.top, r.top);
    header.rcBound.right = std::max<LONG>(header.rcBound.right, r.right);
    header.rcBound.bottom = std::max<LONG>(header.rcBound.bottom, r.bottom);
  }

  // The allocator's alignment suits the header's DWORDs and the RECTs' LONGs.
  std::vector<std::byte> block(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  std::memcpy(block.data(), &header, sizeof(header));
  std::byte* out = block.data() + sizeof(RGNDATAHEADER);
  for (const Rect& r : rects) {
    const RECT rect{r.left, r.top, r.right, r.bottom};
    std::memcpy(out, &rect, sizeof(rect));
    out += sizeof(rect);
  }
  return UniqueRegion(ExtCreateRegion(nullptr, static_cast<DWORD>(block.size()),
                                      reinterpret_cast<const RGNDATA*>(block.data())));
}

}  // namespace horolune::win32
