// A window of one of the shell's own classes and the object that handles its
// messages. The object is CreateWindowExW's last argument and owns the window
// from the window's first message (WM_NCCREATE) on, so that a constructor
// failing after CreateWindowExW still destroys it. After the window's last
// message (WM_NCDESTROY) the object is detached and holds no handle, whoever
// destroyed the window (its owner or parent going, the program's quit), so
// that nothing calls into a destroyed window.
#pragma once

#include <windows.h>

#include <utility>

namespace horolune::win32 {

class UniqueWindow {
 public:
  UniqueWindow() = default;
  ~UniqueWindow() { reset(); }
  UniqueWindow(const UniqueWindow&) = delete;
  UniqueWindow& operator=(const UniqueWindow&) = delete;

  HWND get() const { return hwnd_; }
  explicit operator bool() const { return hwnd_ != nullptr; }
  // Destroys a window still alive. Its object is detached first: it is being
  // destroyed itself, and the window's last messages go to the default
  // procedure.
  void reset() {
    const HWND hwnd = std::exchange(hwnd_, nullptr);
    if (hwnd == nullptr) return;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
  }

 private:
  template <typename T>
  friend LRESULT CALLBACK RoutedWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  HWND hwnd_ = nullptr;
};

// The window procedure of a class whose objects T keep their window in
// `UniqueWindow window_` and handle its messages in
// `LRESULT Handle(UINT, WPARAM, LPARAM)`; T befriends this function.
template <typename T>
LRESULT CALLBACK RoutedWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* target = static_cast<T*>(reinterpret_cast<const CREATESTRUCTW*>(lp)->lpCreateParams);
    if (target != nullptr) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(target));
      target->window_.hwnd_ = hwnd;
    }
  }
  auto* target = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (target == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  const LRESULT result = target->Handle(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    target->window_.hwnd_ = nullptr;
  }
  return result;
}

// A window class of T's windows, routed to T::Handle, with the arrow cursor;
// the caller sets what else it needs (background, icons, styles) and
// registers it.
template <typename T>
WNDCLASSEXW RoutedWindowClass(HINSTANCE instance, const wchar_t* name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = RoutedWindowProc<T>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return wc;
}

}  // namespace horolune::win32
