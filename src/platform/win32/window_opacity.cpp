#include "platform/win32/window_opacity.h"

#include <algorithm>

namespace horolune::win32 {

BYTE AlphaOfOpacity(int32_t percent) {
  const int32_t limited = std::clamp(percent, 0, 100);
  return static_cast<BYTE>((limited * 255 + 50) / 100);
}

void WindowOpacity::Set(HWND window, int32_t percent) {
  alpha_ = AlphaOfOpacity(percent);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  if (alpha_ < 255) {
    if ((style & WS_EX_LAYERED) == 0) SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, alpha_, LWA_ALPHA);
    return;
  }
  if ((style & WS_EX_LAYERED) == 0) return;
  SetWindowLongPtrW(window, GWL_EXSTYLE, style & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  // The system kept the layered window's pixels apart; the window paints
  // itself anew once it is an ordinary one again.
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace horolune::win32
