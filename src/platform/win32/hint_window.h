// The hover hint: a borderless, always-on-top window owned by the clock
// window (so no taskbar button of its own) that is shown without activation
// and holds one line of text at (0, 0), as wide as the text, 15 pixels high.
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

 private:
  friend LRESULT CALLBACK RoutedWindowProc<HintWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void Paint();

  UniqueFont font_;
  std::wstring text_;
  UniqueWindow window_;  // last, so that it goes before the font it paints with
};

}  // namespace horolune::win32
