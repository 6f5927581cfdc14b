/*
 * Keeps the one Run value that starts the program at login. State fetches the value's text through
 * ReadValue, takes the program out of it with CommandLineProgram and compares that with program_
 * through SamePath; Enable stores the text RunCommandFor builds, which the same parsing reads
 * back. The registry functions return their status rather than setting GetLastError, so it is
 * handed along until Failure turns it into text. Nothing is cached: State reads the registry
 * afresh on every call.
 */
#include "platform/win32/run_key_startup.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

#include "platform/win32/wide_text.h"

namespace horolune::win32 {
namespace {

// An open registry key, closed when the owner goes.
class UniqueKey {
 public:
  UniqueKey() = default;
  ~UniqueKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  UniqueKey(const UniqueKey&) = delete;
  UniqueKey& operator=(const UniqueKey&) = delete;
  HKEY get() const { return key_; }
  // Overwrites key_ without closing a key it already holds, so pass it to one successful open or
  // create call per object.
  HKEY* out() { return &key_; }

 private:
  HKEY key_ = nullptr;
};

std::string Failure(const std::wstring& value_name, LSTATUS status) {
  return "HKEY_CURRENT_USER\\" + Narrow(kRunKeyPath) + "\\" + Narrow(value_name) + ": " +
         SystemErrorText(static_cast<unsigned long>(status));
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Calls fill(buffer, size) -> needed size (0: failure) until the text fits.
template <typename Fill>
std::wstring GrownText(std::wstring_view fallback, Fill fill) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD n = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::wstring(fallback);
    // fill returns the length without the terminator when the text fits, and the needed size with
    // it when it does not, so only n below the buffer size is success. A 300-character path
    // returns 301 against the first 260, the buffer grows to 301, and the next call returns 300.
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(n);
  }
  return std::wstring(fallback);
}

// Makes the path absolute first, then expands its short names. A step that fails hands on the text
// it was given, so SamePath has something to compare even for a path the system rejects.
std::wstring Normalised(std::wstring_view path) {
  const std::wstring text(path);
  const std::wstring full = GrownText(text, [&](wchar_t* out, DWORD size) {
    return GetFullPathNameW(text.c_str(), size, out, nullptr);
  });
  // Fails for a file that does not exist: its name stays as it is.
  return GrownText(
      full, [&](wchar_t* out, DWORD size) { return GetLongPathNameW(full.c_str(), out, size); });
}

// The value's text, or nullopt (with *status) when there is none to read.
std::optional<std::wstring> ReadValue(const std::wstring& value_name, LSTATUS* status) {
  // The size may change between the two calls (another program writing);
  // the second call then says so and the loop asks again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Both calls pass RRF_NOEXPAND, so type still says REG_EXPAND_SZ afterwards and the expansion
    // can be done below in a buffer that grows.
    DWORD type = 0;
    DWORD bytes = 0;
    *status =
        RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, value_name.c_str(),
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, nullptr, &bytes);
    if (*status != ERROR_SUCCESS) return std::nullopt;
    // Checked before the buffer is allocated, so the size of a stored value cannot dictate how
    // much memory is taken.
    if (bytes / sizeof(wchar_t) > kMaxRunValueChars) {
      *status = ERROR_FILE_TOO_LARGE;
      return std::nullopt;
    }
    // Room for a terminator the stored value may lack.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 2, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    *status =
        RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, value_name.c_str(),
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, text.data(), &got);
    if (*status == ERROR_MORE_DATA) continue;
    if (*status != ERROR_SUCCESS) return std::nullopt;
    const size_t chars = std::min<size_t>(got / sizeof(wchar_t), text.size());
    std::wstring value(text.data(), chars);
    // got counts the terminator, which must not stay in the string: C:\a.exe comes back as 18
    // bytes, 9 characters, and is cut to 8. Text after an embedded null is dropped too.
    value.resize(wcsnlen(value.c_str(), value.size()));
    if (type != REG_EXPAND_SZ) return value;
    return GrownText(value, [&](wchar_t* out, DWORD size) {
      const DWORD n = ExpandEnvironmentStringsW(value.c_str(), out, size);
      // The count includes the terminator.
      return n == 0 ? 0 : (n <= size ? n - 1 : n);
    });
  }
  *status = ERROR_MORE_DATA;
  return std::nullopt;
}

}  // namespace

std::optional<std::wstring> CommandLineProgram(std::wstring_view command) {
  size_t i = 0;
  while (i < command.size() && IsBlank(command[i])) ++i;
  if (i == command.size()) return std::nullopt;
  if (command[i] == L'"') {
    const size_t close = command.find(L'"', i + 1);
    // An empty pair of quotes names no program, just like a missing closing quote.
    if (close == std::wstring_view::npos || close == i + 1) return std::nullopt;
    return std::wstring(command.substr(i + 1, close - i - 1));
  }
  size_t end = i;
  while (end < command.size() && !IsBlank(command[end])) ++end;
  return std::wstring(command.substr(i, end - i));
}

// The quotes keep a path with blanks whole: without them CommandLineProgram would stop at
// C:\Program for a file under C:\Program Files.
std::wstring RunCommandFor(std::wstring_view program) {
  return L"\"" + std::wstring(program) + L"\"";
}

bool SamePath(std::wstring_view a, std::wstring_view b) {
  const std::wstring na = Normalised(a);
  const std::wstring nb = Normalised(b);
  return CompareStringOrdinal(na.c_str(), static_cast<int>(na.size()), nb.c_str(),
                              static_cast<int>(nb.size()), TRUE) == CSTR_EQUAL;
}

RunKeyStartup::RunKeyStartup(std::wstring program, std::wstring value_name)
    : program_(std::move(program)), value_name_(std::move(value_name)) {}

LoginEntryState RunKeyStartup::State() const {
  LSTATUS status = ERROR_SUCCESS;
  const std::optional<std::wstring> value = ReadValue(value_name_, &status);
  if (!value) {
    // A missing key or value is the ordinary state of a program not started at login, so no
    // Failure text is made for it.
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return {};
    // A value of another type, or too long: not one that starts this program.
    if (status == ERROR_UNSUPPORTED_TYPE || status == ERROR_FILE_TOO_LARGE) {
      return {LoginEntry::kOtherProgram, ""};
    }
    return {LoginEntry::kNone, Failure(value_name_, status)};
  }
  const std::optional<std::wstring> program = CommandLineProgram(*value);
  if (program && SamePath(*program, program_)) return {LoginEntry::kThisProgram, ""};
  return {LoginEntry::kOtherProgram, ""};
}

// Returns nullopt on success, else the error text. An existing value of this name is overwritten,
// whatever program it starts.
std::optional<std::string> RunKeyStartup::Enable() {
  UniqueKey key;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, key.out(), nullptr);
  if (status != ERROR_SUCCESS) return Failure(value_name_, status);
  const std::wstring command = RunCommandFor(program_);
  // The size in bytes, terminator included.
  const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
  status = RegSetValueExW(key.get(), value_name_.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(command.c_str()), bytes);
  if (status != ERROR_SUCCESS) return Failure(value_name_, status);
  return std::nullopt;
}

std::optional<std::string> RunKeyStartup::Disable() {
  UniqueKey key;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_SET_VALUE, key.out());
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (status != ERROR_SUCCESS) return Failure(value_name_, status);
  status = RegDeleteValueW(key.get(), value_name_.c_str());
  // A key or value that is already gone is the state asked for, so both count as success and
  // Disable can be called repeatedly.
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    return Failure(value_name_, status);
  }
  return std::nullopt;
}

}  // namespace horolune::win32
