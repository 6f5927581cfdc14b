// An exception that escapes a handler is shown in the standard error box,
// titled with the application's title, and the program goes on.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/win32/clock_window.h"
#include "platform/win32/wide_text.h"
#include "running_clock.h"

namespace horolune::win32 {
namespace {

using testing::RunningClock;

struct SeenBox {
  std::wstring caption;
  std::wstring text;
};

// Waits for this process's message box, reads it and presses its OK button.
SeenBox CloseNextBox() {
  SeenBox seen;
  for (int i = 0; i < 200; ++i) {
    struct Search {
      HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
          wchar_t cls[16] = {};
          GetClassNameW(hwnd, cls, 16);
          DWORD pid = 0;
          GetWindowThreadProcessId(hwnd, &pid);
          if (pid == GetCurrentProcessId() && std::wstring(cls) == L"#32770" &&
              IsWindowVisible(hwnd)) {
            reinterpret_cast<Search*>(lp)->found = hwnd;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      wchar_t buffer[512] = {};
      GetWindowTextW(search.found, buffer, 512);
      seen.caption = buffer;
      for (HWND c = GetWindow(search.found, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        GetClassNameW(c, buffer, 512);
        if (std::wstring(buffer) != L"Static") continue;
        GetWindowTextW(c, buffer, 512);
        seen.text += buffer;
      }
      PostMessageW(search.found, WM_COMMAND, IDOK, 0);
      return seen;
    }
    Sleep(25);
  }
  return seen;
}

struct NotAStdException {};

// Runs handler through the window's guard while another thread reads and
// closes the box it shows.
SeenBox BoxOf(ClockWindow& window, const std::function<void()>& handler) {
  SeenBox seen;
  std::thread closer([&seen] { seen = CloseNextBox(); });
  window.Guarded(handler);  // returns once the box is closed
  closer.join();
  return seen;
}

TEST(GuardedHandlerTest, AnEscapingExceptionIsShownAndTheProgramGoesOn) {
  RunningClock clock;
  const struct {
    const char* name;
    void (*handler)();
    const wchar_t* text;
  } cases[] = {
      {"standard exception", [] { throw std::runtime_error("config.txt に書き込めません"); },
       L"config.txt に書き込めません."},
      {"text ending in a full stop", [] { throw std::runtime_error("disk full."); }, L"disk full."},
      {"another kind of exception", [] { throw NotAStdException{}; }, L"unknown error."},
      {"not even a class", [] { throw 42; }, L"unknown error."},
  };
  for (const auto& c : cases) {
    const SeenBox seen = BoxOf(clock.window(), c.handler);
    EXPECT_EQ(Narrow(seen.caption), "Horolune Lite") << c.name;
    EXPECT_EQ(Narrow(seen.text), Narrow(c.text)) << c.name;
  }
  // A handler that does not throw shows nothing.
  int runs = 0;
  clock.window().Guarded([&runs] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(clock.form().Closed());
}

TEST(GuardedHandlerTest, TheBoxIsTitledWithTheApplicationsTitleOfThatMoment) {
  RunningClock clock;
  SendMessageW(clock.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(clock.form().Minimized());
  // The minimized clock's first tick puts the world date into the title.
  clock.form().TimerTimer();
  wchar_t title[128] = {};
  GetWindowTextW(clock.hwnd(), title, 128);
  ASSERT_NE(std::wstring(title), L"Horolune Lite");

  const SeenBox seen = BoxOf(clock.window(), [] { throw std::runtime_error("disk full"); });
  EXPECT_EQ(seen.caption, title);
  EXPECT_EQ(Narrow(seen.text), "disk full.");
}

}  // namespace
}  // namespace horolune::win32
