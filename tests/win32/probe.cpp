// horolune-probe: looks at a running clock from inside the same Wine (or
// Windows) session, for the end-to-end scenarios of tools/test-windows.sh.
//
//   horolune-probe state            key=value lines about the program's windows
//   horolune-probe clocks           every clock window, top of the stacking first
//   horolune-probe pixel X Y ...    the screen colours at those points, "RRGGBB"
//   horolune-probe restore          the taskbar button's restore
//   horolune-probe minimize         the taskbar button's minimize
//   horolune-probe endsession       the session-end messages a log-off sends
//   horolune-probe close-box        presses OK on the program's message box
//   horolune-probe clipboard        the clipboard's Unicode text
//   horolune-probe cover L T R B    an ordinary magenta window over that screen
//                                   rectangle, brought to the front; it stays
//                                   until the probe is ended
//   horolune-probe planner          key=value lines about the planner window,
//                                   its lists' rows, the alarm editor and the
//                                   notification area's balloons
//
// Output is UTF-8.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[1024] = {};
  // WM_GETTEXT works across processes where GetWindowText of another
  // process's control would not.
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                      2000, nullptr);
  return buffer;
}

std::string RectText(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  char text[80];
  std::snprintf(text, sizeof(text), "%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
  return text;
}

HWND Find(const wchar_t* cls) { return FindWindowW(cls, nullptr); }

// The message box of the clock's process (a dialog of class #32770 that is
// not the About window), or null.
HWND FindMessageBox(DWORD process) {
  HWND found = nullptr;
  struct Search {
    DWORD process;
    HWND* found;
  } search{process, &found};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == s->process && std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd)) {
          *s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return found;
}

// The text of a message box: its static controls but the icon.
std::wstring BoxText(HWND box) {
  std::wstring text;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (std::wstring(cls) == L"Static") {
      const std::wstring t = TextOf(child);
      if (!t.empty()) text += t;
    }
  }
  return text;
}

