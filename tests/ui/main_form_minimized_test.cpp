// The minimized clock: it sleeps until its title text changes, wakes just
// after the change, and follows the local clock when that jumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock/date_text.h"
#include "ui/clock_harness.h"

namespace horolune::testing {
namespace {

// The harness starts at world 07:05:09.000, 360 ms into its world minute.
constexpr int64_t kIntoMinuteAtStart = 360;
// Minimized 100 ms after the start: the first wake comes at the next world
// minute (and the margin), not later.
constexpr int64_t kFirstWake = 2'400 - kIntoMinuteAtStart - 100 + kTitleWakeMargin;

// The title for the local clock's reading ms milliseconds ago.
std::string TitleBefore(const ClockHarness& h, int64_t ms) {
  return TitleText(WorldTimeAt(AddMilliseconds(h.clock.Now(), -ms)));
}

class MainFormMinimized : public ::testing::Test {
 public:
  // Shown for 100 ms (two ticks), then minimized.
  void StartAndMinimize() {
    h.WriteStandardConfig(0, 0, 1, 0);
    h.Start();
    h.Advance(100);
    p.ClearLog();
    h.form->pmMinimizeClick();
  }
  int32_t LastStart() const {
    const auto starts = p.Calls("StartTimer");
    EXPECT_FALSE(starts.empty());
    return starts.empty() ? -1 : std::stoi(starts.back().substr(sizeof "StartTimer"));
  }

