// The alarms' desktop notification on Windows: a balloon from a
// notification-area icon of the program's own, present only while a balloon
// needs it. The icon is added with the first balloon, given the next one while
// it is still there, and deleted when the shell reports the balloon gone
// (timed out, clicked, closed), after a fallback time when the shell reports
// nothing, and at the latest with this object, so that no icon outlives the
// program.
#pragma once

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32/gdi_handles.h"
#include "platform/win32/window_owner.h"
#include "ui/planner_platform.h"

namespace horolune::win32 {

// Shell_NotifyIconW's shape, so that a test can stand in for the shell.
using ShellNotifyFunction = BOOL(WINAPI*)(DWORD message, NOTIFYICONDATAW* data);

// Copies text into a buffer of capacity wide characters (capacity >= 1),
// always terminated; cut short on a character boundary, never between the
// two halves of a surrogate pair.
void CopyTruncated(std::wstring_view text, wchar_t* buffer, size_t capacity);

class TrayNotifier final : public DesktopNotifier {
 public:
  // The icon's identifier among the program's notification-area icons.
  static constexpr UINT kIconId = 1;
  // The message the shell sends the notifier's window about the icon.
  static constexpr UINT kCallbackMessage = WM_APP + 30;
  // How long a balloon's icon stays at most when the shell never reports the
  // balloon gone (Windows shows one 5 to 30 s, Wine 10 to 30 s), in ms.
  static constexpr UINT kFallbackMs = 40000;

  // instance: the module with the program's icon (kAppIconId). notify: the
  // shell's function, or a test's.
  explicit TrayNotifier(HINSTANCE instance, ShellNotifyFunction notify = Shell_NotifyIconW);
  ~TrayNotifier() override;
  TrayNotifier(const TrayNotifier&) = delete;
  TrayNotifier& operator=(const TrayNotifier&) = delete;

  // Adds the icon unless it is there, then gives it the balloon; false when
  // the shell refuses either (no notification area: no Explorer, no tray).
  bool Notify(const std::string& summary, const std::string& body) override;
  // Whether the icon is in the notification area now.
  bool IconShown() const { return shown_; }
  // The window the shell's messages about the icon go to.
  HWND Handle() const { return window_.get(); }

 private:
  friend LRESULT CALLBACK RoutedWindowProc<TrayNotifier>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  NOTIFYICONDATAW IconData() const;
  void RemoveIcon();

  HINSTANCE instance_;
  ShellNotifyFunction notify_;
  UniqueIcon icon_;
  bool shown_ = false;
  ULONGLONG last_balloon_ = 0;  // GetTickCount64 of the last balloon given
  // Last, so that it goes first (the icon is deleted before).
  UniqueWindow window_;
};

}  // namespace horolune::win32
