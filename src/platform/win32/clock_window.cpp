#include "platform/win32/clock_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/win32/about_window.h"
#include "platform/win32/hint_window.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "skin/skin_loader.h"
#include "ui/main_form.h"
#include "ui/shortcut_text.h"
#include "ui/window_texts.h"

namespace horolune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"HoroluneClock";
constexpr UINT_PTR kTickTimerId = 1;
// Menu command identifiers; a skin item is kSkinCommandBase + its index.
enum : UINT { kAboutCommand = 100, kMinimizeCommand, kExitCommand, kSkinCommandBase = 1000 };
constexpr UINT kMaxSkinCommands = 1000;

UINT CommandOf(ClockMenuCommand command) {
  switch (command) {
    case ClockMenuCommand::kAbout:
      return kAboutCommand;
    case ClockMenuCommand::kMinimize:
      return kMinimizeCommand;
    case ClockMenuCommand::kExit:
      return kExitCommand;
    default:
      return 0;
  }
}

// The accelerator for a shortcut of the menu encoding ($2000 Shift, $4000
// Ctrl, $8000 Alt over a virtual key).
ACCEL AccelFor(uint16_t shortcut, UINT command) {
  BYTE flags = FVIRTKEY;
  if (shortcut & 0x2000) flags |= FSHIFT;
  if (shortcut & 0x4000) flags |= FCONTROL;
  if (shortcut & 0x8000) flags |= FALT;
  return ACCEL{flags, static_cast<WORD>(shortcut & 0xFF), static_cast<WORD>(command)};
}

std::string ExceptionText(const std::exception& e) {
  std::string text = e.what();
  if (text.empty()) text = "error";
  if (static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace

ClockWindow::ClockWindow(HINSTANCE instance) : instance_(instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON, 32, 32, LR_SHARED));
  wc.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON, 16, 16, LR_SHARED));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));  // clWhite
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  // WS_POPUP without a frame; WS_SYSMENU and WS_MINIMIZEBOX let the taskbar
  // button minimize and restore it. No owner, so it owns the taskbar button.
  hwnd_ = CreateWindowExW(0, kClassName, Widen(kApplicationTitle).c_str(),
                          WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, kDesignPosition.x,
                          kDesignPosition.y, kDesignClientSize.width, kDesignClientSize.height,
                          nullptr, nullptr, instance, nullptr);
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the clock window");
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  BuildMenu();
  about_ = std::make_unique<AboutWindow>(instance, hwnd_);
  hint_ = std::make_unique<HintWindow>(instance, hwnd_);
}

