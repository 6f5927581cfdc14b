#include "platform/win32/hint_window.h"

#include <stdexcept>

#include "platform/win32/ui_fonts.h"

namespace horolune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"HoroluneHint";
constexpr int kHeight = 15;           // client height, fixed
constexpr int kDesignWidth = 104;     // until the first text
constexpr int kLabelFontHeight = 14;  // cell height in pixels

}  // namespace

HintWindow::HintWindow(HINSTANCE instance, HWND owner) : font_(MakeUiFont(kLabelFontHeight)) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  // WS_EX_NOACTIVATE: a click on the hint leaves the focus where it was.
  hwnd_ =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, L"HintForm",
                      WS_POPUP, 0, 0, kDesignWidth, kHeight, owner, nullptr, instance, this);
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the hint window");
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HintWindow::~HintWindow() {
  if (hwnd_ != nullptr) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void HintWindow::SetText(const std::wstring& text) {
  if (text == text_) return;
  text_ = text;
  SetWindowTextW(hwnd_, text_.c_str());
  const SIZE size = MeasureText(font_.get(), text_.data(), static_cast<int>(text_.size()));
  SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, kHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void HintWindow::Move(Point top_left) {
  SetWindowPos(hwnd_, nullptr, top_left.x, top_left.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void HintWindow::Show() {
  if (IsWindowVisible(hwnd_)) return;
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void HintWindow::Hide() {
  if (!IsWindowVisible(hwnd_)) return;
  ShowWindow(hwnd_, SW_HIDE);
}

LRESULT CALLBACK HintWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<HintWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT: {
      PaintDc dc(hwnd);
      if (self != nullptr) {
        SelectGuard select(dc.get(), self->font_.get());
        SetTextColor(dc.get(), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc.get(), GetSysColor(COLOR_WINDOW));
        SetBkMode(dc.get(), OPAQUE);
        RECT client{};
        GetClientRect(hwnd, &client);
        ExtTextOutW(dc.get(), 0, 0, ETO_OPAQUE, &client, self->text_.data(),
                    static_cast<UINT>(self->text_.size()), nullptr);
      }
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace horolune::win32
