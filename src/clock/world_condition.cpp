/*
 * Turns conditions on the world time, given as numbers or typed text, into runs of world seconds
 * counted from the epoch. The text parsers for times and dates check only the shape of the text
 * and pass the numbers on to the range-checking functions, so a value out of range gets the same
 * reason by either route. ParseElement instead gives a weekday, which WorldWeekdayRuns accepts.
 * The reason is written only on failure, and why must point to a string.
 */
#include "clock/world_condition.h"

#include <array>

namespace horolune {
namespace {

// A word's position is its weekday, in the same order as kElementNames; reordering one table alone
// would make ParseElement's names and words disagree.
constexpr std::array<std::string_view, 8> kElementWords = {"fire", "earth",     "water", "wind",
                                                           "ice",  "lightning", "light", "dark"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number of text, which holds min_digits..max_digits digits and
// nothing else (max_digits <= 9, so it fits in 32 bits).
std::optional<int32_t> Number(std::string_view text, size_t min_digits, size_t max_digits) {
  // Callers ask for at least one digit, so an empty piece, such as the minute of "12:", fails
  // here.
  if (text.size() < min_digits || text.size() > max_digits) return std::nullopt;
  int32_t value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Bytes outside A to Z pass through unchanged, so UTF-8 text is compared byte for byte.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<WorldSecondRuns> WorldTimeOfDayRuns(int32_t hour, int32_t minute, int32_t second,
                                                  std::string* why) {
  if (hour < 0 || hour > 23) {
    *why = "no world hour " + std::to_string(hour) + " (a world day has the hours 0 to 23)";
    return std::nullopt;
  }
  if (minute < 0 || minute > 59) {
    *why = "no world minute " + std::to_string(minute) + " (minutes run 0 to 59)";
    return std::nullopt;
  }
  // -1 passes as the mark for a whole minute. Typed text cannot produce it, since Number refuses a
  // sign.
  if (second < -1 || second > 59) {
    *why = "no world second " + std::to_string(second) + " (seconds run 0 to 59)";
    return std::nullopt;
  }
  const int64_t minute_start = (hour * 60 + minute) * 60;  // 0..86,340
  // 13:05 gives minute_start 47,100 and the run 47,100 to 47,159; 13:05:07 gives second 47,107
  // alone. Both come again every 86,400 seconds.
  if (second < 0) return WorldSecondRuns{minute_start, 60, kWorldSecondsPerWorldDay};
  return WorldSecondRuns{minute_start + second, 1, kWorldSecondsPerWorldDay};
}

std::optional<WorldSecondRuns> WorldWeekdayRuns(int32_t weekday, std::string* why) {
  if (weekday < 0 || weekday > 7) {
    *why = "no weekday " + std::to_string(weekday) + " (a world week has the days 0 to 7)";
    return std::nullopt;
  }
  // The epoch's day is weekday 0, so no shift is needed: weekday 3 first starts at 259,200 and
  // returns every 691,200 seconds.
  return WorldSecondRuns{weekday * kWorldSecondsPerWorldDay, kWorldSecondsPerWorldDay,
                         kWorldSecondsPerWeek};
}

std::optional<WorldSecondRuns> WorldDateRuns(int32_t year, int32_t month, int32_t day,
                                             std::string* why) {
  // Refusing earlier years keeps the day count below from going negative, as the run searches need
  // seconds from 0 up.
  if (year < kWorldFirstYear) {
    *why = "the world's calendar begins with the year 881";
    return std::nullopt;
  }
  if (year > kWorldLastYear) {
    *why = "the latest world year planned for is 999999999";
    return std::nullopt;
  }
  if (month < 1 || month > 12) {
    *why = "no world month " + std::to_string(month) + " (a world year has the months 1 to 12)";
    return std::nullopt;
  }
  if (day < 1 || day > 30) {
    *why = "no world day " + std::to_string(day) + " (every world month has the days 1 to 30)";
    return std::nullopt;
  }
  // Whole world days from the epoch to the date: at most about 3.6e11.
  const int64_t days =
      ((static_cast<int64_t>(year) - kWorldFirstYear) * 12 + (month - 1)) * 30 + (day - 1);
  // 882-02-03 is (1 * 12 + 1) * 30 + 2 = 392 days, so its run starts at second 33,868,800. Period
  // 0 makes it a single run, as a date never returns.
  return WorldSecondRuns{days * kWorldSecondsPerWorldDay, kWorldSecondsPerWorldDay, 0};
}

std::optional<WorldSecondRuns> ParseWorldTimeOfDay(std::string_view text, std::string* why) {
  const size_t colon = text.find(':');
  const size_t colon2 = colon == std::string_view::npos ? colon : text.find(':', colon + 1);
  const auto hour = Number(text.substr(0, colon), 1, 2);
  // Without a colon, colon + 1 would wrap to 0 and read the hour's digits again as the minute.
  const auto minute =
      colon == std::string_view::npos
          ? std::nullopt
          : Number(text.substr(colon + 1,
                               colon2 == std::string_view::npos ? colon2 : colon2 - colon - 1),
                   2, 2);
  // No second colon means the whole minute (-1), while a second that is present but malformed, as
  // in "12:30:", gives nullopt and is refused.
  const auto second = colon2 == std::string_view::npos ? std::optional<int32_t>(-1)
                                                       : Number(text.substr(colon2 + 1), 2, 2);
  if (!hour || !minute || !second) {
    *why = "expected a world time of day as HH:MM or HH:MM:SS";
    return std::nullopt;
  }
  return WorldTimeOfDayRuns(*hour, *minute, *second, why);
}

std::optional<WorldSecondRuns> ParseWorldDate(std::string_view text, std::string* why) {
  const size_t dash = text.find('-');
  const size_t dash2 = dash == std::string_view::npos ? dash : text.find('-', dash + 1);
  // Nine digits reach at most 999,999,999, which is kWorldLastYear, so a typed year is never too
  // late for WorldDateRuns.
  const auto year = Number(text.substr(0, dash), 3, 9);
  const auto month = dash2 == std::string_view::npos
                         ? std::nullopt
                         : Number(text.substr(dash + 1, dash2 - dash - 1), 1, 2);
  const auto day =
      dash2 == std::string_view::npos ? std::nullopt : Number(text.substr(dash2 + 1), 1, 2);
  if (!year || !month || !day) {
    *why = "expected a world date as YYYY-MM-DD";
    return std::nullopt;
  }
  return WorldDateRuns(*year, *month, *day, why);
}

std::optional<int32_t> ParseElement(std::string_view text) {
  for (int32_t weekday = 0; weekday < 8; ++weekday) {
    // Case is ignored for the English words alone. The index must be a single digit, so "03"
    // matches nothing.
    if (text == ElementName(weekday) || EqualsIgnoringCase(text, kElementWords[weekday]) ||
        text == std::string_view("01234567").substr(weekday, 1)) {
      return weekday;
    }
  }
  return std::nullopt;
}

std::string_view ElementWord(int32_t weekday) {
  // The cast turns a negative weekday into a large number, so one comparison guards both ends of
  // the table.
  return static_cast<uint32_t>(weekday) < 8 ? kElementWords[weekday] : std::string_view("err");
}

}  // namespace horolune
