#include <windows.h>

#include <climits>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/win32/wide_text.h"
#include "platform/win32/win_services.h"

namespace horolune::win32 {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::wstring Native(const std::string& path) {
  std::wstring w = Widen(path);
  for (wchar_t& c : w) {
    if (c == L'/') c = L'\\';
  }
  return w;
}

// A kernel handle (file or process), closed when the scope ends. Both
// INVALID_HANDLE_VALUE (CreateFileW) and null (OpenProcess) mean none.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  BOOL Close() {
    if (!ok()) return TRUE;
    return CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE h_;
};

bool Missing(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

// A save's temporary: "." + name + "." + the writer's process id + "." + a
// tick count + ".tmp", in the folder of name.
std::wstring TemporaryName(const std::wstring& name) {
  return L"." + name + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
         std::to_wstring(GetTickCount64()) + L".tmp";
}

// The decimal number at the start of text up to the next dot, which must
// follow. Empty digits or a value above max are refused.
std::optional<unsigned long long> NumberBeforeDot(std::wstring_view* text, unsigned long long max) {
  unsigned long long value = 0;
  size_t i = 0;
  for (; i < text->size() && (*text)[i] >= L'0' && (*text)[i] <= L'9'; ++i) {
    value = value * 10 + static_cast<unsigned>((*text)[i] - L'0');
    if (value > max) return std::nullopt;
  }
  if (i == 0 || i == text->size() || (*text)[i] != L'.') return std::nullopt;
  text->remove_prefix(i + 1);
  return value;
}

// The writer's process id when entry is a temporary of name.
std::optional<DWORD> TemporaryWriter(std::wstring_view entry, const std::wstring& name) {
  if (entry.size() < name.size() + 2 || entry.front() != L'.' ||
      entry.substr(1, name.size()) != name || entry[name.size() + 1] != L'.') {
    return std::nullopt;
  }
  entry.remove_prefix(name.size() + 2);
  const auto pid = NumberBeforeDot(&entry, MAXDWORD);
  if (!pid || !NumberBeforeDot(&entry, ~0ull) || entry != L"tmp") return std::nullopt;
  return static_cast<DWORD>(*pid);
}

// True when the process that wrote a temporary may still be at work: a
// running process has its id and started before the file was last written.
// An id is given again only after its process has ended, so a process that
// started later is another one.
bool WriterMayBeRunning(DWORD pid, const FILETIME& last_write) {
  const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.ok()) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it runs
  DWORD code = 0;
  if (GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE) return false;
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return true;
  return CompareFileTime(&created, &last_write) <= 0;
}

// Deletes the file unless anybody has it open: the exclusive open fails with
// a sharing violation while the writer still holds its handle.
void DeleteIfUnused(const std::wstring& path) {
  const Handle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.ok()) return;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return;
  }
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof(disposition));
}

// Removes the temporaries that saves of name into folder ("" for the current
// one) left when they were killed before their replace: those whose writer
// has ended and that nobody holds open. Anything that cannot be removed stays.
void RemoveStaleTemporaries(const std::wstring& folder, const std::wstring& name) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::optional<DWORD> writer = TemporaryWriter(found.cFileName, name);
    if (!writer) continue;
    constexpr DWORD kNotAFile =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if ((found.dwFileAttributes & kNotAFile) ||
        WriterMayBeRunning(*writer, found.ftLastWriteTime)) {
      continue;
    }
    DeleteIfUnused(folder + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

FileReadResult WinFileStore::ReadAll(const std::string& path, size_t max_bytes) const {
  FileReadResult result;
  const std::wstring native = Native(path);
  Handle file(CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) {
    const DWORD err = GetLastError();
    result.status =
        Missing(err) ? FileReadResult::Status::kMissing : FileReadResult::Status::kError;
    result.error = SystemErrorText(err);
    return result;
  }
  // Only disk files: a pipe, a console or a device name ("CON") is refused.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    result.error = "not a regular file";
    return result;
  }
  // The size and the kind only: GetFileInformationByHandle also asks for the
  // volume's serial number, which under Wine is a round trip to its mount
  // manager in another process, once for every file the start-up reads.
  FILE_STANDARD_INFO info{};
  if (!GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof(info))) {
    result.error = SystemErrorText(GetLastError());
    return result;
  }
  if (info.Directory) {
    result.error = "not a regular file";
    return result;
  }
  const auto size = static_cast<unsigned long long>(info.EndOfFile.QuadPart);
  if (size > max_bytes) {
    result.error = "file too large (" + std::to_string(size) + " bytes)";
    return result;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(size));
  char buffer[64 * 1024];
  while (true) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof(buffer), &n, nullptr)) {
      result.error = SystemErrorText(GetLastError());
      return result;
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + n > max_bytes) {
      result.error = "file too large";
      return result;
    }
    bytes.append(buffer, n);
  }
  result.status = FileReadResult::Status::kOk;
  result.bytes = std::move(bytes);
  return result;
}

