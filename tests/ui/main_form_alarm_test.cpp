// The alarms as a player meets them: saved in config.txt, they fire at their
// moment with a beep and a notification, shown or minimized, once each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/clock_harness.h"

namespace horolune {
namespace {

using testing::ClockHarness;
using testing::FakeNotifier;

// The harness starts at world 881-01-01 07:05:09.000, 360 ms into its
// minute: world 7:06 begins 2040 ms later, 7:07 at 4440 ms.
constexpr int64_t kAt706 = 2'040;
constexpr char kBody706[] = "天晶881年 1月 1日(火) 7:06";

std::string AlarmSection(int slot, const std::string& lines) {
  return "\r\n[Alarm" + std::to_string(slot) + "]\r\n" + lines;
}

// A standard config with the alarms' sections (code page 932 or ASCII).
void WriteAlarms(ClockHarness& h, int count, const std::string& sections) {
  h.WriteStandardConfig(120, 64, 1, 0);
  h.WriteConfig(h.ReadConfig() + "\r\n[AlarmList]\r\nAlarmCount=" + std::to_string(count) + "\r\n" +
                sections);
}

enum class Start { kShown, kMinimizedAfterShow };

class MainFormAlarmFires : public ::testing::TestWithParam<Start> {
 public:
  void StartClock() {
    h.Start();
    if (GetParam() == Start::kMinimizedAfterShow) h.form->pmMinimizeClick();
  }
  ClockHarness h;
};

TEST_P(MainFormAlarmFires, OnceAtItsMomentWithABeepAndANotification) {
  WriteAlarms(h, 2,
              AlarmSection(1, "Time=7:06\r\nText=\x83\x7B\x83\x58\r\n") +  // ボス
                  AlarmSection(2, "Time=7:07\r\nOn=0\r\n"));
  StartClock();
  h.Advance(kAt706 - 1);
  EXPECT_EQ(h.platform.beeps(), 0);
  EXPECT_TRUE(h.notifier.shown.empty());
  h.Advance(100);  // within a tick (the minimized wake comes 20 ms after it)
  EXPECT_EQ(h.platform.beeps(), 1);
  EXPECT_EQ(h.notifier.shown, (std::vector<FakeNotifier::Shown>{{"ボス", kBody706}}));
  // Once: not again within its minute, and the alarm that is off never.
  h.Advance(10'000);
  EXPECT_EQ(h.platform.beeps(), 1);
  EXPECT_EQ(h.notifier.shown.size(), 1u);
  // The next world day's 7:06, 57 min 36 s on: told at the first tick (or
  // wake) at or after it.
  h.ShiftLocalClock(3'456'000 - 10'100 - 200);
  h.Advance(100);
  EXPECT_EQ(h.platform.beeps(), 1);
  h.Advance(2'500);
  EXPECT_EQ(h.platform.beeps(), 2);
  EXPECT_EQ(h.notifier.shown.back().body, "天晶881年 1月 2日(土) 7:06");
}

TEST_P(MainFormAlarmFires, TwoAtOneMomentBeepOnceAndTellBoth) {
  WriteAlarms(h, 2,
              AlarmSection(1, "Time=7:06\r\n") + AlarmSection(2, "Time=7:06\r\nDay=\x89\xCE\r\n"));
  StartClock();
  h.Advance(kAt706 + 100);
  EXPECT_EQ(h.platform.beeps(), 1);
  // Without a text of its own, the fixed summary.
  EXPECT_EQ(h.notifier.shown,
            (std::vector<FakeNotifier::Shown>{{"アラーム", kBody706}, {"アラーム", kBody706}}));
}

INSTANTIATE_TEST_SUITE_P(States, MainFormAlarmFires,
                         ::testing::Values(Start::kShown, Start::kMinimizedAfterShow),
                         [](const auto& info) {
                           return info.param == Start::kShown ? "shown" : "minimized";
                         });

TEST(MainFormAlarm, TheMinimizedClockSleepsUntilTheTitleOrTheAlarm) {
  ClockHarness h;
  WriteAlarms(h, 1, AlarmSection(1, "Time=7:08\r\nLead=0\r\n"));
  h.Start();
  h.form->pmMinimizeClick();
  std::vector<int64_t> wakes;
  int beeps_seen = 0;
  int64_t beep_at = -1;
  for (int64_t t = 0; t < 10'000; t += 5) {
    const int before = h.ticks();
    h.Advance(5);
    if (h.ticks() != before) wakes.push_back(h.now_ms());
    if (h.platform.beeps() != beeps_seen && beep_at < 0) beep_at = h.now_ms();
    beeps_seen = h.platform.beeps();
  }
  // One wake per title change, 20 ms after it: 2040, 4440, 6840, 9240 (the
  // harness rounds each wake up to its 5 ms step).
  EXPECT_EQ(wakes, (std::vector<int64_t>{2'060, 4'460, 6'860, 9'260}));
  // World 7:08 begins at 6840 ms: the alarm fires at that wake, never early.
  EXPECT_EQ(beep_at, 6'860);
  EXPECT_EQ(h.platform.beeps(), 1);
}

TEST(MainFormAlarm, AJumpForwardOverAMinuteSkipsAndAJumpBackNeverRepeats) {
  const struct {
    const char* name;
    int64_t jump;  // the local clock set forward just before the moment, by this much
    int beeps;
  } rows[] = {
      {"a tick late, told", 30, 1},
      {"59.9 s late, told", 59'900, 1},
      {"a minute late, skipped", 60'000 + 50, 0},
      {"a day late (a wake from sleep), skipped", 86'400'000, 0},
  };
  for (const auto& row : rows) {
    ClockHarness h;
    WriteAlarms(h, 1, AlarmSection(1, "Time=7:06\r\n"));
    h.Start();
    h.Advance(kAt706 - 20);
    h.ShiftLocalClock(row.jump);
    h.Advance(50);
    EXPECT_EQ(h.platform.beeps(), row.beeps) << row.name;
    EXPECT_EQ(h.notifier.shown.size(), static_cast<size_t>(row.beeps)) << row.name;
    // No burst later either, and the next occurrence is told.
    h.Advance(5'000);
    EXPECT_EQ(h.platform.beeps(), row.beeps) << row.name;
  }

  // Set a day ahead by mistake (the alarm skipped there) and back again: the
  // alarm comes as before.
  for (const bool minimized : {false, true}) {
    ClockHarness h;
    WriteAlarms(h, 1, AlarmSection(1, "Time=7:06\r\n"));
    h.Start();
    if (minimized) h.form->pmMinimizeClick();
    h.ShiftLocalClock(86'400'000 + kAt706 - 10);
    h.Advance(3'000);
    EXPECT_EQ(h.platform.beeps(), 0) << minimized;
    h.ShiftLocalClock(-86'400'000 - 3'000);
    h.Advance(kAt706 + 100);
    EXPECT_EQ(h.platform.beeps(), 1) << minimized;
  }

  // Told, then the clock set back ten seconds: the same occurrence comes by
  // again on the wall clock and is not told again.
  ClockHarness h;
  WriteAlarms(h, 1, AlarmSection(1, "Time=7:06\r\n"));
  h.Start();
  h.Advance(kAt706 + 100);
  ASSERT_EQ(h.platform.beeps(), 1);
  h.ShiftLocalClock(-10'000);
  h.Advance(20'000);
  EXPECT_EQ(h.platform.beeps(), 1);
  h.form->pmMinimizeClick();
  h.ShiftLocalClock(-10'000);
  h.Advance(20'000);
  EXPECT_EQ(h.platform.beeps(), 1);
  // Nor when the alarms are planned afresh (another alarm added) after the
  // clock was set back.
  h.form->AppEventsRestore();
  h.ShiftLocalClock(-30'000);
  h.form->MenuClick(ClockMenuCommand::kPlanner);
  h.planner.edits = {AlarmSetting{23, 0, kAlarmEveryDay, 0, true, ""}};
  h.form->PlannerAddClick();
  ASSERT_EQ(h.form->Alarms().size(), 2u);
  h.Advance(40'000);
  EXPECT_EQ(h.platform.beeps(), 1);
}

TEST(MainFormAlarm, WithoutANotificationServiceTheBeepAlone) {
  for (const bool refused : {true, false}) {
    ClockHarness h;
    if (refused) {
      h.notifier.refuse = true;
    } else {
      h.with_notifier = false;
      h.RemakeForm();
    }
    WriteAlarms(h, 1, AlarmSection(1, "Time=7:06\r\n"));
    h.Start();
    h.Advance(kAt706 + 100);
    EXPECT_EQ(h.platform.beeps(), 1);
    EXPECT_EQ(h.notifier.shown.size(), refused ? 1u : 0u);
    EXPECT_TRUE(h.platform.Calls("ShowMessageBox").empty());
    // The next one too.
    h.ShiftLocalClock(3'456'000);
    h.Advance(100);
    EXPECT_EQ(h.platform.beeps(), 2);
  }
}

TEST(MainFormAlarm, AMalformedAlarmIsIgnoredAndTheOthersFire) {
  ClockHarness h;
  WriteAlarms(h, 2, AlarmSection(1, "Time=7:06\r\nLead=99\r\n") + AlarmSection(2, "Time=7:07\r\n"));
  h.Start();
  EXPECT_EQ(h.form->Alarms().size(), 1u);
  h.Advance(kAt706 + 100);
  EXPECT_EQ(h.platform.beeps(), 0);
  h.Advance(2'400);
  EXPECT_EQ(h.platform.beeps(), 1);
}

TEST(MainFormAlarm, ThroughTheZoneALeadIsRealTime) {
  // The harness's wall clock starts at 2001-10-21 00:17:00.360; the fake
  // zone goes forward at 01:00 local (00:00 UTC) to 02:00.
  ClockHarness h;
  const int64_t forward = WallClockMilliseconds({2001, 10, 21, 0, 0, 0, 0});
  const testing::FakeZone zone(forward, forward + 100 * 86'400'000LL);
  h.zone = &zone;
  h.RemakeForm();
  // World 3:00 begins at 00:07:12 (day 0, before the start), 01:04:48 (in
  // the gap: never) and 02:02:24 (day 2). 30 real minutes before that is
  // 00:32:24 on the wall clock, 90 minutes before it.
  WriteAlarms(h, 1, AlarmSection(1, "Time=3:00\r\nLead=30\r\n"));
  h.Start();
  const int64_t start_wall = WallClockMilliseconds(ClockHarness::StartTime());
  const int64_t moment = WallClockMilliseconds({2001, 10, 21, 0, 32, 24, 0}) - start_wall;
  EXPECT_EQ(h.form->NextAlarmAt() - start_wall, moment);
  h.ShiftLocalClock(moment - 1'000);
  h.Advance(990);
  EXPECT_EQ(h.platform.beeps(), 0);
  h.Advance(60);
  EXPECT_EQ(h.platform.beeps(), 1);
  EXPECT_EQ(h.notifier.shown.at(0).body, "天晶881年 1月 3日(水) 3:00");
}

}  // namespace
}  // namespace horolune
