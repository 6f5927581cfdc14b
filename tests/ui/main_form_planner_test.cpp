// The planner window as the player meets it: opened from the menu, its days
// and countdown kept current, the alarms managed there and saved at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/clock_harness.h"
#include "ui/planner_view.h"

namespace horolune {
namespace {

using testing::ClockHarness;

AlarmSetting Alarm(int32_t hour, int32_t minute, int32_t weekday = kAlarmEveryDay, int32_t lead = 0,
                   bool on = true, std::string text = "") {
  return {hour, minute, weekday, lead, on, std::move(text)};
}

// The harness starts at world 881-01-01 07:05:09.000, local 2001-10-21
// 00:17:00.360: the day in progress (火) ends at 00:57:36 local, 40 min
// 35.64 s later.
constexpr int64_t kToDayEnd = 2'435'640;

class MainFormPlanner : public ::testing::Test {
 public:
  MainFormPlanner() { h.WriteStandardConfig(120, 64, 1, 0); }
  void Open() { h.form->MenuClick(ClockMenuCommand::kPlanner); }
  std::vector<std::string> TakePlannerLog() {
    std::vector<std::string> log;
    log.swap(h.planner.log);
    return log;
  }
  ClockHarness h;
};

TEST_F(MainFormPlanner, TheMenuItemOpensItWithItsRowsAndBringsItForward) {
  h.Start();
  Open();
  EXPECT_EQ(TakePlannerLog(),
            (std::vector<std::string>{"SetPlannerDays 16", "SetPlannerCountdown あと 41分",
                                      "SetPlannerAlarms 0", "PlannerWindowSize 100",
                                      // Just below the clock (16, 16, 256 x 88), pulled
                                      // in at the screen's left edge.
                                      "MovePlanner 0 104", "ShowPlanner 100"}));
  ASSERT_EQ(h.planner.days.size(), 16u);
  const PlannerDayRow& today = h.planner.days[0];
  EXPECT_EQ(today.element, "火");
  EXPECT_EQ(today.world_date, "881年 1月 1日");
  // The epoch's day began before it, at its last world second going
  // backward: 23:02:24.039, shown at the first whole second it has begun.
  EXPECT_EQ(today.local_start, "10/20 23:02:25");
  EXPECT_TRUE(today.current);
  EXPECT_EQ(h.planner.days[1].element, "土");
  EXPECT_EQ(h.planner.days[1].local_start, "10/21 0:57:36");
  EXPECT_FALSE(h.planner.days[1].current);
  EXPECT_EQ(h.planner.days[15].world_date, "881年 1月 16日");
  EXPECT_EQ(h.planner.days[15].element, "闇");
  EXPECT_EQ(h.planner.days[15].local_start, "10/21 14:24:00");
  // Opened again: only to the front.
  Open();
  EXPECT_EQ(TakePlannerLog(), std::vector<std::string>{"ShowPlanner 100"});
  // Closed and opened again: its rows anew, where the player left it.
  h.form->PlannerCloseClick();
  TakePlannerLog();
  Open();
  EXPECT_EQ(TakePlannerLog(),
            (std::vector<std::string>{"SetPlannerDays 16", "SetPlannerCountdown あと 41分",
                                      "SetPlannerAlarms 0", "ShowPlanner 100"}));
}

TEST_F(MainFormPlanner, TheCountdownChangesOnlyWhenItsTextDoes) {
  h.Start();
  Open();
  const int sets = h.planner.countdown_sets;
  // 41 minutes shown until 40 minutes are left, 35.64 s on.
  h.Advance(35'600);
  EXPECT_EQ(h.planner.countdown_sets, sets);
  h.Advance(100);
  EXPECT_EQ(h.planner.countdown, "あと 40分");
  EXPECT_EQ(h.planner.countdown_sets, sets + 1);
  h.Advance(59'000);
  EXPECT_EQ(h.planner.countdown_sets, sets + 1);
  // The last minute in seconds, rounded up.
  h.ShiftLocalClock(kToDayEnd - h.now_ms() - 45'500);
  h.Advance(50);
  EXPECT_EQ(h.planner.countdown, "あと 46秒");
  h.Advance(600);
  EXPECT_EQ(h.planner.countdown, "あと 45秒");
  // The day ends: the rows move on by one, and the countdown starts again;
  // each second once on the way.
  TakePlannerLog();
  h.Advance(45'000);
  const std::vector<std::string> log = TakePlannerLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "SetPlannerDays 16"), 1);
  EXPECT_EQ(std::count_if(
                log.begin(), log.end(),
                [](const std::string& line) { return line.starts_with("SetPlannerCountdown"); }),
            45);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "SetPlannerCountdown あと 58分");
  EXPECT_EQ(h.planner.days[0].element, "土");
  EXPECT_TRUE(h.planner.days[0].current);
  // Closed, nothing more is sent.
  h.form->PlannerCloseClick();
  EXPECT_EQ(TakePlannerLog(), std::vector<std::string>{"ClosePlanner"});
  h.Advance(120'000);
  EXPECT_TRUE(TakePlannerLog().empty());
}

TEST_F(MainFormPlanner, AClockSetBackShowsTheDayItIsInAgain) {
  h.Start();
  Open();
  ASSERT_EQ(h.planner.days[0].element, "火");
  // Before the epoch the world runs backward: two hours back (22:17, an hour
  // before the epoch's day began at 23:02:24) is world day 881-01-02, 土,
  // the day after the epoch's own on the other side.
  h.ShiftLocalClock(-2 * 3'600'000);
  TakePlannerLog();
  h.Advance(50);
  const std::vector<std::string> log = TakePlannerLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "SetPlannerDays 16");
  EXPECT_EQ(h.planner.days[0].element, "土");
  EXPECT_EQ(h.planner.days[0].world_date, "881年 1月 2日");
  // Ten minutes back within a day: the countdown follows at once.
  const std::string countdown = h.planner.countdown;
  h.ShiftLocalClock(-10 * 60'000);
  h.Advance(50);
  EXPECT_NE(h.planner.countdown, countdown);
}

TEST_F(MainFormPlanner, TheCountdownIsRealTimeThroughTheZone) {
  // The fake zone goes forward at 00:40 local (23:40 UTC), to 01:40: the
  // next day's start, 00:57:36, never shows, and the countdown runs to the
  // one after, 01:55:12, an hour less than the readings' difference away.
  const int64_t forward = WallClockMilliseconds({2001, 10, 20, 23, 40, 0, 0});
  const testing::FakeZone zone(forward, forward + 100 * 86'400'000LL);
  h.zone = &zone;
  h.RemakeForm();
  h.Start();
  Open();
  // From 00:17:00.360: 1 h 38 min 11.64 s on the wall clock, 38 min 11.64 s real.
  EXPECT_EQ(h.planner.countdown, "あと 39分");
  // That day shows from the gap's end on.
  EXPECT_EQ(h.planner.days.at(1).local_start, "10/21 1:40:00");
  EXPECT_EQ(h.planner.days.at(2).local_start, "10/21 1:55:12");
  // Over the gap the wall clock jumps past the day's end: the days move on.
  h.ShiftLocalClock(3'600'000 + 23 * 60'000);
  TakePlannerLog();
  h.Advance(50);
  EXPECT_EQ(h.planner.days.at(0).element, "土");
  EXPECT_EQ(h.planner.countdown, "あと 16分");  // 01:40:00.41 to 01:55:12
}

TEST_F(MainFormPlanner, FollowsTheZoomAndClosesWithTheClock) {
  h.Start();
  Open();
  h.form->ZoomMenuClick(200);
  EXPECT_EQ(h.planner.scale, 200);
  TakePlannerLog();
  h.form->Close();
  EXPECT_EQ(TakePlannerLog(), std::vector<std::string>{"ClosePlanner"});
  EXPECT_FALSE(h.planner.open);
}

TEST_F(MainFormPlanner, WithoutAPlannerTheMenuItemDoesNothing) {
  h.with_planner = false;
  h.RemakeForm();
  h.Start();
  Open();
  EXPECT_FALSE(h.form->PlannerOpen());
  EXPECT_TRUE(h.planner.log.empty());
}

TEST_F(MainFormPlanner, AlarmsAreAddedChangedSwitchedAndRemovedAndSavedAtOnce) {
  h.Start();
  Open();
  // Cancelled: nothing saved.
  const int writes = h.files.writes();
  h.form->PlannerAddClick();
  EXPECT_EQ(h.files.writes(), writes);
  EXPECT_EQ(h.planner.edited_from.back(), AlarmSetting{});

  h.planner.edits = {Alarm(7, 6, kAlarmEveryDay, 0, true, "ボス"), Alarm(8, 0, 2, 5)};
  h.form->PlannerAddClick();
  h.form->PlannerAddClick();
  EXPECT_EQ(
      h.form->Alarms(),
      (std::vector<AlarmSetting>{Alarm(7, 6, kAlarmEveryDay, 0, true, "ボス"), Alarm(8, 0, 2, 5)}));
  ASSERT_EQ(h.planner.alarms.size(), 2u);
  EXPECT_EQ(h.planner.alarms[0].time, "7:06");
  EXPECT_EQ(h.planner.alarms[0].day, "毎日");
  EXPECT_EQ(h.planner.alarms[0].lead, "なし");
  EXPECT_EQ(h.planner.alarms[0].text, "ボス");
  EXPECT_EQ(h.planner.alarms[1].day, "水");
  EXPECT_EQ(h.planner.alarms[1].lead, "5分前");
  EXPECT_NE(
      h.ReadConfig().find("[Alarm2]\r\nTime=08:00\r\nDay=\x90\x85\r\nLead=5\r\nOn=1\r\nText=\r\n"),
      std::string::npos)
      << h.ReadConfig();
  // The new alarm fires without a restart.
  h.Advance(2'100);
  EXPECT_EQ(h.platform.beeps(), 1);

  // Changed: the editor starts from the row's alarm.
  h.planner.edits = {Alarm(8, 30, 2, 5)};
  h.form->PlannerChangeClick(1);
  EXPECT_EQ(h.planner.edited_from.back(), Alarm(8, 0, 2, 5));
  h.form->PlannerAlarmSwitched(0, false);
  EXPECT_FALSE(h.planner.alarms[0].on);
  EXPECT_EQ(h.form->Alarms()[1], Alarm(8, 30, 2, 5));

  // A restart on the same files reads them.
  h.Restart();
  EXPECT_EQ(h.form->Alarms(),
            (std::vector<AlarmSetting>{Alarm(7, 6, kAlarmEveryDay, 0, false, "ボス"),
                                       Alarm(8, 30, 2, 5)}));
  Open();
  h.form->PlannerRemoveClick(0);
  EXPECT_EQ(h.form->Alarms(), std::vector<AlarmSetting>{Alarm(8, 30, 2, 5)});
  h.Restart();
  EXPECT_EQ(h.form->Alarms(), std::vector<AlarmSetting>{Alarm(8, 30, 2, 5)});
}

TEST_F(MainFormPlanner, ARowThatIsNoneDoesNothing) {
  h.Start();
  Open();
  h.planner.edits = {Alarm(7, 6)};
  h.form->PlannerAddClick();
  const int writes = h.files.writes();
  const size_t edits = h.planner.edited_from.size();
  for (const int32_t row : {-1, 1, 99}) {
    h.form->PlannerChangeClick(row);
    h.form->PlannerRemoveClick(row);
    h.form->PlannerAlarmSwitched(row, false);
  }
  // Switched to what it already is: nothing to save.
  h.form->PlannerAlarmSwitched(0, true);
  EXPECT_EQ(h.files.writes(), writes);
  EXPECT_EQ(h.planner.edited_from.size(), edits);
  EXPECT_EQ(h.form->Alarms().size(), 1u);
}

TEST_F(MainFormPlanner, AFailedSaveShowsTheErrorAndKeepsTheAlarmsAsBefore) {
  h.Start();
  Open();
  h.planner.edits = {Alarm(7, 6)};
  h.form->PlannerAddClick();
  const std::string before = h.ReadConfig();
  h.files.FailWrites(true);
  h.planner.edits = {Alarm(9, 0)};
  h.form->PlannerAddClick();
  h.form->PlannerAlarmSwitched(0, false);
  h.form->PlannerRemoveClick(0);
  const auto boxes = h.platform.Calls("ShowMessageBox");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("に書き込めません"), std::string::npos) << boxes[0];
  EXPECT_EQ(h.form->Alarms(), std::vector<AlarmSetting>{Alarm(7, 6)});
  // The switched box shows the alarm's state again.
  ASSERT_EQ(h.planner.alarms.size(), 1u);
  EXPECT_TRUE(h.planner.alarms[0].on);
  EXPECT_EQ(h.ReadConfig(), before);
  // And it still fires.
  h.Advance(2'100);
  EXPECT_EQ(h.platform.beeps(), 1);
}

TEST_F(MainFormPlanner, ACloseDuringTheEditorWaitsForIt) {
  h.Start();
  Open();
  bool closed_inside = true;
  h.planner.during_edit = [&] {
    // The editor's own loop delivers a tick (which fires nothing wrong) and
    // a close request.
    h.Advance(100);
    h.form->Close();
    closed_inside = h.form->Closed();
  };
  h.planner.edits = {Alarm(7, 6)};
  h.form->PlannerAddClick();
  EXPECT_FALSE(closed_inside);
  // The alarm was saved, then the close ran.
  EXPECT_TRUE(h.form->Closed());
  EXPECT_EQ(h.platform.Calls("QuitApplication").size(), 1u);
  EXPECT_EQ(h.planner.log.back(), "ClosePlanner");
  h.planner.during_edit = nullptr;
  h.Restart();
  EXPECT_EQ(h.form->Alarms(), std::vector<AlarmSetting>{Alarm(7, 6)});
}

TEST_F(MainFormPlanner, ThePlannersCloseDuringTheEditorWaitsForIt) {
  h.Start();
  Open();
  bool closed_inside = true;
  h.planner.during_edit = [&] {
    h.form->PlannerCloseClick();  // Esc reached the planner under the editor
    closed_inside = !h.planner.open;
  };
  h.planner.edits = {Alarm(7, 6)};
  h.form->PlannerAddClick();
  EXPECT_FALSE(closed_inside);
  EXPECT_FALSE(h.planner.open);
  EXPECT_FALSE(h.form->PlannerOpen());
  EXPECT_EQ(h.form->Alarms(), std::vector<AlarmSetting>{Alarm(7, 6)});
  // Opened again, it shows its rows afresh.
  TakePlannerLog();
  Open();
  EXPECT_EQ(TakePlannerLog().size(), 4u);
}

TEST_F(MainFormPlanner, AListFullOfAlarmsTakesNoMore) {
  std::string sections = "\r\n[AlarmList]\r\nAlarmCount=32\r\n";
  for (int i = 1; i <= 32; ++i) sections += "[Alarm" + std::to_string(i) + "]\r\nTime=1:00\r\n";
  h.WriteConfig(h.ReadConfig() + sections);
  h.Start();
  Open();
  h.form->PlannerAddClick();
  EXPECT_TRUE(h.planner.edited_from.empty());
  const auto boxes = h.platform.Calls("ShowMessageBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("32"), std::string::npos);
}

}  // namespace
}  // namespace horolune
