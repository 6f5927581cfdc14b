// The clock window over Win32: a borderless popup that owns the program's
// taskbar button (its window text is the application title), with the hint
// window and the About window owned by it, the right-click menu, the tick
// timer and the global hot key. Every message is handed to TMainForm's handler
// of the same name; this class decides nothing about the clock itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win32/clock_menu.h"
#include "platform/win32/frame_surface.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/window_opacity.h"
#include "platform/win32/window_owner.h"
#include "platform/win32/window_stacking.h"
#include "ui/clock_window_platform.h"

namespace horolune {
class TMainForm;
}

namespace horolune::win32 {

class HintWindow;
class AboutWindow;

class ClockWindow final : public ClockWindowPlatform {
 public:
  // Creates the clock window (hidden); the hint window and the About window
  // are made when first used, so that the first frame waits for neither.
  // Throws std::runtime_error when a window cannot be created; none is left.
  explicit ClockWindow(HINSTANCE instance);
  ~ClockWindow() override;
  ClockWindow(const ClockWindow&) = delete;
  ClockWindow& operator=(const ClockWindow&) = delete;

  // Messages go to form from now on; form must outlive the window's messages.
  void Attach(TMainForm* form) { form_ = form; }
  // Null once the window is destroyed (QuitApplication).
  HWND Handle() const { return window_.get(); }
  // Shows the window for the first time with the start-up show command
  // (FormShow first, unless the program starts minimized).
  void ShowFirst(int show_command);
  // Marks the window as the clock of a settings file (a window property of
  // that name, taken away when the window goes), so that a later start with
  // the same settings file finds it (single_clock.h). Its activation message
  // then goes to TMainForm::ActivationRequested.
  void MarkInstance(const std::wstring& property_name, UINT activation_message);
  // The right-click menu, for tests that look at its items and check marks.
  const ClockMenu& Menu() const { return menu_; }
  // The message loop, until QuitApplication; returns the exit code.
  // pre_translate sees each message first (the planner window's keyboard
  // navigation) and returns true for one it handled.
  int RunMessageLoop(const std::function<bool(MSG&)>& pre_translate = nullptr);

  // Runs handler, a call into the attached form (nothing without one);
  // whatever it throws goes to the form's HandlerFailed and the program goes on.
  void Guarded(const std::function<void()>& handler);

  // --- ClockWindowPlatform ---
  Point WindowPosition() const override;
  void MoveWindow(Point top_left) override;
  void SetClientSize(Size size) override;
  bool SetWindowShape(std::span<const Rect> rects) override;
  void SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) override;
  void PutFrame(const Bitmap& frame, const Rect& rect) override;
  void StartTimer(int32_t interval_ms, TickAccuracy accuracy) override;
  void StopTimer() override;
  void SetApplicationTitle(const std::string& title) override;
  void MinimizeApplication() override;
  void RestoreApplication() override;
  void BringToFront() override;
  void QuitApplication() override;
  void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon) override;
  bool RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) override;
  void UnregisterHotKey(int32_t id) override;
  void Beep() override;
  Point PointerPosition() const override;
  bool PointerOverClockWindow() const override;
  std::vector<Rect> ScreenWorkAreas() const override;
  void SetHintText(const std::string& text) override;
  void MoveHint(Point top_left) override;
  void ShowHint() override;
  void HideHint() override;
  void AddSkinMenuItem(int32_t index, const std::string& caption, bool separator) override;
  void SetSkinMenuChecked(int32_t index, bool checked) override;
  void RemoveSkinMenuItems() override;
  void SetAboutVersionText(const std::string& text) override;
  Size AboutWindowSize() const override;
  void ShowAboutModal(std::optional<Point> top_left) override;
  void SetAlwaysOnTop(bool on) override;
  void SetWindowOpacity(int32_t percent) override;
  int32_t ScreenScale() const override;
  void SetMenuItemChecked(ClockMenuCommand command, int32_t value, bool checked) override;
  void SetLanguage(const Catalog& texts) override;

 private:
  friend LRESULT CALLBACK RoutedWindowProc<ClockWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void OpenMenu(POINT screen);
  // Asks for WM_MOUSELEAVE unless it is already asked for this window.
  void TrackPointerLeave();
  // Once the window shows (first show, restore): a pointer not over it is
  // reported away, since no leave comes without a move over it first; one
  // over it, as a move.
  void FindPointer();
  // The hint and About windows, made at the first call; null once the clock
  // window is gone (they belong to it).
  HintWindow* Hint();
  AboutWindow* About() const;
  void Run(const MenuChoice& choice);
  // The face with alpha drawn opaque and cut to fallback_shape_, for a
  // system that refuses a layered window's update.
  void DrawOpaqueFallback();
  // Gives the window its own icons (WM_SETICON) at dpi, in place of those it had.
  void SetIcons(UINT dpi);

  HINSTANCE instance_;
  TMainForm* form_ = nullptr;
  mutable std::unique_ptr<AboutWindow> about_;  // made by About()
  std::unique_ptr<HintWindow> hint_;            // made by Hint()

  ClockMenu menu_;
  const Catalog* texts_ = &JapaneseCatalog();  // the language the windows speak
  FrameSurface frame_;
  mutable WindowStacking stacking_;   // About() stacks the About window it makes
  WindowOpacity opacity_;             // also whether frames go to a layered window
  std::vector<Rect> fallback_shape_;  // SetFrameAlpha's, for DrawOpaqueFallback
  HDC paint_dc_ = nullptr;            // the DC of the WM_PAINT being handled
  std::wstring title_;                // SetApplicationTitle's text, its storage kept
  std::wstring instance_property_;    // MarkInstance's property ("": none)
  UINT activation_message_ = 0;       // MarkInstance's message (0: none)

  bool captured_ = false;   // the left button's capture, for FormMouseUp on a cancel
  bool minimized_ = false;  // the application's minimized state as last reported
  // Screen position of the window when last not minimized: where a restore
  // brings it back. It is created at the design position.
  Point restored_position_ = kDesignPosition;

  // The window's own icons at its screen's DPI (SetIcons): the taskbar and
  // Alt+Tab ask the window before its class, whose icons are the 96-dpi sizes.
  // Kept past the window's end.
  UniqueIcon big_icon_;
  UniqueIcon small_icon_;
  // Last, so that it goes first: the window and the hint and About windows it
  // owns are destroyed while everything their messages use is still there.
  UniqueWindow window_;
  // The window's own DC (CS_OWNDC), kept from creation to WM_DESTROY: a tick
  // draws on it without a GetDC and ReleaseDC of its own.
  std::optional<WindowDc> own_dc_;
};

}  // namespace horolune::win32
