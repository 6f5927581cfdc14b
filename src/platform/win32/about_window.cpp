#include "platform/win32/about_window.h"
#include "platform/win32/dialog_frame.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "platform/win32/link_label_control.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/screen_dpi.h"
#include "platform/win32/ui_fonts.h"
#include "platform/win32/wide_text.h"
#include "ui/window_texts.h"

namespace horolune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"HoroluneAbout";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr Point kDesignPosition{323, 185};  // screen pixels
// The 96-dpi layout, in client pixels; font heights as in LOGFONT.
constexpr int kClientWidth = 232;
constexpr int kClientHeight = 112;
constexpr Point kPictureAt{192, 8};
constexpr Size kPictureBox{32, 32};
constexpr Point kTitleAt{8, 16};
constexpr Point kVersionAt{8, 40};
constexpr Point kLinkAt{8, 56};
constexpr Point kOkAt{152, 80};
constexpr Size kOkSize{72, 25};
constexpr int kFormFontHeight = -12;
constexpr int kTitleFontHeight = 18;
constexpr int kVersionFontHeight = 14;

// A copy of picture with each pixel repeated factor x factor times: pixel art
// stays sharp, as the clock's own zoom keeps it. Null when it cannot be made.
UniqueBitmap RepeatedPicture(HBITMAP picture, int factor) {
  BITMAP info{};
  if (GetObjectW(picture, sizeof(info), &info) == 0) return {};
  WindowDc screen(nullptr);
  UniqueBitmap scaled(
      CreateCompatibleBitmap(screen.get(), info.bmWidth * factor, info.bmHeight * factor));
  UniqueDc from(CreateCompatibleDC(screen.get()));
  UniqueDc to(CreateCompatibleDC(screen.get()));
  if (!scaled || !from || !to) return {};
  {
    SelectGuard select_from(from.get(), picture);
    SelectGuard select_to(to.get(), scaled.get());
    // COLORONCOLOR at a whole factor copies each source pixel to a square.
    SetStretchBltMode(to.get(), COLORONCOLOR);
    StretchBlt(to.get(), 0, 0, info.bmWidth * factor, info.bmHeight * factor, from.get(), 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
  }
  return scaled;
}

}  // namespace

AboutWindow::AboutWindow(HINSTANCE instance, HWND owner)
    : instance_(instance), owner_(owner), dpi_(WindowDpi(owner)) {
  WNDCLASSEXW wc = RoutedWindowClass<AboutWindow>(instance, kClassName);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassExW(&wc);

  // Created at the owner's DPI; Layout then sizes it for its own screen's.
  const RECT outer =
      OuterRect({0, 0, ScaledLength(kClientWidth, dpi_), ScaledLength(kClientHeight, dpi_)}, kStyle,
                kExStyle, dpi_);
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

  picture_.reset(static_cast<HBITMAP>(
      LoadImageW(instance, MAKEINTRESOURCEW(kAboutBitmapId), IMAGE_BITMAP, 0, 0, 0)));
  image_ = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 0, 0,
                           window_.get(), nullptr, instance, nullptr);
  const UINT dpi = WindowDpi(window_.get());
  link_ = std::make_unique<LinkLabelControl>(instance, window_.get(), kLinkAt.x, kLinkAt.y, dpi,
                                             kMakerWebAddress);
  title_label_ = AddLabel(Widen(kAboutTitleText));
  version_label_ = AddLabel(L"Version 1.00");
  ok_button_ =
      CreateWindowExW(0, L"BUTTON", Widen(kAboutOkCaption).c_str(),
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, window_.get(),
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
  Layout(dpi);
}

AboutWindow::~AboutWindow() = default;

HWND AboutWindow::AddLabel(const std::wstring& text) {
  return CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0,
                         0, window_.get(), nullptr, instance_, nullptr);
}

