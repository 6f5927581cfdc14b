#include "ui/shown_frame.h"

#include <algorithm>
#include <cstring>

namespace horolune {
namespace {

Rect Clip(const Bitmap& frame, const Rect& rect) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, frame.Width()),
          std::min(rect.bottom, frame.Height())};
}

void CopyArea(const Bitmap& from, Bitmap& to, const Rect& area) {
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const auto source = from.Row(y).subspan(static_cast<size_t>(area.left),
                                            static_cast<size_t>(area.right - area.left));
    std::copy(source.begin(), source.end(), to.Row(y).begin() + area.left);
  }
}

}  // namespace

Rect ShownFrame::Update(const Bitmap& frame, const Rect& rect) {
  const Rect area = Clip(frame, rect);
  if (area.IsEmpty()) return {};
  if (shown_.GetSize() != frame.GetSize()) {
    // Nothing known of this size: every pixel of the area is new.
    shown_.Reset(frame.Width(), frame.Height(), kInvalidPixel);
    CopyArea(frame, shown_, area);
    return area;
  }
  Rect changed{area.right, area.bottom, area.left, area.top};
  const auto width = static_cast<size_t>(area.right - area.left);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const Pixel* now = frame.Row(y).data();
    const Pixel* was = shown_.Row(y).data();
    // Most rows are equal or differ inside the columns already found: one
    // memcmp answers the first, and only the columns outside the bounds so
    // far are scanned for the second.
    if (std::memcmp(now + area.left, was + area.left, width * sizeof(Pixel)) == 0) continue;
    int32_t x = area.left;
    while (x < changed.left && now[x] == was[x]) ++x;
    changed.left = std::min(changed.left, x);
    int32_t last = area.right - 1;
    while (last >= changed.right && now[last] == was[last]) --last;
    changed.right = std::max(changed.right, last + 1);
    changed.top = std::min(changed.top, y);
    changed.bottom = y + 1;
  }
  if (changed.IsEmpty()) return {};
  CopyArea(frame, shown_, changed);
  return changed;
}

void ShownFrame::Painted(const Bitmap& frame, const Rect& rect) {
  const Rect area = Clip(frame, rect);
  if (area.IsEmpty()) return;
  if (shown_.GetSize() != frame.GetSize())
    shown_.Reset(frame.Width(), frame.Height(), kInvalidPixel);
  CopyArea(frame, shown_, area);
}

}  // namespace horolune