int State() {
  HWND clock = Find(L"HoroluneClock");
  if (!clock) {
    std::puts("clock=none");
    return 0;
  }
  DWORD process = 0;
  GetWindowThreadProcessId(clock, &process);
  std::printf("clock=%s\n", RectText(clock).c_str());
  std::printf("visible=%d\n", IsWindowVisible(clock) ? 1 : 0);
  std::printf("iconic=%d\n", IsIconic(clock) ? 1 : 0);
  std::printf("enabled=%d\n", IsWindowEnabled(clock) ? 1 : 0);
  std::printf("title=%s\n", Utf8(TextOf(clock)).c_str());
  std::printf("topmost=%d\n", (GetWindowLongPtrW(clock, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
  {
    // The window's constant alpha: 255 for an ordinary (not layered) window;
    // "unreadable" for one drawn by UpdateLayeredWindow, which keeps its
    // constant alpha to itself (its pixels on the screen tell it).
    BYTE alpha = 255;
    DWORD flags = 0;
    if ((GetWindowLongPtrW(clock, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) {
      std::puts("alpha=255");
    } else if (GetLayeredWindowAttributes(clock, nullptr, &alpha, &flags)) {
      std::printf("alpha=%u\n", (flags & LWA_ALPHA) != 0 ? static_cast<unsigned>(alpha) : 255u);
    } else {
      std::puts("alpha=unreadable");
    }
    // How the window is composed: an ordinary window, a layered one with a
    // constant alpha, or one drawn by UpdateLayeredWindow (per-pixel alpha),
    // whose attributes cannot be read.
    BYTE any_alpha = 0;
    DWORD any_flags = 0;
    const char* layered = "none";
    if ((GetWindowLongPtrW(clock, GWL_EXSTYLE) & WS_EX_LAYERED) != 0) {
      layered = GetLayeredWindowAttributes(clock, nullptr, &any_alpha, &any_flags) ? "constant"
                                                                                   : "per-pixel";
    }
    std::printf("layered=%s\n", layered);
  }
  {
    HDC screen = GetDC(nullptr);
    std::printf("system_dpi=%d\n", GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }

  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(clock, region) != ERROR) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<uint32_t> data((size + 3) / 4);
    GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data()));
    const auto* header = reinterpret_cast<const RGNDATAHEADER*>(data.data());
    const auto* rects = reinterpret_cast<const RECT*>(data.data() + header->dwSize / 4);
    std::printf("shape_bounds=%ld %ld %ld %ld\nshape_count=%lu\nshape=", header->rcBound.left,
                header->rcBound.top, header->rcBound.right, header->rcBound.bottom, header->nCount);
    for (DWORD i = 0; i < header->nCount; ++i) {
      std::printf("%s%ld,%ld,%ld,%ld", i ? ";" : "", rects[i].left, rects[i].top, rects[i].right,
                  rects[i].bottom);
    }
    std::puts("");
  } else {
    std::puts("shape=none");
  }
  DeleteObject(region);

  HWND hint = Find(L"HoroluneHint");
  std::printf("hint_visible=%d\n", hint && IsWindowVisible(hint) ? 1 : 0);
  if (hint) {
    std::printf("hint=%s\n", RectText(hint).c_str());
    std::printf("hint_text=%s\n", Utf8(TextOf(hint)).c_str());
  }
  HWND about = Find(L"HoroluneAbout");
  std::printf("about_visible=%d\n", about && IsWindowVisible(about) ? 1 : 0);
  if (about) {
    std::printf("about=%s\n", RectText(about).c_str());
    std::printf("about_caption=%s\n", Utf8(TextOf(about)).c_str());
    for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const std::string t = Utf8(TextOf(child));
      if (t.rfind("Version", 0) == 0) std::printf("about_version=%s\n", t.c_str());
      if (t == "&OK") std::printf("about_ok=%s\n", RectText(child).c_str());
      wchar_t cls[64] = {};
      GetClassNameW(child, cls, 64);
      if (std::wstring(cls) == L"HoroluneLinkLabel") {
        std::printf("about_link=%s\n", RectText(child).c_str());
      }
    }
  }
  HWND box = FindMessageBox(process);
  std::printf("box=%d\n", box ? 1 : 0);
  if (box) {
    std::printf("box_rect=%s\n", RectText(box).c_str());
    std::printf("box_caption=%s\n", Utf8(TextOf(box)).c_str());
    std::printf("box_text=%s\n", Utf8(BoxText(box)).c_str());
  }
  HWND menu = FindWindowW(L"#32768", nullptr);
  std::printf("menu_visible=%d\n", menu && IsWindowVisible(menu) ? 1 : 0);
  if (menu && IsWindowVisible(menu)) std::printf("menu=%s\n", RectText(menu).c_str());
  // Every open menu window, the one opened last (a submenu) first.
  std::string menus;
  for (HWND w = FindWindowW(L"#32768", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
    if (!IsWindowVisible(w)) continue;
    if (!menus.empty()) menus.push_back(';');
    menus.append(RectText(w));
  }
  std::printf("menus=%s\n", menus.c_str());
  // The visible top-level windows of the session, top first, by class.
  std::string stack;
  for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w)) continue;
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    if (!stack.empty()) stack.push_back(' ');
    stack.append(Utf8(name));
  }
  std::printf("stack=%s\n", stack.c_str());
  HWND foreground = GetForegroundWindow();
  wchar_t cls[64] = {};
  if (foreground) GetClassNameW(foreground, cls, 64);
  std::printf("foreground=%s\n", Utf8(cls).c_str());
  return 0;
}

int Pixels(int argc, wchar_t** argv) {
  HDC screen = GetDC(nullptr);
  for (int i = 0; i + 1 < argc; i += 2) {
    const int x = _wtoi(argv[i]);
    const int y = _wtoi(argv[i + 1]);
    const COLORREF c = GetPixel(screen, x, y);
    std::printf("%02X%02X%02X\n", GetRValue(c), GetGValue(c), GetBValue(c));
  }
  ReleaseDC(nullptr, screen);
  return 0;
}

// The clipboard's Unicode text.
int Clipboard() {
  if (!OpenClipboard(nullptr)) return 1;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  std::wstring text;
  if (data) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  std::printf("%s\n", Utf8(text).c_str());
  return data ? 0 : 1;
}

