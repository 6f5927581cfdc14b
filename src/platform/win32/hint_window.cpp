#include "platform/win32/hint_window.h"

#include <stdexcept>

#include "platform/win32/screen_dpi.h"
#include "platform/win32/ui_fonts.h"

namespace horolune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"HoroluneHint";
// The 96-dpi layout, in pixels.
constexpr int kHeight = 15;           // client height
constexpr int kDesignWidth = 104;     // until the first text
constexpr int kLabelFontHeight = 14;  // cell height

}  // namespace

HintWindow::HintWindow(HINSTANCE instance, HWND owner) : dpi_(WindowDpi(owner)) {
  WNDCLASSEXW wc = RoutedWindowClass<HintWindow>(instance, kClassName);
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  RegisterClassExW(&wc);
  // WS_EX_NOACTIVATE: showing the hint leaves the focus where it was.
  CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, L"HintForm",
                  WS_POPUP, 0, 0, ScaledLength(kDesignWidth, dpi_), ScaledLength(kHeight, dpi_),
                  owner, nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the hint window");
  Layout(WindowDpi(window_.get()));
}

HintWindow::~HintWindow() = default;

void HintWindow::Layout(UINT dpi) {
  dpi_ = dpi;
  font_ = MakeUiFont(ScaledLength(kLabelFontHeight, dpi));
  FitText();
}

void HintWindow::FitText() {
  const int height = ScaledLength(kHeight, dpi_);
  const int width = text_.empty()
                        ? ScaledLength(kDesignWidth, dpi_)
                        : MeasureText(font_.get(), text_.data(), static_cast<int>(text_.size())).cx;
  SetWindowPos(window_.get(), nullptr, 0, 0, width, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  InvalidateRect(window_.get(), nullptr, TRUE);
}

void HintWindow::SetText(const std::wstring& text) {
  if (text == text_) return;
  text_ = text;
  SetWindowTextW(window_.get(), text_.c_str());
  FitText();
}

void HintWindow::Move(Point top_left) {
  // Onto a screen of another DPI, WM_DPICHANGED comes from inside this call.
  SetWindowPos(window_.get(), nullptr, top_left.x, top_left.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void HintWindow::Show() {
  if (IsWindowVisible(window_.get())) return;
  SetWindowPos(window_.get(), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void HintWindow::Hide() {
  if (!IsWindowVisible(window_.get())) return;
  ShowWindow(window_.get(), SW_HIDE);
}

LRESULT HintWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST:
      // The pointer goes through to the window below, as if the hint were not
      // there: a quick move that lands on the hint before the hint follows it
      // still points at the clock, for its mouse messages and for the tick's
      // hover test (WindowFromPoint skips such windows of its own thread).
      return HTTRANSPARENT;
    case WM_DPICHANGED:
      // The form placed the hint beside the pointer; only its size follows
      // the new screen, the suggested rectangle's position is not taken.
      Layout(LOWORD(wp));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_.get());
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return DefWindowProcW(window_.get(), msg, wp, lp);
  }
}

void HintWindow::Paint() {
  PaintDc dc(window_.get());
  SelectGuard select(dc.get(), font_.get());
  SetTextColor(dc.get(), GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc.get(), GetSysColor(COLOR_WINDOW));
  SetBkMode(dc.get(), OPAQUE);
  RECT client{};
  GetClientRect(window_.get(), &client);
  ExtTextOutW(dc.get(), 0, 0, ETO_OPAQUE, &client, text_.data(), static_cast<UINT>(text_.size()),
              nullptr);
}

}  // namespace horolune::win32
