// Readable failure messages for the clock's value types.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "clock/world_time.h"

namespace horolune {

inline std::string ToText(const LocalDateTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return text;
}

inline std::string ToText(const WorldTime& w) {
  char text[64];
  // The year is not padded, and the weekday follows as a number, as in "881-01-01 12:05:00 w0".
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d w%d", w.Year, w.Month, w.Day,
                w.Hour, w.Minute, w.Second, w.Weekday);
  return text;
}

// gtest finds these overloads by argument-dependent lookup, so they have to stay in the namespace
// of the two types.
inline void PrintTo(const LocalDateTime& t, std::ostream* os) { *os << ToText(t); }
inline void PrintTo(const WorldTime& w, std::ostream* os) { *os << ToText(w); }

}  // namespace horolune
