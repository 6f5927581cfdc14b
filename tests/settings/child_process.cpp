/*
 * Forks a test body into a child, carrying its text back over a pipe and its exit code through
 * waitpid.
 */
#include "child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace horolune::testing {

ChildResult RunInChild(
    const std::function<int(const std::function<void(const std::string&)>&)>& body) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    const auto report = [fd = fds[1]](const std::string& text) {
      const char* p = text.data();
      size_t left = text.size();
      while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
      }
    };
    const int status = body(report);
    close(fds[1]);
    _exit(status);  // never back into the test framework
  }
  // The parent must drop its own write end, or the read loop below would never see end of file.
  // Draining the pipe before waitpid keeps a child with much output from blocking on a full one.
  close(fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) {
    result.output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
    result.exited = true;
    result.status = WEXITSTATUS(wstatus);
  }
  return result;
}

bool DropRootInChild() {
  if (geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  // Groups go first, because setuid gives up the right to change them.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
         geteuid() == kNobody;
}

}  // namespace horolune::testing
