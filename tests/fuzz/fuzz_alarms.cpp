// The alarms' reader on any bytes, then the planner's saves: one alarm more,
// then the list as it was. Checked: every alarm read lies within its ranges;
// after each save the clock reads back the list it saved (each alarm as
// LimitedAlarm keeps it) and the malformed alarms are the same ones in the
// same slots; a file without alarms is unchanged by a save of none.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "memory_file_store.h"
#include "platform/posix/iconv_codec.h"
#include "settings/alarm_settings.h"
#include "settings/settings.h"

namespace {

constexpr char kPath[] = "/clock/config.txt";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "alarms: %s\n", what);
  std::abort();
}

struct Reading {
  std::vector<horolune::AlarmSetting> alarms;
  std::vector<std::string> malformed;  // "section/key" of each alarm-malformed note
  bool count_noted = false;            // AlarmCount unreadable or limited
};

Reading Read(const horolune::fuzz::MemoryFileStore& files, const horolune::TextCodec& codec) {
  Reading r;
  horolune::SettingsNotes notes;
  r.alarms = horolune::ReadAlarmSettings(horolune::LoadProfile(files, codec, kPath), &notes);
  for (const horolune::SettingsNote& note : notes) {
    if (note.code == "alarm-malformed") {
      r.malformed.push_back(note.section + "/" + note.key);
    } else if (note.key == "AlarmCount") {
      r.count_noted = true;
    }
  }
  return r;
}

bool InRange(const horolune::AlarmSetting& a) {
  return a.hour >= 0 && a.hour <= 23 && a.minute >= 0 && a.minute <= 59 &&
         (a.weekday == horolune::kAlarmEveryDay || (a.weekday >= 0 && a.weekday <= 7)) &&
         a.lead >= 0 && a.lead <= horolune::kMaxAlarmLead &&
         horolune::Utf16Length(a.text) <= horolune::kMaxAlarmTextLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const horolune::IconvTextCodec codec;
  const std::string original(reinterpret_cast<const char*>(data), size);
  horolune::fuzz::MemoryFileStore files;
  files.files[kPath] = original;

  const Reading before = Read(files, codec);
  for (const horolune::AlarmSetting& a : before.alarms) {
    if (!InRange(a)) Fail("an alarm read outside its ranges");
  }
  // A file whose count the reader limited or could not read is laid out
  // afresh by a save; only the other files keep their slots. A file that
  // repeats a section or a key (horolune check warns of both) is left out:
  // a repeat's bytes count towards the file's encoding, and removing an
  // alarm's keys removes their repeats too.
  if (before.count_noted) return 0;
  if (!horolune::LoadProfile(files, codec, kPath).Repeats(1).empty()) return 0;

  // The list as read, saved again: it reads the same, and a file without
  // alarms is unchanged.
  const bool has_list =
      horolune::LoadProfile(files, codec, kPath).Find("AlarmList", "AlarmCount").has_value();
  if (!horolune::SaveAlarmSettings(files, codec, kPath, before.alarms)) {
    if (!has_list && files.files[kPath] != original) Fail("a file without alarms changed");
    const Reading again = Read(files, codec);
    if (again.alarms != before.alarms || again.malformed != before.malformed) {
      Fail("the alarms as read, saved, read otherwise");
    }
  }

  // One more, its text from the input, then the list as it was.
  if (before.alarms.size() + before.malformed.size() >= horolune::kMaxAlarmCount) return 0;
  std::vector<horolune::AlarmSetting> more = before.alarms;
  more.push_back(
      horolune::LimitedAlarm({static_cast<int32_t>(size % 24), static_cast<int32_t>(size % 60),
                              static_cast<int32_t>(size % 9) - 1, static_cast<int32_t>(size % 61),
                              size % 2 == 0, original.substr(0, size % 80)}));
  const std::vector<horolune::AlarmSetting>* const lists[] = {&more, &before.alarms};
  for (const auto* list : lists) {
    // A text without a form in the file's encoding is not saved.
    if (horolune::SaveAlarmSettings(files, codec, kPath, *list)) continue;
    const Reading after = Read(files, codec);
    if (after.alarms != *list) Fail("the alarms saved do not read back");
    if (after.malformed != before.malformed) Fail("a malformed alarm changed or moved");
  }
  return 0;
}
