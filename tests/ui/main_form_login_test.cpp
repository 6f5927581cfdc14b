// The start-at-login item of the right-click menu: its check mark shows the
// platform's entry as it really is, read again as the menu opens; a choice
// removes the entry of this program or points the entry here, and a failed
// write shows the error box with the mark left at the real state.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/clock_harness.h"

namespace horolune::testing {
namespace {

// An entry kept in memory. A write either fails with its reason or does what
// the real services do; each call is logged.
class FakeLoginStartup final : public LoginStartup {
 public:
  // A set read_error wins over entry: the answer is then kNone plus the reason, whatever entry
  // holds. The call is logged either way.
  LoginEntryState State() const override {
    calls.push_back("State");
    if (!read_error.empty()) return {LoginEntry::kNone, read_error};
    return {entry, ""};
  }
  // A failure returns before entry is touched, so a failed write leaves the earlier state in
  // place. On success even an entry of another program is overwritten.
  std::optional<std::string> Enable() override {
    calls.push_back("Enable");
    if (enable_error) return enable_error;
    entry = LoginEntry::kThisProgram;
    return std::nullopt;
  }
  std::optional<std::string> Disable() override {
    calls.push_back("Disable");
    if (disable_error) return disable_error;
    entry = LoginEntry::kNone;
    return std::nullopt;
  }

  LoginEntry entry = LoginEntry::kNone;
  // Empty means that reading works. The two write errors below use nullopt for that, so each
  // operation can be made to fail on its own.
  std::string read_error;
  std::optional<std::string> enable_error;
  std::optional<std::string> disable_error;
  // Mutable because State is const and still has to log its call.
  mutable std::vector<std::string> calls;
};

// Runs a clock whose form is built by hand, so that login_ can be passed in as its login_startup
// service. Tests change login_ directly to play changes made outside the form, then call the
// form's menu handlers.
class MainFormLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.WriteStandardConfig(100, 100, 1, 0);
    TMainFormServices services;
    services.platform = &clock_.platform;
    services.clock = &clock_.clock;
    services.files = &clock_.files;
    services.codec = &clock_.codec;
    services.program_path = clock_.dir.File("horolune");
    services.login_startup = &login_;
    clock_.form = std::make_unique<TMainForm>(services);
    // The form has just been replaced, so the platform is attached to the new one before Start
    // runs.
    clock_.platform.Attach(clock_.form.get());
    clock_.Start();
    // Drops the lines logged during start, so that a test sees only what it causes itself.
    clock_.platform.ClearLog();
  }

  TMainForm& form() { return *clock_.form; }
  FakePlatform& platform() { return clock_.platform; }
  std::vector<std::string> Boxes() const { return clock_.platform.Calls("ShowMessageBox"); }

  ClockHarness clock_;
  FakeLoginStartup login_;
};

TEST_F(MainFormLogin, TheMenuOpeningChecksTheItemOnlyForAnEntryOfThisProgram) {
  const struct {
    const char* name;
    LoginEntry entry;
    // The unreadable case pairs an error with kThisProgram, so its expected unchecked mark can
    // only come from the error.
    std::string read_error;
    bool checked;
  } cases[] = {
      {"no entry", LoginEntry::kNone, "", false},
      {"this program", LoginEntry::kThisProgram, "", true},
      {"another program", LoginEntry::kOtherProgram, "", false},
      {"unreadable", LoginEntry::kThisProgram, "permission denied", false},
  };
  // From checked to each state and back, so that a mark left over shows.
  for (const auto& c : cases) {
    for (const bool before : {false, true}) {
      platform().SetMenuItemChecked(ClockMenuCommand::kStartAtLogin, 0, before);
      login_.entry = c.entry;
      login_.read_error = c.read_error;
      // Setting the mark above logs a line too, so the log is emptied after it. The exact match
      // below then shows that opening the menu sets the mark once, even where it was already
      // right.
      platform().ClearLog();
      form().PopupMenuOpening();
      EXPECT_EQ(platform().login_checked(), c.checked) << c.name;
      EXPECT_EQ(platform().Log(),
                std::vector<std::string>{std::string("SetMenuItemChecked login ") +
                                         (c.checked ? "on" : "off")})
          << c.name;
      EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "a reading error shows no box";
    }
  }
}

TEST_F(MainFormLogin, AChoiceRemovesThisProgramsEntryOrPointsTheEntryHere) {
  const struct {
    const char* name;
    LoginEntry before;
    const char* action;
    LoginEntry after;
  } cases[] = {
      {"none: added", LoginEntry::kNone, "Enable", LoginEntry::kThisProgram},
      {"another program's: pointed here", LoginEntry::kOtherProgram, "Enable",
       LoginEntry::kThisProgram},
      {"this program's: removed", LoginEntry::kThisProgram, "Disable", LoginEntry::kNone},
  };
  for (const auto& c : cases) {
    login_.entry = c.before;
    login_.calls.clear();
    form().pmStartAtLoginClick();
    EXPECT_EQ(login_.entry, c.after) << c.name;
    // The first State picks the action and the second supplies the mark. For kOtherProgram: State,
    // Enable, then State reads kThisProgram and the mark goes on.
    EXPECT_EQ(login_.calls, (std::vector<std::string>{"State", c.action, "State"})) << c.name;
    EXPECT_EQ(platform().login_checked(), c.after == LoginEntry::kThisProgram) << c.name;
    EXPECT_EQ(Boxes(), std::vector<std::string>{}) << c.name;
  }
}