  ClockHarness h;
  FakePlatform& p = h.platform;
};

TEST_F(MainFormMinimized, WakesOnlyWhenTheTitleChangesAndShowsItAMarginLate) {
  StartAndMinimize();
  EXPECT_EQ(p.Calls("StartTimer"),
            std::vector<std::string>{"StartTimer " + std::to_string(kFirstWake) + " exact"});
  const int ticks_before = h.ticks();

  // Every millisecond of three world minutes: until the first wake the title
  // is the application's name, from then on the world minute of exactly
  // kTitleWakeMargin ms earlier, never a second late, never ahead.
  for (int64_t ms = 1; ms <= 3 * 2'400; ++ms) {
    h.Advance(1);
    const std::string want = ms < kFirstWake ? kApplicationTitle : TitleBefore(h, kTitleWakeMargin);
    ASSERT_EQ(p.title(), want) << "at " << ms << " ms";
  }
  // One wake per world minute: the first sets the timer to the world
  // minute's period, and from then on it runs on without a restart.
  EXPECT_EQ(h.ticks() - ticks_before, 3);
  EXPECT_EQ(p.Calls("StartTimer"),
            (std::vector<std::string>{"StartTimer " + std::to_string(kFirstWake) + " exact",
                                      "StartTimer 2400 exact"}));
  EXPECT_EQ(p.Calls("PutFrame").size(), 0u);
}

TEST_F(MainFormMinimized, RestoreGoesBackToTheShownTickAtOnce) {
  // At any point of the wait for the next title: at once, and the face ticks
  // again 50 ms later.
  for (const int64_t waited : {0, 1, 999, 2'399}) {
    SCOPED_TRACE(waited);
    ClockHarness clock;
    clock.WriteStandardConfig(0, 0, 1, 0);
    clock.Start();
    clock.form->pmMinimizeClick();
    clock.Advance(waited);
    clock.platform.ClearLog();
    clock.platform.Restore();
    EXPECT_EQ(clock.platform.Calls("StartTimer"), std::vector<std::string>{"StartTimer 50"});
    EXPECT_EQ(clock.platform.title(), kApplicationTitle);
    clock.Advance(50);
    EXPECT_EQ(clock.platform.Calls("PutFrame").size(), 1u);
    EXPECT_EQ(clock.platform.title(), kApplicationTitle);
  }
}

struct ClockJump {
  const char* name;
  int64_t shift_ms;    // the local clock set forward (+) or back (-) between two wakes
  int32_t delay;       // the wake after the jump: ms to the next one
  bool title_changes;  // whether that wake finds a new title
  friend void PrintTo(const ClockJump& row, std::ostream* os) { *os << row.name; }
};

class MainFormClockJump : public MainFormMinimized,
                          public ::testing::WithParamInterface<ClockJump> {};

// Before the jump the clock wakes kTitleWakeMargin ms past each world minute,
// every 2400 ms; the wake after it sees the jumped reading and measures from
// there. A timer whose period still lands within the slack runs on.
TEST_P(MainFormClockJump, TheNextWakeMeasuresFromTheNewReading) {
  const ClockJump& row = GetParam();
  StartAndMinimize();
  h.Advance(kFirstWake);
  ASSERT_EQ(LastStart(), 2'400);
  const std::string before = p.title();

  h.ShiftLocalClock(row.shift_ms);
  p.ClearLog();
  h.Advance(2'400);  // to the next wake exactly
  const int32_t delay = h.form->Timer().Interval();
  EXPECT_EQ(delay, row.delay);
  EXPECT_EQ(p.Calls("StartTimer").empty(), delay == kMinimizedTickPeriod);
  EXPECT_EQ(p.title(), TitleText(WorldTimeAt(h.clock.Now())));
  EXPECT_EQ(p.title() != before, row.title_changes);
  // The same title is not set again.
  EXPECT_EQ(p.Calls("SetApplicationTitle").size(), row.title_changes ? 1u : 0u);

  // The wake after that lands just past a minute again, with a new title,
  // and leaves the timer at the world minute's period.
  const std::string at_jump = p.title();
  h.Advance(delay);
  EXPECT_EQ(h.form->Timer().Interval(), kMinimizedTickPeriod);
  EXPECT_EQ(p.title(), TitleBefore(h, kTitleWakeMargin));
  EXPECT_NE(p.title(), at_jump);
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, MainFormClockJump,
    ::testing::Values(ClockJump{"forward_1s", 1'000, 1'400, true},
                      ClockJump{"forward_within_the_slack", kPeriodicTickSlack, 2'400, true},
                      ClockJump{"forward_past_the_slack", kPeriodicTickSlack + 1,
                                2'400 - kPeriodicTickSlack - 1, true},
                      ClockJump{"back_1ms", -1, 2'401, true},
                      ClockJump{"back_1s_same_minute_found", -1'000, 1'000, false},
                      ClockJump{"back_30ms_wakes_just_before_the_change", -30, 30, false},
                      ClockJump{"forward_almost_a_minute", 2'390, 2'410, true},
                      ClockJump{"daylight_saving_forward", 3'600'000, 2'400, true},
                      ClockJump{"back_a_world_hour", -144'000, 2'400, true},
                      // 17 minutes after the epoch, an hour back is before it,
                      // where the minute changes 1 ms after each multiple.
                      ClockJump{"daylight_saving_back_to_before_the_epoch", -3'600'000, 2'401,
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormMinimized, ASkinLoadedWhileMinimizedRestartsAtAFreshDelay) {
  StartAndMinimize();
  h.Advance(1'000);
  // The screen's scale changes under the minimized clock: the skin loads
  // again, and the restarted timer waits from now, not from the minimize.
  p.SetScreenScale(200);
  p.ClearLog();
  h.form->ScreenScaleChanged();
  ASSERT_EQ(h.form->Zoom(), 200);
  EXPECT_EQ(LastStart(), 2'400 - (kIntoMinuteAtStart + 1'100) + kTitleWakeMargin);
  h.Advance(LastStart());
  EXPECT_EQ(p.title(), TitleBefore(h, kTitleWakeMargin));
  EXPECT_NE(p.title(), kApplicationTitle);
}

}  // namespace
}  // namespace horolune::testing

namespace horolune::testing {
namespace {

// A second start with the same settings file hands over to this clock.
struct Activation {
  const char* name;
  enum class Before { kShown, kMinimized, kStartedMinimized, kClosed } before;
  std::vector<std::string> calls;  // the platform's calls it makes, in order
  friend void PrintTo(const Activation& row, std::ostream* os) { *os << row.name; }
};

class MainFormActivation : public ::testing::TestWithParam<Activation> {};

TEST_P(MainFormActivation, RestoresWhenMinimizedThenComesToTheFront) {
  const Activation& row = GetParam();
  ClockHarness h;
  h.WriteStandardConfig(120, 64, 1, 0);
  using Before = Activation::Before;
  if (row.before == Before::kStartedMinimized) {
    h.StartMinimized();
  } else {
    h.Start();
  }
  h.Advance(100);
  if (row.before == Before::kMinimized) h.form->pmMinimizeClick();
  if (row.before == Before::kClosed) h.form->Close();
  h.Advance(3000);
  h.platform.ClearLog();

  h.form->ActivationRequested();
  std::vector<std::string> made;
  for (const std::string& line : h.platform.Log()) {
    if (line == "RestoreApplication" || line == "BringToFront") made.push_back(line);
  }
  EXPECT_EQ(made, row.calls);
  if (row.before == Before::kClosed) return;
  // The restore went the taskbar's way: the face is shown and ticks at
  // once, and the title is the application's name again.
  EXPECT_FALSE(h.form->Minimized());
  EXPECT_TRUE(h.form->Shown());
  EXPECT_EQ(h.platform.title(), kApplicationTitle);
  EXPECT_EQ(h.form->Timer().Interval(), 50);
  h.platform.ClearLog();
  h.Advance(50);
  EXPECT_EQ(h.platform.Calls("PutFrame").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    States, MainFormActivation,
    ::testing::Values(Activation{"shown", Activation::Before::kShown, {"BringToFront"}},
                      Activation{"minimized",
                                 Activation::Before::kMinimized,
                                 {"RestoreApplication", "BringToFront"}},
                      // Started minimized and never shown: the restore shows it for the
                      // first time, settings, skin and all.
                      Activation{"started_minimized",
                                 Activation::Before::kStartedMinimized,
                                 {"RestoreApplication", "BringToFront"}},
                      // A clock that is closing has nothing left to show.
                      Activation{"closed", Activation::Before::kClosed, {}}));

}  // namespace
}  // namespace horolune::testing

namespace horolune::testing {
namespace {

TEST(MainFormActivationHint, TheHintGoesForTheRaiseAndComesBackOverTheClock) {
  ClockHarness h;
  h.WriteStandardConfig(100, 200, 1, 0);
  h.Start();
  h.form->FormMouseMove(10, 20);
  h.platform.SetPointer({110, 220}, true);
  h.Advance(50);
  ASSERT_TRUE(h.platform.hint_visible());
  h.platform.ClearLog();

  h.form->ActivationRequested();
  std::vector<std::string> made;
  for (const std::string& line : h.platform.Log()) {
    if (line == "HideHint" || line == "BringToFront" || line == "ShowHint") made.push_back(line);
  }
  // Hidden before the clock is raised, so nothing of the clock's own stands
  // above it while the window system stacks it.
  EXPECT_EQ(made, (std::vector<std::string>{"HideHint", "BringToFront"}));
  EXPECT_FALSE(h.platform.hint_visible());
  h.Advance(50);
  EXPECT_TRUE(h.platform.hint_visible());
}

}  // namespace
}  // namespace horolune::testing
