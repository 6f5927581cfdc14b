// The alarms' balloon: the notification-area icon there only while a balloon
// needs it, the balloon's fields as the shell gets them (cut to their buffers
// on a character boundary), the shell's refusals, and one real call to the
// shell (Wine's Explorer in the test command).
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/tray_notifier.h"
#include "platform/win32/wide_text.h"
#include "running_clock.h"

namespace horolune::win32 {
namespace {

using testing::RunningClock;

// The shell as the test stands in for it: each call recorded, and the answer
// of each kind of call chosen.
struct FakeShell {
  struct Call {
    DWORD message;
    NOTIFYICONDATAW data;
  };
  static inline std::vector<Call> calls_;
  static inline DWORD refused_ = ~DWORD{0};  // a message the shell refuses; none

  static BOOL WINAPI Notify(DWORD message, NOTIFYICONDATAW* data) {
    calls_.push_back({message, *data});
    return message != refused_;
  }
  static std::vector<DWORD> Messages() {
    std::vector<DWORD> out;
    for (const Call& c : calls_) out.push_back(c.message);
    return out;
  }
  static void Reset() {
    calls_.clear();
    refused_ = ~DWORD{0};
  }
};

class TrayNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeShell::Reset(); }
  void TearDown() override { FakeShell::Reset(); }
};

using Messages = std::vector<DWORD>;