TEST_F(MainFormLogin, TheChoiceFollowsTheEntryAsItIsNowNotAsTheMenuShowedIt) {
  login_.entry = LoginEntry::kThisProgram;
  form().PopupMenuOpening();
  // The mark has to be on here, or the rest would prove nothing: a choice that followed the mark
  // would call Disable and end at kNone.
  ASSERT_TRUE(platform().login_checked());
  // Another copy of the program pointed the entry at itself meanwhile.
  login_.entry = LoginEntry::kOtherProgram;
  form().pmStartAtLoginClick();
  EXPECT_EQ(login_.entry, LoginEntry::kThisProgram);
  EXPECT_TRUE(platform().login_checked());
}

TEST_F(MainFormLogin, AFailedChoiceShowsTheErrorBoxAndTheRealState) {
  const struct {
    const char* name;
    LoginEntry before;
    bool enable_fails;
    // The whole expected log line: message, title and icon joined by " | ". The reason set below
    // has no full stop at its end; the box text adds one.
    std::string box;
    bool checked;
  } cases[] = {
      {"adding", LoginEntry::kNone, true,
       "ShowMessageBox ログイン時に起動するよう登録できませんでした。\n"
       "/home/u/.config/autostart: Permission denied. | Horolune Lite | stop",
       false},
      {"pointing here", LoginEntry::kOtherProgram, true,
       "ShowMessageBox ログイン時に起動するよう登録できませんでした。\n"
       "/home/u/.config/autostart: Permission denied. | Horolune Lite | stop",
       false},
      {"removing", LoginEntry::kThisProgram, false,
       "ShowMessageBox ログイン時の起動を取り消せませんでした。\n"
       "/home/u/.config/autostart: Permission denied. | Horolune Lite | stop",
       true},
  };
  for (const auto& c : cases) {
    login_.entry = c.before;
    // Both errors are cleared so that none carries over from the case before. The conditional
    // below yields the chosen member itself, so the assignment sets just that one.
    login_.enable_error.reset();
    login_.disable_error.reset();
    (c.enable_fails ? login_.enable_error : login_.disable_error) =
        "/home/u/.config/autostart: Permission denied";
    platform().ClearLog();
    form().pmStartAtLoginClick();
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.name;
    EXPECT_EQ(login_.entry, c.before) << c.name;
    EXPECT_EQ(platform().login_checked(), c.checked) << c.name;
    // The mark is right while the box is open, not only after it.
    const std::vector<std::string> log = platform().Log();
    // Stops here on a wrong size, since log[0] is read next. Exactly one line is the box, as
    // checked above, so a mark line at index 0 means the mark was set before the box opened.
    ASSERT_EQ(log.size(), 2u) << c.name;
    EXPECT_EQ(log[0].rfind("SetMenuItemChecked login", 0), 0u) << c.name;
  }
}

TEST_F(MainFormLogin, AClosedClockTouchesNoEntry) {
  form().Close();
  // Forgets whatever closing logged, so that the empty lists below speak for the two handlers
  // alone.
  login_.calls.clear();
  platform().ClearLog();
  form().PopupMenuOpening();
  form().pmStartAtLoginClick();
  EXPECT_EQ(login_.calls, std::vector<std::string>{});
  EXPECT_EQ(platform().Log(), std::vector<std::string>{});
}

TEST(MainFormWithoutLoginStartup, TheItemStaysUncheckedAndDoesNothing) {
  ClockHarness clock;
  clock.WriteStandardConfig(100, 100, 1, 0);
  clock.Start();
  // The mark is forced on first; had it been off already, the check below would pass even if
  // opening the menu did nothing.
  clock.platform.SetMenuItemChecked(ClockMenuCommand::kStartAtLogin, 0, true);
  clock.form->PopupMenuOpening();
  EXPECT_FALSE(clock.platform.login_checked());
  clock.platform.ClearLog();
  clock.form->pmStartAtLoginClick();
  EXPECT_EQ(clock.platform.Log(), std::vector<std::string>{});
}

TEST(ClockMenuLayout, TheLoginItemFollowsTheOnTopItem) {
  std::vector<ClockMenuCommand> commands;
  for (const ClockMenuEntry& entry : kClockMenu) commands.push_back(entry.command);
  const auto on_top = std::find(commands.begin(), commands.end(), ClockMenuCommand::kAlwaysOnTop);
  ASSERT_NE(on_top, commands.end());
  // The item after it is read next, so kAlwaysOnTop must not be the last command.
  ASSERT_NE(on_top + 1, commands.end());
  EXPECT_EQ(on_top[1], ClockMenuCommand::kStartAtLogin);
  // commands holds one element per menu entry in the same order, so a position in it is also an
  // index into kClockMenu: with on_top at 3, this is entry 4.
  const ClockMenuEntry& login = kClockMenu[on_top + 1 - commands.begin()];
  EXPECT_STREQ(login.caption, "ログイン時に起動(&L)");
  EXPECT_EQ(login.shortcut, 0);
}

}  // namespace
}  // namespace horolune::testing
