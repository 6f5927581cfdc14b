#include "platform/posix/xdg_autostart.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/posix/desktop_entry.h"
#include "platform/posix/posix_fd.h"

namespace horolune {
namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// mkdir -p: every folder that is missing is made with mode.
std::optional<std::string> MakeFolders(const std::string& folder, mode_t mode) {
  for (size_t end = 1; end <= folder.size(); ++end) {
    if (end < folder.size() && folder[end] != '/') continue;
    const std::string path = folder.substr(0, end);
    if (path.back() == '/' || mkdir(path.c_str(), mode) == 0 || errno == EEXIST) continue;
    return path + ": " + ErrnoReason(errno);
  }
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return folder + ": not a folder";
  return std::nullopt;
}

// Reads a file of at most max bytes; ENOENT leaves *missing set.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t max, bool* missing,
                                         std::string* error) {
  *missing = false;
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    *missing = errno == ENOENT;
    *error = path + ": " + ErrnoReason(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = path + ": not a regular file";
    return std::nullopt;
  }
  std::string bytes;
  std::vector<char> buffer(4096);
  while (true) {
    const ssize_t n = read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = path + ": " + ErrnoReason(errno);
      return std::nullopt;
    }
    if (n == 0) return bytes;
    if (bytes.size() + static_cast<size_t>(n) > max) {
      *error = path + ": larger than " + std::to_string(max) + " bytes";
      return std::nullopt;
    }
    bytes.append(buffer.data(), static_cast<size_t>(n));
  }
}

// The temporary, in the same folder, is renamed over path: a crash leaves
// the old entry or the new one, and a leftover temporary has a name the
// desktop ignores (it does not end in ".desktop").
std::optional<std::string> ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::string folder = FolderOf(path);
  std::string temp = folder + "/." + kAutostartEntryName + ".XXXXXX";
  UniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return folder + ": " + ErrnoReason(errno);
  int err = 0;
  const auto fail = [&](const std::string& what, int code) -> std::optional<std::string> {
    unlink(temp.c_str());
    return what + ": " + ErrnoReason(code);
  };
  // mkstemp makes 0600; an entry is readable by all, as the desktop's own are.
  if (fchmod(fd.get(), 0644) != 0) return fail(temp, errno);
  if (!WriteAll(fd.get(), bytes, &err)) return fail(temp, err);
  if (fsync(fd.get()) != 0) return fail(temp, errno);
  if (fd.Close() != 0) return fail(temp, errno);
  if (rename(temp.c_str(), path.c_str()) != 0) return fail(path, errno);
  UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be synced does not undo the rename.
  if (dir.get() >= 0) (void)fsync(dir.get());
  return std::nullopt;
}

// entry names program's file: the same path, or another (through a link)
// of the same file. A relative name would be looked up from wherever the
// clock was started, so it names no file here.
bool SameFile(const std::string& entry, const std::string& program) {
  if (entry == program) return true;
  if (entry.empty() || entry.front() != '/') return false;
  const std::string& a = entry;
  const std::string& b = program;
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

constexpr char kNoFolder[] =
    "neither XDG_CONFIG_HOME nor HOME names a folder for the autostart entry";

}  // namespace

std::string AutostartEntryPath(const std::string& xdg_config_home, const std::string& home) {
  std::string config_home;
  if (!xdg_config_home.empty() && xdg_config_home.front() == '/') {
    config_home = xdg_config_home;
  } else if (!home.empty() && home.front() == '/') {
    config_home = home + (home.back() == '/' ? "" : "/") + ".config";
  } else {
    return "";
  }
  while (config_home.size() > 1 && config_home.back() == '/') config_home.pop_back();
  return config_home + (config_home == "/" ? "" : "/") + "autostart/" + kAutostartEntryName;
}

XdgAutostart::XdgAutostart(std::string entry_path, std::string program)
    : entry_path_(std::move(entry_path)), program_(std::move(program)) {}

LoginEntryState XdgAutostart::State() const {
  if (entry_path_.empty()) return {LoginEntry::kNone, kNoFolder};
  bool missing = false;
  std::string error;
  const auto text = ReadSmallFile(entry_path_, kMaxAutostartEntryBytes, &missing, &error);
  if (!text) return missing ? LoginEntryState{} : LoginEntryState{LoginEntry::kNone, error};
  const AutostartEntry entry = ParseAutostartEntry(*text);
  if (entry.skipped) return {};
  if (entry.program && SameFile(*entry.program, program_)) return {LoginEntry::kThisProgram, ""};
  return {LoginEntry::kOtherProgram, ""};
}

std::optional<std::string> XdgAutostart::Enable() {
  if (entry_path_.empty()) return kNoFolder;
  const std::optional<std::string> text = AutostartEntryText(program_);
  if (!text) return program_ + ": a path an autostart entry cannot carry";
  if (auto error = MakeFolders(FolderOf(entry_path_), 0700)) return error;
  return ReplaceFile(entry_path_, *text);
}

std::optional<std::string> XdgAutostart::Disable() {
  if (entry_path_.empty()) return kNoFolder;
  if (unlink(entry_path_.c_str()) != 0 && errno != ENOENT)
    return entry_path_ + ": " + ErrnoReason(errno);
  return std::nullopt;
}

}  // namespace horolune
