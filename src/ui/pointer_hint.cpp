/*
 * Works out window and hint positions, tests whether the pointer calls for the hint, and tracks
 * the hint's state. Sums are widened to 64 bits before the first addition and clamped to int32
 * only at the end. HoverHint remembers the last text and visibility, so repeated Show or Hide
 * calls reach the platform only on a change.
 */
#include "ui/pointer_hint.h"

#include <limits>

namespace horolune {

int32_t SaturateToInt32(int64_t value) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value < kMin ? kMin : value > kMax ? kMax : value);
}

int32_t DraggedCoordinate(int32_t pointer, int32_t window, int32_t grab) {
  // Window at 100, grabbed at 10, pointer now at 25: 25 + 100 - 10 = 115.
  return SaturateToInt32(int64_t{pointer} + window - grab);
}

Point HintPositionFor(Point window, int32_t x, int32_t y, int32_t zoom) {
  return {SaturateToInt32(int64_t{window.x} + x + ZoomedOffset(6, zoom)),
          SaturateToInt32(int64_t{window.y} + y + ZoomedOffset(-1, zoom))};
}

bool HoverShowsHint(const HoverProbe& probe, const Bitmap& mask) {
  if (probe.minimized || !probe.over_window) return false;
  const int64_t x = int64_t{probe.pointer.x} - probe.window.x;
  const int64_t y = int64_t{probe.pointer.y} - probe.window.y;
  // A mask larger than the limited window reaches beyond its edge: only the
  // part inside the window counts.
  if (x < 0 || y < 0 || x >= probe.client.width || y >= probe.client.height) return false;
  return mask.PixelOrInvalid(x, y) == kWhite;
}

void HoverHint::Show(const std::string& text) {
  // has_text_ makes the first Show send its text even if it equals the initial text_.
  if (!has_text_ || text != text_) {
    text_ = text;
    has_text_ = true;
    platform_.SetHintText(text_);
  }
  if (!visible_) {
    visible_ = true;
    platform_.ShowHint();
  }
}

void HoverHint::Hide() {
  if (!visible_) return;
  visible_ = false;
  platform_.HideHint();
}

}  // namespace horolune
