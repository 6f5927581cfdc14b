// The About window: a fixed dialog frame around a client laid out pixel for
// pixel at 96 dpi, 232 x 112 (picture, title, version, link label, OK
// button), and scaled to its screen's DPI like the system's own dialogs:
// every length and font by DPI / 96, the picture repeated at the largest whole
// factor that fits. Shown modally over the clock window. OK, Enter on OK, the
// close box and Alt+F4 close it; Esc does nothing.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "images/geometry.h"
#include "lang/catalog.h"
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
  // The caption, the OK button and the link label's menu in texts' language;
  // the window widens for a text longer than its layout's room.
  void SetTexts(const Catalog& texts);
  LinkLabelControl* Link() const { return link_.get(); }
  // Outer size, frame included, in screen pixels.
  Size OuterSize() const;
  // The DPI the window is laid out for: its screen's.
  UINT Dpi() const { return dpi_; }
  // Disables the owner, shows the window and runs a message loop until it
  // closes; the owner's timer keeps ticking meanwhile.
  void ShowModal(std::optional<Point> top_left);

 private:
  friend LRESULT CALLBACK RoutedWindowProc<AboutWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  HWND AddLabel(const std::wstring& text);
  // Fonts, picture, controls and the window's size for dpi; the window's
  // top-left stays.
  void Layout(UINT dpi);
  // A label at (x, y) of the 96-dpi layout, sized to its text in font.
  void PlaceLabel(HWND label, int x, int y, HFONT font) const;
  void PlacePicture();
  void Close();

  HINSTANCE instance_;
  HWND owner_;  // alive as long as this window: an owner outlives what it owns
  HWND image_ = nullptr;
  HWND title_label_ = nullptr;
  HWND version_label_ = nullptr;
  HWND ok_button_ = nullptr;
  UINT dpi_;
  int extra_width_ = 0;  // client pixels beyond the layout's width, for a long text
  UniqueFont form_font_;
  UniqueFont title_font_;
  UniqueFont version_font_;
  UniqueBitmap picture_;         // the resource's, 32 x 32
  UniqueBitmap scaled_picture_;  // picture_ repeated for dpi_; null at 1:1
  std::unique_ptr<LinkLabelControl> link_;
  bool modal_ = false;
  // Last, so that it goes first, with its controls, while the fonts and the
  // picture they show are still there.
  UniqueWindow window_;
};

}  // namespace horolune::win32
