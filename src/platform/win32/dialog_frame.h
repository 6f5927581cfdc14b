// What the program's own dialog-like windows (About, the planner, the alarm
// editor) share: a fixed frame sized around the client area they laid out,
// the dialog face behind their labels, and the move a DPI change suggests.
#pragma once

#include <windows.h>

#include "images/geometry.h"
#include "platform/win32/window_owner.h"

namespace horolune::win32 {

// Gives window (of style and ex_style, not yet or already shown) the outer
// size around a client area of client pixels at its screen's DPI, then
// corrects it by the frame the system really draws: Wine draws every frame at
// the system's DPI, whatever the window's screen.
void FitClientArea(HWND window, Size client, DWORD style, DWORD ex_style);

// The answer to WM_CTLCOLORSTATIC (wp the control's DC) of a window on the
// dialog face: the text in the window-text colour on the button face, and
// the face's brush, which the system owns.
LRESULT DialogFaceColours(WPARAM wp);

// WM_DPICHANGED (lp the suggested outer rectangle): the window goes to the
// top-left the system suggests; its size stays what its own layout gives.
void MoveToSuggestedPlace(HWND window, LPARAM lp);

// A modal window's own message loop, run while running holds: Tab, Esc and
// the access keys go to dialog as a dialog's do (while it exists: a handler
// may destroy it); a WM_QUIT ends the loop and is posted again for the outer
// one. The clock's timers keep ticking through it.
void RunModalLoop(const UniqueWindow& dialog, const bool& running);

}  // namespace horolune::win32
