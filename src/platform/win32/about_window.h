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

namespace horolune::win32 {

class LinkLabelControl;

class AboutWindow {
 public:
  AboutWindow(HINSTANCE instance, HWND owner);
  ~AboutWindow();
  AboutWindow(const AboutWindow&) = delete;
  AboutWindow& operator=(const AboutWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  void SetVersionText(const std::wstring& text);
  // Outer size, frame included.
  Size OuterSize() const;
  // Disables the owner, shows the window and runs a message loop until it
  // closes; the owner's timer keeps ticking meanwhile. run_guarded wraps the
  // loop's dispatching so that a handler's exception reaches the error box.
  void ShowModal(std::optional<Point> top_left);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  HWND AddLabel(const std::wstring& text, int x, int y, HFONT font);
  void Close();

  HINSTANCE instance_;
  HWND owner_;
  HWND hwnd_ = nullptr;
  HWND version_label_ = nullptr;
  HWND ok_button_ = nullptr;
  UniqueFont form_font_;
  UniqueFont title_font_;
  UniqueFont version_font_;
  UniqueBitmap picture_;
  std::unique_ptr<LinkLabelControl> link_;
  bool modal_ = false;
};

}  // namespace horolune::win32
