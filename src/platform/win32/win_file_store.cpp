#include <windows.h>

#include <climits>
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

class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  BOOL Close() {
    if (!ok()) return TRUE;
    return CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE h_;
};

bool Missing(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

}  // namespace

FileReadResult WinFileStore::ReadAll(const std::string& path, size_t max_bytes) const {
  FileReadResult result;
  const std::wstring native = Native(path);
  File file(CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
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
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) {
    result.error = SystemErrorText(GetLastError());
    return result;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    result.error = "not a regular file";
    return result;
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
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
  // The temporary's name is unique in the folder for this process and moment.
  const std::wstring temp = folder + L"." + name + L"." + std::to_wstring(GetCurrentProcessId()) +
                            L"." + std::to_wstring(GetTickCount64()) + L".tmp";
  {
    // The new file carries the old one's attributes from the start, so the
    // replacement keeps them even where ReplaceFileW does not copy them (Wine).
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD new_attributes =
        exists && (attributes & kKept) ? (attributes & kKept) : FILE_ATTRIBUTE_NORMAL;
    File file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
