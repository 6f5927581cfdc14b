// How the system composes the clock window: an ordinary window, a layered one
// with one constant alpha (the opacity below 100 %), or a layered one drawn
// with per-pixel alpha (UpdateLayeredWindow) for a face with alpha, whose
// constant alpha is the opacity too.
#pragma once

#include <windows.h>

#include <cstdint>

namespace horolune::win32 {

// The alpha of an opacity in percent (clamped to 0..100): 255 at 100, 204 at
// 80, 153 at 60.
BYTE AlphaOfOpacity(int32_t percent);

class WindowOpacity {
 public:
  // Without per-pixel alpha: below 100 % the window becomes layered with that
  // constant alpha (SetLayeredWindowAttributes, LWA_ALPHA); at 100 % it stops
  // being layered, so an opaque clock costs no composition. The window's
  // region and its painting stay as they are. With per-pixel alpha the alpha
  // is only kept: whoever updates the layered window passes it on.
  void Set(HWND window, int32_t percent);
  // Switches between painted frames (false) and per-pixel alpha (true). A
  // window can take its pixels from SetLayeredWindowAttributes or from
  // UpdateLayeredWindow, never both: the layered style is cleared and set
  // again. With per-pixel alpha the window shows nothing until its first
  // UpdateLayeredWindow; back without it, it is invalidated so that it
  // paints itself. Returns true when the mode changed.
  bool SetPerPixelAlpha(HWND window, bool per_pixel);
  bool PerPixelAlpha() const { return per_pixel_; }
  // The alpha in force, for whatever composes the window itself.
  BYTE Alpha() const { return alpha_; }

 private:
  // The style and attributes of an ordinary or constant-alpha window.
  void ApplyConstant(HWND window);

  BYTE alpha_ = 255;
  bool per_pixel_ = false;
};

}  // namespace horolune::win32
