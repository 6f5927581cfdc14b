#include "platform/posix/posix_file_store.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/posix/posix_fd.h"

namespace horolune {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The process's file creation mask, without changing it. Linux reports it in
// /proc; elsewhere it is read by setting and restoring it.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
  }
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

}  // namespace

std::string PosixFileStore::Native(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

FileReadResult PosixFileStore::ReadAll(const std::string& path, size_t max_bytes) const {
  FileReadResult result;
  const std::string native = Native(path);
  int fd;
  // O_NONBLOCK: a named pipe would otherwise wait in open() for a writer. It
  // is refused below as not a regular file, and regular files ignore the flag.
  do {
    fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    result.status = (err == ENOENT || err == ENOTDIR) ? FileReadResult::Status::kMissing
                                                      : FileReadResult::Status::kError;
    result.error = ErrnoReason(err);
    return result;
  }
  UniqueFd file(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    result.error = ErrnoReason(errno);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = "not a regular file";
    return result;
  }
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
    result.error = "file too large (" + std::to_string(st.st_size) + " bytes)";
    return result;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = ErrnoReason(errno);
      return result;
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<size_t>(n) > max_bytes) {
      result.error = "file too large";
      return result;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  result.status = FileReadResult::Status::kOk;
  result.bytes = std::move(bytes);
  return result;
}

bool PosixFileStore::IsFile(const std::string& path) const {
  struct stat st {};
  return stat(Native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// name with the letters whose case Windows file names ignore lowered: ASCII,
// Latin-1 (U+00C0..U+00DE but U+00D7) and full-width Latin (U+FF21..U+FF3A).
// Other bytes are kept, so UTF-8 stays UTF-8.
std::string FoldName(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(out[k]); };
    if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] - 'A' + 'a');
    } else if (b(i) == 0xC3 && i + 1 < out.size() && b(i + 1) >= 0x80 && b(i + 1) <= 0x9E &&
               b(i + 1) != 0x97) {
      out[i + 1] = static_cast<char>(b(i + 1) + 0x20);
      ++i;
    } else if (b(i) == 0xEF && i + 2 < out.size() && b(i + 1) == 0xBC && b(i + 2) >= 0xA1 &&
               b(i + 2) <= 0xBA) {
      // U+FF21..U+FF3A (EF BC A1..BA) to U+FF41..U+FF5A (EF BD 81..9A).
      out[i + 1] = static_cast<char>(0xBD);
      out[i + 2] = static_cast<char>(b(i + 2) - 0x20);
      i += 2;
    }
  }
  return out;
}

bool IsKind(const std::string& path, bool folder) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

}  // namespace

std::optional<std::string> PosixFileStore::FindIgnoringCase(const std::string& path) const {
  const std::string native = Native(path);
  if (IsFile(native)) return native;
  std::vector<std::string> parts;
  for (size_t start = 0; start <= native.size();) {
    size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    if (end > start) parts.push_back(native.substr(start, end - start));
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  std::string current = IsAbsolute(native) ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool folder = i + 1 < parts.size();
    const std::string& part = parts[i];
    const std::string exact = Join(current, part);
    if (part == "." || part == ".." || IsKind(exact, folder)) {
      current = exact;
      continue;
    }
    DIR* dir = opendir(current.empty() ? "." : current.c_str());
    if (dir == nullptr) return std::nullopt;
    const std::string wanted = FoldName(part);
    std::optional<std::string> match;
    bool several = false;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == ".." || FoldName(name) != wanted) continue;
      const std::string candidate = Join(current, name);
      if (!IsKind(candidate, folder)) continue;
      several = several || match.has_value();
      match = candidate;
    }
    closedir(dir);
    if (!match || several) return std::nullopt;
    current = *match;
  }
  return current;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when entry is a name mkostemp makes for file's temporary: "." + file +
// "." + six ASCII letters or digits.
bool IsTemporaryOf(std::string_view entry, std::string_view file) {
  constexpr size_t kRandom = 6;
  if (entry.size() != file.size() + 2 + kRandom || entry.front() != '.' ||
      entry.substr(1, file.size()) != file || entry[file.size() + 1] != '.') {
    return false;
  }
  for (const char c : entry.substr(file.size() + 2)) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

// Removes the temporaries that saves of file into folder ("" for the current
// one) left when they were killed or crashed before their rename. A save holds
// an flock on its temporary from its creation to the rename, so a temporary
// whose lock can be taken at once has no writer left; one still being written
// by another copy of the program is kept. Only regular files of this user
// whose names match exactly go; anything that cannot be removed stays.
void RemoveStaleTemporaries(const std::string& folder, std::string_view file) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const int dir_fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryOf(entry->d_name, file)) continue;
    // O_NOFOLLOW: a link is never followed out of the folder. O_NONBLOCK: a
    // named pipe does not wait for a writer.
    int fd;
    do {
      fd = openat(dir_fd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) continue;
    UniqueFd temp(fd);
    struct stat held {};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != geteuid()) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
    // Locked now: its writer is gone. The name must still lead to the file
    // locked, not to one made under the same name since.
    struct stat named {};
    if (fstatat(dir_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named)) {
      unlinkat(dir_fd, entry->d_name, 0);
    }
  }
  closedir(dir);
}

