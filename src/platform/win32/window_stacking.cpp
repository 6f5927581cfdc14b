#include "platform/win32/window_stacking.h"

namespace horolune::win32 {
namespace {

constexpr UINT kStackOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

struct OwnedSearch {
  HWND owner;
  std::vector<HWND> found;
};

BOOL CALLBACK AddOwned(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<OwnedSearch*>(lp);
  if (GetWindow(hwnd, GW_OWNER) == search->owner) search->found.push_back(hwnd);
  return TRUE;
}

// The windows owned by window, all of them made by this thread.
std::vector<HWND> OwnedWindows(HWND window) {
  OwnedSearch search{window, {}};
  EnumThreadWindows(GetCurrentThreadId(), AddOwned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

bool IsTopmost(HWND window) {
  return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void WindowStacking::SetAlwaysOnTop(HWND window, bool on) {
  if (window == nullptr) return;
  // Off for a window that is not on top (the start's usual case): nothing to
  // move, and a hidden window's SetWindowPos is not free under Wine.
  if (!on && !IsTopmost(window) && promoted_.empty()) return;
  SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kStackOnly);
  if (on ? IsTopmost(window) : promoted_.empty()) return;
  // Wine keeps the windows an owner owns right above it in the Z order, even
  // where that leaves the owner out of the topmost band it was moved into,
  // or an owned window in it after its owner left. With nothing owned it
  // stacks as asked: the owned windows are set aside for the move, then owned
  // again and stacked with their owner, as Windows does itself.
  const std::vector<HWND> owned = OwnedWindows(window);
  for (HWND w : owned) SetWindowLongPtrW(w, GWLP_HWNDPARENT, 0);
  if (on) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kStackOnly);
    for (HWND w : owned) {
      if (!IsTopmost(w)) promoted_.push_back(w);
      SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, kStackOnly);
    }
  } else {
    // Above the owner, which now leads the ordinary band.
    for (HWND w : promoted_) SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, kStackOnly);
    promoted_.clear();
  }
  for (HWND w : owned) SetWindowLongPtrW(w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(window));
}

void WindowStacking::Adopt(HWND window, HWND owned) {
  if (window == nullptr || owned == nullptr || !IsTopmost(window)) return;
  SetWindowPos(owned, HWND_TOPMOST, 0, 0, 0, 0, kStackOnly);
  promoted_.push_back(owned);
}

}  // namespace horolune::win32
