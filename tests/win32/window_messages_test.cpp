// Window messages reach TMainForm's handlers as main_form.h asks: the left
// button's capture for dragging, a cancelled capture ending the drag, and the
// minimize and restore of the taskbar button.
#include <windows.h>

#include <gtest/gtest.h>

#include "running_clock.h"

namespace horolune::win32 {
namespace {

using testing::RunningClock;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

POINT WindowTopLeft(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top};
}

TEST(WindowMessagesTest, LeftButtonDragsWithCaptureUntilReleased) {
  RunningClock clock;
  const HWND hwnd = clock.hwnd();
  const POINT start = WindowTopLeft(hwnd);
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(100, 40));
  EXPECT_TRUE(clock.form().Dragging());
  EXPECT_EQ(GetCapture(), hwnd);
  // Client coordinates may be negative while captured.
  SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, At(90, 25));
  const POINT moved = WindowTopLeft(hwnd);
  EXPECT_EQ(moved.x, start.x - 10);
  EXPECT_EQ(moved.y, start.y - 15);
  SendMessageW(hwnd, WM_LBUTTONUP, 0, At(100, 40));
  EXPECT_FALSE(clock.form().Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
  // A right button neither starts nor ends a drag.
  SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, At(100, 40));
  EXPECT_FALSE(clock.form().Dragging());
}

TEST(WindowMessagesTest, CancelledCaptureEndsTheDrag) {
  RunningClock clock;
  const HWND hwnd = clock.hwnd();
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(100, 40));
  ASSERT_TRUE(clock.form().Dragging());
  SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(clock.form().Dragging());
  EXPECT_EQ(GetCapture(), nullptr);

  // Another window taking the capture ends it too.
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(100, 40));
  ASSERT_TRUE(clock.form().Dragging());
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  SetCapture(other);
  EXPECT_FALSE(clock.form().Dragging());
  ReleaseCapture();
  DestroyWindow(other);
}

TEST(WindowMessagesTest, MinimizeAndRestoreSwitchTheTitleMode) {
  RunningClock clock;
  const HWND hwnd = clock.hwnd();
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_TRUE(clock.form().Minimized());
  EXPECT_EQ(clock.form().Timer().Interval(), 1000);
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_FALSE(clock.form().Minimized());
  EXPECT_EQ(clock.form().Timer().Interval(), 50);
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  EXPECT_STREQ(title, L"Horolune Lite");
}

}  // namespace
}  // namespace horolune::win32
