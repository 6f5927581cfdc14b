/*
 * Answers DPI questions through user32's newer functions where they were found, and through older
 * GDI and window calls otherwise. Callers pass the function table in, so a table with null members
 * takes the fallback paths. WindowDpi falls back to SystemDpi, which ends at kBaseDpi, so neither
 * returns 0.
 */
#include "platform/win32/screen_dpi.h"

#include "platform/win32/gdi_handles.h"

namespace horolune::win32 {
namespace {

// F is deduced from the table's member, and nothing checks it against name: the two must be kept
// matching by hand. A missing export leaves null.
template <typename F>
void Find(HMODULE module, const char* name, F& function) {
  // GetProcAddress returns a generic FARPROC; the cast through void* names the
  // real signature.
  function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

DpiFunctions LookUp() {
  DpiFunctions api;
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return api;
  Find(user32, "GetDpiForWindow", api.GetDpiForWindow);
  Find(user32, "GetDpiForSystem", api.GetDpiForSystem);
  Find(user32, "AdjustWindowRectExForDpi", api.AdjustWindowRectExForDpi);
  Find(user32, "EnableNonClientDpiScaling", api.EnableNonClientDpiScaling);
  return api;
}

}  // namespace

const DpiFunctions& SystemDpiFunctions() {
  static const DpiFunctions api = LookUp();
  return api;
}

UINT SystemDpi(const DpiFunctions& api) {
  if (api.GetDpiForSystem != nullptr) {
    if (const UINT dpi = api.GetDpiForSystem(); dpi != 0) return dpi;
  }
  WindowDc screen(nullptr);
  const int dpi = screen.get() != nullptr ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

UINT WindowDpi(HWND window, const DpiFunctions& api) {
  // 0 for a window handle that is no longer valid.
  if (window != nullptr && api.GetDpiForWindow != nullptr) {
    if (const UINT dpi = api.GetDpiForWindow(window); dpi != 0) return dpi;
  }
  return SystemDpi(api);
}

int32_t ScaleOfDpi(UINT dpi) {
  return MulDiv(static_cast<int>(dpi), 100, static_cast<int>(kBaseDpi));
}

// MulDiv rounds to nearest and multiplies in 64 bits: 14 pixels at 120 dpi is 17.5, giving 18.
int ScaledLength(int length, UINT dpi) {
  return MulDiv(length, static_cast<int>(dpi), static_cast<int>(kBaseDpi));
}

RECT OuterRect(RECT client, DWORD style, DWORD ex_style, UINT dpi, const DpiFunctions& api) {
  RECT outer = client;
  if (api.AdjustWindowRectExForDpi != nullptr &&
      api.AdjustWindowRectExForDpi(&outer, style, FALSE, ex_style, dpi)) {
    return outer;
  }
  // Starts again from client, in case the failed call changed outer.
  outer = client;
  AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  return outer;
}

}  // namespace horolune::win32
