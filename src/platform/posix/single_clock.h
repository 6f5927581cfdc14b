// One clock per settings file on a POSIX system. The first start takes a
// lock named after the settings file (settings/clock_instance.h) and listens
// on a local socket beside the lock; a later start with the same settings
// file finds the lock taken, connects to that socket to ask the running
// clock to come to the front, and ends.
//
// The lock is flock(2) on a file of its own, which the kernel lets go when
// its holder ends in any way, kill -9 included; the settings file itself
// cannot carry it, as every save replaces that file with a new one. Whoever
// holds the lock removes a socket left behind by a clock that died and makes
// its own, so a stale socket never stops a start. Both descriptors are
// close-on-exec: a browser the clock starts must not keep the lock.
#pragma once

#include <string>

namespace horolune {

// The settings file's path with every symbolic link, "." and ".." resolved,
// for as much of it as exists (the first start may come before the file and
// its folder are made); an absolute path is expected.
std::string CanonicalSettingsPath(const std::string& settings_path);

// The folder for the locks and sockets: $XDG_RUNTIME_DIR when it is set and
// absolute, else /tmp/horolune-lite-<uid>/ (made 0700, and used only when it
// is the user's own folder). Ends with "/"; "" when there is none.
std::string SingleClockFolder(const std::string& xdg_runtime_dir, std::string* error);

class SingleClock {
 public:
  enum class Role {
    kFirst,    // this process is the clock of the settings file
    kRunning,  // another process is
    kUnknown,  // the lock could not be made: the clock runs unchecked
  };

  // Takes or tries the lock <folder><name>.lock (nothing is waited for).
  // As the first, listens on <folder><name>.sock. name: ClockInstanceName.
  SingleClock(const std::string& folder, const std::string& name);
  ~SingleClock();
  SingleClock(const SingleClock&) = delete;
  SingleClock& operator=(const SingleClock&) = delete;

  Role role() const { return role_; }
  // Why the role is kUnknown, or why the first clock does not listen.
  const std::string& error() const { return error_; }
  // The first's listening socket (non-blocking), readable when a request
  // waits; -1 when there is none.
  int listen_fd() const { return listen_fd_; }
  // Takes every request waiting on the socket; how many there were.
  int TakeRequests();

  // For kRunning: asks the running clock to come to the front. A clock that
  // has just taken the lock may not listen yet, so the request is tried again
  // for up to timeout_ms. When the lock falls free meanwhile (that clock
  // ended before it listened), this process takes it and becomes the first.
  // True when the request went through or the role became kFirst.
  bool RequestActivation(int timeout_ms);

 private:
  bool TryLock();
  void Listen();

  std::string lock_path_;
  std::string socket_path_;
  Role role_ = Role::kUnknown;
  std::string error_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
};

}  // namespace horolune
