// The planner window's rows and texts, and when they change. The shells show
// them as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clock/world_planner.h"
#include "clock/world_time.h"
#include "clock/zone_rules.h"
#include "lang/catalog.h"
#include "settings/alarm_settings.h"
#include "ui/planner_platform.h"

namespace horolune {

// The day in progress and the 15 after it: two world weeks.
inline constexpr int32_t kPlannerDayCount = 16;

// The rows' texts are in texts' language, Japanese unless told.

// "1520年 4月 9日".
std::string PlannerDateText(const WorldTime& w, const Catalog& texts = JapaneseCatalog());
// "1/3 17:42:10": month/day and the time of the local reading, to the second.
// A day that begins inside a second (before the epoch every one does, at
// .961) shows the next second, the first at which it has begun.
std::string PlannerStartText(const LocalDateTime& t);

struct PlannerDays {
  std::vector<PlannerDayRow> rows;  // the day in progress first, marked current
  LocalDateTime end;                // when the day in progress ends; the rows then change
};
// The days from the reading now; no rows past the year 9999. A day whose
// start a zone's forward change skips shows the reading the clock jumps to,
// the first at which it shows.
PlannerDays PlannerDaysAt(const LocalDateTime& now, const ZoneRules& zone,
                          const Catalog& texts = JapaneseCatalog());

// The countdown for a real wait of wait_ms > 0: "あと N分" with the minutes
// rounded up while more than a minute is left, then "あと N秒", the seconds
// rounded up.
std::string CountdownText(int64_t wait_ms, const Catalog& texts = JapaneseCatalog());
// Real ms from now until CountdownText(wait_ms) next shows another text:
// 1..60000.
int64_t CountdownChangeIn(int64_t wait_ms);

// "6:00": a world time of day, the minute in two digits.
std::string AlarmTimeText(int32_t hour, int32_t minute);
PlannerAlarmRow PlannerAlarmRowOf(const AlarmSetting& alarm,
                                  const Catalog& texts = JapaneseCatalog());
std::vector<PlannerAlarmRow> PlannerAlarmRows(const std::vector<AlarmSetting>& alarms,
                                              const Catalog& texts = JapaneseCatalog());

// A notification's texts for alarm at the world minute w: its own text or
// kAlarmDefaultSummary; the hint's date text and the time, "天晶1520年 4月
// 9日(火) 6:00".
std::string AlarmSummary(const AlarmSetting& alarm, const Catalog& texts = JapaneseCatalog());
std::string AlarmBody(const WorldTime& w, const Catalog& texts = JapaneseCatalog());

}  // namespace horolune
