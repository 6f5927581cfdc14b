#include "platform/win32/single_clock.h"

#include <iterator>

#include "platform/win32/wide_text.h"
#include "settings/settings.h"

namespace horolune::win32 {
namespace {

// The clock window's class (clock_window.cpp).
constexpr wchar_t kClockClassName[] = L"HoroluneClock";

struct Search {
  const wchar_t* property;
  HWND found;
};

BOOL CALLBACK FindMarked(HWND window, LPARAM lp) {
  auto* search = reinterpret_cast<Search*>(lp);
  wchar_t class_name[32] = {};
  GetClassNameW(window, class_name, static_cast<int>(std::size(class_name)));
  if (lstrcmpW(class_name, kClockClassName) != 0) return TRUE;
  if (GetPropW(window, search->property) == nullptr) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

std::string ResolvedSettingsPath(const std::string& folder) {
  const std::wstring path = Widen(folder) + Widen(kSettingsFileName);
  std::wstring full(MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (n == 0 || n >= full.size()) return Narrow(path);
  full.resize(n);
  // Asks nothing of the file but its name, and lets every other use go on.
  const HANDLE file =
      CreateFileW(full.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Narrow(full);
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD m =
      GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()),
                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (m >= final_path.size()) {
    final_path.resize(m);
    m = GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(file);
  if (m == 0 || m >= final_path.size()) return Narrow(full);
  final_path.resize(m);
  return Narrow(final_path);  // "\\?\C:\...", which the key's rules take as "C:\..."
}

SingleClock::SingleClock(const std::string& instance_name) : name_(Widen(instance_name)) {
  const std::wstring object = L"Local\\" + name_;
  mutex_ = CreateMutexW(nullptr, FALSE, object.c_str());
  // Made by another process, or there but not this user's to open: either
  // way a clock of these settings runs.
  runs_elsewhere_ = (mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) ||
                    (mutex_ == nullptr && GetLastError() == ERROR_ACCESS_DENIED);
}

SingleClock::~SingleClock() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool SingleClock::ActivateRunningClock(DWORD timeout_ms) const {
  const DWORD start = GetTickCount();
  while (true) {
    Search search{name_.c_str(), nullptr};
    EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      DWORD process = 0;
      GetWindowThreadProcessId(search.found, &process);
      // SetForegroundWindow works for the process that the user started
      // last; that is this one, and it hands the right on.
      AllowSetForegroundWindow(process);
      return PostMessageW(search.found, ActivationMessage(), 0, 0) != 0;
    }
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(20);
  }
}

UINT SingleClock::ActivationMessage() {
  static const UINT message = RegisterWindowMessageW(L"HoroluneLite.Activate");
  return message;
}

}  // namespace horolune::win32
