// The About window: a fixed dialog frame around a 232 x 112 client laid out
// pixel for pixel (icon, title, version, link label, OK button), shown
// modally over the clock window. OK, Enter on OK, the close box and Alt+F4
// close it; Esc does nothing.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "images/geometry.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/window_owner.h"

namespace horolune::win32 {

class LinkLabelControl;

class AboutWindow {
 public:
  AboutWindow(HINSTANCE instance, HWND owner);
  ~AboutWindow();
  AboutWindow(const AboutWindow&) = delete;
  AboutWindow& operator=(const AboutWindow&) = delete;

  // Null once the window is destroyed (with its owner).
  HWND Handle() const { return window_.get(); }
  void SetVersionText(const std::wstring& text);
  // Outer size, frame included.
  Size OuterSize() const;
  // Disables the owner, shows the window and runs a message loop until it
  // closes; the owner's timer keeps ticking meanwhile.
  void ShowModal(std::optional<Point> top_left);

 private:
  friend LRESULT CALLBACK RoutedWindowProc<AboutWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  HWND AddLabel(const std::wstring& text, int x, int y, HFONT font);
  void Close();

  HINSTANCE instance_;
  HWND owner_;  // alive as long as this window: an owner outlives what it owns
  HWND version_label_ = nullptr;
  HWND ok_button_ = nullptr;
  UniqueFont form_font_;
  UniqueFont title_font_;
  UniqueFont version_font_;
  UniqueBitmap picture_;
  std::unique_ptr<LinkLabelControl> link_;
  bool modal_ = false;
  // Last, so that it goes first, with its controls, while the fonts and the
  // picture they show are still there.
  UniqueWindow window_;
};

}  // namespace horolune::win32