// Creates the temporary for a save (pattern ends in XXXXXX, which mkostemp
// fills in) and takes its lock. A cleaner in another copy of the program may
// lock and remove the new file in the moment between the two; the name then
// no longer leads to it and another name is tried. Where the file system has
// no flock the save goes on unlocked: such temporaries are never removed.
// Returns the descriptor, or -1 with *err set.
int CreateLockedTemporary(const std::string& pattern, std::string* temp, int* err) {
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    *temp = pattern;
    const int fd = mkostemp(temp->data(), O_CLOEXEC);
    if (fd < 0) {
      *err = errno;
      return -1;
    }
    int locked;
    do {
      locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno != EWOULDBLOCK) return fd;
    struct stat held {};
    struct stat named {};
    if (locked == 0 && fstat(fd, &held) == 0 && lstat(temp->c_str(), &named) == 0 &&
        SameFile(held, named)) {
      return fd;
    }
    close(fd);
  }
  *err = EAGAIN;
  return -1;
}

}  // namespace

bool PosixFileStore::ReplaceAtomically(const std::string& path, std::string_view bytes,
                                       std::string* error) {
  auto fail = [error](const std::string& what, int err) {
    if (error != nullptr) *error = what + ": " + ErrnoReason(err);
    return false;
  };
  std::string target = Native(path);
  struct stat link_st {};
  if (lstat(target.c_str(), &link_st) == 0 && S_ISLNK(link_st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(target.c_str(), resolved) != nullptr) target = resolved;
  }
  struct stat old_st {};
  const bool exists = stat(target.c_str(), &old_st) == 0;
  if (exists && !S_ISREG(old_st.st_mode)) {
    if (error != nullptr) *error = target + ": not a regular file";
    return false;
  }
  // A file that may not be written is left alone, although its folder would
  // let the rename below replace it.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return fail(target, errno);
  }

  const std::string folder = FolderOf(target);
  const size_t slash = target.find_last_of('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // Leftovers first: they may be what fills the disk.
  RemoveStaleTemporaries(folder, name);
  std::string temp;
  int err = 0;
  const int fd = CreateLockedTemporary(folder + "." + name + ".XXXXXX", &temp, &err);
  if (fd < 0) return fail(folder.empty() ? "." : folder, err);
  UniqueFd file(fd);
  auto fail_and_unlink = [&](const std::string& what, int code) {
    unlink(temp.c_str());
    return fail(what, code);
  };
  // The lock belongs to the open file, which this second descriptor keeps
  // open (and locked) from the close below, that reports write errors, to the
  // rename.
  UniqueFd lock(fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (lock.get() < 0) return fail_and_unlink(temp, errno);

  const mode_t mode = exists ? (old_st.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (exists && (old_st.st_uid != geteuid() || old_st.st_gid != getegid())) {
    // Only possible with privileges; without them the new file stays ours.
    if (fchown(fd, old_st.st_uid, old_st.st_gid) != 0) {
      // Keep going: the content matters more than the owner.
    }
  }
  if (fchmod(fd, mode) != 0) return fail_and_unlink(temp, errno);
  if (!WriteAll(fd, bytes, &err)) return fail_and_unlink(temp, err);
  if (fsync(fd) != 0) return fail_and_unlink(temp, errno);
  if (file.Close() != 0) return fail_and_unlink(temp, errno);
  if (rename(temp.c_str(), target.c_str()) != 0) return fail_and_unlink(target, errno);

  // The rename is done; make it durable. Some file systems cannot sync a
  // folder, which does not undo the replacement, so that is not a failure.
  const int dir_fd =
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync(dir_fd);
    close(dir_fd);
  }
  return true;
}

std::string PosixFileStore::Absolute(const std::string& path) const {
  const std::string native = Native(path);
  if (IsAbsolute(native)) return native;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof(cwd)) == nullptr) return native;
  std::string base = cwd;
  if (native.empty()) return base;
  std::string_view rest = native;
  while (rest.size() >= 2 && rest[0] == '.' && rest[1] == '/') rest.remove_prefix(2);
  if (base.empty() || base.back() != '/') base += '/';
  return base + std::string(rest);
}

std::string PosixFileStore::FolderOf(const std::string& path) const {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return path.substr(0, i);
  }
  return "";
}

bool PosixFileStore::IsAbsolute(const std::string& path) const {
  return !path.empty() && IsSeparator(path.front());
}

std::string PosixFileStore::Join(const std::string& folder, const std::string& name) const {
  if (folder.empty() || IsAbsolute(name)) return name;
  if (IsSeparator(folder.back())) return folder + name;
  return folder + "/" + name;
}

}  // namespace horolune
