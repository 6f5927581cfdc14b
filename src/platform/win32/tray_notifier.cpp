#include "platform/win32/tray_notifier.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "ui/main_form.h"

namespace horolune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"HoroluneTrayNotifier";
constexpr UINT_PTR kFallbackTimerId = 1;
// The shell reports a balloon that a newer one replaced as gone just after
// the newer one is given; a report that soon is about the replaced one, ms.
constexpr ULONGLONG kReplacedBalloonMs = 500;

}  // namespace

void CopyTruncated(std::wstring_view text, wchar_t* buffer, size_t capacity) {
  size_t n = std::min(text.size(), capacity - 1);
  // A high surrogate whose low half does not fit goes too.
  if (n > 0 && n < text.size() && IS_HIGH_SURROGATE(text[n - 1])) --n;
  std::copy_n(text.data(), n, buffer);
  buffer[n] = L'\0';
}

TrayNotifier::TrayNotifier(HINSTANCE instance, ShellNotifyFunction notify)
    : instance_(instance), notify_(notify) {
  WNDCLASSEXW wc = RoutedWindowClass<TrayNotifier>(instance, kClassName);
  RegisterClassExW(&wc);
  // A message-only window: it is never shown, and the shell's messages about
  // the icon reach it whether the clock is shown or minimized.
  CreateWindowExW(0, kClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the notification window");
  // The small icon's size of the system's DPI, as the notification area shows it.
  icon_.reset(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXSMICON),
                                            GetSystemMetrics(SM_CYSMICON), 0)));
}

TrayNotifier::~TrayNotifier() { RemoveIcon(); }

NOTIFYICONDATAW TrayNotifier::IconData() const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window_.get();
  data.uID = kIconId;
  return data;
}

bool TrayNotifier::Notify(const std::string& summary, const std::string& body) {
  if (!window_) return false;
  if (!shown_) {
    NOTIFYICONDATAW add = IconData();
    add.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP | NIF_SHOWTIP;
    add.uCallbackMessage = kCallbackMessage;
    add.hIcon = icon_.get();
    CopyTruncated(Widen(kApplicationTitle), add.szTip, std::size(add.szTip));
    if (!notify_(NIM_ADD, &add)) return false;
    shown_ = true;
    // Version 4: the balloon's events come as they are, in the low word.
    add.uVersion = NOTIFYICON_VERSION_4;
    notify_(NIM_SETVERSION, &add);
  }
  NOTIFYICONDATAW info = IconData();
  info.uFlags = NIF_INFO;
  // A balloon with no text is no balloon (the shell takes it away): the
  // summary alone then stands as the text.
  const std::wstring title = Widen(summary);
  const std::wstring text = body.empty() ? title : Widen(body);
  CopyTruncated(body.empty() ? std::wstring_view() : std::wstring_view(title), info.szInfoTitle,
                std::size(info.szInfoTitle));
  CopyTruncated(text, info.szInfo, std::size(info.szInfo));
  // The alarm beeps itself.
  info.dwInfoFlags = NIIF_INFO | NIIF_NOSOUND;
  info.uTimeout = 10000;  // only Windows before Vista reads it, ms
  if (!notify_(NIM_MODIFY, &info)) {
    RemoveIcon();
    return false;
  }
  last_balloon_ = GetTickCount64();
  SetTimer(window_.get(), kFallbackTimerId, kFallbackMs, nullptr);
  return true;
}

void TrayNotifier::RemoveIcon() {
  if (!shown_) return;
  shown_ = false;
  if (window_) KillTimer(window_.get(), kFallbackTimerId);
  NOTIFYICONDATAW data = IconData();
  notify_(NIM_DELETE, &data);
}

LRESULT TrayNotifier::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kCallbackMessage:
      switch (LOWORD(lp)) {
        case NIN_BALLOONTIMEOUT:
        case NIN_BALLOONUSERCLICK:
        case NIN_BALLOONHIDE:
          if (GetTickCount64() - last_balloon_ >= kReplacedBalloonMs) RemoveIcon();
          return 0;
        default:
          return 0;
      }
    case WM_TIMER:
      if (wp == kFallbackTimerId) RemoveIcon();
      return 0;
    case WM_DESTROY:
      // Destroyed from outside (the thread's windows at the program's end):
      // the icon goes with its window.
      RemoveIcon();
      return 0;
    default:
      return DefWindowProcW(window_.get(), msg, wp, lp);
  }
}

}  // namespace horolune::win32
