// Pointer arithmetic of the clock window and the hover hint's state.
#pragma once

#include <cstdint>
#include <string>

#include "images/bitmap.h"
#include "images/geometry.h"
#include "skin/zoom.h"
#include "ui/clock_window_platform.h"

namespace horolune {

// Screen coordinates are computed in 64 bits and kept within int32, so a
// position read from the settings at the edge of the range cannot overflow.
int32_t SaturateToInt32(int64_t value);

// One axis of a drag: the window's new Left (or Top) so that the grabbed client
// point grab comes back under the pointer at client coordinate pointer.
int32_t DraggedCoordinate(int32_t pointer, int32_t window, int32_t grab);

// Where the hint window goes for a pointer at client (x, y) of a window at
// window: 6 skin pixels right of the hot spot and 1 above it, at the zoom.
Point HintPositionFor(Point window, int32_t x, int32_t y, int32_t zoom = kMinZoom);

// What the hover test sees on one tick.
struct HoverProbe {
  bool minimized = false;    // the clock window is not shown
  bool over_window = false;  // the shell: the pointer is over the clock window itself
  Point pointer;             // screen position
  Point window;              // clock window's screen position
  Size client;               // clock window's client size
};

// True when the hint belongs on screen: the clock is shown, nothing covers the
// spot, the spot lies inside the window and the mask is pure white there.
bool HoverShowsHint(const HoverProbe& probe, const Bitmap& mask);

// Where the pointer is, as far as the shell has told: kUnknown from a shell
// that reports only moves (each tick then looks), kAway from the shell's
// report that the pointer left the clock window, kOver from any move over it.
enum class PointerPresence { kUnknown, kOver, kAway };

// True when this tick must run the hover test: the pointer may be over the
// shown clock, or the hint is up and may have to go. A pointer known to be
// away costs the tick no query of the pointer or the window.
constexpr bool HoverTestDue(bool minimized, PointerPresence presence, bool hint_visible) {
  return hint_visible || (!minimized && presence != PointerPresence::kAway);
}

// The hint window as the clock has last set it, so that the platform is only
// asked for real changes (a new text is measured and repainted).
class HoverHint {
 public:
  explicit HoverHint(ClockWindowPlatform& platform) : platform_(platform) {}

  bool Visible() const { return visible_; }
  const std::string& Text() const { return text_; }

  void Show(const std::string& text);
  void Hide();
  void MoveTo(Point top_left) { platform_.MoveHint(top_left); }

 private:
  ClockWindowPlatform& platform_;
  bool visible_ = false;
  bool has_text_ = false;
  std::string text_;
};

}  // namespace horolune
