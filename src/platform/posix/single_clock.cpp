#include "platform/posix/single_clock.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/posix/posix_fd.h"

namespace horolune {
namespace {

bool ToSocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // sun_path holds 108 bytes with its terminator: a longer runtime folder
  // leaves the clock without activation, not without its lock.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void SleepMs(int ms) {
  timespec t{0, static_cast<long>(ms) * 1'000'000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::string CanonicalSettingsPath(const std::string& settings_path) {
  // The longest part of the path that exists is resolved; the names after
  // it are kept as written (settings/clock_instance.h takes out their "."
  // and "..").
  std::string head = settings_path;
  std::string tail;
  while (!head.empty()) {
    std::vector<char> resolved(PATH_MAX + 1);
    if (realpath(head.c_str(), resolved.data()) != nullptr) {
      std::string out = resolved.data();
      if (!tail.empty() && out.back() != '/') out += '/';
      return out + tail;
    }
    const size_t slash = head.find_last_of('/');
    if (slash == std::string::npos || slash == 0) break;
    const std::string name = head.substr(slash + 1);
    tail = tail.empty() ? name : name + "/" + tail;
    head.resize(slash);
  }
  return settings_path;
}

std::string SingleClockFolder(const std::string& xdg_runtime_dir, std::string* error) {
  if (!xdg_runtime_dir.empty() && xdg_runtime_dir.front() == '/') {
    return xdg_runtime_dir.back() == '/' ? xdg_runtime_dir : xdg_runtime_dir + "/";
  }
  const std::string folder = "/tmp/horolune-lite-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = folder + ": " + ErrnoReason(errno);
    return "";
  }
  // Another user may have made it first, to catch this user's requests.
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0) {
    *error = folder + ": not a folder of this user's alone";
    return "";
  }
  return folder + "/";
}

SingleClock::SingleClock(const std::string& folder, const std::string& name)
    : lock_path_(folder + name + ".lock"), socket_path_(folder + name + ".sock") {
  lock_fd_ = open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd_ < 0) {
    error_ = lock_path_ + ": " + ErrnoReason(errno);
    return;
  }
  if (TryLock()) return;
  if (errno == EWOULDBLOCK) {
    role_ = Role::kRunning;
    return;
  }
  error_ = lock_path_ + ": " + ErrnoReason(errno);
  close(lock_fd_);
  lock_fd_ = -1;
}

SingleClock::~SingleClock() {
  if (listen_fd_ >= 0) {
    // Still the lock's holder: the socket is this clock's own to remove.
    unlink(socket_path_.c_str());
    close(listen_fd_);
  }
  if (lock_fd_ >= 0) close(lock_fd_);
}

bool SingleClock::TryLock() {
  while (flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  role_ = Role::kFirst;
  Listen();
  return true;
}

void SingleClock::Listen() {
  sockaddr_un address;
  if (!ToSocketAddress(socket_path_, address)) {
    error_ = socket_path_ + ": the path is too long for a socket";
    return;
  }
  // One left by a clock that died: the lock says nobody listens on it.
  unlink(socket_path_.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error_ = socket_path_ + ": " + ErrnoReason(errno);
    return;
  }
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 8) != 0) {
    error_ = socket_path_ + ": " + ErrnoReason(errno);
    close(fd);
    return;
  }
  listen_fd_ = fd;
}

int SingleClock::TakeRequests() {
  if (listen_fd_ < 0) return 0;
  int requests = 0;
  while (true) {
    const int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return requests;  // EAGAIN: none left
    }
    // The connection is the request; nothing is read from it.
    close(client);
    ++requests;
  }
}

bool SingleClock::RequestActivation(int timeout_ms) {
  if (role_ == Role::kFirst) return true;
  if (role_ != Role::kRunning) return false;
  sockaddr_un address;
  if (!ToSocketAddress(socket_path_, address)) return false;
  constexpr int kStepMs = 20;
  for (int waited = 0;; waited += kStepMs) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (connected) return true;
    if (TryLock()) return true;
    if (waited >= timeout_ms) return false;
    SleepMs(kStepMs);
  }
}

}  // namespace horolune
