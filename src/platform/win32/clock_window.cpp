#include "platform/win32/clock_window.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/win32/about_window.h"
#include "platform/win32/hint_window.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/screen_dpi.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_region.h"
#include "skin/skin_loader.h"
#include "ui/main_form.h"
#include "ui/window_texts.h"

namespace horolune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"HoroluneClock";
constexpr UINT_PTR kTickTimerId = 1;

}  // namespace

ClockWindow::ClockWindow(HINSTANCE instance) : instance_(instance) {
  WNDCLASSEXW wc = RoutedWindowClass<ClockWindow>(instance, kClassName);
  wc.style = CS_OWNDC;
  wc.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON, 32, 32, LR_SHARED));
  wc.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON, 16, 16, LR_SHARED));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));  // clWhite
  RegisterClassExW(&wc);
  // WS_POPUP without a frame; WS_SYSMENU and WS_MINIMIZEBOX let the taskbar
  // button minimize and restore it. No owner, so it owns the taskbar button.
  CreateWindowExW(0, kClassName, Widen(kApplicationTitle).c_str(),
                  WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, kDesignPosition.x, kDesignPosition.y,
                  kDesignClientSize.width, kDesignClientSize.height, nullptr, nullptr, instance,
                  this);
  if (!window_) throw std::runtime_error("cannot create the clock window");
  own_dc_.emplace(window_.get());
  SetIcons(WindowDpi(window_.get()));
}

// The window goes first (the members' order), its timer with it.
ClockWindow::~ClockWindow() = default;

void ClockWindow::ShowFirst(int show_command) {
  const bool minimized = show_command == SW_MINIMIZE || show_command == SW_SHOWMINIMIZED ||
                         show_command == SW_SHOWMINNOACTIVE;
  if (minimized) {
    // FormShow waits for the first restore.
    ShowWindow(window_.get(), SW_SHOWMINNOACTIVE);
    return;
  }
  Guarded([this] { form_->FormShow(); });
  ShowWindow(window_.get(), SW_SHOW);
  UpdateWindow(window_.get());
  FindPointer();
}

void ClockWindow::MarkInstance(const std::wstring& property_name, UINT activation_message) {
  instance_property_ = property_name;
  activation_message_ = activation_message;
  SetPropW(window_.get(), instance_property_.c_str(), reinterpret_cast<HANDLE>(1));
}

void ClockWindow::TrackPointerLeave() {
  TRACKMOUSEEVENT now{};
  now.cbSize = sizeof(now);
  now.dwFlags = TME_QUERY;
  // Wine ignores a request for a window not under the pointer (a captured
  // move outside it), where Windows posts the leave at once: asked again at
  // the next move rather than trusting a flag of our own.
  if (TrackMouseEvent(&now) && now.hwndTrack == window_.get() && (now.dwFlags & TME_LEAVE)) return;
  TRACKMOUSEEVENT ask{};
  ask.cbSize = sizeof(ask);
  ask.dwFlags = TME_LEAVE;
  ask.hwndTrack = window_.get();
  TrackMouseEvent(&ask);
}

void ClockWindow::FindPointer() {
  if (form_ == nullptr || !window_) return;
  if (!PointerOverClockWindow()) {
    Guarded([this] { form_->FormMouseLeave(); });
    return;
  }
  // As the system's own move for a window that comes up under a still
  // pointer, which not every version of Wine sends.
  TrackPointerLeave();
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window_.get(), &p);
  Guarded([this, p] { form_->FormMouseMove(p.x, p.y); });
}

