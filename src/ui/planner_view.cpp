/*
 * Turns world days, local readings, waits and alarms into the finished strings and rows of the
 * planner. Wording comes from the catalog passed in, while clock times and the month/day start are
 * put together from digits here. No state is kept between calls, so a caller asks again when
 * days.end or CountdownChangeIn says a text is due to change. CountdownText and CountdownChangeIn
 * must keep the same rounding and the same one-minute limit.
 */
#include "ui/planner_view.h"

#include "clock/date_text.h"
#include "clock/local_clock.h"
#include "lang/text_format.h"
#include "settings/int_text.h"
#include "ui/window_texts.h"

namespace horolune {
namespace {

std::string TwoDigits(int32_t value) {
  std::string out(value < 10 ? "0" : "");
  out += IntToStr(value);
  return out;
}

constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerMinute = 60'000;

}  // namespace

std::string PlannerDateText(const WorldTime& w, const Catalog& texts) {
  return Formatted(Translate(texts, kPlannerDateFormat), {w.Year, w.Month, w.Day});
}

std::string PlannerStartText(const LocalDateTime& t) {
  // A reading of 17:42:09.961 gets the missing 39 ms and shows as 17:42:10; AddMilliseconds
  // carries into the minute, hour or date where needed.
  const LocalDateTime s = t.millisecond == 0 ? t : AddMilliseconds(t, kMsPerSecond - t.millisecond);
  return IntToStr(s.month) + "/" + IntToStr(s.day) + " " + IntToStr(s.hour) + ":" +
         TwoDigits(s.minute) + ":" + TwoDigits(s.second);
}

PlannerDays PlannerDaysAt(const LocalDateTime& now, const ZoneRules& zone, const Catalog& texts) {
  PlannerDays days;
  std::string error;
  const std::vector<WorldDayRow> rows = WorldDays(now, kPlannerDayCount, &error);
  // Stands only when WorldDays gives no rows; otherwise the first row's end replaces it.
  days.end = kLatestPlannedReading;
  for (const WorldDayRow& row : rows) {
    PlannerDayRow shown;
    shown.element = std::string(ElementName(row.world.Weekday, texts));
    shown.world_date = PlannerDateText(row.world, texts);
    const ReadingInstants instants = FindReading(zone, row.start);
    shown.local_start = PlannerStartText(instants.skipped ? instants.gap_end : row.start);
    // The list is empty only before the first push, so just the first row is marked.
    shown.current = days.rows.empty();
    if (shown.current) days.end = row.end;
    days.rows.push_back(std::move(shown));
  }
  return days;
}

std::string CountdownText(int64_t wait_ms, const Catalog& texts) {
  // Rounded up, 60,000 ms gives 60 and stays in seconds, while 60,001 ms gives 61 and is shown as
  // 2 minutes.
  const int64_t seconds = (wait_ms + kMsPerSecond - 1) / kMsPerSecond;
  if (seconds <= 60) {
    return Formatted(Translate(texts, kCountdownSecondsFormat), {static_cast<int32_t>(seconds)});
  }
  const int64_t minutes = (wait_ms + kMsPerMinute - 1) / kMsPerMinute;
  return Formatted(Translate(texts, kCountdownMinutesFormat), {static_cast<int32_t>(minutes)});
}

int64_t CountdownChangeIn(int64_t wait_ms) {
  // Keeps the result positive and short for a wait already over; the formula below would give
  // 1,000 for 0.
  if (wait_ms <= 0) return 1;
  const int64_t unit = wait_ms > 60 * kMsPerSecond ? kMsPerMinute : kMsPerSecond;
  const int64_t shown = (wait_ms + unit - 1) / unit;
  // The count drops once the wait has shrunk to shown - 1 units: 125,000 ms shows 3 minutes and
  // changes in 5,000 ms.
  return wait_ms - (shown - 1) * unit;
}

std::string AlarmTimeText(int32_t hour, int32_t minute) {
  return IntToStr(hour) + ":" + TwoDigits(minute);
}

PlannerAlarmRow PlannerAlarmRowOf(const AlarmSetting& alarm, const Catalog& texts) {
  PlannerAlarmRow row;
  row.time = AlarmTimeText(alarm.hour, alarm.minute);
  row.day = alarm.weekday == kAlarmEveryDay ? std::string(Translate(texts, kAlarmEveryDayText))
                                            : std::string(ElementName(alarm.weekday, texts));
  row.lead = alarm.lead == 0 ? std::string(Translate(texts, kAlarmNoLeadText))
                             : Formatted(Translate(texts, kAlarmLeadFormat), {alarm.lead});
  row.text = alarm.text;
  row.on = alarm.on;
  return row;
}

std::vector<PlannerAlarmRow> PlannerAlarmRows(const std::vector<AlarmSetting>& alarms,
                                              const Catalog& texts) {
  std::vector<PlannerAlarmRow> rows;
  rows.reserve(alarms.size());
  for (const AlarmSetting& alarm : alarms) rows.push_back(PlannerAlarmRowOf(alarm, texts));
  return rows;
}

std::string AlarmSummary(const AlarmSetting& alarm, const Catalog& texts) {
  return alarm.text.empty() ? std::string(Translate(texts, kAlarmDefaultSummary)) : alarm.text;
}

std::string AlarmBody(const WorldTime& w, const Catalog& texts) {
  return HintText(w, texts) + " " + AlarmTimeText(w.Hour, w.Minute);
}

}  // namespace horolune
