// The player's alarms: a world time of day, optionally only on one element's
// day, told a lead time ahead. Saved in the settings file as section
// "AlarmList" ("AlarmCount") and one section "Alarm1" .. "AlarmN" each
// ("Time", "Day", "Lead", "On", "Text").
//
// Reading: AlarmCount (missing: no alarms) names the slots Alarm1 ..
// AlarmN, at most kMaxAlarmCount. In a slot, "Time" is "H:MM" or "HH:MM"
// (a world hour 0..23, a minute 00..59) and must be there; "Day" is an
// element's name as the clock shows it ("火" .. "闇"), empty or missing for
// every day; "Lead" Earth minutes 0..kMaxAlarmLead (missing: 0); "On" 1 or 0
// (missing: 1); "Text" at most kMaxAlarmTextLength characters (missing: "").
// A slot that breaks one of these, or whose section is missing, is malformed:
// the clock ignores it, noted "alarm-malformed", and no save touches its
// bytes. A section present without any key is an empty slot, which the
// clock's own saves leave behind (below).
//
// Saving lays the player's alarms out in their order over the slots that
// hold no malformed alarm, lowest first, new slots after the last one; a
// slot whose alarm is unchanged is not written. A slot left over below a
// malformed one stays as an empty section, so that the malformed ones keep
// their numbers; those above every malformed one are removed (a freed
// slot loses its five keys, and its header when nothing else is left in
// it), and AlarmCount ends at the last slot in use. So removing an alarm moves each
// later alarm one free slot down, and a malformed alarm stays where and as
// it was.
//
// A save writes "Time" as HH:MM ("06:00"). Text goes into the file in
// double quotes when it has blanks at either end or is itself wrapped in a
// pair of matching quotes: the profile's reading drops both. A ";" needs
// nothing, as it starts a comment nowhere in a value.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_store.h"
#include "io/text_codec.h"
#include "settings/profile.h"
#include "settings/settings.h"

namespace horolune {

inline constexpr int32_t kAlarmEveryDay = -1;
inline constexpr int32_t kMaxAlarmLead = 60;  // Earth minutes
// kMaxAlarmCount (settings.h): the slots there may be, more than a planner's
// list shows at a glance; the settings reader's rewritten keys name them.
// The text is the notification's summary: one line, in UTF-16 code units
// (a character beyond the BMP takes two). A Windows balloon's title
// (NOTIFYICONDATA's szInfoTitle) holds 63 and its terminating zero.
inline constexpr int32_t kMaxAlarmTextLength = 63;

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

inline constexpr char kAlarmListSection[] = "AlarmList";
// "Alarm1" for slot 1.
std::string AlarmSectionName(int32_t slot);

// text as an alarm keeps it: line breaks and other control characters but the
// tab become spaces, invalid UTF-8 is replaced, and it is cut to
// kMaxAlarmTextLength on a character's boundary.
std::string AlarmTextOf(std::string_view text);
// alarm with every field within its range (the text as AlarmTextOf gives it).
AlarmSetting LimitedAlarm(const AlarmSetting& alarm);
// UTF-16 code units of a UTF-8 text.
int32_t Utf16Length(std::string_view utf8);

// The clock's alarms, in slot order; malformed ones left out and noted.
std::vector<AlarmSetting> ReadAlarmSettings(const ProfileDocument& doc,
                                            SettingsNotes* notes = nullptr);

// Lays alarms (each limited as LimitedAlarm does) out in the file as the
// header says, in one atomic replacement; every other byte is kept. A file
// without alarm sections stays unchanged for an empty list. On failure
// returns "<full path> に書き込めません" (in texts' language) and the file is unchanged; also when
// alarms holds more than kMaxAlarmCount, or a text the file's encoding cannot
// hold.
std::optional<std::string> SaveAlarmSettings(FileStore& files, const TextCodec& codec,
                                             const std::string& path,
                                             std::span<const AlarmSetting> alarms,
                                             const Catalog& texts = JapaneseCatalog());

}  // namespace horolune
