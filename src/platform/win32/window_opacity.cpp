#include "platform/win32/window_opacity.h"

#include <algorithm>

namespace horolune::win32 {
namespace {

bool Layered(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

void SetLayered(HWND window, bool layered) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const LONG_PTR wanted =
      layered ? style | WS_EX_LAYERED : style & ~static_cast<LONG_PTR>(WS_EX_LAYERED);
  if (wanted != style) SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
}

}  // namespace

BYTE AlphaOfOpacity(int32_t percent) {
  const int32_t limited = std::clamp(percent, 0, 100);
  return static_cast<BYTE>((limited * 255 + 50) / 100);
}

void WindowOpacity::Set(HWND window, int32_t percent) {
  alpha_ = AlphaOfOpacity(percent);
  if (!per_pixel_) ApplyConstant(window);
}

bool WindowOpacity::SetPerPixelAlpha(HWND window, bool per_pixel) {
  if (per_pixel == per_pixel_) return false;
  per_pixel_ = per_pixel;
  // Cleared first either way: a window once given SetLayeredWindowAttributes
  // refuses UpdateLayeredWindow until its layered style is set anew, and one
  // drawn by UpdateLayeredWindow keeps its last pixels until it is cleared.
  SetLayered(window, false);
  if (per_pixel) {
    SetLayered(window, true);
    return true;
  }
  ApplyConstant(window);
  // The system kept the layered window's pixels apart; the window paints
  // itself anew as an ordinary (or constant-alpha) window.
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  return true;
}

void WindowOpacity::ApplyConstant(HWND window) {
  if (alpha_ < 255) {
    SetLayered(window, true);
    SetLayeredWindowAttributes(window, 0, alpha_, LWA_ALPHA);
    return;
  }
  if (!Layered(window)) return;
  SetLayered(window, false);
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace horolune::win32
