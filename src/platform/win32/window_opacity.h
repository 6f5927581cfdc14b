// The clock window's opacity: one constant alpha for the whole window, which
// the system blends in as it composes the screen.
#pragma once

#include <windows.h>

#include <cstdint>

namespace horolune::win32 {

// The alpha of an opacity in percent (clamped to 0..100): 255 at 100, 204 at
// 80, 153 at 60.
BYTE AlphaOfOpacity(int32_t percent);

class WindowOpacity {
 public:
  // Below 100 % the window becomes layered with that constant alpha
  // (SetLayeredWindowAttributes, LWA_ALPHA); at 100 % it stops being layered,
  // so an opaque clock costs no composition. The window's region and its
  // painting stay as they are.
  void Set(HWND window, int32_t percent);
  // The alpha in force, for whatever composes the window itself.
  BYTE Alpha() const { return alpha_; }

 private:
  BYTE alpha_ = 255;
};

}  // namespace horolune::win32