void AboutWindow::Layout(UINT dpi) {
  // The controls take the new fonts before the old ones are deleted.
  UniqueFont form_font = MakeUiFont(ScaledLength(kFormFontHeight, dpi));
  UniqueFont title_font = MakeUiFont(ScaledLength(kTitleFontHeight, dpi), true);
  UniqueFont version_font = MakeUiFont(ScaledLength(kVersionFontHeight, dpi));
  dpi_ = dpi;
  PlaceLabel(title_label_, kTitleAt.x, kTitleAt.y, title_font.get());
  PlaceLabel(version_label_, kVersionAt.x, kVersionAt.y, version_font.get());
  // The layout's width, or wider where the version text reaches past its
  // right margin; the picture and OK then keep their place at the right.
  extra_width_ = 0;
  if (version_label_ != nullptr) {
    RECT r{};
    GetWindowRect(version_label_, &r);
    const int right = ScaledLength(2 * kVersionAt.x, dpi) + static_cast<int>(r.right - r.left);
    extra_width_ = std::max(0, right - ScaledLength(kClientWidth, dpi));
  }
  if (ok_button_ != nullptr) {
    SendMessageW(ok_button_, WM_SETFONT, reinterpret_cast<WPARAM>(form_font.get()), FALSE);
    SetWindowPos(ok_button_, nullptr, ScaledLength(kOkAt.x, dpi) + extra_width_,
                 ScaledLength(kOkAt.y, dpi), ScaledLength(kOkSize.width, dpi),
                 ScaledLength(kOkSize.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  form_font_ = std::move(form_font);
  title_font_ = std::move(title_font);
  version_font_ = std::move(version_font);
  if (link_) link_->SetDpi(dpi);
  PlacePicture();

  const int width = ScaledLength(kClientWidth, dpi) + extra_width_;
  const Size client{width, ScaledLength(kClientHeight, dpi)};
  const RECT outer = OuterRect({0, 0, client.width, client.height}, kStyle, kExStyle, dpi);
  SetWindowPos(window_.get(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame the system really draws may differ from the one it computes for
  // dpi (Wine draws every frame at the system's DPI): the client size is the
  // one that counts.
  RECT now{};
  GetClientRect(window_.get(), &now);
  const int dx = client.width - (now.right - now.left);
  const int dy = client.height - (now.bottom - now.top);
  if (dx != 0 || dy != 0) {
    SetWindowPos(window_.get(), nullptr, 0, 0, outer.right - outer.left + dx,
                 outer.bottom - outer.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window_.get(), nullptr, TRUE);
}

void AboutWindow::PlaceLabel(HWND label, int x, int y, HFONT font) const {
  if (label == nullptr) return;
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Sized to its text, as an auto-sizing label.
  wchar_t text[128] = {};
  const int length = GetWindowTextW(label, text, static_cast<int>(std::size(text)));
  const SIZE size = MeasureText(font, text, length);
  SetWindowPos(label, nullptr, ScaledLength(x, dpi_), ScaledLength(y, dpi_), size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void AboutWindow::PlacePicture() {
  if (image_ == nullptr || !picture_) return;
  // The largest whole factor within the scale: 1 up to 199 %, 2 up to 299 %.
  // A fractional one would make the pixels of the art unequal.
  const int factor = std::max(1, static_cast<int>(dpi_ / kBaseDpi));
  scaled_picture_ = factor > 1 ? RepeatedPicture(picture_.get(), factor) : UniqueBitmap();
  const HBITMAP shown = scaled_picture_ ? scaled_picture_.get() : picture_.get();
  BITMAP info{};
  GetObjectW(shown, sizeof(info), &info);
  SendMessageW(image_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));
  // Centred in the scaled box.
  const int box_width = ScaledLength(kPictureBox.width, dpi_);
  const int box_height = ScaledLength(kPictureBox.height, dpi_);
  SetWindowPos(image_, nullptr,
               ScaledLength(kPictureAt.x, dpi_) + extra_width_ + (box_width - info.bmWidth) / 2,
               ScaledLength(kPictureAt.y, dpi_) + (box_height - info.bmHeight) / 2, info.bmWidth,
               info.bmHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void AboutWindow::SetVersionText(const std::wstring& text) {
  SetWindowTextW(version_label_, text.c_str());
  // Laid out again: a longer text widens the window.
  Layout(dpi_);
}

void AboutWindow::SetTexts(const Catalog& texts) {
  SetWindowTextW(window_.get(), Widen(Translate(texts, kAboutCaption)).c_str());
  if (ok_button_ != nullptr) {
    SetWindowTextW(ok_button_, Widen(Translate(texts, kAboutOkCaption)).c_str());
  }
  if (link_) link_->SetMenuTexts(texts);
  Layout(dpi_);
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
  RunModalLoop(window_, modal_);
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
    case WM_NCCREATE:
      // Windows 10 1607 without PerMonitorV2 scales the caption and frame only
      // when asked; V2 does it anyway.
      if (const auto& api = SystemDpiFunctions(); api.EnableNonClientDpiScaling != nullptr) {
        api.EnableNonClientDpiScaling(window_.get());
      }
      return DefWindowProcW(window_.get(), msg, wp, lp);
    case WM_DPICHANGED: {
      // Moved to a screen of another DPI, or the screen's setting changed:
      // laid out again and put where the system suggests.
      Layout(LOWORD(wp));
      MoveToSuggestedPlace(window_.get(), lp);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      return DialogFaceColours(wp);
    default:
      return DefWindowProcW(window_.get(), msg, wp, lp);
  }
}

}  // namespace horolune::win32
