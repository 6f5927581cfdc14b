/*
 * Turns a settings document into values within their limits, and saves the window's state back.
 * Integers are read together with how they were obtained, so that a default, a limit and a plain
 * value can be reported differently in the optional notes. Bad values never stop a read: they end
 * in a default or a limit. A save reads the file again, changes the document in memory and
 * replaces the file only after all the writes have succeeded.
 */
#include "settings/settings.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "lang/text_format.h"
#include "settings/int_text.h"

namespace horolune {
namespace {

// These names must stay equal to the sections in kKeysSavedAlways, or a save would write where the
// next start does not read.
constexpr char kPosition[] = "Position";
constexpr char kSkinList[] = "SkinList";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Where(const std::string& section, const std::string& key) {
  return section + "/" + key;
}

// Builds the full text from its parts, for example "Position/X: missing, default 16". A null notes
// makes this do nothing, so callers need no check of their own.
void Note(SettingsNotes* notes, const char* code, const std::string& section,
          const std::string& key, const std::string& what) {
  if (notes != nullptr) notes->push_back({code, section, key, Where(section, key) + ": " + what});
}

// kUnreadable: not an integer text; kOutOfRange: a number beyond 32 bits.
enum class IntSource { kRead, kMissing, kUnreadable, kOutOfRange };

// value is usable whatever the source: it is the caller's default unless source is kRead. text is
// empty for kMissing, so only the other sources can be quoted in a note.
struct IntReading {
  int32_t value;
  IntSource source;
  std::string text;  // the value as written, when present
};

IntReading ReadInt(const ProfileDocument& doc, const std::string& section, const std::string& key,
                   int32_t def) {
  std::optional<std::string> text = doc.Find(section, key);
  if (!text) return {def, IntSource::kMissing, {}};
  // The fault is looked at only when parsing gives no value; it then separates a number that is
  // too large from text that is no number.
  IntTextFault fault = IntTextFault::kNotInteger;
  const std::optional<int32_t> value = ParseIntText(*text, &fault);
  if (!value) {
    return {def,
            fault == IntTextFault::kOutOfRange ? IntSource::kOutOfRange : IntSource::kUnreadable,
            std::move(*text)};
  }
  return {*value, IntSource::kRead, std::move(*text)};
}

// Adds nothing for kRead, so callers can pass every reading through without testing it first.
void NoteDefault(SettingsNotes* notes, const std::string& section, const std::string& key,
                 const IntReading& r) {
  if (r.source == IntSource::kMissing) {
    Note(notes, "value-missing", section, key, "missing, default " + IntToStr(r.value));
  } else if (r.source == IntSource::kUnreadable) {
    Note(notes, "value-not-integer", section, key,
         Quoted(r.text) + " is not an integer, default " + IntToStr(r.value));
  } else if (r.source == IntSource::kOutOfRange) {
    Note(notes, "value-out-of-range", section, key,
         Quoted(r.text) + " is out of range for a 32-bit integer, default " + IntToStr(r.value));
  }
}

// A value that was there but gave the default.
bool FellBack(const IntReading& r) {
  // kMissing is left out on purpose: the display keys may be absent without a note, while
  // ReadStartSettings reports a missing key through NoteDefault directly.
  return r.source == IntSource::kUnreadable || r.source == IntSource::kOutOfRange;
}

void NoteLimited(SettingsNotes* notes, const std::string& section, const std::string& key,
                 const IntReading& r, int32_t limited) {
  // Defaults lie within the limits, so only a value read from the file is limited.
  Note(notes, "value-limited", section, key, Quoted(r.text) + " limited to " + IntToStr(limited));
}

}  // namespace

void AddSettingsNote(SettingsNotes* notes, const char* code, const std::string& section,
                     const std::string& key, const std::string& what) {
  Note(notes, code, section, key, what);
}

// The value is returned without a range check, so limits are up to the caller.
int32_t ReadNotedInt(const ProfileDocument& doc, const std::string& section, const std::string& key,
                     int32_t def, SettingsNotes* notes) {
  const IntReading r = ReadInt(doc, section, key, def);
  NoteDefault(notes, section, key, r);
  return r.value;
}

ProfileDocument LoadProfile(const FileStore& files, const TextCodec& codec,
                            const std::string& path) {
  FileReadResult read = files.ReadAll(path, kMaxSettingsFileBytes);
  // A missing file and a failed read are treated alike here, as reading loses nothing.
  // SaveWindowSettings has to tell them apart.
  if (read.status != FileReadResult::Status::kOk) return ProfileDocument(codec);
  return SettingsDocument(codec, std::move(read.bytes));
}

// The order of the reads matters: the count must be limited before it can bound the current skin
// and the names, and the notes follow the same order.
StartSettings ReadStartSettings(const ProfileDocument& doc, SettingsNotes* notes) {
  StartSettings s;

  const IntReading x = ReadInt(doc, kPosition, "X", kDefaultLeft);
  NoteDefault(notes, kPosition, "X", x);
  s.left = x.value;
  const IntReading y = ReadInt(doc, kPosition, "Y", kDefaultTop);
  NoteDefault(notes, kPosition, "Y", y);
  s.top = y.value;

  const IntReading count = ReadInt(doc, kSkinList, "SkinCount", 1);
  NoteDefault(notes, kSkinList, "SkinCount", count);
  s.skin_count = count.value;
  // Brings the count into 1..32, so 40 becomes 32 and 0 becomes 1. The index limit and the name
  // loop below depend on it: a count of 0 would leave no valid index.
  if (s.skin_count > kMaxSkinCount) s.skin_count = kMaxSkinCount;
  if (s.skin_count < 1) s.skin_count = 1;
  if (s.skin_count != count.value) NoteLimited(notes, kSkinList, "SkinCount", count, s.skin_count);

  const IntReading current = ReadInt(doc, kSkinList, "CurrentSkin", 0);
  NoteDefault(notes, kSkinList, "CurrentSkin", current);
  s.skin_index = current.value;
  // With three skins, 5 becomes 2 and -1 becomes 0.
  if (s.skin_index >= s.skin_count) s.skin_index = s.skin_count - 1;
  if (s.skin_index < 0) s.skin_index = 0;
  if (s.skin_index != current.value) {
    NoteLimited(notes, kSkinList, "CurrentSkin", current, s.skin_index);
  }

  s.skin_names.reserve(static_cast<size_t>(s.skin_count));
  for (int32_t i = 0; i < s.skin_count; ++i) {
    const std::string key = "Skin" + IntToStr(i);
    std::optional<std::string> name = doc.Find(kSkinList, key);
    // Only a missing key gets its number as a name, such as "2" for Skin2. Each pass adds one
    // name, so skin_names always has skin_count entries and skin_index is valid in it.
    if (!name) {
      name = IntToStr(i);
      Note(notes, "name-missing", kSkinList, key, "missing, default " + Quoted(*name));
    }
    s.skin_names.push_back(std::move(*name));
  }
  return s;
}

// Starts from the struct's defaults and overwrites a field only with an accepted value, so a
// rejected one needs no reset.
DisplaySettings ReadDisplaySettings(const ProfileDocument& doc, SettingsNotes* notes) {
  DisplaySettings d;
  const IntReading zoom = ReadInt(doc, kDisplaySection, "Zoom", kZoomSettingAutomatic);
  if (FellBack(zoom)) NoteDefault(notes, kDisplaySection, "Zoom", zoom);
  // Zero, which is also the default for a missing key, matches neither branch and stays automatic.
  // A positive value is limited instead: 50 becomes 100 and 500 becomes 300.
  if (zoom.value > 0) {
    d.zoom = std::clamp(zoom.value, kZoomSettingMin, kZoomSettingMax);
    if (d.zoom != zoom.value) NoteLimited(notes, kDisplaySection, "Zoom", zoom, d.zoom);
  } else if (zoom.value < 0) {
    Note(notes, "value-limited", kDisplaySection, "Zoom",
         Quoted(zoom.text) + " is below 0, automatic (0)");
  }
  const IntReading top = ReadInt(doc, kDisplaySection, "AlwaysOnTop", 0);
  if (FellBack(top)) NoteDefault(notes, kDisplaySection, "AlwaysOnTop", top);
  d.always_on_top = top.value != 0;
  const IntReading opacity = ReadInt(doc, kDisplaySection, "Opacity", kOpacitySettingOpaque);
  if (FellBack(opacity)) {
    NoteDefault(notes, kDisplaySection, "Opacity", opacity);
  }
  // Looks for an exact match, so 70 becomes 100 and not the nearest choice. A missing or
  // unreadable value has already become 100, which is in the list, so it does not get a second
  // note here.
  if (std::find(std::begin(kOpacitySettings), std::end(kOpacitySettings), opacity.value) !=
      std::end(kOpacitySettings)) {
    d.opacity = opacity.value;
  } else {
    Note(notes, "value-limited", kDisplaySection, "Opacity",
         Quoted(opacity.text) + " is not 100, 80 or 60, opaque (100)");
  }
  const std::string language = doc.ReadString(kDisplaySection, "Language", "");
  // A rejected code leaves d.language empty, and a save with these settings then leaves the file's
  // Language key alone.
  if (language == kLanguageSettingAutomatic || CatalogFor(language) != nullptr) {
    d.language = language;
  } else if (!language.empty()) {
    Note(notes, "value-limited", kDisplaySection, "Language",
         Quoted(language) + " is not a language of the program nor auto, Japanese (ja)");
  }
  return d;
}

// Uses the absolute path, so the message names the full location even when the clock was given a
// relative path.
std::string WriteFailedText(const FileStore& files, const std::string& path, const Catalog& texts) {
  // Translators: an error box's text; %s is the settings file's full path.
  return Formatted(Translate(texts, N_("%s に書き込めません")), {files.Absolute(path)});
}

std::optional<std::string> SaveWindowSettings(FileStore& files, const TextCodec& codec,
                                              const std::string& path, int32_t left, int32_t top,
                                              int32_t skin_index,
                                              const std::optional<DisplaySettings>& display,
                                              const Catalog& texts) {
  // Built once, before anything can fail, so that every failing step returns the same text.
  // Success is std::nullopt.
  const std::string failure = WriteFailedText(files, path, texts);
  FileReadResult read = files.ReadAll(path, kMaxSettingsFileBytes);
  // A file that exists but cannot be read is never overwritten: its skin list
  // would be lost.
  if (read.status == FileReadResult::Status::kError) return failure;
  // Edits the file's present content, not what was read at start, so changes made to other keys in
  // the meantime are kept. With no file, the document starts empty.
  ProfileDocument doc = read.status == FileReadResult::Status::kOk
                            ? SettingsDocument(codec, std::move(read.bytes))
                            : ProfileDocument(codec);
  // Through the key lists that the reading leaves out of the encoding's choice.
  const auto write = [&doc](std::span<const ProfileKeyName> keys,
                            const std::array<int32_t, 3>& values) {
    // Keys and values are paired by position, so keys needs at least three entries. Only three are
    // used, which leaves out Language, the fourth display key. A failed write stops here with only
    // the in-memory document changed.
    for (size_t i = 0; i < values.size(); ++i) {
      if (!doc.WriteString(keys[i].section, keys[i].key, IntToStr(values[i]))) return false;
    }
    return true;
  };
  // The values must be in the order of kKeysSavedAlways: X, Y, CurrentSkin.
  if (!write(kKeysSavedAlways, {left, top, skin_index})) return failure;
  // Without display, the display keys stay as the file has them.
  if (display && !write(kKeysSavedWithDisplay,
                        {display->zoom, display->always_on_top ? 1 : 0, display->opacity})) {
    return failure;
  }
  // Index 3 must remain Language in kKeysSavedWithDisplay. It is written apart from the others
  // because it is text and may be left out.
  if (display && !display->language.empty() &&
      !doc.WriteString(kKeysSavedWithDisplay[3].section, kKeysSavedWithDisplay[3].key,
                       display->language)) {
    return failure;
  }
  std::string error;
  // The only step that touches the file; every earlier return leaves it as it was.
  if (!files.ReplaceAtomically(path, doc.Bytes(), &error)) return failure;
  return std::nullopt;
}

}  // namespace horolune
