#include "platform/win32/dialog_frame.h"

#include "platform/win32/screen_dpi.h"

namespace horolune::win32 {

void FitClientArea(HWND window, Size client, DWORD style, DWORD ex_style) {
  const RECT outer =
      OuterRect({0, 0, client.width, client.height}, style, ex_style, WindowDpi(window));
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT now{};
  GetClientRect(window, &now);
  const int dx = client.width - (now.right - now.left);
  const int dy = client.height - (now.bottom - now.top);
  if (dx != 0 || dy != 0) {
    SetWindowPos(window, nullptr, 0, 0, width + dx, height + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT DialogFaceColours(WPARAM wp) {
  HDC dc = reinterpret_cast<HDC>(wp);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void MoveToSuggestedPlace(HWND window, LPARAM lp) {
  const auto* suggested = reinterpret_cast<const RECT*>(lp);
  SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RunModalLoop(const UniqueWindow& dialog, const bool& running) {
  MSG msg{};
  while (running) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT belongs to the outer loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (dialog && IsDialogMessageW(dialog.get(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace horolune::win32
