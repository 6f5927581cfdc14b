// RAII owners for the GDI and USER objects the shell makes (its windows:
// window_owner.h). Each owner deletes its handle with the one function that
// matches how it was made, and counts the handles alive of its kind, so a test
// build can see leaks that the system's own counters (GetGuiResources) cannot
// show under Wine.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <utility>

namespace horolune::win32 {

enum class HandleKind { kDc, kBitmap, kRegion, kFont, kMenu, kAccel, kIcon, kCount };

// Handles alive of each kind, made through the owners below.
int64_t LiveHandles(HandleKind kind);
void CountHandle(HandleKind kind, int delta);

template <typename H, HandleKind kKind, BOOL(WINAPI* kFree)(H)>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  // Takes ownership of h (null is allowed and owns nothing).
  explicit UniqueHandle(H h) : h_(h) {
    if (h_) CountHandle(kKind, +1);
  }
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  H get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void reset(H h = nullptr) {
    if (h_) {
      kFree(h_);
      CountHandle(kKind, -1);
    }
    h_ = h;
    if (h_) CountHandle(kKind, +1);
  }
  // Hands the handle to a new owner (the system, as with SetWindowRgn).
  H release() {
    if (h_) CountHandle(kKind, -1);
    return std::exchange(h_, nullptr);
  }

 private:
  H h_ = nullptr;
};

namespace detail {
inline BOOL WINAPI DeleteBitmap(HBITMAP h) { return DeleteObject(h); }
inline BOOL WINAPI DeleteRegion(HRGN h) { return DeleteObject(h); }
inline BOOL WINAPI DeleteFont(HFONT h) { return DeleteObject(h); }
}  // namespace detail

// A memory DC from CreateCompatibleDC.
using UniqueDc = UniqueHandle<HDC, HandleKind::kDc, DeleteDC>;
using UniqueBitmap = UniqueHandle<HBITMAP, HandleKind::kBitmap, detail::DeleteBitmap>;
// A window shape from ExtCreateRegion, until SetWindowRgn takes it.
using UniqueRegion = UniqueHandle<HRGN, HandleKind::kRegion, detail::DeleteRegion>;
using UniqueFont = UniqueHandle<HFONT, HandleKind::kFont, detail::DeleteFont>;
using UniqueMenu = UniqueHandle<HMENU, HandleKind::kMenu, DestroyMenu>;
using UniqueAccel = UniqueHandle<HACCEL, HandleKind::kAccel, DestroyAcceleratorTable>;
// An icon from LoadImage without LR_SHARED.
using UniqueIcon = UniqueHandle<HICON, HandleKind::kIcon, DestroyIcon>;

// A window's DC from GetDC, given back with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
    if (dc_) CountHandle(HandleKind::kDc, +1);
  }
  ~WindowDc() {
    if (dc_) {
      ReleaseDC(hwnd_, dc_);
      CountHandle(HandleKind::kDc, -1);
    }
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// BeginPaint ... EndPaint for one WM_PAINT.
class PaintDc {
 public:
  explicit PaintDc(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd_, &ps_); }
  ~PaintDc() { EndPaint(hwnd_, &ps_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  HDC get() const { return ps_.hdc; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
};

// Selects an object into a DC and puts the previous one back at scope end, so
// that the object can be deleted afterwards.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectGuard() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace horolune::win32
