// Small pieces every POSIX file service of the program uses: an owner for a
// file descriptor, errno as text, and a write that finishes what it starts.
#pragma once

#include <string>
#include <string_view>

namespace horolune {

// errno's message, as the C library words it ("No such file or directory").
std::string ErrnoReason(int err);

// Owns a file descriptor (-1: none) and closes it when the scope ends.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  // Closes now and returns close's own result: 0, or -1 with errno set (a
  // write the system delayed may fail only here).
  int Close();

 private:
  int fd_;
};

// Writes all of bytes, going on after EINTR and short writes. False with *err
// set to errno (EIO when the system wrote nothing and gave no reason).
bool WriteAll(int fd, std::string_view bytes, int* err);

}  // namespace horolune
