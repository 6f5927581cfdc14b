// A top-level window kept above ordinary windows, or not, together with the
// windows it owns (the hint, the About window), as Windows stacks them.
#pragma once

#include <windows.h>

#include <vector>

namespace horolune::win32 {

class WindowStacking {
 public:
  // Moves window into the topmost band (on) or back among ordinary windows.
  void SetAlwaysOnTop(HWND window, bool on);
  // owned was just made, owned by window, without WS_EX_TOPMOST of its own:
  // it joins window in the topmost band if window is there, and leaves it with
  // window. (Whether the system puts a new window of a topmost owner there
  // itself differs; this does not rely on it.)
  void Adopt(HWND window, HWND owned);

 private:
  // Owned windows that went into the topmost band with their owner where the
  // system did not take them there itself; they leave it with their owner.
  std::vector<HWND> promoted_;
};

// True when window is in the topmost band (WS_EX_TOPMOST).
bool IsTopmost(HWND window);

}  // namespace horolune::win32
