// The settings reader on any bytes, then the clock's two saves into what was
// read, through the same path as the clock's: "X", "Y" and "CurrentSkin"
// alone, and with the display choices. Checked: the written values read back
// as written; every line of the file outside the written keys is kept byte for
// byte, in order, and reads as it did (a save never changes the file's
// encoding for the lines it leaves alone); what the save adds is only the
// written keys and their sections.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file_store.h"
#include "platform/posix/iconv_codec.h"
#include "settings/int_text.h"
#include "settings/profile_encoding.h"
#include "settings/profile_text.h"
#include "settings/settings.h"
#include "skin/skin_settings.h"

namespace {

struct Line {
  std::string_view content;
  std::string_view ending;  // "" for a last line without one
};

// LF, CRLF and a lone CR each end a line.
std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t eol = bytes.find_first_of("\r\n", pos);
    if (eol == std::string_view::npos) {
      lines.push_back({bytes.substr(pos), {}});
      break;
    }
    const size_t len =
        bytes[eol] == '\r' && eol + 1 < bytes.size() && bytes[eol + 1] == '\n' ? 2 : 1;
    lines.push_back({bytes.substr(pos, eol - pos), bytes.substr(eol, len)});
    pos = eol + len;
  }
  return lines;
}

std::string_view UpToEquals(std::string_view text) {
  const size_t eq = text.find('=');
  return eq == std::string_view::npos ? std::string_view{} : text.substr(0, eq + 1);
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
      if (c == '\n') out += '\n';
    }
  }
  return out;
}

// The file after the save, for the report of a finding.
std::string saved_for_report;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings save: %s\nsaved file:\n%s\n", what,
               Escaped(saved_for_report).c_str());
  std::abort();
}

// A line's text as a document of that encoding decodes it.
std::string Reading(const horolune::TextCodec& codec, horolune::ProfileEncoding encoding,
                    std::string_view line) {
  return encoding == horolune::ProfileEncoding::kCp932 ? codec.Cp932ToUtf8(line)
                                                       : horolune::profile_text::SanitizeUtf8(line);
}

struct Written {
  std::string section;
  std::string key;
  int32_t value;
};

