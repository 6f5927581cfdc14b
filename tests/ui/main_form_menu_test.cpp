// The menu's one way in (TMainForm::MenuClick) and the shells' one guard.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/clock_harness.h"
#include "ui/window_texts.h"

namespace horolune::testing {
namespace {

// A clock with two skins, started and settled, its log emptied.
void StartTwoSkins(ClockHarness& h) {
  // The third argument gives the two skins: the skin case below picks skin 1, so a second one has
  // to exist.
  h.WriteStandardConfig(100, 80, 2, 0);
  h.Start();
  h.Advance(120);
  h.platform.TakeLog();
}

// Twin clocks from the same start: one gets the command through MenuClick, the other the handler
// call, and their platform logs and settings files must come out equal.
TEST(MainFormMenuTest, EachCommandDoesWhatItsOwnHandlerDoes) {
  const struct {
    const char* name;
    ClockMenuCommand command;
    int32_t value;
    std::function<void(TMainForm&)> handler;
  } cases[] = {
      {"skin", ClockMenuCommand::kSkinSubmenu, 1, [](TMainForm& f) { f.SkinMenuClick(1); }},
      {"zoom", ClockMenuCommand::kZoomItem, 200, [](TMainForm& f) { f.ZoomMenuClick(200); }},
      {"opacity", ClockMenuCommand::kOpacityItem, 60, [](TMainForm& f) { f.OpacityMenuClick(60); }},
      {"on top", ClockMenuCommand::kAlwaysOnTop, 0, [](TMainForm& f) { f.pmAlwaysOnTopClick(); }},
      {"start at login", ClockMenuCommand::kStartAtLogin, 0,
       [](TMainForm& f) { f.pmStartAtLoginClick(); }},
      {"about", ClockMenuCommand::kAbout, 0, [](TMainForm& f) { f.pmAboutClick(); }},
      {"minimize", ClockMenuCommand::kMinimize, 0, [](TMainForm& f) { f.pmMinimizeClick(); }},
      {"exit", ClockMenuCommand::kExit, 0, [](TMainForm& f) { f.pmExitClick(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockHarness by_menu, by_handler;
    StartTwoSkins(by_menu);
    StartTwoSkins(by_handler);
    by_menu.form->MenuClick(c.command, c.value);
    c.handler(*by_handler.form);
    // Both clocks run for the same 200 ms, so calls that come only with later ticks are compared
    // too.
    by_menu.Advance(200);
    by_handler.Advance(200);
    const std::vector<std::string> log = by_menu.platform.TakeLog();
    // Two empty logs would also be equal, so a command that did nothing in either clock is caught
    // here first.
    EXPECT_FALSE(log.empty()) << "the command did something";
    EXPECT_EQ(log, by_handler.platform.TakeLog());
    EXPECT_EQ(by_menu.ReadConfig(), by_handler.ReadConfig());
  }
}

TEST(MainFormMenuTest, TheSubmenusOwnRowsAndSeparatorsDoNothing) {
  for (const ClockMenuCommand command :
       {ClockMenuCommand::kZoomSubmenu, ClockMenuCommand::kOpacitySubmenu,
        ClockMenuCommand::kSeparator}) {
    ClockHarness h;
    StartTwoSkins(h);
    // 200 is a value the zoom item accepts, so a submenu row that passed it on to the zoom handler
    // would show up in the log.
    h.form->MenuClick(command, 200);
    EXPECT_EQ(h.platform.TakeLog(), std::vector<std::string>{});
  }
}

TEST(MainFormMenuTest, TheGuardHandsAFailureToTheErrorBoxAndRunsNothingWithoutAForm) {
  ClockHarness h;
  StartTwoSkins(h);
  // The exception must end inside Guard: its text comes back in the box with a full stop added,
  // and the test carries on.
  TMainForm::Guard(h.form.get(), [] { throw std::runtime_error("書き込めません"); });
  EXPECT_EQ(h.platform.Calls("ShowMessageBox"),
            std::vector<std::string>{"ShowMessageBox 書き込めません. | Horolune Lite | stop"});

  bool ran = false;
  TMainForm::Guard(h.form.get(), [&ran] { ran = true; });
  EXPECT_TRUE(ran);
  // Reset, or the true left by the run with a form would hide whether the null form's action ran.
  ran = false;
  TMainForm::Guard(nullptr, [&ran] { ran = true; });
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace horolune::testing
