// horolune next and horolune calendar, run as a program: exact reports, every
// bad argument, and the iCalendar output read back by libical.
#include <stdlib.h>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "run_cli.h"
#include "support/scoped_env.h"

namespace horolune::testing {
namespace {

// One run of the program and its whole report. GoogleTest prints a row through PrintTo, by its
// name alone.
struct ReportRow {
  const char* name;
  // Goes into TZ for the run. In UTC the wait equals the difference of the two readings; the other
  // zones are there for their clock changes.
  const char* zone;
  std::vector<std::string> args;
  // Compared byte for byte, the final line break included.
  std::string out;
  friend void PrintTo(const ReportRow& row, std::ostream* os) { *os << row.name; }
};

const ReportRow kReportRows[] = {
    {"may_2024_next_day_json",
     "UTC",
     {"next", "day", "--from", "2024-05-17 13:45:30.123", "--json"},
     R"j({"from":"2024-05-17 13:45:30.123","at":"2024-05-17 14:24:00.000","wait_ms":2309877,)j"
     R"j("world":{"year":1453,"month":7,"day":16,"hour":0,"minute":0,"second":0,"weekday":3,)j"
     R"j("element":"風"}})j"
     "\n"},
    {"may_2024_next_day_text",
     "UTC",
     {"next", "day", "--from=2024-05-17 13:45:30.123"},
     "from     2024-05-17 13:45:30.123\n"
     "at       2024-05-17 14:24:00.000\n"
     "wait     0:38:29.877 (2309877 ms)\n"
     "world    1453-07-16 00:00:00\n"
     "weekday  3 風\n"},
    {"before_epoch_day_0_begins_backward",
     "UTC",
     {"next", "date", "881-01-01", "--from", "2001-10-20 23:00:00", "--json"},
     R"j({"from":"2001-10-20 23:00:00.000","at":"2001-10-20 23:02:24.001","wait_ms":144001,)j"
     R"j("world":{"year":881,"month":1,"day":1,"hour":23,"minute":59,"second":59,"weekday":0,)j"
     R"j("element":"火"}})j"
     "\n"},
    {"across_epoch_dark_by_word",
     "UTC",
     {"next", "day", "dark", "--json", "--from", "2001-10-20 23:59:59.990"},
     R"j({"from":"2001-10-20 23:59:59.990","at":"2001-10-21 06:43:12.000","wait_ms":24192010,)j"
     R"j("world":{"year":881,"month":1,"day":8,"hour":0,"minute":0,"second":0,"weekday":7,)j"
     R"j("element":"闇"}})j"
     "\n"},
    {"element_by_name_and_index_agree",
     "UTC",
     {"next", "day", "土", "--from", "2001-10-21 00:00:00", "--json"},
     R"j({"from":"2001-10-21 00:00:00.000","at":"2001-10-21 00:57:36.000","wait_ms":3456000,)j"
     R"j("world":{"year":881,"month":1,"day":2,"hour":0,"minute":0,"second":0,"weekday":1,)j"
     R"j("element":"土"}})j"
     "\n"},
    {"time_with_seconds",
     "UTC",
     {"next", "time", "7:58:00", "--from", "2024-05-17 13:45:30.123", "--json"},
     R"j({"from":"2024-05-17 13:45:30.123","at":"2024-05-17 13:45:31.200","wait_ms":1077,)j"
     R"j("world":{"year":1453,"month":7,"day":15,"hour":7,"minute":58,"second":0,"weekday":2,)j"
     R"j("element":"水"}})j"
     "\n"},
    {"next_year_from_the_epoch",
     "UTC",
     {"next", "year", "--from", "2001-10-21 00:00:00"},
     "from     2001-10-21 00:00:00.000\n"
     "at       2001-11-04 09:36:00.000\n"
     "wait     345:36:00.000 (1244160000 ms)\n"
     "world    882-01-01 00:00:00\n"
     "weekday  0 火\n"},
    {"next_month_across_a_dst_change",
     // The readings differ by 28 h 48 min; Berlin's clock went back an hour
     // between, so the real wait is an hour longer.
     "Europe/Berlin",
     {"next", "month", "--from", "2001-10-27 00:00:00", "--json"},
     R"j({"from":"2001-10-27 00:00:00.000","at":"2001-10-28 04:48:00.000","wait_ms":107280000,)j"
     R"j("world":{"year":881,"month":7,"day":1,"hour":0,"minute":0,"second":0,"weekday":4,)j"
     R"j("element":"氷"}})j"
     "\n"},
    {"from_and_beginning_in_a_gap",
     // New York's clock skips 02:00 to 03:00: the day that begins at 02:52:48
     // never does, the next begins at 03:50:24, and the wait runs from the
     // change, 03:00 EDT, which is where a skipped --from stands.
     "America/New_York",
     {"next", "day", "--from", "2024-03-10 02:30:00", "--json"},
     R"j({"from":"2024-03-10 02:30:00.000","at":"2024-03-10 03:50:24.000","wait_ms":3024000,)j"
     R"j("world":{"year":1448,"month":10,"day":15,"hour":0,"minute":0,"second":0,"weekday":4,)j"
     R"j("element":"氷"}})j"
     "\n"},
    {"calendar_across_the_epoch",
     "UTC",
     {"calendar", "--days", "3", "--from", "2001-10-20 23:30:00"},
     "881-01-01  0 火  2001-10-20 23:02:24.001  2001-10-21 00:57:36.000\n"
     "881-01-02  1 土  2001-10-21 00:57:36.000  2001-10-21 01:55:12.000\n"
     "881-01-03  2 水  2001-10-21 01:55:12.000  2001-10-21 02:52:48.000\n"},
    {"calendar_json_before_the_epoch",
     "UTC",
     {"calendar", "--json", "--days=2", "--from", "2001-10-20 21:00:00"},
     R"j([{"start":"2001-10-20 20:09:36.001","end":"2001-10-20 21:07:12.001",)j"
     R"j("world":{"year":881,"month":1,"day":4,"weekday":3,"element":"風"}},)j"
     R"j({"start":"2001-10-20 21:07:12.001","end":"2001-10-20 22:04:48.001",)j"
     R"j("world":{"year":881,"month":1,"day":3,"weekday":2,"element":"水"}}])j"
     "\n"},
};

// One test per row of kReportRows. The leading :: matters: inside horolune::testing a plain
// testing:: names the project's own namespace, not GoogleTest's.
class PlanReport : public ::testing::TestWithParam<ReportRow> {};

TEST_P(PlanReport, ExactOutput) {
  const ReportRow& row = GetParam();
  // Has to be set before the program starts and to stay in scope until it has ended, since the
  // expected waits hold only in the row's zone.
  testing::ScopedEnv zone("TZ", row.zone);
  const CliResult result = RunCli(row.args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, row.out);
  EXPECT_EQ(result.err, "");
}

// The row names become test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Rows, PlanReport, ::testing::ValuesIn(kReportRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The current time cannot be known beforehand, so only a bound and a count that hold at any moment
// are checked.
TEST(PlanNow, PlansFromTheCurrentReading) {
  const CliResult next = RunCli({"next", "day", "--json"});
  ASSERT_EQ(next.exit_code, 0) << next.err;
  std::smatch wait;
  // std::stoll below needs the captured digits, so a report without wait_ms must stop the test
  // here.
  ASSERT_TRUE(std::regex_search(next.out, wait, std::regex(R"("wait_ms":(\d+),)"))) << next.out;
  // A world day is 57 min 36 s; a zone change could add an hour at most.
  EXPECT_LE(std::stoll(wait[1]), 3'456'000 + 3'600'000);
  const CliResult calendar = RunCli({"calendar"});
  ASSERT_EQ(calendar.exit_code, 0) << calendar.err;
  // Without --days the calendar lists 16 world days, one line each.
  EXPECT_EQ(std::count(calendar.out.begin(), calendar.out.end(), '\n'), 16);
}

struct BadArgsRow {
  const char* name;
  std::vector<std::string> args;
  // The whole of stderr, program prefix and line break included, so a second line fails the row.
  std::string err;
  friend void PrintTo(const BadArgsRow& row, std::ostream* os) { *os << row.name; }
};

// Many rows sit at the edge of a rule: --days takes 1 to 10000, so 0 and 10001 are refused with
// the range, while "two" gets the message for a bad number. 300000-01-01 lies 299119 world years
// after the epoch; at 14.4 local days each that is about 11,793 years, far past 9999. The last row
// starts an hour before the end of 9999, and the default 16 world days take more than 15 hours.
// Rows without --from run at the current time, so their messages must not depend on it.
const BadArgsRow kBadArgsRows[] = {
    {"nothing_to_plan",
     {"next"},
     "horolune: next needs what to plan for: day [ELEMENT], time HH:MM[:SS], date YYYY-MM-DD, "
     "month or year\n"},
    {"unknown_kind",
     {"next", "week"},
     "horolune: next \"week\": expected day, time, date, month or year\n"},
    {"bad_element",
     {"next", "day", "8"},
     "horolune: no element \"8\" (expected 0 to 7 or one of 火 fire, 土 earth, 水 water, 風 wind, "
     "氷 ice, 雷 lightning, 光 light, 闇 dark)\n"},
    {"time_missing",
     {"next", "time"},
     "horolune: next time needs a world time of day, HH:MM or HH:MM:SS\n"},
    {"time_24_00",
     {"next", "time", "24:00"},
     "horolune: next time 24:00: no world hour 24 (a world day has the hours 0 to 23)\n"},
    {"time_shape",
     {"next", "time", "6"},
     "horolune: next time 6: expected a world time of day as HH:MM or HH:MM:SS\n"},
    {"date_missing", {"next", "date"}, "horolune: next date needs a world date, YYYY-MM-DD\n"},
    {"date_before_881",
     {"next", "date", "880-12-30"},
     "horolune: next date 880-12-30: the world's calendar begins with the year 881\n"},
    {"date_day_31",
     {"next", "date", "881-01-31"},
     "horolune: next date 881-01-31: no world day 31 (every world month has the days 1 to 30)\n"},
    {"date_month_13",
     {"next", "date", "881-13-01"},
     "horolune: next date 881-13-01: no world month 13 (a world year has the months 1 to 12)\n"},
    {"date_past",
     {"next", "date", "881-01-01", "--from", "2002-01-01 00:00:00"},
     "horolune: next date 881-01-01: it has begun for the last time before then\n"},
    {"date_after_9999",
     {"next", "date", "300000-01-01", "--from", "2002-01-01 00:00:00"},
     "horolune: next date 300000-01-01: it begins only after the year 9999\n"},
    {"month_with_value",
     {"next", "month", "2"},
     "horolune: unexpected argument \"2\" after next month\n"},
    {"third_positional", {"next", "day", "fire", "x"}, "horolune: unexpected argument \"x\"\n"},
    {"from_shape",
     {"next", "day", "--from", "2024-05-17"},
     "horolune: --from \"2024-05-17\": expected \"YYYY-MM-DD hh:mm:ss\" or "
     "\"YYYY-MM-DD hh:mm:ss.mmm\"\n"},
    {"from_no_date",
     {"next", "day", "--from", "2023-02-29 00:00:00"},
     "horolune: --from \"2023-02-29 00:00:00\": no such date\n"},
    {"from_without_value", {"next", "day", "--from"}, "horolune: option --from needs a value\n"},
    {"next_unknown_option", {"next", "day", "--ics"}, "horolune: unknown option \"--ics\"\n"},
    {"calendar_days_0",
     {"calendar", "--days", "0"},
     "horolune: --days \"0\": expected 1 to 10000 world days\n"},
    {"calendar_days_many",
     {"calendar", "--days", "10001"},
     "horolune: --days \"10001\": expected 1 to 10000 world days\n"},
    {"calendar_days_word",
     {"calendar", "--days", "two"},
     "horolune: --days \"two\": expected a whole number from 0 to 2147483647\n"},
    {"calendar_two_forms",
     {"calendar", "--json", "--ics"},
     "horolune: --json and --ics are two forms of the output: choose one\n"},
    {"calendar_positional", {"calendar", "16"}, "horolune: unexpected argument \"16\"\n"},
    {"calendar_past_9999",
     {"calendar", "--from", "9999-12-31 23:00:00"},
     "horolune: calendar: the world days run past the year 9999\n"},
};

class PlanBadArgs : public ::testing::TestWithParam<BadArgsRow> {};

// stdout must stay empty: a caller that reads it gets no half report.
TEST_P(PlanBadArgs, OneLineAndStatus2) {
  const CliResult result = RunCli(GetParam().args);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlanBadArgs, ::testing::ValuesIn(kBadArgsRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The UTC instant (seconds) of a DATE-TIME property, as libical reads it.
time_t PropertyUtc(icalcomponent* event, icalproperty_kind kind) {
  icalproperty* property = icalcomponent_get_first_property(event, kind);
  EXPECT_NE(property, nullptr);
  // EXPECT_NE records the failure but runs on, and the ASSERT macros cannot be used in a function
  // that returns a value, so a null property has to leave here.
  if (!property) return 0;
  // kind must be DTSTART or DTEND: anything but DTSTART is read as an end.
  const icaltimetype t = kind == ICAL_DTSTART_PROPERTY ? icalproperty_get_dtstart(property)
                                                       : icalproperty_get_dtend(property);
  // icaltime_as_timet takes the fields as they are and converts no zone, so a local time would
  // give a wrong instant.
  EXPECT_TRUE(icaltime_is_utc(t));
  return icaltime_as_timet(t);
}

TEST(PlanIcs, ReadBackByLibical) {
  // Berlin's clock goes forward on 2024-03-31 at 02:00: the world days around
  // it are 57 min 36 s on the wall clock, and as instants one of them is an
  // hour shorter.
  testing::ScopedEnv zone("TZ", "Europe/Berlin");
  const CliResult result =
      RunCli({"calendar", "--ics", "--days", "5", "--from", "2024-03-31 01:00:00"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // iCalendar lines end in CR LF, the last one too.
  ASSERT_TRUE(result.out.ends_with("END:VCALENDAR\r\n"));
  // The parsed component belongs to the test, which frees it once the loop has copied what it
  // needs.
  icalcomponent* calendar = icalparser_parse_string(result.out.c_str());
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
  // A line libical cannot parse becomes an X-LIC-ERROR property.
  EXPECT_EQ(icalcomponent_count_errors(calendar), 0) << result.out;

  // The same plan as JSON gives the wall-clock reading of a start, which the UTC times of the
  // calendar output do not show.
  const CliResult json =
      RunCli({"calendar", "--json", "--days", "5", "--from", "2024-03-31 01:00:00"});
  ASSERT_EQ(json.exit_code, 0);
  std::vector<std::string> summaries;
  std::vector<time_t> starts;
  std::vector<time_t> ends;
  // libical keeps the position of this walk inside calendar itself, so a second walk over its
  // components must not be started within the loop.
  for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
       event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    // libical owns the returned text; the copy in the vector outlives icalcomponent_free.
    summaries.push_back(icalcomponent_get_summary(event));
    starts.push_back(PropertyUtc(event, ICAL_DTSTART_PROPERTY));
    ends.push_back(PropertyUtc(event, ICAL_DTEND_PROPERTY));
    // iCalendar requires both a UID and a DTSTAMP in an event.
    EXPECT_NE(icalcomponent_get_uid(event), nullptr);
    EXPECT_NE(icalcomponent_get_first_property(event, ICAL_DTSTAMP_PROPERTY), nullptr);
  }
  icalcomponent_free(calendar);
  // The checks below index the vectors up to 4, so a wrong number of events must stop the test
  // here.
  ASSERT_EQ(summaries.size(), 5u);
  // The day in progress at 01:00 CET began at 00:57:36 (23:57:36 UTC the day
  // before). The third begins at 02:52:48, a reading the change skips: the
  // clock jumps from 01:59:59.999 CET into it at 03:00 CEST (01:00 UTC), so
  // as instants the second lasts 4 min 48 s and the third 50 min 24 s.
  EXPECT_NE(json.out.find(R"("start":"2024-03-31 00:57:36.000")"), std::string::npos) << json.out;
  // 2024-03-30 23:57:36 UTC, 144 s before the midnight at 1711843200.
  EXPECT_EQ(starts[0], 1711843056);
  // Each day ends at the very instant the next begins, across the clock change as well.
  for (size_t i = 0; i + 1 < starts.size(); ++i) EXPECT_EQ(ends[i], starts[i + 1]);
  EXPECT_EQ(starts[1] - starts[0], 3456);
  // From 01:55:12 CET to the change at 02:00 is 288 s. With the 3024 s of the next day that makes
  // 3312 s: two full world days, 6912 s, less the skipped hour of 3600 s.
  EXPECT_EQ(starts[2] - starts[1], 288);
  EXPECT_EQ(starts[3] - starts[2], 3024);
  EXPECT_EQ(ends[4] - starts[4], 3456);
  // This day begins 204926 world days after the epoch: 569 years of 360 days leave 86, two months
  // of 30 leave 26, hence month 3, day 27. 204926 mod 8 is 6, light.
  EXPECT_EQ(summaries[0], "天晶1450年 3月 27日(光)");
}

}  // namespace
}  // namespace horolune::testing