// original was read and saved as saved, writing what written lists.
void CheckSave(const horolune::TextCodec& codec, const std::string& original,
               const std::string& saved, const std::vector<Written>& written) {
  saved_for_report = saved;
  const horolune::ProfileDocument before = horolune::SettingsDocument(codec, original);
  const horolune::ProfileDocument reread = horolune::SettingsDocument(codec, saved);
  for (const Written& w : written) {
    if (reread.ReadInteger(w.section, w.key, w.value ^ 1) != w.value) {
      Fail("a saved value does not read back");
    }
  }
  const auto is_written_value = [&written](std::string_view value) {
    for (const Written& w : written) {
      if (value == horolune::IntToStr(w.value)) return true;
    }
    return false;
  };
  const auto is_added = [&written](std::string_view content) {
    if (content.empty()) return true;
    for (const Written& w : written) {
      if (content == "[" + w.section + "]" ||
          content == w.key + "=" + horolune::IntToStr(w.value)) {
        return true;
      }
    }
    return false;
  };
  // Lines are compared as text: a UTF-16 file as its UTF-8 form, and a
  // byte-order mark, which is no part of the first line, apart.
  std::string before_text = original;
  std::string after_text = saved;
  for (const std::string_view mark : {horolune::kUtf16LeBom, std::string_view("\xEF\xBB\xBF")}) {
    if (!before_text.starts_with(mark)) continue;
    if (!after_text.starts_with(mark)) Fail("the byte-order mark was lost");
    before_text.erase(0, mark.size());
    after_text.erase(0, mark.size());
    if (mark == horolune::kUtf16LeBom) {
      std::string odd_before;
      std::string odd_after;
      before_text = horolune::Utf16LeToUtf8(before_text, &odd_before);
      after_text = horolune::Utf16LeToUtf8(after_text, &odd_after);
      if (odd_before != odd_after) Fail("the odd last byte was lost");
    }
    break;
  }
  const std::vector<Line> lines_before = SplitLines(before_text);
  const std::vector<Line> lines_after = SplitLines(after_text);
  size_t j = 0;
  size_t modified = 0;
  for (size_t i = 0; i < lines_before.size(); ++i) {
    const bool last = i + 1 == lines_before.size();
    for (;; ++j) {
      if (j == lines_after.size()) Fail("a line of the file was lost");
      const Line& o = lines_before[i];
      const Line& r = lines_after[j];
      const bool same_ending = o.ending == r.ending || (last && o.ending.empty());
      if (o.content == r.content && same_ending) {
        if (Reading(codec, before.Encoding(), o.content) !=
            Reading(codec, reread.Encoding(), r.content)) {
          Fail("a line the save kept reads differently after it");
        }
        break;
      }
      // A written key keeps its spelling, blanks and "=", and its line ending.
      const std::string_view key = UpToEquals(o.content);
      if (!key.empty() && key == UpToEquals(r.content) && same_ending) {
        if (!is_written_value(r.content.substr(key.size()))) {
          Fail("a line changed to something never written");
        }
        ++modified;
        break;
      }
      if (!is_added(r.content)) Fail("a line of the file was changed");
    }
    ++j;
  }
  for (; j < lines_after.size(); ++j) {
    if (!is_added(lines_after[j].content)) Fail("an unexpected line was added");
  }
  if (modified > written.size()) Fail("more lines were changed than keys written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const horolune::IconvTextCodec codec;
  const std::string original(reinterpret_cast<const char*>(data), size);
  horolune::fuzz::MemoryFileStore files;
  files.files["/clock/config.txt"] = original;

  // Reading as the clock does at start and at each skin load.
  const horolune::ProfileDocument doc = horolune::LoadProfile(files, codec, "/clock/config.txt");
  const horolune::StartSettings start = horolune::ReadStartSettings(doc);
  if (start.skin_count < 1 || start.skin_count > horolune::kMaxSkinCount || start.skin_index < 0 ||
      start.skin_index >= start.skin_count ||
      start.skin_names.size() != static_cast<size_t>(start.skin_count)) {
    Fail("start settings out of their limits");
  }
  for (int32_t i = 0; i < start.skin_count; ++i) horolune::ReadSkinLayout(doc, i);
  doc.MixedLines();

  // The values come from the input too, so that every length of number shows.
  const int32_t left = static_cast<int32_t>(size * 2654435761u);
  const int32_t top = -static_cast<int32_t>(size);
  const int32_t skin = start.skin_index;
  const horolune::DisplaySettings display{static_cast<int32_t>(size % 301), size % 2 == 0,
                                          size % 3 == 0 ? 60 : 100};
  std::vector<Written> written = {
      {"Position", "X", left}, {"Position", "Y", top}, {"SkinList", "CurrentSkin", skin}};
  for (const bool with_display : {false, true}) {
    files.files["/clock/config.txt"] = original;
    if (with_display) {
      written.push_back({"Display", "Zoom", display.zoom});
      written.push_back({"Display", "AlwaysOnTop", display.always_on_top ? 1 : 0});
      written.push_back({"Display", "Opacity", display.opacity});
    }
    const auto failure =
        with_display
            ? horolune::SaveWindowSettings(files, codec, "/clock/config.txt", left, top, skin,
                                           display)
            : horolune::SaveWindowSettings(files, codec, "/clock/config.txt", left, top, skin);
    if (failure) {
      if (original.size() <= horolune::kMaxSettingsFileBytes) Fail("a readable file was not saved");
      return 0;
    }
    CheckSave(codec, original, files.files["/clock/config.txt"], written);
  }
  return 0;
}
