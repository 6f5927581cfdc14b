#include "ui/shown_frame.h"

#include <algorithm>
#include <cstring>

namespace horolune {
namespace {

// True when inner lies within outer.
bool Within(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// A rect wholly outside the frame comes out with crossed edges; callers must test IsEmpty before
// using it as row and column indices.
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

bool SamePixels(const Pixel* now, const Pixel* was, int32_t left, int32_t right) {
  return std::memcmp(now + left, was + left, static_cast<size_t>(right - left) * sizeof(Pixel)) ==
         0;
}

// Widens changed by the columns of left..right where now and was differ;
// false when none does. Most rows are equal or differ inside the columns
// already found: one memcmp answers the first, and one more on either side
// of the bounds so far the second; only a row that widens them is scanned
// pixel by pixel (the first memcmp found a difference, so no scan leaves
// left..right).
inline bool Widen(const Pixel* now, const Pixel* was, int32_t left, int32_t right, Rect& changed) {
  if (SamePixels(now, was, left, right)) return false;
  if (changed.left < right && changed.left > left && SamePixels(now, was, left, changed.left)) {
    // Nothing new on the left.
  } else {
    int32_t x = left;
    while (x < changed.left && now[x] == was[x]) ++x;
    changed.left = std::min(changed.left, x);
  }
  if (changed.right > left && changed.right < right && SamePixels(now, was, changed.right, right)) {
    return true;  // nor on the right
  }
  int32_t last = right - 1;
  while (last >= changed.right && now[last] == was[last]) --last;
  changed.right = std::max(changed.right, last + 1);
  return true;
}

}  // namespace

void ShownFrame::Forget() {
  std::fill(known_.begin(), known_.end(), Known{});
  all_known_ = {};
}

void ShownFrame::Resize(const Bitmap& frame) {
  // The pixels' values do not matter until known_ says they are shown.
  shown_.Reset(frame.Width(), frame.Height(), 0);
  known_.assign(static_cast<size_t>(frame.Height()), Known{});
  all_known_ = {};
}

void ShownFrame::Take(const Bitmap& frame, const Rect& area) {
  CopyArea(frame, shown_, area);
  if (!all_known_.IsEmpty() && Within(area, all_known_)) return;  // every tick's case
  bool narrowed = false;                                          // some row's stretch lost columns
  for (int32_t y = area.top; y < area.bottom; ++y) {
    Known& known = known_[static_cast<size_t>(y)];
    if (known.left >= known.right) {
      known = {area.left, area.right};
    } else if (area.left <= known.right && known.left <= area.right) {
      known = {std::min(known.left, area.left), std::max(known.right, area.right)};
    } else if (area.right - area.left >= known.right - known.left) {
      known = {area.left, area.right};  // apart: the wider of the two
      narrowed = true;
    }
  }
  // Every row of area now shows at least its columns.
  if (narrowed || all_known_.IsEmpty() || Within(all_known_, area)) all_known_ = area;
}

Rect ShownFrame::Update(const Bitmap& frame, const Rect& rect) {
  const Rect area = Clip(frame, rect);
  if (area.IsEmpty()) return {};
  if (shown_.GetSize() != frame.GetSize()) {
    Resize(frame);
    Take(frame, area);
    return area;
  }
  Rect changed{area.right, area.bottom, area.left, area.top};
  if (!all_known_.IsEmpty() && Within(area, all_known_)) {
    // What every tick finds, once the area was sent or painted: every pixel
    // of it is shown, so only the pixels are compared.
    for (int32_t y = area.top; y < area.bottom; ++y) {
      if (!Widen(frame.Row(y).data(), shown_.Row(y).data(), area.left, area.right, changed)) {
        continue;
      }
      changed.top = std::min(changed.top, y);
      changed.bottom = y + 1;
    }
  } else {
    for (int32_t y = area.top; y < area.bottom; ++y) {
      const Known known = known_[static_cast<size_t>(y)];
      // The shown columns of the area; those outside them count as changed.
      const int32_t left = std::max(area.left, known.left);
      const int32_t right = std::min(area.right, known.right);
      if (left >= right) {
        changed.left = area.left;
        changed.right = area.right;
      } else {
        if (left > area.left) {
          changed.left = area.left;
          changed.right = std::max(changed.right, left);
        }
        if (right < area.right) {
          changed.left = std::min(changed.left, right);
          changed.right = area.right;
        }
        const bool differs = Widen(frame.Row(y).data(), shown_.Row(y).data(), left, right, changed);
        if (!differs && left == area.left && right == area.right) continue;
      }
      changed.top = std::min(changed.top, y);
      changed.bottom = y + 1;
    }
  }
  if (changed.IsEmpty()) return {};
  Take(frame, changed);
  return changed;
}

void ShownFrame::Painted(const Bitmap& frame, const Rect& rect) {
  const Rect area = Clip(frame, rect);
  if (area.IsEmpty()) return;
  if (shown_.GetSize() != frame.GetSize()) Resize(frame);
  Take(frame, area);
}

}  // namespace horolune
