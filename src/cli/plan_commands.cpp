// horolune next and horolune calendar: when world days, times and dates
// begin on the local clock.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "clock/date_text.h"
#include "clock/world_condition.h"
#include "clock/world_planner.h"
#include "clock/world_time.h"
#include "horolune_version.h"
#include "platform/posix/posix_zone_rules.h"

namespace horolune::cli {
namespace {

// A calendar of more world days than this (about 400 Earth days) is a mistake.
constexpr int32_t kMostCalendarDays = 10'000;
constexpr int32_t kDefaultCalendarDays = 16;  // two world weeks

// The values pass through C variadic arguments, so each must match its conversion in the format
// exactly, and a std::string cannot be passed. Text beyond 159 characters is cut off by snprintf,
// so this suits only short, bounded formats.
std::string Printf(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string ReadingText(const LocalDateTime& t) {
  return Printf("%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
}

// The year is not padded, unlike the local year in ReadingText: year 45, month 3, day 7 gives
// 45-03-07.
std::string WorldDateText(const WorldTime& w) {
  return Printf("%d-%02d-%02d", w.Year, w.Month, w.Day);
}

std::string WorldText(const WorldTime& w) {
  return WorldDateText(w) + Printf(" %02d:%02d:%02d", w.Hour, w.Minute, w.Second);
}

// "H:MM:SS.mmm", the hours unbounded.
std::string WaitText(int64_t ms) {
  // The sign is taken apart first, since a wait of -5000 ms has 0 whole hours and would lose its
  // minus in the hours field.
  const char* sign = ms < 0 ? "-" : "";
  const int64_t a = ms < 0 ? -ms : ms;
  // Each field is the quotient by its unit, reduced by the next larger one: 3,723,004 ms gives 1
  // hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 ms, so 1:02:03.004.
  return Printf("%s%lld:%02d:%02d.%03d", sign, static_cast<long long>(a / 3'600'000),
                static_cast<int>(a / 60'000 % 60), static_cast<int>(a / 1000 % 60),
                static_cast<int>(a % 1000));
}

// Must run straight after the failed WriteAll, while errno still holds its cause. A reader that
// closed the pipe early, as head does, gets no message, but the exit code is 1 all the same.
int WriteFailed(std::FILE* err) {
  if (errno != EPIPE) {
    std::fprintf(err, "horolune: cannot write the output: %s\n", std::strerror(errno));
  }
  return 1;
}

// The reading planned from and its instant: --from at its first showing, or now.
struct PlanStart {
  LocalDateTime reading;
  int64_t utc_ms;
};

// The reading and the instant must belong together, as the plan uses both. With --from the reading
// is kept as typed and the instant derived from it; otherwise the clock is read once and the
// reading derived from that instant.
PlanStart StartOf(const ParsedArgs& parsed, const ZoneRules& zone) {
  if (const std::string* from = parsed.Value("--from")) {
    const LocalDateTime reading = ParseLocalDateTimeOption("--from", *from);
    return {reading, FirstInstant(zone, reading)};
  }
  const int64_t now = UtcMillisecondsNow();
  return {zone.WallClockAt(now), now};
}

std::string ElementList() {
  std::string list;
  for (int32_t weekday = 0; weekday < 8; ++weekday) {
    list += (weekday ? ", " : "") + std::string(ElementName(weekday)) + " " +
            std::string(ElementWord(weekday));
  }
  return list;
}

// The condition the positional arguments name, and how it is shown in errors.
WorldSecondRuns ConditionOf(const std::vector<std::string>& positionals, std::string* shown) {
  if (positionals.empty()) {
    throw UsageError(
        "next needs what to plan for: day [ELEMENT], time HH:MM[:SS], date YYYY-MM-DD, month "
        "or year");
  }
  const std::string& kind = positionals[0];
  // Points into positionals, and is null when only the kind was given. The text stored in *shown
  // is complete before any value is parsed, so RunNext can also use it when the planning fails
  // later.
  const std::string* value = positionals.size() > 1 ? &positionals[1] : nullptr;
  *shown = "next " + kind + (value ? " " + *value : "");
  // Month and year take no value, so a second word such as in "next month 5" is refused rather
  // than ignored.
  const auto no_value = [&] {
    if (value) throw UsageError("unexpected argument \"" + *value + "\" after next " + kind);
  };
  std::string why;
  std::optional<WorldSecondRuns> runs;
  if (kind == "day") {
    // Without an element any world day will do, so this returns before the parsing that can fail.
    if (!value) return kEveryWorldDay;
    const auto weekday = ParseElement(*value);
    if (!weekday) {
      throw UsageError("no element \"" + *value + "\" (expected 0 to 7 or one of " + ElementList() +
                       ")");
    }
    runs = WorldWeekdayRuns(*weekday, &why);
  } else if (kind == "time" || kind == "date") {
    if (!value) {
      throw UsageError("next " + kind + " needs a world " +
                       (kind == "time" ? "time of day, HH:MM or HH:MM:SS" : "date, YYYY-MM-DD"));
    }
    runs = kind == "time" ? ParseWorldTimeOfDay(*value, &why) : ParseWorldDate(*value, &why);
  } else if (kind == "month") {
    no_value();
    return kEveryWorldMonth;
  } else if (kind == "year") {
    no_value();
    return kEveryWorldYear;
  } else {
    throw UsageError("next \"" + kind + "\": expected day, time, date, month or year");
  }
  // The one place where a failed day, time or date parse is reported: the parser left runs empty
  // and its reason in why. The dereference below relies on this check.
  if (!runs) throw UsageError(*shown + ": " + why);
  return *runs;
}

// Writes one whole object, so the writer must stand where a value is due, as after Key("world").
// Calendar rows leave the time out because they stand for a whole world day.
void WorldFields(JsonWriter& json, const WorldTime& w, bool with_time) {
  json.BeginObject();
  json.IntField("year", w.Year).IntField("month", w.Month).IntField("day", w.Day);
  if (with_time) {
    json.IntField("hour", w.Hour).IntField("minute", w.Minute).IntField("second", w.Second);
  }
  json.IntField("weekday", w.Weekday).StringField("element", ElementName(w.Weekday));
  json.EndObject();
}

std::string NextJson(const LocalDateTime& from, const PlannedBeginning& b) {
  JsonWriter json;
  json.BeginObject();
  json.StringField("from", ReadingText(from)).StringField("at", ReadingText(b.at));
  json.IntField("wait_ms", b.wait_ms);
  json.Key("world");
  WorldFields(json, b.world, true);
  json.EndObject();
  return json.Text() + "\n";
}

// Labels are padded to nine columns so that the values line up. The wait is given twice, once to
// read and once as the exact number of milliseconds.
std::string NextText(const LocalDateTime& from, const PlannedBeginning& b) {
  std::string text;
  text += "from     " + ReadingText(from) + "\n";
  text += "at       " + ReadingText(b.at) + "\n";
  text += "wait     " + WaitText(b.wait_ms) + " (" + std::to_string(b.wait_ms) + " ms)\n";
  text += "world    " + WorldText(b.world) + "\n";
  text += "weekday  " + std::to_string(b.world.Weekday) + " " +
          std::string(ElementName(b.world.Weekday)) + "\n";
  return text;
}

// iCalendar text (RFC 5545): CRLF line ends, lines folded at 75 octets
// without cutting a UTF-8 sequence, TEXT values escaped.
std::string IcsLine(std::string_view line) {
  std::string folded;
  // Octets in the output line so far, not characters, because the limit of 75 counts octets; the
  // CRLF is not part of it.
  size_t width = 0;
  for (size_t i = 0; i < line.size();) {
    // The lead byte tells how long the UTF-8 sequence is. ASCII and a stray continuation byte
    // count as one octet.
    size_t len = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) {
      len = 4;
    } else if (lead >= 0xE0) {
      len = 3;
    } else if (lead >= 0xC0) {
      len = 2;
    }
    // A sequence cut short at the end of the line is clamped, so append and i never pass the end.
    len = std::min(len, line.size() - i);
    // With 74 octets written, a three-octet character would make 77, so it moves whole to a new
    // line. The blank that marks a continuation is the first octet there, hence a width of 1.
    if (width + len > 75) {
      folded += "\r\n ";
      width = 1;
    }
    folded.append(line, i, len);
    width += len;
    i += len;
  }
  return folded + "\r\n";
}

// For TEXT values only, and before IcsLine, so that folding counts the added backslashes too. One
// pass escapes each character once: "a,b" becomes "a\,b". A line feed becomes a backslash and an
// n, as a raw one would end the property.
std::string IcsText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\' || c == ';' || c == ',') escaped += '\\';
    if (c == '\n') {
      escaped += "\\n";
      continue;
    }
    escaped += c;
  }
  return escaped;
}

// An instant as a UTC DATE-TIME, to the second below it.
std::string IcsUtc(int64_t utc_ms) {
  // Division truncates towards zero, so a negative instant with a remainder needs one second less:
  // -1500 ms gives -1 - 1 = -2, while -2000 ms stays -2.
  const int64_t seconds = utc_ms / 1000 - (utc_ms % 1000 < 0 ? 1 : 0);
  const time_t t = static_cast<time_t>(seconds);
  tm utc{};
  gmtime_r(&t, &utc);
  return Printf("%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::string CalendarIcs(const std::vector<WorldDayRow>& rows, const ZoneRules& zone) {
  std::string ics;
  ics += IcsLine("BEGIN:VCALENDAR");
  ics += IcsLine("VERSION:2.0");
  ics += IcsLine(std::string("PRODID:-//Horolune Lite//horolune ") + HOROLUNE_VERSION + "//EN");
  ics += IcsLine("CALSCALE:GREGORIAN");
  // Taken once, so all events of one calendar carry the same stamp.
  const std::string stamp = IcsUtc(UtcMillisecondsNow());
  for (const WorldDayRow& row : rows) {
    // A start a forward change skips is shown from the change on.
    const int64_t start = FirstInstant(zone, row.start);
    const int64_t end = FirstInstant(zone, row.end);
    const std::string date = WorldDateText(row.world);
    ics += IcsLine("BEGIN:VEVENT");
    // Built from the world date and the start, not from the time of the run, so exporting the same
    // day again gives the same UID as long as the start is the same instant.
    ics += IcsLine("UID:world-day-" + date + "-" + IcsUtc(start) + "@horolune");
    ics += IcsLine("DTSTAMP:" + stamp);
    ics += IcsLine("DTSTART:" + IcsUtc(start));
    ics += IcsLine("DTEND:" + IcsUtc(end));
    ics += IcsLine("SUMMARY:" + IcsText(HintText(row.world)));
    ics += IcsLine("DESCRIPTION:" +
                   IcsText("World day " + date + ", weekday " + std::to_string(row.world.Weekday) +
                           " (" + std::string(ElementWord(row.world.Weekday)) + ")"));
    // Transparent events do not mark their time as busy, which matters as each one covers a whole
    // world day.
    ics += IcsLine("TRANSP:TRANSPARENT");
    ics += IcsLine("END:VEVENT");
  }
  ics += IcsLine("END:VCALENDAR");
  return ics;
}

std::string CalendarJson(const std::vector<WorldDayRow>& rows) {
  JsonWriter json;
  json.BeginArray();
  for (const WorldDayRow& row : rows) {
    json.BeginObject();
    json.StringField("start", ReadingText(row.start)).StringField("end", ReadingText(row.end));
    json.Key("world");
    WorldFields(json, row.world, false);
    json.EndObject();
  }
  json.EndArray();
  return json.Text() + "\n";
}

std::string CalendarText(const std::vector<WorldDayRow>& rows) {
  std::string text;
  for (const WorldDayRow& row : rows) {
    text += WorldDateText(row.world) + "  " + std::to_string(row.world.Weekday) + " " +
            std::string(ElementName(row.world.Weekday)) + "  " + ReadingText(row.start) + "  " +
            ReadingText(row.end) + "\n";
  }
  return text;
}

}  // namespace

int RunNext(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  static constexpr OptionDef kOptions[] = {{"--from", true}, {"--json", false}};
  const ParsedArgs parsed = ParseArgs(args, kOptions, 2);
  if (parsed.help) {
    PrintUsage(out);
    return 0;
  }
  std::string shown;
  // The arguments are checked before the zone and the clock are consulted, so a wrong condition is
  // reported first.
  const WorldSecondRuns runs = ConditionOf(parsed.positionals, &shown);
  const PosixZoneRules zone;
  const PlanStart start = StartOf(parsed, zone);
  const PlanResult plan = PlanNextBeginning(start.reading, start.utc_ms, runs, zone);
  // A condition that parsed may still have no beginning to plan; it is reported like a wrong
  // argument, so Run ends with 2.
  if (!plan.beginning) throw UsageError(shown + ": " + plan.error);
  const std::string report = parsed.Has("--json") ? NextJson(start.reading, *plan.beginning)
                                                  : NextText(start.reading, *plan.beginning);
  return WriteAll(out, report) ? 0 : WriteFailed(err);
}

int RunCalendar(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  static constexpr OptionDef kOptions[] = {
      {"--days", true}, {"--from", true}, {"--json", false}, {"--ics", false}};
  const ParsedArgs parsed = ParseArgs(args, kOptions, 0);
  if (parsed.help) {
    PrintUsage(out);
    return 0;
  }
  int32_t days = kDefaultCalendarDays;
  if (const std::string* text = parsed.Value("--days")) {
    days = ParseNonNegativeInt("--days", *text);
    // The parser lets 0 through, so the lower bound is checked here. WorldDays then gets at least
    // 1.
    if (days < 1 || days > kMostCalendarDays) {
      throw UsageError("--days \"" + *text + "\": expected 1 to " +
                       std::to_string(kMostCalendarDays) + " world days");
    }
  }
  if (parsed.Has("--json") && parsed.Has("--ics")) {
    throw UsageError("--json and --ics are two forms of the output: choose one");
  }
  const PosixZoneRules zone;
  const PlanStart start = StartOf(parsed, zone);
  std::string error;
  const std::vector<WorldDayRow> rows = WorldDays(start.reading, days, &error);
  // At least one day was asked for, so an empty list means failure and error holds the reason.
  if (rows.empty()) throw UsageError("calendar: " + error);
  std::string report;
  if (parsed.Has("--ics")) {
    report = CalendarIcs(rows, zone);
  } else if (parsed.Has("--json")) {
    report = CalendarJson(rows);
  } else {
    report = CalendarText(rows);
  }
  return WriteAll(out, report) ? 0 : WriteFailed(err);
}

}  // namespace horolune::cli