ClockWindow::~ClockWindow() {
  hint_.reset();
  about_.reset();
  if (hwnd_ != nullptr) {
    KillTimer(hwnd_, kTickTimerId);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void ClockWindow::BuildMenu() {
  menu_.reset(CreatePopupMenu());
  std::vector<ACCEL> accels;
  for (const ClockMenuEntry& entry : kClockMenu) {
    if (entry.command == ClockMenuCommand::kSeparator) {
      AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string caption = entry.caption;
    if (entry.shortcut != 0) caption += "\t" + ShortcutText(entry.shortcut);
    if (entry.command == ClockMenuCommand::kSkinSubmenu) {
      skin_menu_ = CreatePopupMenu();
      AppendMenuW(menu_.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(skin_menu_),
                  Widen(caption).c_str());
      continue;
    }
    AppendMenuW(menu_.get(), MF_STRING, CommandOf(entry.command), Widen(caption).c_str());
    if (entry.shortcut != 0) accels.push_back(AccelFor(entry.shortcut, CommandOf(entry.command)));
  }
  accelerators_.reset(CreateAcceleratorTableW(accels.data(), static_cast<int>(accels.size())));
}

void ClockWindow::ShowFirst(int show_command) {
  const bool minimized = show_command == SW_MINIMIZE || show_command == SW_SHOWMINIMIZED ||
                         show_command == SW_SHOWMINNOACTIVE;
  if (minimized) {
    // FormShow waits for the first restore.
    ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
    return;
  }
  Guarded([this] { form_->FormShow(); });
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

int ClockWindow::RunMessageLoop() {
  MSG msg{};
  while (true) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) break;
    if (got < 0) return 1;
    // The shortcuts act while the clock window has the focus, not while
    // another of the program's windows has it.
    if (msg.hwnd == hwnd_ && TranslateAcceleratorW(hwnd_, accelerators_.get(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void ClockWindow::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowMessageBox(ExceptionText(e), kApplicationTitle, BoxIcon::kStop);
  } catch (...) {
    ShowMessageBox("unknown error.", kApplicationTitle, BoxIcon::kStop);
  }
}

LRESULT CALLBACK ClockWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<ClockWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr || self->form_ == nullptr) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return self->Handle(msg, wp, lp);
}

LRESULT ClockWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  TMainForm& form = *form_;
  switch (msg) {
    case WM_PAINT: {
      PaintDc dc(hwnd_);
      paint_dc_ = dc.get();
      Guarded([&form] { form.FormPaint(); });
      paint_dc_ = nullptr;
      return 0;
    }
    case WM_TIMER:
      if (wp == kTickTimerId) Guarded([&form] { form.TimerTimer(); });
      return 0;
    case WM_LBUTTONDOWN:
      SetCapture(hwnd_);
      captured_ = true;
      Guarded([&] { form.FormMouseDown(MouseButton::kLeft, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); });
      return 0;
    case WM_LBUTTONUP:
      if (captured_) {
        captured_ = false;
        ReleaseCapture();
      }
      Guarded([&] { form.FormMouseUp(MouseButton::kLeft, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); });
      return 0;
    case WM_CANCELMODE:
      if (captured_) ReleaseCapture();  // WM_CAPTURECHANGED ends the drag
      break;
    case WM_CAPTURECHANGED:
      if (captured_) {
        captured_ = false;
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd_, &p);
        Guarded([&] { form.FormMouseUp(MouseButton::kLeft, p.x, p.y); });
      }
      return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const MouseButton button = msg == WM_RBUTTONDOWN ? MouseButton::kRight : MouseButton::kMiddle;
      Guarded([&] { form.FormMouseDown(button, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); });
      return 0;
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const MouseButton button = msg == WM_RBUTTONUP ? MouseButton::kRight : MouseButton::kMiddle;
      Guarded([&] { form.FormMouseUp(button, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); });
      break;  // DefWindowProc turns the right button's release into WM_CONTEXTMENU
    }
    case WM_MOUSEMOVE:
      Guarded([&] { form.FormMouseMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); });
      return 0;
    case WM_CONTEXTMENU: {
      POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (at.x == -1 && at.y == -1) {
        // From the keyboard: the menu opens at client (0, 0).
        at = {0, 0};
        ClientToScreen(hwnd_, &at);
      }
      OpenMenu(at);
      return 0;  // not passed on
    }
    case WM_COMMAND:
      RunCommand(LOWORD(wp));
      return 0;
    case WM_HOTKEY:
      Guarded([&] {
        bool handled = false;
        form.AppEventsMessage(AppMessage{AppMessage::Kind::kHotKey, static_cast<int64_t>(wp)},
                              handled);
      });
      return 0;
    case WM_SIZE:
      if (wp == SIZE_MINIMIZED && !minimized_) {
        minimized_ = true;
        Guarded([&form] { form.AppEventsMinimize(); });
      } else if ((wp == SIZE_RESTORED || wp == SIZE_MAXIMIZED) && minimized_) {
        minimized_ = false;
        Guarded([&form] { form.AppEventsRestore(); });
        InvalidateRect(hwnd_, nullptr, FALSE);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The clock cannot be maximized or sized; the taskbar's restore of a
      // window that was never shown still restores.
      if ((wp & 0xFFF0) == SC_MAXIMIZE || (wp & 0xFFF0) == SC_SIZE) return 0;
      break;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize = {kMinClientWidth, kMinClientHeight};
      info->ptMaxTrackSize = {kMaxClientWidth, kMaxClientHeight};
      return 0;
    }
    case WM_CLOSE:
      Guarded([&form] { form.Close(); });
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wp) Guarded([&form] { form.SessionEnding(); });
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd_, kTickTimerId);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void ClockWindow::OpenMenu(POINT screen) {
  // Without the foreground the menu would not close on a click outside it.
  SetForegroundWindow(hwnd_);
  const UINT id = static_cast<UINT>(
      TrackPopupMenuEx(menu_.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x,
                       screen.y, hwnd_, nullptr));
  PostMessageW(hwnd_, WM_NULL, 0, 0);
  if (id != 0) RunCommand(id);
}

