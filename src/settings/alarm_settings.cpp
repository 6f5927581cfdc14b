/*
 * Turns the alarm sections of the settings document into alarms and lays an edited list back over
 * them. Reading and saving both go through ReadSlots, which yields one entry per counted slot and
 * marks it as an alarm, empty or malformed. Reading hands on just the alarms. Saving uses the same
 * marks to decide which slot numbers it may reuse, works out the new count, edits the document in
 * memory and replaces the file as its last step. The text rules applied on reading are applied
 * again before saving, so unchanged alarms compare equal and are not rewritten.
 */
#include "settings/alarm_settings.h"

#include <algorithm>

#include "clock/world_time.h"
#include "settings/int_text.h"
#include "settings/profile_text.h"
#include "settings/settings.h"

namespace horolune {
namespace {

constexpr char kAlarmCountKey[] = "AlarmCount";
constexpr char kTimeKey[] = "Time";
constexpr char kDayKey[] = "Day";
constexpr char kLeadKey[] = "Lead";
constexpr char kOnKey[] = "On";
constexpr char kTextKey[] = "Text";
constexpr char kMalformed[] = "alarm-malformed";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "H:MM" or "HH:MM", hour 0..23, minute 00..59.
std::optional<AlarmSetting> ParseTime(std::string_view text) {
  const size_t colon = text.find(':');
  // With the colon at index 1 or 2, the size test demands exactly two characters after it: "6:05"
  // passes (1 + 3 = 4), "06:5" does not (4 instead of 5). A second colon fails the digit test
  // below.
  if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3) {
    return std::nullopt;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (i != colon && !IsDigit(text[i])) return std::nullopt;
  }
  AlarmSetting a;
  a.hour = colon == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
  a.minute = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
  if (a.hour > 23 || a.minute > 59) return std::nullopt;
  return a;
}

// The index of the matching element name is the weekday, 0..7. The match is exact, so a name with
// anything added to it gives nullopt.
std::optional<int32_t> ParseDay(std::string_view text) {
  if (text.empty()) return kAlarmEveryDay;
  for (int32_t w = 0; w < 8; ++w) {
    if (text == ElementName(w)) return w;
  }
  return std::nullopt;
}

enum class SlotKind { kAlarm, kEmpty, kMalformed };

// The default kind matters: the plain {} returned by Malformed and ReadSlot means a malformed
// slot.
struct Slot {
  SlotKind kind = SlotKind::kMalformed;
  AlarmSetting alarm;
};

// What the list section said: the slots it names and the count's own text, which saving compares
// with the count it would write.
struct SlotReading {
  std::vector<Slot> slots;  // slot 1 first
  bool count_present = false;
  std::string count_text;  // as written
};

// Notes what is wrong with one key of a slot.
Slot Malformed(SettingsNotes* notes, const std::string& section, const char* key,
               const std::string& what) {
  AddSettingsNote(notes, kMalformed, section, key, what + "; the alarm is ignored");
  return {};
}

// Stops at the first key that breaks a rule, so a malformed slot yields one note however many keys
// are wrong.
Slot ReadSlot(const ProfileDocument& doc, int32_t slot, SettingsNotes* notes) {
  const std::string section = AlarmSectionName(slot);
  // A counted slot without a section is malformed rather than empty, so saving does not hand its
  // number to another alarm.
  if (!doc.HasSection(section)) {
    if (notes != nullptr) {
      notes->push_back({kMalformed, section, "",
                        section + ": missing, though AlarmList/AlarmCount names it; no alarm"});
    }
    return {};
  }
  const auto time = doc.Find(section, kTimeKey);
  const auto day = doc.Find(section, kDayKey);
  const auto lead = doc.Find(section, kLeadKey);
  const auto on = doc.Find(section, kOnKey);
  const auto text = doc.Find(section, kTextKey);
  // Tested before the missing time below: otherwise a slot emptied by an earlier save would read
  // as malformed and could never be filled again.
  if (!time && !day && !lead && !on && !text) return {SlotKind::kEmpty, {}};
  if (!time) return Malformed(notes, section, kTimeKey, "missing");
  std::optional<AlarmSetting> alarm = ParseTime(*time);
  if (!alarm) {
    return Malformed(notes, section, kTimeKey, Quoted(*time) + " is not a world time HH:MM");
  }
  if (day) {
    const auto weekday = ParseDay(*day);
    if (!weekday) {
      return Malformed(notes, section, kDayKey,
                       Quoted(*day) + " is not an element's name (火 .. 闇) nor empty");
    }
    alarm->weekday = *weekday;
  }
  if (lead) {
    const auto minutes = ParseIntText(*lead);
    if (!minutes || *minutes < 0 || *minutes > kMaxAlarmLead) {
      return Malformed(
          notes, section, kLeadKey,
          Quoted(*lead) + " is not a lead of 0 to " + IntToStr(kMaxAlarmLead) + " minutes");
    }
    alarm->lead = *minutes;
  }
  if (on) {
    if (*on != "0" && *on != "1")
      return Malformed(notes, section, kOnKey, Quoted(*on) + " is not 1 or 0");
    alarm->on = *on == "1";
  }
  if (text) {
    // Measured before AlarmTextOf runs, because that would cut 64 units to 63 and the overlong
    // text would pass as valid.
    if (Utf16Length(*text) > kMaxAlarmTextLength) {
      return Malformed(notes, section, kTextKey,
                       std::string("longer than ") + IntToStr(kMaxAlarmTextLength) + " characters");
    }
    // As the editor would keep it: a control character (a NUL, say) reads as a space.
    alarm->text = AlarmTextOf(*text);
  }
  return {SlotKind::kAlarm, *alarm};
}

// A missing or unreadable count gives no slots at all, even if alarm sections exist.
SlotReading ReadSlots(const ProfileDocument& doc, SettingsNotes* notes) {
  SlotReading r;
  const auto count_text = doc.Find(kAlarmListSection, kAlarmCountKey);
  if (!count_text) return r;
  r.count_present = true;
  r.count_text = *count_text;
  IntTextFault fault = IntTextFault::kNotInteger;
  const auto count = ParseIntText(*count_text, &fault);
  int32_t n = 0;
  if (!count) {
    AddSettingsNote(notes,
                    fault == IntTextFault::kOutOfRange ? "value-out-of-range" : "value-not-integer",
                    kAlarmListSection, kAlarmCountKey,
                    Quoted(*count_text) + " is not a count of alarms, no alarms");
  } else {
    // A count of -2 becomes 0 and one above the maximum becomes the maximum; count_text still
    // holds what was written.
    n = std::clamp(*count, 0, kMaxAlarmCount);
    if (n != *count) {
      AddSettingsNote(notes, "value-limited", kAlarmListSection, kAlarmCountKey,
                      Quoted(*count_text) + " limited to " + IntToStr(n));
    }
  }
  for (int32_t slot = 1; slot <= n; ++slot) r.slots.push_back(ReadSlot(doc, slot, notes));
  return r;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The value that reads back as text (see the header).
std::string TextValue(const std::string& text) {
  const bool blank_ends = profile_text::Trim(text).size() != text.size();
  // The size test keeps a lone quote character from matching itself as a pair. A text that is
  // already "a" with its quotes gets a second pair, and reading takes off just the outer one.
  const bool wrapped = text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
  return blank_ends || wrapped ? "\"" + text + "\"" : text;
}

// Stops at the first key that cannot be written. The document may then be half changed, so the
// caller must drop it and not save it.
bool WriteAlarm(ProfileDocument& doc, int32_t slot, const AlarmSetting& a) {
  const std::string section = AlarmSectionName(slot);
  // Hour 6 and minute 5 give "0" + "6" + ":0" + "5", that is "06:05".
  std::string time = a.hour < 10 ? "0" : "";
  time += IntToStr(a.hour) + (a.minute < 10 ? ":0" : ":") + IntToStr(a.minute);
  const std::string day = a.weekday == kAlarmEveryDay ? "" : std::string(ElementName(a.weekday));
  return doc.WriteString(section, kTimeKey, time) && doc.WriteString(section, kDayKey, day) &&
         doc.WriteString(section, kLeadKey, IntToStr(a.lead)) &&
         doc.WriteString(section, kOnKey, a.on ? "1" : "0") &&
         doc.WriteString(section, kTextKey, TextValue(a.text));
}

}  // namespace

std::string AlarmSectionName(int32_t slot) { return std::string("Alarm") + IntToStr(slot); }

// Continuation bytes add nothing, so a three-byte kanji counts 1 and a four-byte character counts
// 2.
int32_t Utf16Length(std::string_view utf8) {
  int32_t units = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) ++units;  // a lead byte or ASCII begins a character
    if (b >= 0xF0) ++units;           // four bytes: a surrogate pair
  }
  return units;
}

