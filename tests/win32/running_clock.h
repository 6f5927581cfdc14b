// A clock window with TMainForm over the real Windows services, shown with the
// default skins copied into a folder of its own. Needs a display (Wine on Xvfb
// in the test command).
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/win32/clock_window.h"
#include "platform/win32/win_services.h"
#include "ui/main_form.h"

namespace horolune::win32::testing {

class RunningClock {
 public:
  // edit_config, when given, rewrites the copied config.txt's bytes (CRLF,
  // Shift-JIS) before the clock reads them.
  explicit RunningClock(const std::function<void(std::string&)>& edit_config = {});
  ~RunningClock();
  RunningClock(const RunningClock&) = delete;
  RunningClock& operator=(const RunningClock&) = delete;

  ClockWindow& window() { return *window_; }
  TMainForm& form() { return *form_; }
  HWND hwnd() const { return window_->Handle(); }
  // The window position stored in the clock's config.txt, as a start reads it.
  Point SavedPosition() const;
  // Delivers what is waiting in the thread's queue, as the program's loop would.
  static void Pump();

 private:
  std::filesystem::path folder_;
  WinFileStore files_;
  WinTextCodec codec_;
  WinLocalClock clock_;
  std::unique_ptr<ClockWindow> window_;
  std::unique_ptr<TMainForm> form_;
};

}  // namespace horolune::win32::testing
