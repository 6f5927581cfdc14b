#include "platform/win32/about_window.h"

#include <stdexcept>

#include "platform/win32/link_label_control.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/ui_fonts.h"
#include "platform/win32/wide_text.h"
#include "ui/window_texts.h"

namespace horolune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"HoroluneAbout";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr int kClientWidth = 232;
constexpr int kClientHeight = 112;
constexpr Point kDesignPosition{323, 185};

}  // namespace

AboutWindow::AboutWindow(HINSTANCE instance, HWND owner)
    : instance_(instance),
      owner_(owner),
      form_font_(MakeUiFont(-12)),
      title_font_(MakeUiFont(18, true)),
      version_font_(MakeUiFont(14)) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = RoutedWindowProc<AboutWindow>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);

  RECT outer{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  CreateWindowExW(kExStyle, kClassName, Widen(kAboutCaption).c_str(), kStyle, kDesignPosition.x,
                  kDesignPosition.y, outer.right - outer.left, outer.bottom - outer.top, owner,
                  nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the About window");
  // A fixed dialog: no size, minimize or maximize in its system menu.
  HMENU system_menu = GetSystemMenu(window_.get(), FALSE);
  if (system_menu != nullptr) {
    DeleteMenu(system_menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(system_menu, SC_MINIMIZE, MF_BYCOMMAND);
    DeleteMenu(system_menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(system_menu, SC_RESTORE, MF_BYCOMMAND);
  }

  // ImageIcon: the 32 x 32 picture at (192, 8).
  picture_.reset(static_cast<HBITMAP>(
      LoadImageW(instance, MAKEINTRESOURCEW(kAboutBitmapId), IMAGE_BITMAP, 0, 0, 0)));
  HWND image = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_BITMAP, 192, 8, 32,
                               32, window_.get(), nullptr, instance, nullptr);
  if (image != nullptr && picture_) {
    SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.get()));
  }
  link_ = std::make_unique<LinkLabelControl>(instance, window_.get(), 8, 56, kMakerWebAddress);
  AddLabel(Widen(kAboutTitleText), 8, 16, title_font_.get());
  version_label_ = AddLabel(L"Version 1.00", 8, 40, version_font_.get());
  ok_button_ = CreateWindowExW(0, L"BUTTON", Widen(kAboutOkCaption).c_str(),
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 152, 80, 72, 25,
                               window_.get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)),
                               instance, nullptr);
  SendMessageW(ok_button_, WM_SETFONT, reinterpret_cast<WPARAM>(form_font_.get()), FALSE);
}

AboutWindow::~AboutWindow() = default;

HWND AboutWindow::AddLabel(const std::wstring& text, int x, int y, HFONT font) {
  // Sized to its text, as an auto-sizing label.
  const SIZE size = MeasureText(font, text.data(), static_cast<int>(text.size()));
  HWND label = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, x,
                               y, size.cx, size.cy, window_.get(), nullptr, instance_, nullptr);
  if (label != nullptr) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return label;
}

void AboutWindow::SetVersionText(const std::wstring& text) {
  SetWindowTextW(version_label_, text.c_str());
  const SIZE size = MeasureText(version_font_.get(), text.data(), static_cast<int>(text.size()));
  SetWindowPos(version_label_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Size AboutWindow::OuterSize() const {
  RECT r{};
  GetWindowRect(window_.get(), &r);
  return {r.right - r.left, r.bottom - r.top};
}

void AboutWindow::ShowModal(std::optional<Point> top_left) {
  if (modal_ || !window_) return;
  if (top_left) {
    SetWindowPos(window_.get(), nullptr, top_left->x, top_left->y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HWND previous = GetActiveWindow();
  EnableWindow(owner_, FALSE);
  modal_ = true;
  ShowWindow(window_.get(), SW_SHOW);
  SetForegroundWindow(window_.get());
  SetFocus(ok_button_);
  MSG msg{};
  while (modal_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT belongs to the outer loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (IsDialogMessageW(window_.get(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  modal_ = false;
  // Destroyed meanwhile (the program's quit), together with its owner.
  if (!window_) return;
  // The owner first, so that it takes the activation the hidden window gives up.
  EnableWindow(owner_, TRUE);
  ShowWindow(window_.get(), SW_HIDE);
  if (previous != nullptr && IsWindow(previous) && previous != window_.get()) {
    SetActiveWindow(previous);
  }
}

void AboutWindow::Close() { modal_ = false; }

LRESULT AboutWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // IDOK: the button, or Enter while it has the focus. IDCANCEL is Esc,
      // which does nothing: no button is the cancel button.
      if (LOWORD(wp) == IDOK) Close();
      return 0;
    case WM_CLOSE:  // the close box and Alt+F4
      Close();
      return 0;
    case WM_DESTROY:  // with its owner, at the program's quit: no loop to keep
      Close();
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    default:
      return DefWindowProcW(window_.get(), msg, wp, lp);
  }
}

}  // namespace horolune::win32