TEST_F(TrayNotifierTest, FirstBalloonAddsTheIconThenEachGoesToIt) {
  TrayNotifier notifier(GetModuleHandleW(nullptr), FakeShell::Notify);
  EXPECT_TRUE(FakeShell::calls_.empty()) << "no icon before it is needed";
  EXPECT_FALSE(notifier.IconShown());
  ASSERT_TRUE(notifier.Notify("朝の集合", "天晶881年 1月 2日(土) 6:00"));
  ASSERT_EQ(FakeShell::Messages(), (Messages{NIM_ADD, NIM_SETVERSION, NIM_MODIFY}));
  EXPECT_TRUE(notifier.IconShown());

  const NOTIFYICONDATAW& add = FakeShell::calls_[0].data;
  EXPECT_EQ(add.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(add.hWnd, notifier.Handle());
  EXPECT_EQ(add.uID, TrayNotifier::kIconId);
  EXPECT_EQ(add.uFlags & (NIF_ICON | NIF_MESSAGE | NIF_TIP),
            UINT{NIF_ICON | NIF_MESSAGE | NIF_TIP});
  EXPECT_NE(add.hIcon, nullptr);
  EXPECT_EQ(add.uCallbackMessage, TrayNotifier::kCallbackMessage);
  EXPECT_EQ(Narrow(add.szTip), "Horolune Lite");
  EXPECT_EQ(FakeShell::calls_[1].data.uVersion, UINT{NOTIFYICON_VERSION_4});

  const NOTIFYICONDATAW& info = FakeShell::calls_[2].data;
  EXPECT_EQ(info.hWnd, notifier.Handle());
  EXPECT_EQ(info.uID, TrayNotifier::kIconId);
  EXPECT_EQ(info.uFlags, UINT{NIF_INFO});
  EXPECT_EQ(Narrow(info.szInfoTitle), "朝の集合");
  EXPECT_EQ(Narrow(info.szInfo), "天晶881年 1月 2日(土) 6:00");
  // The form beeps itself.
  EXPECT_EQ(info.dwInfoFlags, DWORD{NIIF_INFO | NIIF_NOSOUND});

  // The next balloon while the icon is there: the same icon.
  FakeShell::calls_.clear();
  ASSERT_TRUE(notifier.Notify("二つ目", "本文"));
  EXPECT_EQ(FakeShell::Messages(), (Messages{NIM_MODIFY}));
  EXPECT_EQ(Narrow(FakeShell::calls_[0].data.szInfo), "本文");
}

TEST_F(TrayNotifierTest, AnEmptyBodyShowsTheSummaryAsTheText) {
  TrayNotifier notifier(GetModuleHandleW(nullptr), FakeShell::Notify);
  ASSERT_TRUE(notifier.Notify("朝の集合", ""));
  const NOTIFYICONDATAW& info = FakeShell::calls_.back().data;
  EXPECT_EQ(Narrow(info.szInfoTitle), "");
  EXPECT_EQ(Narrow(info.szInfo), "朝の集合");
}

// The icon goes when the shell reports the balloon gone, by each of its
// reports, and not for a report that comes just after a newer balloon (the
// replaced one's).
TEST_F(TrayNotifierTest, IconGoesWithItsBalloon) {
  for (const UINT event : {NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK, NIN_BALLOONHIDE}) {
    SCOPED_TRACE(event);
    FakeShell::Reset();
    TrayNotifier notifier(GetModuleHandleW(nullptr), FakeShell::Notify);
    ASSERT_TRUE(notifier.Notify("a", "b"));
    const LPARAM report = MAKELPARAM(event, TrayNotifier::kIconId);
    SendMessageW(notifier.Handle(), TrayNotifier::kCallbackMessage, 0, report);
    EXPECT_TRUE(notifier.IconShown()) << "the replaced balloon's report";
    Sleep(600);
    // The pointer's own messages about the icon are no balloon's.
    SendMessageW(notifier.Handle(), TrayNotifier::kCallbackMessage, 0,
                 MAKELPARAM(WM_MOUSEMOVE, TrayNotifier::kIconId));
    EXPECT_TRUE(notifier.IconShown());
    FakeShell::calls_.clear();
    SendMessageW(notifier.Handle(), TrayNotifier::kCallbackMessage, 0, report);
    EXPECT_FALSE(notifier.IconShown());
    ASSERT_EQ(FakeShell::Messages(), (Messages{NIM_DELETE}));
    EXPECT_EQ(FakeShell::calls_[0].data.hWnd, notifier.Handle());
    EXPECT_EQ(FakeShell::calls_[0].data.uID, TrayNotifier::kIconId);
    // The next balloon adds it again.
    ASSERT_TRUE(notifier.Notify("c", "d"));
    EXPECT_EQ(FakeShell::calls_[1].message, DWORD{NIM_ADD});
  }
}

TEST_F(TrayNotifierTest, FallbackTimeAndTheEndRemoveTheIcon) {
  {
    TrayNotifier notifier(GetModuleHandleW(nullptr), FakeShell::Notify);
    ASSERT_TRUE(notifier.Notify("a", "b"));
    // The fallback timer's message, as the system sends it.
    SendMessageW(notifier.Handle(), WM_TIMER, 1, 0);
    EXPECT_FALSE(notifier.IconShown());
    EXPECT_EQ(FakeShell::calls_.back().message, DWORD{NIM_DELETE});
  }
  FakeShell::Reset();
  {
    TrayNotifier notifier(GetModuleHandleW(nullptr), FakeShell::Notify);
    ASSERT_TRUE(notifier.Notify("a", "b"));
  }
  EXPECT_EQ(FakeShell::Messages(), (Messages{NIM_ADD, NIM_SETVERSION, NIM_MODIFY, NIM_DELETE}));
  // Without a balloon, no icon to remove.
  FakeShell::Reset();
  { TrayNotifier notifier(GetModuleHandleW(nullptr), FakeShell::Notify); }
  EXPECT_TRUE(FakeShell::calls_.empty());
}

TEST_F(TrayNotifierTest, ARefusingShellGivesFalseAndLeavesNoIcon) {
  {
    FakeShell::refused_ = NIM_ADD;  // no notification area
    TrayNotifier notifier(GetModuleHandleW(nullptr), FakeShell::Notify);
    EXPECT_FALSE(notifier.Notify("a", "b"));
    EXPECT_EQ(FakeShell::Messages(), (Messages{NIM_ADD}));
    EXPECT_FALSE(notifier.IconShown());
  }
  EXPECT_EQ(FakeShell::Messages(), (Messages{NIM_ADD}));
  FakeShell::Reset();
  FakeShell::refused_ = NIM_MODIFY;
  TrayNotifier notifier(GetModuleHandleW(nullptr), FakeShell::Notify);
  EXPECT_FALSE(notifier.Notify("a", "b"));
  EXPECT_EQ(FakeShell::Messages(), (Messages{NIM_ADD, NIM_SETVERSION, NIM_MODIFY, NIM_DELETE}));
  EXPECT_FALSE(notifier.IconShown());
}

TEST_F(TrayNotifierTest, LongTextsAreCutToTheirBuffersOnACharacterBoundary) {
  TrayNotifier notifier(GetModuleHandleW(nullptr), FakeShell::Notify);
  // "🔔" is two UTF-16 units.
  const std::string title = std::string(62, 'a') + "🔔b";
  const std::string body = std::string(300, 'x');
  ASSERT_TRUE(notifier.Notify(title, body));
  const NOTIFYICONDATAW& info = FakeShell::calls_.back().data;
  EXPECT_EQ(Narrow(info.szInfoTitle), std::string(62, 'a'));
  EXPECT_EQ(Narrow(info.szInfo), std::string(255, 'x'));
}

TEST(CopyTruncatedTest, KeepsWholeCharactersAndTheTerminator) {
  struct Case {
    std::wstring text;
    size_t capacity;
    std::wstring expected;
  };
  const std::wstring pair = L"\U0001F514";
  const Case cases[] = {
      {L"abc", 4, L"abc"},            // fits exactly
      {L"abcd", 4, L"abc"},           // one too many
      {L"ab" + pair, 4, L"ab"},       // the pair would be split
      {L"a" + pair, 4, L"a" + pair},  // the pair fits
      {L"a" + pair + L"c", 4, L"a" + pair},
      {L"", 1, L""},
      {L"abc", 1, L""},
  };
  for (const Case& c : cases) {
    wchar_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    CopyTruncated(c.text, buffer, c.capacity);
    EXPECT_EQ(std::wstring(buffer), c.expected) << Narrow(c.text) << " in " << c.capacity;
    EXPECT_EQ(buffer[c.capacity], L'#') << "nothing written past the buffer";
  }
}

// The real shell: Wine's Explorer takes the icon and its balloon, and the
// icon is gone from it after the notifier.
TEST(TrayNotifierShellTest, TheShellTakesTheIconAndLetsItGo) {
  if (FindWindowW(L"Shell_TrayWnd", nullptr) == nullptr) {
    GTEST_SKIP() << "no notification area in this session";
  }
  HWND window = nullptr;
  {
    TrayNotifier notifier(GetModuleHandleW(nullptr));
    ASSERT_TRUE(notifier.Notify("Horolune Lite のテスト", "通知領域の吹き出し"));
    EXPECT_TRUE(notifier.IconShown());
    window = notifier.Handle();
    NOTIFYICONDATAW probe{};
    probe.cbSize = sizeof(probe);
    probe.hWnd = window;
    probe.uID = TrayNotifier::kIconId;
    probe.uFlags = NIF_TIP;
    // The shell knows the icon: a change to it is taken.
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &probe));
    RunningClock::Pump();
  }
  NOTIFYICONDATAW probe{};
  probe.cbSize = sizeof(probe);
  probe.hWnd = window;
  probe.uID = TrayNotifier::kIconId;
  probe.uFlags = NIF_TIP;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &probe)) << "the icon outlived the notifier";
}

}  // namespace
}  // namespace horolune::win32
