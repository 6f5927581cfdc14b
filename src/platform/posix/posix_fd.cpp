/*
 * Words error numbers, closes owned descriptors and repeats write until the bytes are out or an
 * error stops it.
 */
#include "platform/posix/posix_fd.h"

#include <errno.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace horolune {

std::string ErrnoReason(int err) { return std::error_code(err, std::generic_category()).message(); }

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

// The field is -1 before close runs, so the destructor cannot close a number since reused for
// another file.
int UniqueFd::Close() { return close(std::exchange(fd_, -1)); }

bool WriteAll(int fd, std::string_view bytes, int* err) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    if (n == 0) {
      *err = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace horolune
