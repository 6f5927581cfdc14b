// Window messages reach TMainForm's handlers as main_form.h asks: the left
// button's capture for dragging, a cancelled capture ending the drag, the
// minimize and restore of the taskbar button, the position a close saves while
// minimized, the pointer's leaves and moves that switch the ticks' hover test,
// and the hint letting the pointer through to the clock.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "running_clock.h"
#include "skin/clock_face.h"
#include "ui/pointer_hint.h"
#include "ui/tick_timer.h"
#include "work_area.h"

namespace horolune::win32 {
namespace {

using testing::RunningClock;
using testing::WorkAreaScope;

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
  // Asleep until the title next changes: at most a world minute away.
  EXPECT_GE(clock.form().Timer().Interval(), 1 + kTitleWakeMargin);
  EXPECT_LE(clock.form().Timer().Interval(), 2'400 + kTitleWakeMargin);
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_FALSE(clock.form().Minimized());
  EXPECT_EQ(clock.form().Timer().Interval(), 50);
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  EXPECT_STREQ(title, L"Horolune Lite");
}

TEST(WindowMessagesTest, CloseWhileMinimizedSavesTheScreenPosition) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  enum class Ending { kTaskbarClose, kSessionEnd };
  const struct {
    const char* name;
    RECT work_area;
    Ending ending;
  } cases[] = {
      {"taskbar at the top, closed from the taskbar",
       {0, 40, width, height},
       Ending::kTaskbarClose},
      {"taskbar on the left, closed from the taskbar",
       {60, 0, width, height},
       Ending::kTaskbarClose},
      {"taskbar at the top, session ends", {0, 40, width, height}, Ending::kSessionEnd},
      {"taskbar on the left, session ends", {60, 0, width, height}, Ending::kSessionEnd},
  };
  for (const auto& c : cases) {
    RunningClock clock;
    const HWND hwnd = clock.hwnd();
    WorkAreaScope work_area(c.work_area);
    ASSERT_TRUE(work_area.taken()) << c.name;
    SetWindowPos(hwnd, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement)) << c.name;
    ASSERT_EQ(placement.rcNormalPosition.left, 300 - c.work_area.left) << "workspace coordinates";
    ASSERT_EQ(placement.rcNormalPosition.top, 200 - c.work_area.top) << "workspace coordinates";
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(hwnd)) << c.name;
    if (c.ending == Ending::kTaskbarClose) {
      SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      ASSERT_TRUE(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) << c.name;
      SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    }
    const Point saved = clock.SavedPosition();
    EXPECT_EQ(saved.x, 300) << c.name;
    EXPECT_EQ(saved.y, 200) << c.name;
  }
}

// A spot of the clock's face: the window itself is found there, and the
// skin's shape holds it (the mask's white, or alpha of half or more; a
// layered window of a skin with alpha is found over its clear pixels too).
std::optional<POINT> FaceSpot(RunningClock& clock) {
  const HWND hwnd = clock.hwnd();
  const Bitmap& shape = WindowMask(*clock.form().Face());
  RECT window{};
  GetWindowRect(hwnd, &window);
  for (LONG y = window.top + 2; y < window.bottom; y += 4) {
    for (LONG x = window.left + 2; x < window.right; x += 4) {
      if (WindowFromPoint({x, y}) == hwnd &&
          shape.PixelOrInvalid(x - window.left, y - window.top) == kWhite)
        return POINT{x, y};
    }
  }
  return std::nullopt;
}

TEST(WindowMessagesTest, PointerLeavesAndMovesSwitchTheTicksHoverTest) {
  RunningClock clock;
  const HWND hwnd = clock.hwnd();
  SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(clock.form().Pointer(), PointerPresence::kAway);
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(10, 10));
  EXPECT_EQ(clock.form().Pointer(), PointerPresence::kOver);

  // A restore finds the pointer where it is, moved or not.
  const std::optional<POINT> face = FaceSpot(clock);
  ASSERT_TRUE(face.has_value());
  RECT window{};
  GetWindowRect(hwnd, &window);
  const struct {
    const char* name;
    POINT pointer;
    PointerPresence before;
    PointerPresence after;
  } cases[] = {
      {"away from the clock",
       {window.right + 40, window.bottom + 40},
       PointerPresence::kOver,
       PointerPresence::kAway},
      {"over the face", *face, PointerPresence::kAway, PointerPresence::kOver},
  };
  for (const auto& c : cases) {
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(hwnd)) << c.name;
    SendMessageW(hwnd, c.before == PointerPresence::kAway ? WM_MOUSELEAVE : WM_MOUSEMOVE, 0,
                 At(10, 10));
    ASSERT_EQ(clock.form().Pointer(), c.before) << c.name;
    SetCursorPos(c.pointer.x, c.pointer.y);
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(clock.form().Pointer(), c.after) << c.name;
    RunningClock::Pump();
  }
}

TEST(WindowMessagesTest, HintLetsThePointerThroughToTheClock) {
  RunningClock clock;
  const HWND hwnd = clock.hwnd();
  const std::optional<POINT> face = FaceSpot(clock);
  ASSERT_TRUE(face.has_value());
  SetCursorPos(face->x, face->y);
  RunningClock::Pump();
  clock.form().TimerTimer();
  const HWND hint = FindWindowW(L"HoroluneHint", nullptr);
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(IsWindowVisible(hint));

  // A quick move can leave the pointer on the hint before the hint follows it.
  clock.window().MoveHint({face->x - 4, face->y - 4});
  RECT hint_rect{};
  GetWindowRect(hint, &hint_rect);
  ASSERT_TRUE(PtInRect(&hint_rect, *face));

  EXPECT_EQ(WindowFromPoint(*face), hwnd);
  EXPECT_TRUE(clock.window().PointerOverClockWindow());
  // So the tick's hover test still finds the face, and the hint stays.
  clock.form().TimerTimer();
  EXPECT_TRUE(IsWindowVisible(hint));
}

}  // namespace
}  // namespace horolune::win32
