// The planner's texts and when the countdown's text changes.
#include <gtest/gtest.h>

#include "ui/planner_view.h"

namespace horolune {
namespace {

TEST(PlannerView, TheCountdownRoundsUpAndSaysWhenItNextChanges) {
  const struct {
    int64_t wait_ms;
    const char* text;
    // Milliseconds until the text drops to the next lower whole minute, or whole second once
    // 60'000 or less is left. 3'456'000 shows 58 until 3'420'000 is left, hence 36'000.
    int64_t change_in;
  } rows[] = {
      {3'456'000, "あと 58分", 36'000},  // a whole world day: 57.6 min
      {120'001, "あと 3分", 1},         {120'000, "あと 2分", 60'000}, {60'001, "あと 2分", 1},
      {60'000, "あと 60秒", 1'000},  // the last minute in seconds
      {59'001, "あと 60秒", 1},         {45'500, "あと 46秒", 500},    {1, "あと 1秒", 1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CountdownText(row.wait_ms), row.text) << row.wait_ms;
    EXPECT_EQ(CountdownChangeIn(row.wait_ms), row.change_in) << row.wait_ms;
    // Just before the change the text is still the same; at it, another.
    if (row.change_in > 1) {
      EXPECT_EQ(CountdownText(row.wait_ms - row.change_in + 1), row.text) << row.wait_ms;
    }
    // When the change falls at the wait's very end, as for 1 ms, nothing is left to format, so the
    // row is skipped.
    if (row.wait_ms > row.change_in) {
      EXPECT_NE(CountdownText(row.wait_ms - row.change_in), row.text) << row.wait_ms;
    }
  }
}

TEST(PlannerView, AlarmRowsAndNotificationTexts) {
  const AlarmSetting every{6, 0, kAlarmEveryDay, 0, true, ""};
  // Weekday 7 is the last of the eight, counted from zero.
  const AlarmSetting dark{23, 5, 7, 15, false, "夜の部"};
  const PlannerAlarmRow a = PlannerAlarmRowOf(every);
  EXPECT_EQ(a.time, "6:00");
  EXPECT_EQ(a.day, "毎日");
  EXPECT_EQ(a.lead, "なし");
  EXPECT_TRUE(a.on);
  const PlannerAlarmRow b = PlannerAlarmRowOf(dark);
  EXPECT_EQ(b.time, "23:05");
  EXPECT_EQ(b.day, "闇");
  EXPECT_EQ(b.lead, "15分前");
  EXPECT_EQ(b.text, "夜の部");
  EXPECT_FALSE(b.on);
  EXPECT_EQ(AlarmSummary(every), "アラーム");
  EXPECT_EQ(AlarmSummary(dark), "夜の部");
  // Fields run from the second up to the year, then the weekday, the reverse of the local times
  // below.
  const WorldTime w{0, 5, 23, 9, 4, 1520, 7};
  EXPECT_EQ(AlarmBody(w), "天晶1520年 4月 9日(闇) 23:05");
  EXPECT_EQ(PlannerDateText(w), "1520年 4月 9日");
}

TEST(PlannerView, ALocalStartShowsTheFirstWholeSecondOfTheDay) {
  EXPECT_EQ(PlannerStartText({2027, 1, 3, 17, 42, 10, 0}), "1/3 17:42:10");
  // 39 ms into second 24, that second began before the day did, so 25 is shown.
  EXPECT_EQ(PlannerStartText({2001, 10, 20, 23, 2, 24, 39}), "10/20 23:02:25");
  // Rounding up carries through minute, hour, day, month and year.
  EXPECT_EQ(PlannerStartText({2000, 12, 31, 23, 59, 59, 961}), "1/1 0:00:00");
}

}  // namespace
}  // namespace horolune