bool WinFileStore::IsFile(const std::string& path) const {
  const DWORD attributes = GetFileAttributesW(Native(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_DEVICE);
}

bool WinFileStore::ReplaceAtomically(const std::string& path, std::string_view bytes,
                                     std::string* error) {
  auto fail = [error](const std::string& what, DWORD err) {
    if (error != nullptr) *error = what + ": " + SystemErrorText(err);
    return false;
  };
  const std::wstring target = Native(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (error != nullptr) *error = path + ": not a regular file";
    return false;
  }
  // ReplaceFileW would swap a read-only file away; the user marked it so.
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return fail(path, ERROR_ACCESS_DENIED);

  std::wstring folder = target;
  while (!folder.empty() && !IsSeparator(folder.back())) folder.pop_back();
  const std::wstring name = target.substr(folder.size());
  // Leftovers first: they may be what fills the disk.
  RemoveStaleTemporaries(folder, name);
  // Unique in the folder for this process and moment. The file is opened
  // without sharing while it is written, so that no cleaner can delete it.
  const std::wstring temp = folder + TemporaryName(name);
  {
    // The new file carries the old one's attributes from the start, so the
    // replacement keeps them even where ReplaceFileW does not copy them (Wine).
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD new_attributes =
        exists && (attributes & kKept) ? (attributes & kKept) : FILE_ATTRIBUTE_NORMAL;
    Handle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            new_attributes | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!file.ok()) return fail(folder.empty() ? "." : Narrow(folder), GetLastError());
    auto fail_and_delete = [&](DWORD err) {
      file.Close();
      DeleteFileW(temp.c_str());
      return fail(Narrow(temp), err);
    };
    std::string_view rest = bytes;
    while (!rest.empty()) {
      const DWORD chunk = rest.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(rest.size());
      DWORD written = 0;
      if (!WriteFile(file.get(), rest.data(), chunk, &written, nullptr)) {
        return fail_and_delete(GetLastError());
      }
      if (written == 0) return fail_and_delete(ERROR_WRITE_FAULT);
      rest.remove_prefix(written);
    }
    if (!FlushFileBuffers(file.get())) return fail_and_delete(GetLastError());
    if (!file.Close()) return fail_and_delete(GetLastError());
  }
  BOOL replaced;
  if (exists) {
    // Keeps the old file's attributes, security and creation time.
    replaced = ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr);
    if (!replaced && GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      // The old file was moved away and the new one could not take its name.
      replaced = MoveFileExW(temp.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
  } else {
    replaced = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
  }
  if (!replaced) {
    const DWORD err = GetLastError();
    DeleteFileW(temp.c_str());
    return fail(path, err);
  }
  return true;
}

std::string WinFileStore::Absolute(const std::string& path) const {
  const std::wstring native = Native(path);
  const DWORD n = GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring out(n, L'\0');
  const DWORD m = GetFullPathNameW(native.c_str(), n, out.data(), nullptr);
  if (m == 0 || m >= n) return path;
  out.resize(m);
  return Narrow(out);
}

std::string WinFileStore::FolderOf(const std::string& path) const {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1]) || (i == 2 && path[1] == ':')) return path.substr(0, i);
  }
  return "";
}

bool WinFileStore::IsAbsolute(const std::string& path) const {
  // "C:\x", "\\server\share", and "\x" (the current drive's root).
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return true;
  return !path.empty() && IsSeparator(path.front());
}

std::string WinFileStore::Join(const std::string& folder, const std::string& name) const {
  if (folder.empty() || IsAbsolute(name)) return name;
  if (IsSeparator(folder.back())) return folder + name;
  return folder + "\\" + name;
}

}  // namespace horolune::win32
