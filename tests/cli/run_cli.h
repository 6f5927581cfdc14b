// Runs the built horolune program for the command-line tests.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace horolune::testing {

struct CliResult {
  int exit_code = -1;  // the exit status, or 128 + signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs horolune with args in the folder cwd (the test's own when empty) and
// waits for it to end.
CliResult RunCli(const std::vector<std::string>& args, const std::string& cwd = "");
// The same with another copy of the program (one placed in a test's own tree).
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd = "");

// A copy of the program under root/usr/bin, away from the build tree's own
// config.txt, with XDG_CONFIG_HOME at root/xdg for the processes it starts.
class InstalledCopy {
 public:
  InstalledCopy();
  ~InstalledCopy();
  InstalledCopy(const InstalledCopy&) = delete;
  InstalledCopy& operator=(const InstalledCopy&) = delete;

  TempDir root;
  const std::string program = root.File("usr/bin/horolune");
};

// A horolune process that runs on while the test reads its output.
class CliProcess {
 public:
  // stdout goes to a pipe, or to a pseudo terminal when terminal is true;
  // stderr goes to the test's stderr.
  CliProcess(const std::vector<std::string>& args, bool terminal);
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // Reads until text holds at least min_bytes more bytes or timeout_ms passed.
  // Returns everything read so far.
  const std::string& ReadAtLeast(size_t min_bytes, int timeout_ms);
  // Reads until text holds count newlines or timeout_ms passed.
  const std::string& ReadLines(size_t count, int timeout_ms);
  // Sends signal and waits for the end; reads the rest of the output.
  int StopWith(int signal);
  const std::string& Text() const { return text_; }

 private:
  bool ReadSome(int timeout_ms);

  int pid_ = -1;
  int fd_ = -1;  // the pipe's read end or the terminal's master side
  std::string text_;
};

}  // namespace horolune::testing
