// The settings file "config.txt": what the clock reads at start, what one skin
// section gives, and the save of the window position and the current skin.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_store.h"
#include "io/text_codec.h"
#include "lang/catalog.h"
#include "settings/profile.h"

namespace horolune {

inline constexpr char kSettingsFileName[] = "config.txt";
inline constexpr int32_t kMaxSkinCount = 32;
inline constexpr int32_t kDefaultLeft = 16;
inline constexpr int32_t kDefaultTop = 16;
// Settings files are small: 32 skins of twenty lines each take about 20 KB.
// A larger file is not read, and the clock runs on the defaults.
inline constexpr size_t kMaxSettingsFileBytes = 1024 * 1024;

// What the clock takes from the settings at start.
struct StartSettings {
  int32_t left = kDefaultLeft;
  int32_t top = kDefaultTop;
  int32_t skin_count = 1;               // 1..32
  int32_t skin_index = 0;               // 0..skin_count-1
  std::vector<std::string> skin_names;  // SkinCount display names, UTF-8
};

// A value that fell back to its default or was limited, for `horolune check`.
struct SettingsNote {
  // Stable for scripts: "value-missing", "value-not-integer",
  // "value-out-of-range" (a number beyond the signed 32-bit range), "value-limited",
  // "name-missing" (a skin's display name), "picture-key-missing".
  std::string code;
  std::string section;
  std::string key;
  std::string text;  // for example "SkinList/SkinCount: \"40\" limited to 32"
};
// In reading order.
using SettingsNotes = std::vector<SettingsNote>;

// The alarm slots a file may name (alarm_settings.h).
inline constexpr int32_t kMaxAlarmCount = 32;

// The keys the clock's saves write. SaveWindowSettings writes the first three
// at every save, the display choices only once the player has made one; the
// alarm saves (alarm_settings.h) write "AlarmList"/"AlarmCount" and the keys
// of the slots "Alarm1" .. "Alarm32". Their values do not decide how the rest
// of the file reads (see profile.h). An alarm's "Day" and "Text" are not
// ASCII: they are written in the encoding the file already reads in, and
// listed here so that adding, changing or removing an alarm never changes
// how a skin's line reads. Those values still decide a file whose other
// lines are all ASCII.
inline constexpr ProfileKeyName kKeysSavedAlways[] = {
    {"Position", "X"}, {"Position", "Y"}, {"SkinList", "CurrentSkin"}};
// "Language" only when the file has it or the player chose one: a file
// without it stays as it was.
inline constexpr ProfileKeyName kKeysSavedWithDisplay[] = {{"Display", "Zoom"},
                                                           {"Display", "AlwaysOnTop"},
                                                           {"Display", "Opacity"},
                                                           {"Display", "Language"}};
inline constexpr std::string_view kAlarmKeys[] = {"Time", "Day", "Lead", "On", "Text"};

namespace settings_detail {

// "Alarm1" .. "Alarm32", each with its terminating zero.
struct AlarmSectionNames {
  char names[kMaxAlarmCount][8]{};
  constexpr AlarmSectionNames() {
    for (int32_t i = 0; i < kMaxAlarmCount; ++i) {
      const int32_t slot = i + 1;
      char* name = names[i];
      int32_t at = 0;
      for (const char c : std::string_view("Alarm")) name[at++] = c;
      if (slot >= 10) name[at++] = static_cast<char>('0' + slot / 10);
      name[at] = static_cast<char>('0' + slot % 10);
    }
  }
};
inline constexpr AlarmSectionNames kAlarmSectionNames{};

inline constexpr size_t kSometimesSavedCount =
    std::size(kKeysSavedWithDisplay) + 1 + kMaxAlarmCount * std::size(kAlarmKeys);
constexpr std::array<ProfileKeyName, kSometimesSavedCount> SometimesSavedKeys() {
  std::array<ProfileKeyName, kSometimesSavedCount> keys{};
  size_t at = 0;
  for (const ProfileKeyName& key : kKeysSavedWithDisplay) keys[at++] = key;
  keys[at++] = {"AlarmList", "AlarmCount"};
  for (const auto& section : kAlarmSectionNames.names) {
    for (const std::string_view key : kAlarmKeys) keys[at++] = {std::string_view(section), key};
  }
  return keys;
}

}  // namespace settings_detail

inline constexpr std::array<ProfileKeyName, settings_detail::kSometimesSavedCount>
    kKeysSavedSometimes = settings_detail::SometimesSavedKeys();
inline constexpr RewrittenKeys kSavedKeys{kKeysSavedAlways, kKeysSavedSometimes};

// The settings file's bytes as the clock reads them.
inline ProfileDocument SettingsDocument(const TextCodec& codec, std::string bytes) {
  return ProfileDocument(codec, std::move(bytes), kSavedKeys);
}

// Reads the whole file; a missing or unreadable file gives an empty document
// (every value then takes its default).
ProfileDocument LoadProfile(const FileStore& files, const TextCodec& codec,
                            const std::string& path);

StartSettings ReadStartSettings(const ProfileDocument& doc, SettingsNotes* notes = nullptr);

// Adds a note for section/key, "Section/Key: what", when notes is not null.
void AddSettingsNote(SettingsNotes* notes, const char* code, const std::string& section,
                     const std::string& key, const std::string& what);

// The integer at section/key, or def when it is missing or not an integer; a
// fallback to def is noted.
int32_t ReadNotedInt(const ProfileDocument& doc, const std::string& section, const std::string& key,
                     int32_t def, SettingsNotes* notes = nullptr);

// The player's display choices, section "Display". A file without the
// section (or a key of it) reads as automatic zoom, not on top and opaque,
// with no note: the section is written only once the player has chosen.
inline constexpr char kDisplaySection[] = "Display";
inline constexpr int32_t kZoomSettingAutomatic = 0;
inline constexpr int32_t kZoomSettingMin = 100;  // the zoom's own limits
inline constexpr int32_t kZoomSettingMax = 300;
// The window opacities there are, in percent; any other value reads as opaque.
inline constexpr int32_t kOpacitySettingOpaque = 100;
inline constexpr int32_t kOpacitySettings[] = {kOpacitySettingOpaque, 80, 60};
// The language that follows the desktop's (lang/language_choice.h).
inline constexpr char kLanguageSettingAutomatic[] = "auto";
struct DisplaySettings {
  // "Zoom": 0 automatic (the screen's scale), else percent 100..300 (a value
  // outside is limited; a negative one or text reads as automatic).
  int32_t zoom = kZoomSettingAutomatic;
  bool always_on_top = false;  // "AlwaysOnTop": 0 off, any other integer on
  // "Opacity": the whole window's, in percent, one of kOpacitySettings.
  int32_t opacity = kOpacitySettingOpaque;
  // "Language": a compiled-in language's code ("ja", "en") or
  // kLanguageSettingAutomatic; "" when the file has none, which reads as
  // Japanese and is not written. Any other value reads as "" too, noted.
  std::string language{};
  friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};
DisplaySettings ReadDisplaySettings(const ProfileDocument& doc, SettingsNotes* notes = nullptr);

// Writes "Position"/"X", "Position"/"Y" and "SkinList"/"CurrentSkin", and with
// display "Display"/"Zoom", "Display"/"AlwaysOnTop" and "Display"/"Opacity" (and
// "Display"/"Language" unless display's is ""), in one atomic replacement of the
// file; every other byte of the file is kept. On failure returns "<full path>
// に書き込めません" in texts' language and the file is unchanged.
std::optional<std::string> SaveWindowSettings(FileStore& files, const TextCodec& codec,
                                              const std::string& path, int32_t left, int32_t top,
                                              int32_t skin_index,
                                              const std::optional<DisplaySettings>& display = {},
                                              const Catalog& texts = JapaneseCatalog());
// The save's failure text for the file at path (shown by the form's error box).
std::string WriteFailedText(const FileStore& files, const std::string& path,
                            const Catalog& texts = JapaneseCatalog());

}  // namespace horolune