// One line per clock window, in the system's stacking order (top first):
// "clock=HWND PID VISIBLE ICONIC LEFT TOP RIGHT BOTTOM", then the foreground
// window's "foreground=HWND".
int Clocks() {
  EnumWindows(
      [](HWND hwnd, LPARAM) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        if (std::wstring(cls) != L"HoroluneClock") return TRUE;
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        std::printf("clock=%p %lu %d %d %s\n", static_cast<void*>(hwnd), pid,
                    IsWindowVisible(hwnd) ? 1 : 0, IsIconic(hwnd) ? 1 : 0, RectText(hwnd).c_str());
        return TRUE;
      },
      0);
  std::printf("foreground=%p\n", static_cast<void*>(GetForegroundWindow()));
  return 0;
}

// An ordinary window of another program over the clock, as a user's next
// window would be: made active and put at the top of the ordinary windows.
int Cover(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const int left = _wtoi(argv[0]), top = _wtoi(argv[1]);
  const int right = _wtoi(argv[2]), bottom = _wtoi(argv[3]);
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
  wc.lpszClassName = L"HoroluneProbeCover";
  RegisterClassW(&wc);
  HWND cover = CreateWindowExW(0, wc.lpszClassName, L"cover", WS_POPUP, left, top, right - left,
                               bottom - top, nullptr, nullptr, wc.hInstance, nullptr);
  if (!cover) return 1;
  ShowWindow(cover, SW_SHOW);
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(cover);
  UpdateWindow(cover);
  std::puts("covered");
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

// The text of a list view's cell in another process: the item's buffer is
// made in that process, since a list view's messages carry pointers that
// the system does not marshal.
class RemoteList {
 public:
  explicit RemoteList(HWND list) : list_(list) {
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_ != nullptr) {
      remote_ = VirtualAllocEx(process_, nullptr, kBytes, MEM_COMMIT, PAGE_READWRITE);
    }
  }
  ~RemoteList() {
    if (remote_ != nullptr) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }
  RemoteList(const RemoteList&) = delete;
  RemoteList& operator=(const RemoteList&) = delete;

  int Rows() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }
  std::wstring Cell(int row, int column) const {
    if (remote_ == nullptr) return L"?";
    auto* base = static_cast<char*>(remote_);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(base + sizeof(LVITEMW));
    item.cchTextMax = kTextChars;
    WriteProcessMemory(process_, remote_, &item, sizeof(item), nullptr);
    SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote_));
    wchar_t text[kTextChars] = {};
    ReadProcessMemory(process_, base + sizeof(LVITEMW), text, sizeof(text) - sizeof(wchar_t),
                      nullptr);
    return text;
  }
  bool Checked(int row) const {
    const LRESULT state =
        SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
  }
  // The row's rectangle on the screen.
  RECT RowRect(int row) const {
    RECT r{};
    if (remote_ == nullptr) return r;
    r.left = LVIR_BOUNDS;
    WriteProcessMemory(process_, remote_, &r, sizeof(r), nullptr);
    SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote_));
    ReadProcessMemory(process_, remote_, &r, sizeof(r), nullptr);
    MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

 private:
  static constexpr int kTextChars = 512;
  static constexpr SIZE_T kBytes = sizeof(LVITEMW) + kTextChars * sizeof(wchar_t);
  HWND list_;
  HANDLE process_ = nullptr;
  void* remote_ = nullptr;
};

