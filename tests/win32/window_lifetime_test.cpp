// The shell's window objects and their windows: an object drops its handle
// when its window is destroyed from outside (its owner, its parent or the
// program's quit), and then calls nothing on it; an object whose constructor
// fails after it made its window destroys that window.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/win32/about_window.h"
#include "platform/win32/clock_window.h"
#include "platform/win32/hint_window.h"
#include "platform/win32/link_label_control.h"
#include "platform/win32/wide_text.h"

namespace horolune::win32 {
namespace {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// A plain window to own or hold the window under test.
HWND MakeHolder() {
  return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, Instance(),
                         nullptr);
}

// The quit message a destroyed clock window posts, so that it does not end a
// later test's loop.
void DropQuitMessage() {
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// Destroys the object's window from outside the object (destroy_window), then
// the object itself.
template <typename Object>
void ExpectForgetsItsWindow(const char* name, std::unique_ptr<Object> object,
                            const std::function<void()>& destroy_window) {
  ASSERT_NE(object->Handle(), nullptr) << name;
  destroy_window();
  DropQuitMessage();
  EXPECT_EQ(object->Handle(), nullptr) << name;
  // A call into a destroyed window fails with ERROR_INVALID_WINDOW_HANDLE.
  SetLastError(ERROR_SUCCESS);
  object.reset();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS))
      << name << ": the destructor called into a destroyed window";
}

TEST(WindowLifetimeTest, ObjectsForgetWindowsDestroyedFromOutside) {
  auto clock = std::make_unique<ClockWindow>(Instance());
  ClockWindow* quitting = clock.get();
  ExpectForgetsItsWindow("clock window, at the program's quit", std::move(clock),
                         [quitting] { quitting->QuitApplication(); });
  // The others go with the window that owns or holds them.
  const HWND owner = MakeHolder();
  ExpectForgetsItsWindow("hint window", std::make_unique<HintWindow>(Instance(), owner),
                         [owner] { DestroyWindow(owner); });
  const HWND about_owner = MakeHolder();
  ExpectForgetsItsWindow("About window", std::make_unique<AboutWindow>(Instance(), about_owner),
                         [about_owner] { DestroyWindow(about_owner); });
  const HWND parent = MakeHolder();
  ExpectForgetsItsWindow(
      "link label",
      std::make_unique<LinkLabelControl>(Instance(), parent, 8, 56, 96, "http://a.example/"),
      [parent] { DestroyWindow(parent); });
}

// Refuses, while it lives, to let this thread create windows of one class.
class RefusedWindowClass {
 public:
  explicit RefusedWindowClass(const wchar_t* name)
      : hook_(SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId())) {
    refused_ = name;
  }
  ~RefusedWindowClass() {
    UnhookWindowsHookEx(hook_);
    refused_.clear();
  }
  RefusedWindowClass(const RefusedWindowClass&) = delete;
  RefusedWindowClass& operator=(const RefusedWindowClass&) = delete;

  bool installed() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
      wchar_t name[64] = {};
      GetClassNameW(reinterpret_cast<HWND>(wp), name, 64);
      if (refused_ == name) return 1;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }

  static inline std::wstring refused_;
  HHOOK hook_;
};

// The program's windows alive in this thread.
int ProgramWindows() {
  int count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM lp) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        if (std::wcsncmp(name, L"Horolune", 8) == 0) ++*reinterpret_cast<int*>(lp);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST(WindowLifetimeTest, OwnedWindowsThatCannotBeMadeLeaveNoWindow) {
  // The clock window makes no other window of its own; the hint and the About
  // window come at their first use, and a failure there (the link label's after
  // the About window exists) throws, leaves no part behind and is tried again
  // at the next use.
  {
    const int before = ProgramWindows();
    ClockWindow clock{Instance()};
    EXPECT_EQ(ProgramWindows(), before + 1);
  }
  DropQuitMessage();
  const struct {
    const wchar_t* refused;
    std::function<void(ClockWindow&)> use;
  } cases[] = {
      {L"HoroluneHint", [](ClockWindow& w) { w.ShowHint(); }},
      {L"HoroluneAbout", [](ClockWindow& w) { w.AboutWindowSize(); }},
      {L"HoroluneLinkLabel", [](ClockWindow& w) { w.AboutWindowSize(); }},
  };
  for (const auto& c : cases) {
    const std::string name = Narrow(c.refused);
    const int before = ProgramWindows();
    {
      ClockWindow clock{Instance()};
      {
        RefusedWindowClass refusal(c.refused);
        ASSERT_TRUE(refusal.installed()) << name;
        EXPECT_THROW(c.use(clock), std::runtime_error) << name;
        EXPECT_EQ(ProgramWindows(), before + 1) << name;
      }
      EXPECT_NO_THROW(c.use(clock)) << name;
      EXPECT_GT(ProgramWindows(), before + 1) << name;
    }
    DropQuitMessage();
    EXPECT_EQ(ProgramWindows(), before) << name;
  }
}

}  // namespace
}  // namespace horolune::win32