std::string AlarmTextOf(std::string_view text) {
  std::string clean = profile_text::SanitizeUtf8(text);
  for (char& c : clean) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes of multi-byte characters are 0x80 or higher and never match here. One byte replaces
    // one byte, so no offset moves.
    if ((b < 0x20 && c != '\t') || b == 0x7F) c = ' ';
  }
  // Cut at the first character that would pass the limit.
  int32_t units = 0;
  for (size_t i = 0; i < clean.size(); ++i) {
    const auto b = static_cast<unsigned char>(clean[i]);
    if ((b & 0xC0) == 0x80) continue;
    const int32_t width = b >= 0xF0 ? 2 : 1;
    // With 62 units taken, a character of two would make 64, so the text ends at 62. Since i is at
    // a lead byte, the cut leaves no partial sequence.
    if (units + width > kMaxAlarmTextLength) {
      clean.resize(i);
      break;
    }
    units += width;
  }
  return clean;
}

AlarmSetting LimitedAlarm(const AlarmSetting& alarm) {
  AlarmSetting a = alarm;
  a.hour = std::clamp(a.hour, 0, 23);
  a.minute = std::clamp(a.minute, 0, 59);
  // An unknown weekday becomes every day; clamping it would tie the alarm to an element's day
  // nobody chose.
  if (a.weekday < 0 || a.weekday > 7) a.weekday = kAlarmEveryDay;
  a.lead = std::clamp(a.lead, 0, kMaxAlarmLead);
  a.text = AlarmTextOf(a.text);
  return a;
}

