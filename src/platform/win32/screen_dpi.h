// Dots per inch of the screens, for a program aware of each monitor's DPI
// (the manifest's PerMonitorV2). The functions that came with Windows 10 1607
// are looked up at run time, so the program still starts on older Windows,
// where the system's DPI (GetDeviceCaps(LOGPIXELSX)) stands in for every
// screen's.
#pragma once

#include <windows.h>

#include <cstdint>

namespace horolune::win32 {

// 100 % on Windows.
inline constexpr UINT kBaseDpi = 96;

// user32's per-monitor DPI functions, under their own names; null where the
// system lacks one.
// NOLINTBEGIN(readability-identifier-naming)
struct DpiFunctions {
  UINT(WINAPI* GetDpiForWindow)(HWND) = nullptr;
  UINT(WINAPI* GetDpiForSystem)() = nullptr;
  BOOL(WINAPI* AdjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
  BOOL(WINAPI* EnableNonClientDpiScaling)(HWND) = nullptr;
};
// NOLINTEND(readability-identifier-naming)

// Looked up once. user32 is linked in and stays loaded for the whole process,
// so the pointers stay good without a module handle to hold.
const DpiFunctions& SystemDpiFunctions();

// The DPI of the system: the one screen's on older Windows.
UINT SystemDpi(const DpiFunctions& api = SystemDpiFunctions());
// The DPI of the screen window is on (its monitor's under per-monitor
// awareness), else the system's.
UINT WindowDpi(HWND window, const DpiFunctions& api = SystemDpiFunctions());

// dpi as a scale in percent of 96 dpi, rounded: 120 -> 125, 144 -> 150.
int32_t ScaleOfDpi(UINT dpi);
// A length of the 96-dpi layout at dpi, rounded.
int ScaledLength(int length, UINT dpi);

// The outer rectangle of a window with this style around client, with the
// frame metrics of dpi where the system can give them.
RECT OuterRect(RECT client, DWORD style, DWORD ex_style, UINT dpi,
               const DpiFunctions& api = SystemDpiFunctions());

}  // namespace horolune::win32
