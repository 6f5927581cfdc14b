// A work area that does not start at the screen's corner, as a taskbar on the
// left or top edge leaves it, for the tests of positions kept while minimized.
#pragma once

#include <windows.h>

namespace horolune::win32::testing {

// Sets the work area for the scope's life (Wine keeps it per process) and
// makes GetWindowPlacement answer as Windows does with it: Windows gives a
// top-level window's restore rectangle in workspace coordinates, counted from
// the work area's top-left corner; Wine 8 gives screen coordinates. Where the
// system answers in screen coordinates, this program's own calls to
// GetWindowPlacement (through its import table) go, for the scope's life, to
// a function that converts them.
class WorkAreaScope {
 public:
  explicit WorkAreaScope(RECT area);
  ~WorkAreaScope();
  WorkAreaScope(const WorkAreaScope&) = delete;
  WorkAreaScope& operator=(const WorkAreaScope&) = delete;

  // False when the system refused the work area.
  bool taken() const { return taken_; }

 private:
  RECT saved_{};
  bool taken_ = false;
  void** patched_entry_ = nullptr;  // GetWindowPlacement in this program's import table
  void* original_ = nullptr;
};

}  // namespace horolune::win32::testing
