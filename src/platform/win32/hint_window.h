// The hover hint: a borderless, always-on-top window owned by the clock
// window (so no taskbar button of its own) that is shown without activation
// and holds one line of text, as wide as the text. At 96 dpi its font has a
// 14-pixel cell and the window is 15 pixels high with the text at (0, 0); on
// a screen of another DPI both are scaled to it, as the system's own tooltips.
#pragma once

#include <windows.h>

#include <string>

#include "images/geometry.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/window_owner.h"

namespace horolune::win32 {

class HintWindow {
 public:
  HintWindow(HINSTANCE instance, HWND owner);
  ~HintWindow();
  HintWindow(const HintWindow&) = delete;
  HintWindow& operator=(const HintWindow&) = delete;

  // Null once the window is destroyed (with its owner).
  HWND Handle() const { return window_.get(); }
  // An unchanged text leaves the window as it is.
  void SetText(const std::wstring& text);
  void Move(Point top_left);
  void Show();
  void Hide();
  // The DPI the hint is laid out for: its screen's.
  UINT Dpi() const { return dpi_; }

 private:
  friend LRESULT CALLBACK RoutedWindowProc<HintWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void Paint();
  // Font and size for dpi.
  void Layout(UINT dpi);
  // The window's size for the text in the current font.
  void FitText();

  UINT dpi_;
  UniqueFont font_;
  std::wstring text_;
  UniqueWindow window_;  // last, so that it goes before the font it paints with
};

}  // namespace horolune::win32
