#include "platform/win32/link_label_control.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/win32/screen_dpi.h"
#include "platform/win32/ui_fonts.h"
#include "platform/win32/wide_text.h"
#include "ui/window_texts.h"

namespace horolune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"HoroluneLinkLabel";
constexpr int kFontHeight = 14;  // cell height in pixels at 96 dpi
// Ids start at 1 because TrackPopupMenuEx returns 0 when the menu is dismissed without a choice.
enum : UINT { kOpenId = 1, kCopyId = 2 };

using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

// ShellExecuteW, from shell32 loaded at the first link opened rather than at
// start-up: under Wine, loading shell32 and what it imports is a good part of
// the time to the clock's first frame. The library stays loaded for the
// program's life, as ShellExecute may leave threads of its own running in it.
// Null when it cannot be loaded.
ShellExecuteFunction ShellExecuteEntry() {
  // The static is initialized once, so a failed load is remembered too: later calls return null
  // without trying again.
  static const ShellExecuteFunction entry = []() -> ShellExecuteFunction {
    const HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (shell == nullptr) return nullptr;
    // Through the generic function pointer type, which GCC's
    // -Wcast-function-type accepts from GetProcAddress's FARPROC.
    return reinterpret_cast<ShellExecuteFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteW")));
  }();
  return entry;
}

// A REG_SZ (or REG_EXPAND_SZ) value of an open key, unexpanded; nullopt when it
// is missing or of another type.
std::optional<std::wstring> ReadString(HKEY key, const wchar_t* name) {
  // The first query asks only for type and size, so that the buffer can be made to fit. A null
  // name reads the key's default value, as ReadClassCommand does.
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || bytes > 64 * 1024) return std::nullopt;
  // One element more than the data needs, since the registry may hold a string without its
  // terminator: 10 bytes give 6 elements, the last one kept as the null.
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  DWORD size = bytes;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  buffer.back() = L'\0';
  // Built up to the first null, so the terminators stored with the value do not become part of the
  // string.
  return std::wstring(buffer.data());
}