int ClockWindow::RunMessageLoop(const std::function<bool(MSG&)>& pre_translate) {
  MSG msg{};
  while (true) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) break;
    if (got < 0) return 1;
    if (pre_translate && pre_translate(msg)) continue;
    // The shortcuts act while the clock window has the focus, not while
    // another of the program's windows has it.
    const HWND hwnd = window_.get();
    if (hwnd != nullptr && msg.hwnd == hwnd &&
        TranslateAcceleratorW(hwnd, menu_.Accelerators(), &msg)) {
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void ClockWindow::Guarded(const std::function<void()>& handler) {
  // An exception must not unwind through the system's window procedure.
  TMainForm::Guard(form_, handler);
}

LRESULT ClockWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  const HWND hwnd = window_.get();
  if (msg == WM_WINDOWPOSCHANGED && !IsIconic(hwnd)) {
    // GetWindowPlacement's restore rectangle cannot stand in for this: Windows
    // gives it in workspace coordinates, off by a taskbar on the left or top
    // edge, and Wine in screen coordinates.
    RECT r{};
    GetWindowRect(hwnd, &r);
    restored_position_ = {r.left, r.top};
  }
  if (form_ == nullptr) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  TMainForm& form = *form_;
  if (activation_message_ != 0 && msg == activation_message_) {
    Guarded([&form] { form.ActivationRequested(); });
    return 0;
  }
  switch (msg) {
    case WM_PAINT: {
      PaintDc dc(hwnd);
      paint_dc_ = dc.get();
      Guarded([&form] { form.FormPaint(); });
      paint_dc_ = nullptr;
      return 0;
    }
    case WM_SHOWWINDOW:
      // A layered window with per-pixel alpha shows only what was given to
      // it; the whole frame, before it first shows.
      if (wp && opacity_.PerPixelAlpha()) Guarded([&form] { form.FormPaint(); });
      break;
    case WM_TIMER:
      if (wp == kTickTimerId) Guarded([&form] { form.TimerTimer(); });
      return 0;
    case WM_LBUTTONDOWN:
      SetCapture(hwnd);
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
        ScreenToClient(hwnd, &p);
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
      TrackPointerLeave();
      Guarded([&] { form.FormMouseMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); });
      return 0;
    case WM_MOUSELEAVE:
      Guarded([&form] { form.FormMouseLeave(); });
      return 0;
    case WM_CONTEXTMENU: {
      POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (at.x == -1 && at.y == -1) {
        // From the keyboard: the menu opens at client (0, 0).
        at = {0, 0};
        ClientToScreen(hwnd, &at);
      }
      OpenMenu(at);
      return 0;  // not passed on
    }
    case WM_COMMAND:
      if (const auto choice = ClockMenu::ChoiceOf(LOWORD(wp))) Run(*choice);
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
        InvalidateRect(hwnd, nullptr, FALSE);
        FindPointer();
      }
      return 0;
    case WM_SYSCOMMAND:
      // The clock cannot be maximized or sized; the taskbar's restore of a
      // window that was never shown still restores.
      if ((wp & 0xFFF0) == SC_MAXIMIZE || (wp & 0xFFF0) == SC_SIZE) return 0;
      break;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      // No frame: the window's size is its client size.
      info->ptMinTrackSize = {kMinWindowClientSize.width, kMinWindowClientSize.height};
      info->ptMaxTrackSize = {kMaxWindowClientSize.width, kMaxWindowClientSize.height};
      return 0;
    }
    case WM_DPICHANGED: {
      // Another screen's DPI, or the screen's setting changed. The form takes
      // the suggested top-left and sets the size and shape for the new zoom.
      // During a drag this comes from inside the drag's own MoveWindow; the
      // capture stays, and the form keeps the same spot of the face under the
      // pointer.
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      const Point top_left{suggested->left, suggested->top};
      SetIcons(HIWORD(wp));
      Guarded([&] { form.ScreenScaleChanged(top_left); });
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
      if (!instance_property_.empty()) RemovePropW(hwnd, instance_property_.c_str());
      KillTimer(hwnd, kTickTimerId);
      own_dc_.reset();
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void ClockWindow::SetIcons(UINT dpi) {
  // The large icon is SM_CXICON at dpi (32 pixels at 96 dpi), the small one
  // SM_CXSMICON (16). The program's icon has an image of exactly each size
  // from 100 to 300 % for the small one and to 200 % for the large one;
  // LoadImage scales its nearest larger one for the sizes between.
  const auto load = [this](int size) {
    return UniqueIcon(static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON, size, size, 0)));
  };
  UniqueIcon big = load(ScaledLength(32, dpi));
  UniqueIcon small = load(ScaledLength(16, dpi));
  SendMessageW(window_.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(window_.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  // The window has let go of the icons it had.
  big_icon_ = std::move(big);
  small_icon_ = std::move(small);
}

void ClockWindow::OpenMenu(POINT screen) {
  Guarded([this] { form_->PopupMenuOpening(); });
  if (const auto choice = menu_.Track(window_.get(), screen)) Run(*choice);
}

void ClockWindow::Run(const MenuChoice& choice) {
  Guarded([this, &choice] { form_->MenuClick(choice.command, choice.value); });
}

// --- The clock window ---

Point ClockWindow::WindowPosition() const {
  // Minimized, the window itself stands off the screen.
  if (IsIconic(window_.get())) return restored_position_;
  RECT r{};
  GetWindowRect(window_.get(), &r);
  return {r.left, r.top};
}

void ClockWindow::MoveWindow(Point top_left) {
  SetWindowPos(window_.get(), nullptr, top_left.x, top_left.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ClockWindow::SetClientSize(Size size) {
  // No frame: the window's size is its client size.
  SetWindowPos(window_.get(), nullptr, 0, 0, size.width, size.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ClockWindow::SetWindowShape(std::span<const Rect> rects) {
  // No rectangles, or a region the system cannot make: no shape, the whole
  // rectangle shows.
  UniqueRegion region = RegionFromRects(rects);
  if (SetWindowRgn(window_.get(), region.get(), TRUE) == 0) return false;
  region.release();  // the system's from now on
  return true;
}

void ClockWindow::SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) {
  if (!window_) return;
  // Kept for a system that refuses the layered window's first update.
  fallback_shape_.assign(fallback_shape.begin(), fallback_shape.end());
  // A layered window with per-pixel alpha shows the face as it is; the shape
  // SetWindowShape gave still clips it. It gets no WM_PAINT: every frame
  // goes through PutFrame (WM_SHOWWINDOW asks the form for the first).
  opacity_.SetPerPixelAlpha(window_.get(), alpha);
}

void ClockWindow::DrawOpaqueFallback() {
  // Drawn opaque, the face with alpha keeps the pixels its alpha keeps.
  opacity_.SetPerPixelAlpha(window_.get(), false);
  SetWindowShape(fallback_shape_);
}

void ClockWindow::PutFrame(const Bitmap& frame, const Rect& rect) {
  if (opacity_.PerPixelAlpha() && window_) {
    if (frame_.PutLayered(window_.get(), frame, rect, opacity_.Alpha())) return;
    DrawOpaqueFallback();
  }
  if (paint_dc_ != nullptr) {
    frame_.Put(paint_dc_, frame, rect);
    return;
  }
  if (!window_ || !own_dc_) return;  // destroyed: nothing to draw on
  frame_.Put(own_dc_->get(), frame, rect);
}

// --- The tick ---

// SetTimer's ticks come at the system's clock interrupt after they are due,
// never before: exact enough for either accuracy.
void ClockWindow::StartTimer(int32_t interval_ms, TickAccuracy) {
  if (!window_) return;  // SetTimer would make a timer of the thread
  SetTimer(window_.get(), kTickTimerId, static_cast<UINT>(std::max(interval_ms, 1)), nullptr);
}

void ClockWindow::StopTimer() {
  if (window_) KillTimer(window_.get(), kTickTimerId);
}

// --- The application ---

void ClockWindow::SetApplicationTitle(const std::string& title) {
  Widen(title, title_);
  SetWindowTextW(window_.get(), title_.c_str());
}

void ClockWindow::MinimizeApplication() {
  if (!IsIconic(window_.get())) ShowWindow(window_.get(), SW_MINIMIZE);
}

void ClockWindow::RestoreApplication() {
  // WM_SIZE then tells the form, as after the taskbar button's restore.
  if (IsIconic(window_.get())) ShowWindow(window_.get(), SW_RESTORE);
}

void ClockWindow::BringToFront() {
  const HWND hwnd = window_.get();
  if (!IsWindowVisible(hwnd)) return;
  // Granted when the start that asked passed its foreground right on
  // (AllowSetForegroundWindow); otherwise the system flashes the taskbar
  // button instead. The window is raised either way.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd);
}

void ClockWindow::QuitApplication() {
  // WM_DESTROY posts the quit; WM_NCDESTROY leaves no handle behind.
  DestroyWindow(window_.get());
}

void ClockWindow::ShowMessageBox(const std::string& text, const std::string& caption,
                                 BoxIcon icon) {
  const UINT flags = MB_OK | (icon == BoxIcon::kStop ? MB_ICONSTOP : 0);
  // Owned by the clock while it is shown, so the box stays above it.
  const HWND clock = window_.get();
  HWND owner = IsWindowVisible(clock) && IsWindowEnabled(clock) ? clock : nullptr;
  MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
}

bool ClockWindow::RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) {
  UINT mods = 0;
  if (modifiers & kModAlt) mods |= MOD_ALT;
  if (modifiers & kModControl) mods |= MOD_CONTROL;
  if (modifiers & kModShift) mods |= MOD_SHIFT;
  // Without a window the hot key would belong to the thread.
  return window_ && ::RegisterHotKey(window_.get(), id, mods, key) != FALSE;
}

void ClockWindow::UnregisterHotKey(int32_t id) {
  // A destroyed window's hot keys went with it.
  if (window_) ::UnregisterHotKey(window_.get(), id);
}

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
  const HWND clock = window_.get();
  return IsWindowVisible(clock) && !IsIconic(clock) && WindowFromPoint(p) == clock;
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

HintWindow* ClockWindow::Hint() {
  if (!hint_ && window_) hint_ = std::make_unique<HintWindow>(instance_, window_.get());
  return hint_.get();
}

void ClockWindow::SetHintText(const std::string& text) {
  if (HintWindow* hint = Hint()) hint->SetText(Widen(text));
}

void ClockWindow::MoveHint(Point top_left) {
  if (HintWindow* hint = Hint()) hint->Move(top_left);
}

void ClockWindow::ShowHint() {
  if (HintWindow* hint = Hint()) hint->Show();
}

// A hint never made was never shown.
void ClockWindow::HideHint() {
  if (hint_) hint_->Hide();
}

// --- The skin submenu ---

void ClockWindow::AddSkinMenuItem(int32_t index, const std::string& caption, bool separator) {
  menu_.AddSkinItem(index, caption, separator);
}

void ClockWindow::SetSkinMenuChecked(int32_t index, bool checked) {
  menu_.SetSkinChecked(index, checked);
}

void ClockWindow::RemoveSkinMenuItems() { menu_.RemoveSkinItems(); }

// --- The About window ---

void ClockWindow::SetAboutVersionText(const std::string& text) {
  if (AboutWindow* about = About()) about->SetVersionText(Widen(text));
}

AboutWindow* ClockWindow::About() const {
  if (!about_ && window_) {
    about_ = std::make_unique<AboutWindow>(instance_, window_.get());
    if (texts_ != &JapaneseCatalog()) about_->SetTexts(*texts_);
    stacking_.Adopt(window_.get(), about_->Handle());
  }
  return about_.get();
}

Size ClockWindow::AboutWindowSize() const {
  const AboutWindow* about = About();
  return about != nullptr ? about->OuterSize() : Size{};
}

void ClockWindow::ShowAboutModal(std::optional<Point> top_left) {
  if (AboutWindow* about = About()) about->ShowModal(top_left);
}

// --- Scale and stacking ---

void ClockWindow::SetAlwaysOnTop(bool on) { stacking_.SetAlwaysOnTop(window_.get(), on); }

void ClockWindow::SetWindowOpacity(int32_t percent) {
  opacity_.Set(window_.get(), percent);
  // The last frame again with the new constant alpha.
  if (opacity_.PerPixelAlpha()) frame_.Recompose(window_.get(), opacity_.Alpha());
}

int32_t ClockWindow::ScreenScale() const { return ScaleOfDpi(WindowDpi(window_.get())); }

void ClockWindow::SetMenuItemChecked(ClockMenuCommand command, int32_t value, bool checked) {
  menu_.SetChecked(command, value, checked);
}

// --- The language ---

void ClockWindow::SetLanguage(const Catalog& texts) {
  texts_ = &texts;
  menu_.Build(texts);
  // An About window not made yet takes the texts when it is.
  if (about_) about_->SetTexts(texts);
}

}  // namespace horolune::win32