std::string RectOf(const RECT& r) {
  char text[80];
  std::snprintf(text, sizeof(text), "%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
  return text;
}

// The list's rows, one line each, the cells joined by "|"; rows that carry
// check boxes begin with 1 or 0.
void PrintRows(const char* name, HWND list, int columns, bool boxes) {
  RemoteList remote(list);
  const int rows = remote.Rows();
  std::printf("%s_rows=%d\n", name, rows);
  std::printf("%s_scroll_bars=%d\n", name,
              (GetWindowLongPtrW(list, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) != 0 ? 1 : 0);
  for (int row = 0; row < rows; ++row) {
    std::string line = boxes ? (remote.Checked(row) ? "1|" : "0|") : "";
    for (int column = 0; column < columns; ++column) {
      if (column > 0) line += '|';
      line += Utf8(remote.Cell(row, column));
    }
    std::printf("%s%d=%s\n", name, row, line.c_str());
    std::printf("%s%d_rect=%s\n", name, row, RectOf(remote.RowRect(row)).c_str());
  }
}

// Visible balloon tooltips of the notification area (Explorer's, or any
// process's), with their text.
void PrintBalloons() {
  struct Found {
    int count = 0;
    std::string texts;
  } found;
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Found*>(lp);
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        if (std::wstring(cls) == L"tooltips_class32" && IsWindowVisible(hwnd) &&
            (GetWindowLongPtrW(hwnd, GWL_STYLE) & TTS_BALLOON)) {
          if (f->count++ > 0) f->texts += '|';
          f->texts += Utf8(TextOf(hwnd));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  std::printf("balloons=%d\nballoon_texts=%s\n", found.count, found.texts.c_str());
  std::printf("tray=%d\n", FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr ? 1 : 0);
}

int Planner() {
  HWND planner = Find(L"HorolunePlanner");
  std::printf("planner_visible=%d\n", planner && IsWindowVisible(planner) ? 1 : 0);
  if (planner) {
    std::printf("planner=%s\n", RectText(planner).c_str());
    std::printf("planner_caption=%s\n", Utf8(TextOf(planner)).c_str());
    std::printf("planner_enabled=%d\n", IsWindowEnabled(planner) ? 1 : 0);
    HWND owner = GetWindow(planner, GW_OWNER);
    wchar_t cls[64] = {};
    if (owner) GetClassNameW(owner, cls, 64);
    std::printf("planner_owner=%s\n", Utf8(cls).c_str());
    PrintRows("day", GetDlgItem(planner, 100), 4, false);
    PrintRows("alarm", GetDlgItem(planner, 102), 4, true);
    for (const auto& [id, name] : {std::pair{103, "add"}, std::pair{104, "change"},
                                   std::pair{105, "remove"}, std::pair{IDCANCEL, "close"}}) {
      HWND button = GetDlgItem(planner, id);
      if (button == nullptr) continue;
      std::printf("%s_button=%s\n", name, RectText(button).c_str());
      std::printf("%s_enabled=%d\n", name, IsWindowEnabled(button) ? 1 : 0);
    }
  }
  HWND editor = Find(L"HoroluneAlarmEditor");
  std::printf("editor_visible=%d\n", editor && IsWindowVisible(editor) ? 1 : 0);
  if (editor) {
    std::printf("editor=%s\n", RectText(editor).c_str());
    std::printf("editor_caption=%s\n", Utf8(TextOf(editor)).c_str());
  }
  HWND focus_owner = GetForegroundWindow();
  wchar_t cls[64] = {};
  if (focus_owner) GetClassNameW(focus_owner, cls, 64);
  std::printf("foreground=%s\n", Utf8(cls).c_str());
  PrintBalloons();
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"state";
  if (command == L"state") return State();
  if (command == L"pixel") return Pixels(argc - 2, argv + 2);
  if (command == L"clipboard") return Clipboard();
  if (command == L"clocks") return Clocks();
  if (command == L"cover") return Cover(argc - 2, argv + 2);
  if (command == L"planner") return Planner();
  HWND clock = Find(L"HoroluneClock");
  if (!clock) return 2;
  if (command == L"restore" || command == L"minimize") {
    PostMessageW(clock, WM_SYSCOMMAND, command == L"restore" ? SC_RESTORE : SC_MINIMIZE, 0);
    return 0;
  }
  if (command == L"endsession") {
    const LRESULT ok = SendMessageW(clock, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SendMessageW(clock, WM_ENDSESSION, ok ? TRUE : FALSE, ENDSESSION_LOGOFF);
    return ok ? 0 : 1;
  }
  if (command == L"close-box") {
    DWORD process = 0;
    GetWindowThreadProcessId(clock, &process);
    HWND box = FindMessageBox(process);
    if (!box) return 1;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
  }
  return 2;
}
