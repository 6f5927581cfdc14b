// The settings reader on any bytes, then the save of "X", "Y" and
// "CurrentSkin" into what was read, through the same path as the clock's save.
// Checked: the three values read back as written, and every line of the file
// outside the three written keys is kept byte for byte, in order; what the
// save adds is only those keys and their sections.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const horolune::IconvTextCodec codec;
  const std::string original(reinterpret_cast<const char*>(data), size);
  horolune::fuzz::MemoryFileStore files;
  files.files["/clock/config.txt"] = original;

  // Reading as the clock does at start and at each skin load.
  const horolune::ProfileDocument doc = horolune::LoadProfile(files, codec, "/clock/config.txt");
  const horolune::StartSettings start = horolune::ReadStartSettings(doc);
  if (start.SkinCount < 1 || start.SkinCount > horolune::kMaxSkinCount || start.SkinIndex < 0 ||
      start.SkinIndex >= start.SkinCount ||
      start.SkinNames.size() != static_cast<size_t>(start.SkinCount)) {
    Fail("start settings out of their limits");
  }
  for (int32_t i = 0; i < start.SkinCount; ++i) horolune::ReadSkinLayout(doc, i);

  // The values come from the input too, so that every length of number shows.
  const int32_t left = static_cast<int32_t>(size * 2654435761u);
  const int32_t top = -static_cast<int32_t>(size);
  const int32_t skin = start.SkinIndex;
  if (horolune::SaveWindowSettings(files, codec, "/clock/config.txt", left, top, skin)) {
    if (original.size() <= horolune::kMaxSettingsFileBytes) Fail("a readable file was not saved");
    return 0;
  }
  const std::string& saved = files.files["/clock/config.txt"];
  saved_for_report = saved;

  const horolune::ProfileDocument reread(codec, saved);
  if (reread.ReadInteger("Position", "X", left ^ 1) != left ||
      reread.ReadInteger("Position", "Y", top ^ 1) != top ||
      reread.ReadInteger("SkinList", "CurrentSkin", skin ^ 1) != skin) {
    Fail("a saved value does not read back");
  }

  const std::string values[] = {"X=" + horolune::IntToStr(left), "Y=" + horolune::IntToStr(top),
                                "CurrentSkin=" + horolune::IntToStr(skin)};
  const auto is_added = [&values](std::string_view content) {
    if (content.empty() || content == "[Position]" || content == "[SkinList]") return true;
    for (const std::string& v : values) {
      if (content == v) return true;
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
  const std::vector<Line> before = SplitLines(before_text);
  const std::vector<Line> after = SplitLines(after_text);
  size_t j = 0;
  int modified = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const bool last = i + 1 == before.size();
    for (;; ++j) {
      if (j == after.size()) Fail("a line of the file was lost");
      const Line& o = before[i];
      const Line& r = after[j];
      const bool same_ending = o.ending == r.ending || (last && o.ending.empty());
      if (o.content == r.content && same_ending) break;
      // A written key keeps its spelling, blanks and "=", and its line ending.
      const std::string_view key = UpToEquals(o.content);
      if (!key.empty() && key == UpToEquals(r.content) && same_ending) {
        const std::string_view value = r.content.substr(key.size());
        if (value != horolune::IntToStr(left) && value != horolune::IntToStr(top) &&
            value != horolune::IntToStr(skin)) {
          Fail("a line changed to something never written");
        }
        ++modified;
        break;
      }
      if (!is_added(r.content)) Fail("a line of the file was changed");
    }
    ++j;
  }
  for (; j < after.size(); ++j) {
    if (!is_added(after[j].content)) Fail("an unexpected line was added");
  }
  if (modified > 3) Fail("more than three lines were changed");
  return 0;
}
