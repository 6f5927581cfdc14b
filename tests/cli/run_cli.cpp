/*
 * Runs command-line programs as child processes for the tests and gathers what they print. A
 * one-shot run sends stdout and stderr to files in a temporary folder, waits for the exit, then
 * reads both files, so a long output cannot block the child. A process that keeps running instead
 * writes its stdout to a pipe or a pseudo terminal, and each read adds to one growing text. Both
 * ways turn the wait status into an exit code by the same helper.
 */
#include "run_cli.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.h"

namespace horolune::testing {
namespace {

// The pointers lead into the strings of args, so args must outlive the result and stay unchanged
// until execv, which needs the closing null.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// A death by signal becomes 128 plus its number, as shells report it: SIGKILL (9) gives 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int WaitFor(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return ExitCodeOf(status);
}

}  // namespace

InstalledCopy::InstalledCopy() {
  std::filesystem::create_directories(root.path() / "usr/bin");
  std::filesystem::copy_file(HOROLUNE_CLI_PATH, program);
  // Set in the test process itself, so programs started from now on inherit it until the
  // destructor unsets it.
  setenv("XDG_CONFIG_HOME", (root.path() / "xdg").c_str(), 1);
}

InstalledCopy::~InstalledCopy() { unsetenv("XDG_CONFIG_HOME"); }

CliResult RunCli(const std::vector<std::string>& args, const std::string& cwd) {
  return RunProgram(HOROLUNE_CLI_PATH, args, cwd);
}

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd) {
  TempDir capture;
  const std::string out_path = capture.File("out");
  const std::string err_path = capture.File("err");
  std::vector<std::string> full = {program};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(full);
  const int pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child leaves by _exit, which skips the exit handlers and stdio buffers copied from the
    // test. 126 means its setup failed, 127 that execv did.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  CliResult result;
  result.exit_code = WaitFor(pid);
  result.out = capture.Read("out");
  result.err = capture.Read("err");
  return result;
}

CliProcess::CliProcess(const std::vector<std::string>& args, bool terminal) {
  std::vector<std::string> full = {HOROLUNE_CLI_PATH};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(full);
  int child_fd = -1;
  if (terminal) {
    fd_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) {
      throw std::runtime_error("no pseudo terminal");
    }
    child_fd = open(ptsname(fd_), O_RDWR | O_NOCTTY);
  } else {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    fd_ = ends[0];
    child_fd = ends[1];
  }
  if (child_fd < 0) throw std::runtime_error("cannot open the child's output");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (dup2(child_fd, 1) < 0) _exit(126);
    close(fd_);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held this end open, reading would not see the end of output after the child
  // exits.
  close(child_fd);
}

CliProcess::~CliProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    WaitFor(pid_);
  }
  if (fd_ >= 0) close(fd_);
}

bool CliProcess::ReadSome(int timeout_ms) {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n <= 0) return false;  // end of output (a pseudo terminal reports EIO)
  text_.append(buffer, static_cast<size_t>(n));
  return true;
}

const std::string& CliProcess::ReadAtLeast(size_t min_bytes, int timeout_ms) {
  // Counts from the text already held: with 10 bytes read, min_bytes 5 waits for 15. The result
  // may be shorter after a timeout or the end of output.
  const size_t target = text_.size() + min_bytes;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (text_.size() < target) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A negative timeout would make poll wait without limit, so a passed deadline ends the loop
    // first.
    if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) break;
  }
  return text_;
}

const std::string& CliProcess::ReadLines(size_t count, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Counts lines since the start, unlike ReadAtLeast: with 2 lines held, a count of 3 waits for
  // one more.
  auto lines = [&] { return static_cast<size_t>(std::count(text_.begin(), text_.end(), '\n')); };
  while (lines() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) break;
  }
  return text_;
}

int CliProcess::StopWith(int signal) {
  kill(pid_, signal);
  const int code = WaitFor(pid_);
  // The child is reaped, so its number may be reused; -1 keeps the destructor from killing it.
  pid_ = -1;
  // Output written before the exit can still be waiting; this takes it without blocking.
  while (ReadSome(0)) {
  }
  return code;
}

}  // namespace horolune::testing