void ClockWindow::RunCommand(UINT id) {
  TMainForm& form = *form_;
  if (id >= kSkinCommandBase && id < kSkinCommandBase + kMaxSkinCommands) {
    const int32_t index = static_cast<int32_t>(id - kSkinCommandBase);
    Guarded([&] { form.SkinMenuClick(index); });
    return;
  }
  switch (id) {
    case kAboutCommand:
      Guarded([&form] { form.pmAboutClick(); });
      break;
    case kMinimizeCommand:
      Guarded([&form] { form.pmMinimizeClick(); });
      break;
    case kExitCommand:
      Guarded([&form] { form.pmExitClick(); });
      break;
    default:
      break;
  }
}

// --- The clock window ---

Point ClockWindow::WindowPosition() const {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement)) {
    // Minimized: where the window will be again. Workspace and screen
    // coordinates agree for a window without a taskbar on its left or top
    // edge; the rectangle below is what a restore brings back.
    return {placement.rcNormalPosition.left, placement.rcNormalPosition.top};
  }
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return {r.left, r.top};
}

void ClockWindow::MoveWindow(Point top_left) {
  SetWindowPos(hwnd_, nullptr, top_left.x, top_left.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ClockWindow::SetClientSize(Size size) {
  // No frame: the window's size is its client size.
  SetWindowPos(hwnd_, nullptr, 0, 0, size.width, size.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ClockWindow::SetWindowShape(RegionHandle region) {
  if (SetWindowRgn(hwnd_, reinterpret_cast<HRGN>(region), TRUE) == 0) return false;
  // The system owns the region now.
  if (region != 0) CountHandle(HandleKind::kRegion, -1);
  return true;
}

void ClockWindow::Blit(HDC dc, const Bitmap& frame, const Rect& rect) {
  if (frame.IsEmpty()) return;
  if (!frame_dc_ || frame_size_ != frame.GetSize()) {
    frame_select_.reset();
    frame_bitmap_.reset();
    frame_bits_ = nullptr;
    if (!frame_dc_) frame_dc_.reset(CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = frame.Width();
    info.bmiHeader.biHeight = -frame.Height();  // top row first, as Bitmap
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    frame_bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!frame_bitmap_ || bits == nullptr) {
      frame_bitmap_.reset();
      frame_size_ = {};
      return;
    }
    frame_bits_ = static_cast<uint32_t*>(bits);
    frame_size_ = frame.GetSize();
    frame_select_.emplace(frame_dc_.get(), frame_bitmap_.get());
  }
  const int32_t left = std::clamp(rect.left, 0, frame.Width());
  const int32_t right = std::clamp(rect.right, 0, frame.Width());
  const int32_t top = std::clamp(rect.top, 0, frame.Height());
  const int32_t bottom = std::clamp(rect.bottom, 0, frame.Height());
  if (left >= right || top >= bottom) return;
  // A 32-bit BI_RGB DIB row holds exactly the Bitmap's pixel values.
  GdiFlush();
  for (int32_t y = top; y < bottom; ++y) {
    const auto row = frame.Row(y);
    std::memcpy(frame_bits_ + static_cast<size_t>(y) * static_cast<size_t>(frame.Width()) + left,
                row.data() + left, static_cast<size_t>(right - left) * sizeof(uint32_t));
  }
  BitBlt(dc, left, top, right - left, bottom - top, frame_dc_.get(), left, top, SRCCOPY);
}

void ClockWindow::PutFrame(const Bitmap& frame, const Rect& rect) {
  if (paint_dc_ != nullptr) {
    Blit(paint_dc_, frame, rect);
    return;
  }
  WindowDc dc(hwnd_);
  Blit(dc.get(), frame, rect);
}

// --- The tick ---

void ClockWindow::StartTimer(int32_t interval_ms) {
  SetTimer(hwnd_, kTickTimerId, static_cast<UINT>(std::max(interval_ms, 1)), nullptr);
}

void ClockWindow::StopTimer() { KillTimer(hwnd_, kTickTimerId); }

// --- The application ---

void ClockWindow::SetApplicationTitle(const std::string& title) {
  SetWindowTextW(hwnd_, Widen(title).c_str());
}

void ClockWindow::MinimizeApplication() {
  if (!IsIconic(hwnd_)) ShowWindow(hwnd_, SW_MINIMIZE);
}

void ClockWindow::QuitApplication() {
  KillTimer(hwnd_, kTickTimerId);
  DestroyWindow(hwnd_);
}

void ClockWindow::ShowMessageBox(const std::string& text, const std::string& caption,
                                 BoxIcon icon) {
  const UINT flags = MB_OK | (icon == BoxIcon::kStop ? MB_ICONSTOP : 0);
  // Owned by the clock while it is shown, so the box stays above it.
  HWND owner = IsWindowVisible(hwnd_) && IsWindowEnabled(hwnd_) ? hwnd_ : nullptr;
  MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
}

bool ClockWindow::RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) {
  UINT mods = 0;
  if (modifiers & kModAlt) mods |= MOD_ALT;
  if (modifiers & kModControl) mods |= MOD_CONTROL;
  if (modifiers & kModShift) mods |= MOD_SHIFT;
  return ::RegisterHotKey(hwnd_, id, mods, key) != FALSE;
}

void ClockWindow::UnregisterHotKey(int32_t id) { ::UnregisterHotKey(hwnd_, id); }

void ClockWindow::Beep() { MessageBeep(0); }

// --- The pointer and the screens ---

Point ClockWindow::PointerPosition() const {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

bool ClockWindow::PointerOverClockWindow() const {
  POINT p{};
  GetCursorPos(&p);
  return IsWindowVisible(hwnd_) && !IsIconic(hwnd_) && WindowFromPoint(p) == hwnd_;
}

namespace {
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(monitor, &info)) {
    const RECT& r = info.rcWork;
    reinterpret_cast<std::vector<Rect>*>(areas)->push_back({r.left, r.top, r.right, r.bottom});
  }
  return TRUE;
}
}  // namespace

std::vector<Rect> ClockWindow::ScreenWorkAreas() const {
  std::vector<Rect> areas;
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

// --- The hint ---

void ClockWindow::SetHintText(const std::string& text) { hint_->SetText(Widen(text)); }
void ClockWindow::MoveHint(Point top_left) { hint_->Move(top_left); }
void ClockWindow::ShowHint() { hint_->Show(); }
void ClockWindow::HideHint() { hint_->Hide(); }

// --- The skin submenu ---

void ClockWindow::AddSkinMenuItem(int32_t index, const std::string& caption, bool separator) {
  if (index < 0 || static_cast<UINT>(index) >= kMaxSkinCommands) return;
  const UINT id = kSkinCommandBase + static_cast<UINT>(index);
  if (separator) {
    AppendMenuW(skin_menu_, MF_SEPARATOR, id, nullptr);
  } else {
    AppendMenuW(skin_menu_, MF_STRING, id, Widen(caption).c_str());
  }
  skin_items_.push_back(index);
}

void ClockWindow::SetSkinMenuChecked(int32_t index, bool checked) {
  CheckMenuItem(skin_menu_, kSkinCommandBase + static_cast<UINT>(index),
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void ClockWindow::RemoveSkinMenuItems() {
  while (GetMenuItemCount(skin_menu_) > 0) DeleteMenu(skin_menu_, 0, MF_BYPOSITION);
  skin_items_.clear();
}

// --- The About window ---

void ClockWindow::SetAboutVersionText(const std::string& text) {
  about_->SetVersionText(Widen(text));
}

Size ClockWindow::AboutWindowSize() const { return about_->OuterSize(); }

void ClockWindow::ShowAboutModal(std::optional<Point> top_left) { about_->ShowModal(top_left); }

}  // namespace horolune::win32