std::vector<AlarmSetting> ReadAlarmSettings(const ProfileDocument& doc, SettingsNotes* notes) {
  std::vector<AlarmSetting> alarms;
  for (const Slot& slot : ReadSlots(doc, notes).slots) {
    if (slot.kind == SlotKind::kAlarm) alarms.push_back(slot.alarm);
  }
  return alarms;
}

std::optional<std::string> SaveAlarmSettings(FileStore& files, const TextCodec& codec,
                                             const std::string& path,
                                             std::span<const AlarmSetting> alarms,
                                             const Catalog& texts) {
  const std::string failure = WriteFailedText(files, path, texts);
  FileReadResult read = files.ReadAll(path, kMaxSettingsFileBytes);
  // A file that exists but cannot be read is never overwritten.
  if (read.status == FileReadResult::Status::kError) return failure;
  ProfileDocument doc = read.status == FileReadResult::Status::kOk
                            ? SettingsDocument(codec, std::move(read.bytes))
                            : ProfileDocument(codec);
  // A snapshot taken before any edit: the decisions below rest on the slots as the file had them,
  // while doc changes.
  const SlotReading reading = ReadSlots(doc, nullptr);
  const std::vector<Slot>& slots = reading.slots;
  const auto slot_count = static_cast<int32_t>(slots.size());

  int32_t last_malformed = 0;
  std::vector<int32_t> free_slots;
  for (int32_t i = 0; i < slot_count; ++i) {
    if (slots[static_cast<size_t>(i)].kind == SlotKind::kMalformed) {
      last_malformed = i + 1;
    } else {
      free_slots.push_back(i + 1);
    }
  }
  // Example: slots 1 and 3 hold alarms and 2 is malformed. Three alarms go to 1, 3 and 4, and the
  // count becomes 4. A single alarm goes to 1, the count becomes 2 to keep the malformed slot, and
  // slot 3 is removed.
  for (int32_t slot = slot_count + 1; free_slots.size() < alarms.size(); ++slot) {
    free_slots.push_back(slot);
  }
  int32_t last_used = last_malformed;
  if (!alarms.empty()) last_used = std::max(last_used, free_slots[alarms.size() - 1]);
  // Malformed slots use up numbers too, so this can fail with fewer alarms than the maximum.
  if (last_used > kMaxAlarmCount) return failure;
  // The count first: a file without alarms gets its list's section before
  // the alarms' own.
  const std::string count = IntToStr(last_used);
  const bool count_same = reading.count_present && reading.count_text == count;
  // Without a count and with no slot in use, no list section is added.
  if (!count_same && (reading.count_present || last_used > 0)) {
    if (!doc.WriteString(kAlarmListSection, kAlarmCountKey, count)) return failure;
  }
  // A section given twice reads from its first: removing that one would
  // bring the second to light, so it is only emptied.
  std::vector<std::string> repeated;
  for (const ProfileDocument::Repeat& repeat : doc.Repeats()) {
    if (repeat.key.empty()) repeated.push_back(profile_text::Fold(repeat.section));
  }
  const auto is_repeated = [&repeated](const std::string& section) {
    return std::find(repeated.begin(), repeated.end(), profile_text::Fold(section)) !=
           repeated.end();
  };
  for (size_t j = 0; j < free_slots.size(); ++j) {
    const int32_t slot = free_slots[j];
    // Slots past the old count have no previous reading: they are written in full, and there is
    // nothing to clear.
    const Slot* old = slot <= slot_count ? &slots[static_cast<size_t>(slot - 1)] : nullptr;
    if (j < alarms.size()) {
      const AlarmSetting alarm = LimitedAlarm(alarms[j]);
      // Compares values, not bytes, so an unchanged alarm written by hand as "6:00" keeps that
      // spelling.
      const bool same = old != nullptr && old->kind == SlotKind::kAlarm && old->alarm == alarm;
      if (!same && !WriteAlarm(doc, slot, alarm)) return failure;
    } else if (old != nullptr) {
      // Below a malformed alarm the slot stays, empty; above every one it goes.
      // Only the alarm's own keys go, and then the section when nothing else
      // is in it, so that no other line's reading can change.
      const std::string section = AlarmSectionName(slot);
      for (const std::string_view key : kAlarmKeys) doc.RemoveKey(section, key);
      // Below a malformed slot the header must remain, since a counted slot without its section
      // would itself read as malformed.
      if (slot > last_malformed && !is_repeated(section)) doc.RemoveSection(section);
    }
  }
  std::string error;
  // The file is first touched here, so each earlier return leaves it as it was. The detail in
  // error is dropped in favour of the prepared message.
  if (!files.ReplaceAtomically(path, doc.Bytes(), &error)) return failure;
  return std::nullopt;
}

}  // namespace horolune
