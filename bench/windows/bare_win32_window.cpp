// The Windows bench's baseline: a bare WS_POPUP window of the clock's size
// whose timer fires and does nothing, the floor of any Win32 program ticking
// that often (under Wine: the program's and the wineserver's share). With
// --repaint each tick invalidates a 28 x 19 rectangle, a digit cell of the
// default skin, and WM_PAINT fills it with a new colour: the floor of any
// Win32 program that shows a new second at each tick.
//
//   bare-win32-window [--no-timer] [--repaint] [--interval MS] [--position X Y]
//
// The timer's interval defaults to 50 ms, the shown clock's tick; 1000 gives
// one tick a second. The window is shown and painted as the clock shows its
// first frame (ShowWindow, then UpdateWindow painting the whole client area),
// so that a start-up measured from outside sees both the same way.
#include <windows.h>

#include <cwchar>
#include <string_view>

namespace {

constexpr wchar_t kClassName[] = L"HoroluneBareWindow";
constexpr UINT_PTR kTimerId = 1;
// The default skin's face, in pixels, where the clock stands by default.
constexpr SIZE kSize{256, 80};
constexpr POINT kPosition{120, 64};
// What --repaint paints at each tick.
constexpr RECT kCell{100, 30, 128, 49};

struct Options {
  bool timer = true;
  bool repaint = false;
  UINT interval_ms = 50;
  int x = kPosition.x;
  int y = kPosition.y;
};

// Returns false on an unknown option or a missing or bad value.
bool ParseOptions(int argc, wchar_t** argv, Options& options) {
  auto number = [&](int& i, long low, long high, long& out) {
    if (i + 1 >= argc) return false;
    wchar_t* end = nullptr;
    out = std::wcstol(argv[++i], &end, 10);
    return end != argv[i] && *end == L'\0' && out >= low && out <= high;
  };
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg = argv[i];
    long value = 0;
    if (arg == L"--no-timer") {
      options.timer = false;
    } else if (arg == L"--repaint") {
      options.repaint = true;
    } else if (arg == L"--interval") {
      // USER_TIMER_MINIMUM (10 ms) up to a day.
      if (!number(i, USER_TIMER_MINIMUM, 86'400'000, value)) return false;
      options.interval_ms = static_cast<UINT>(value);
    } else if (arg == L"--position") {
      if (!number(i, -32768, 32767, value)) return false;
      options.x = static_cast<int>(value);
      if (!number(i, -32768, 32767, value)) return false;
      options.y = static_cast<int>(value);
    } else {
      return false;
    }
  }
  return true;
}

bool repainting = false;
DWORD tick_count = 0;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      if (repainting) {
        ++tick_count;
        InvalidateRect(hwnd, &kCell, FALSE);
      }
      return 0;
    case WM_PAINT: {
      if (!repainting) break;
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      if (ps.fErase) FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      // A colour of its own for every tick, as a new digit would be.
      SetDCBrushColor(dc, RGB(tick_count * 37 % 256, tick_count * 11 % 256, 96));
      FillRect(dc, &kCell, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  // WM_PAINT without --repaint: the class's white brush erases the whole
  // client area.
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  Options options;
  if (!ParseOptions(__argc, __wargv, options)) {
    MessageBoxW(
        nullptr,
        L"Usage: bare-win32-window [--no-timer] [--repaint] [--interval MS] [--position X Y]",
        L"bare Win32 window", MB_OK | MB_ICONSTOP);
    return 2;
  }
  repainting = options.repaint;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  if (RegisterClassExW(&wc) == 0) return 1;
  const HWND window = CreateWindowExW(0, kClassName, L"bare Win32 window",
                                      WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, options.x, options.y,
                                      kSize.cx, kSize.cy, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  if (options.timer) SetTimer(window, kTimerId, options.interval_ms, nullptr);
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