// Holds an open key for reading values and closes it at scope end. A key that cannot be opened
// leaves get() null, which callers test before reading.
class RegKey {
 public:
  RegKey(HKEY root, const std::wstring& path) {
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~RegKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

TSettings ReadAnchorSettings() {
  // Read-only: the program never creates the browser's key.
  RegKey key(HKEY_CURRENT_USER,
             Widen(std::string(kAnchorSettingsKey) + "\\" + kAnchorSettingsSection));
  // With the key missing, each lookup yields nullopt, just as for a single missing value.
  return LoadAnchorColors([&key](std::string_view name) -> std::optional<std::string> {
    if (key.get() == nullptr) return std::nullopt;
    const auto value = ReadString(key.get(), Widen(name).c_str());
    if (!value) return std::nullopt;
    return Narrow(*value);
  });
}

bool ShellLinkOpener::OpenWithShell(const std::string& link) {
  const ShellExecuteFunction shell_execute = ShellExecuteEntry();
  if (shell_execute == nullptr) return false;
  const auto result = reinterpret_cast<INT_PTR>(
      shell_execute(nullptr, L"open", Widen(link).c_str(), nullptr, nullptr, SW_SHOW));
  // ShellExecute's result is a status in the form of a handle: above 32 means success, while 2,
  // for instance, means file not found.
  return result > 32;
}

std::optional<std::string> ShellLinkOpener::ReadClassCommand(const std::string& path) {
  RegKey key(HKEY_CLASSES_ROOT, Widen(path));
  if (key.get() == nullptr) return std::nullopt;
  const auto value = ReadString(key.get(), nullptr);
  if (!value || value->empty()) return std::nullopt;
  return Narrow(*value);
}

void ShellLinkOpener::RunCommandLine(const std::string& command_line) {
  // A writable copy, because CreateProcessW may modify the command line buffer it is given.
  std::wstring line = Widen(command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process)) {
    // Closing the handles does not end the new process; it only gives up this program's references
    // to it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

LinkLabelControl::LinkLabelControl(HINSTANCE instance, HWND parent, int x, int y, UINT dpi,
                                   const std::string& caption)
    : caption_(caption),
      wide_caption_(Widen(caption)),
      model_(ReadAnchorSettings()),
      design_x_(x),
      design_y_(y),
      menu_(CreatePopupMenu()) {
  AppendMenuW(menu_.get(), MF_STRING, kOpenId, Widen(kLinkOpenCaption).c_str());
  AppendMenuW(menu_.get(), MF_STRING, kCopyId, Widen(kLinkCopyCaption).c_str());
  SetMenuDefaultItem(menu_.get(), kOpenId, FALSE);

  WNDCLASSEXW wc = RoutedWindowClass<LinkLabelControl>(instance, kClassName);
  wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
  RegisterClassExW(&wc);
  CreateWindowExW(0, kClassName, wide_caption_.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                  nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the link label");
  SetDpi(dpi);
}

// Makes both fonts again and resizes the label around its caption. The position is scaled from the
// design coordinates each time, not from the current position, so repeated DPI changes add up no
// rounding errors.
void LinkLabelControl::SetDpi(UINT dpi) {
  plain_font_ = MakeUiFont(ScaledLength(kFontHeight, dpi));
  underlined_font_ = MakeUiFont(ScaledLength(kFontHeight, dpi), false, true);
  const SIZE size = MeasureText(underlined_font_.get(), wide_caption_.data(),
                                static_cast<int>(wide_caption_.size()));
  SetWindowPos(window_.get(), nullptr, ScaledLength(design_x_, dpi), ScaledLength(design_y_, dpi),
               size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_.get(), nullptr, TRUE);
}

LinkLabelControl::~LinkLabelControl() = default;

LRESULT LinkLabelControl::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PaintDc dc(window_.get());
      // The model is told first, as DrawCaption then takes font and colour from it.
      model_.Paint();
      DrawCaption(dc.get());
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window_.get(), &client);
      FillRect(reinterpret_cast<HDC>(wp), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_MOUSEMOVE:
      // Windows sends WM_MOUSELEAVE once per request, so tracking_ marks a request as pending.
      // Only the first move after entering reaches the model; if the request fails, the next move
      // tries again.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_.get(), 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
        model_.MouseEnter();
        InvalidateRect(window_.get(), nullptr, TRUE);
        UpdateWindow(window_.get());
      }
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      model_.MouseLeave();
      InvalidateRect(window_.get(), nullptr, TRUE);
      UpdateWindow(window_.get());
      return 0;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      SetCapture(window_.get());
      return 0;
    case WM_LBUTTONUP: {
      // Kept before ReleaseCapture, which sends WM_CAPTURECHANGED from inside the call, and that
      // handler clears pressed_.
      const bool was_pressed = pressed_;
      pressed_ = false;
      ReleaseCapture();
      RECT client{};
      GetClientRect(window_.get(), &client);
      // The casts to short keep the sign: with the mouse captured, a release 5 pixels left of the
      // label arrives as 0xFFFB and must read as -5, outside the client area, so that it does not
      // click.
      const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (was_pressed && PtInRect(&client, at)) Click();
      return 0;
    }
    // Capture lost to another window cancels the press, so a later button release does not open
    // the link.
    case WM_CAPTURECHANGED:
      pressed_ = false;
      return 0;
    case WM_RBUTTONDOWN:
      ShowMenu();
      return 0;
    default:
      return DefWindowProcW(window_.get(), msg, wp, lp);
  }
}

void LinkLabelControl::DrawCaption(HDC dc) {
  SelectGuard select(dc, model_.Underlined() ? underlined_font_.get() : plain_font_.get());
  SetTextColor(dc, model_.FontColor());
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 0, 0, wide_caption_.data(), static_cast<int>(wide_caption_.size()));
}

void LinkLabelControl::Click() {
  const LinkKind kind = model_.Click(caption_);
  // The visited colour shows until the next paint.
  {
    WindowDc dc(window_.get());
    DrawCaption(dc.get());
  }
  ShellLinkOpener opener;
  OpenLink(opener, caption_, kind);
}

void LinkLabelControl::SetMenuTexts(const Catalog& texts) {
  ModifyMenuW(menu_.get(), kOpenId, MF_BYCOMMAND | MF_STRING, kOpenId,
              Widen(Translate(texts, kLinkOpenCaption)).c_str());
  ModifyMenuW(menu_.get(), kCopyId, MF_BYCOMMAND | MF_STRING, kCopyId,
              Widen(Translate(texts, kLinkCopyCaption)).c_str());
  // ModifyMenu keeps the item's place but not always its default mark (Wine).
  SetMenuDefaultItem(menu_.get(), kOpenId, FALSE);
}

void LinkLabelControl::ShowMenu() {
  POINT at{};
  GetCursorPos(&at);
  HWND owner = GetAncestor(window_.get(), GA_ROOT);
  // TPM_RETURNCMD makes the call wait for the choice and return its id, so no WM_COMMAND goes to
  // the owner.
  const UINT id = static_cast<UINT>(
      TrackPopupMenuEx(menu_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  if (id == kOpenId) Click();
  if (id == kCopyId) Copy();
}

void LinkLabelControl::Copy() {
  if (!OpenClipboard(window_.get())) return;
  EmptyClipboard();
  // CF_UNICODETEXT needs the terminating null: a caption of 4 characters takes (4 + 1) * 2 = 10
  // bytes.
  const size_t bytes = (wide_caption_.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory != nullptr) {
    if (void* p = GlobalLock(memory)) {
      std::memcpy(p, wide_caption_.c_str(), bytes);
      GlobalUnlock(memory);
      // The clipboard owns the memory once it took it.
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

}  // namespace horolune::win32
