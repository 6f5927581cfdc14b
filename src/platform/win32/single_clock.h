// One clock per settings file on Windows. The first start holds a named
// mutex of the session (Local\<instance name>), which the system closes with
// the process however it ends; its clock window carries a property of the
// same name. A later start with the same settings file finds the mutex,
// finds that window by its property, passes the foreground right on to it
// (the starting process has it: the user has just started it) and asks it
// to come to the front, and ends.
#pragma once

#include <windows.h>

#include <string>

namespace horolune::win32 {

// The path of config.txt in folder (with its trailing backslash), as the
// system resolves it: the full path, and for an existing file its final path
// (links, short names and the case on disk resolved).
std::string ResolvedSettingsPath(const std::string& folder);

class SingleClock {
 public:
  // instance_name: ClockInstanceName of the settings file.
  explicit SingleClock(const std::string& instance_name);
  ~SingleClock();
  SingleClock(const SingleClock&) = delete;
  SingleClock& operator=(const SingleClock&) = delete;

  // True when another process holds the mutex: a clock of these settings runs.
  bool RunsElsewhere() const { return runs_elsewhere_; }
  // Finds the running clock's window and asks it to come to the front; it
  // may still be starting, so it is looked for during up to timeout_ms.
  // False when no window was found.
  bool ActivateRunningClock(DWORD timeout_ms) const;

  // The message a running clock gets from a later start: come to the front.
  static UINT ActivationMessage();
  // The clock window's property that names its settings file's instance.
  const std::wstring& PropertyName() const { return name_; }

 private:
  std::wstring name_;
  HANDLE mutex_ = nullptr;
  bool runs_elsewhere_ = false;
};

}  // namespace horolune::win32
