// The player's alarms: a world time of day, optionally only on one element's
// day, told a lead time ahead. Saved in the settings file as section
// "AlarmList" ("AlarmCount") and one section "Alarm1" .. "AlarmN" each
// ("Time", "Day", "Lead", "On", "Text").
#pragma once

#include <cstdint>
#include <string>

namespace horolune {

inline constexpr int32_t kAlarmEveryDay = -1;
inline constexpr int32_t kMaxAlarmLead = 60;  // Earth minutes

// One alarm as the player sets it.
struct AlarmSetting {
  int32_t hour = 0;                  // world time of day: 0..23
  int32_t minute = 0;                // 0..59
  int32_t weekday = kAlarmEveryDay;  // only on this element's day, 0..7; or kAlarmEveryDay
  int32_t lead = 0;  // Earth minutes before the world minute begins, 0..kMaxAlarmLead
  bool on = true;
  std::string text;  // UTF-8, one line; may be empty
  friend bool operator==(const AlarmSetting&, const AlarmSetting&) = default;
};

}  // namespace horolune
