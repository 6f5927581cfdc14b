// The About window's link label as a child control: the colours and underline
// that LinkLabelModel decides, the hand cursor, a left click opening the link,
// and a right-button menu with "開く(&O)" (the default item) and "コピー(&C)".
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "lang/catalog.h"

#include "platform/win32/gdi_handles.h"
#include "platform/win32/window_owner.h"
#include "ui/link_label.h"

namespace horolune::win32 {

// The current user's anchor colours, read from the registry without ever
// creating the key.
TSettings ReadAnchorSettings();

// Opening links through the shell, the file classes in the registry and
// CreateProcessW.
class ShellLinkOpener final : public LinkOpener {
 public:
  bool OpenWithShell(const std::string& link) override;
  std::optional<std::string> ReadClassCommand(const std::string& path) override;
  void RunCommandLine(const std::string& command_line) override;
};

class LinkLabelControl {
 public:
  // A child of parent at (x, y) of its 96-dpi layout, sized to caption in a
  // font of a 14-pixel cell, both scaled to dpi.
  LinkLabelControl(HINSTANCE instance, HWND parent, int x, int y, UINT dpi,
                   const std::string& caption);
  ~LinkLabelControl();
  LinkLabelControl(const LinkLabelControl&) = delete;
  LinkLabelControl& operator=(const LinkLabelControl&) = delete;

  // Null once the window is destroyed (with its parent).
  HWND Handle() const { return window_.get(); }
  // Position, fonts and size for the parent's new DPI.
  void SetDpi(UINT dpi);
  // The context menu's captions in texts' language.
  void SetMenuTexts(const Catalog& texts);
  // The context menu, for tests that read its items.
  HMENU Menu() const { return menu_.get(); }

 private:
  friend LRESULT CALLBACK RoutedWindowProc<LinkLabelControl>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // The caption in the colour and underline the model gives now.
  void DrawCaption(HDC dc);
  void Click();
  void ShowMenu();
  void Copy();

  std::string caption_;
  std::wstring wide_caption_;
  LinkLabelModel model_;
  int design_x_;  // the 96-dpi position in the parent
  int design_y_;
  UniqueFont plain_font_;
  UniqueFont underlined_font_;
  UniqueMenu menu_;
  bool pressed_ = false;
  bool tracking_ = false;
  UniqueWindow window_;  // last, so that it goes before the fonts it paints with
};

}  // namespace horolune::win32
