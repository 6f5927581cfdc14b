// Editing a profile document: one key's value changes and every other byte of
// the file stays as it was.
#include <vector>

#include "settings/profile.h"
#include "settings/profile_text.h"

namespace horolune {
namespace {

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

bool ProfileDocument::WriteString(std::string_view section, std::string_view key,
                                  std::string_view value) {
  // Text that would not read back as written is refused rather than let it
  // break the file: a line break would split the line, "=" in a key or "]" in
  // a section name would move the boundary, a key starting with "[" would read
  // as a section, blanks around a name are dropped.
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) {
    return false;
  }
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) {
    return false;
  }
  if (profile_text::Trim(key).size() != key.size() || key.empty() || key.front() == '[') {
    return false;
  }
  if (profile_text::Trim(section).size() != section.size() || section.empty()) return false;

  const std::optional<std::string> enc_value = Encode(value);
  if (!enc_value) return false;

  if (const Section* found = FindSection(profile_text::Fold(section))) {
    if (const Entry* entry = FindEntry(*found, profile_text::Fold(key))) {
      // Keep the author's key spelling, indentation and "=" and the line ending.
      bytes_.replace(entry->value_begin, entry->value_end - entry->value_begin, *enc_value);
      Index();
      return true;
    }
    const std::optional<std::string> enc_key = Encode(key);
    if (!enc_key) return false;
    const std::string eol(EndingAfter(found->insert_at, found->insert_eol_size));
    std::string insert;
    if (found->insert_eol_size == 0) insert += eol;  // the file's last line had no ending
    insert += *enc_key + "=" + *enc_value + eol;
    bytes_.insert(found->insert_at, insert);
    Index();
    return true;
  }

  const std::optional<std::string> enc_section = Encode(section);
  const std::optional<std::string> enc_key = Encode(key);
  if (!enc_section || !enc_key) return false;
  const std::string eol(EndingAfter(bytes_.size(), last_eol_size_));
  std::string append;
  if (has_lines_) {
    if (last_eol_size_ == 0) append += eol;
    if (!last_line_blank_) append += eol;  // a blank line before the new section
  }
  append += "[" + *enc_section + "]" + eol + *enc_key + "=" + *enc_value + eol;
  bytes_ += append;
  Index();
  return true;
}

bool ProfileDocument::HasSection(std::string_view section) const {
  return FindSection(profile_text::Fold(section)) != nullptr;
}

bool ProfileDocument::RemoveKey(std::string_view section, std::string_view key) {
  const Section* found = FindSection(profile_text::Fold(section));
  if (found == nullptr) return false;
  const std::string folded = profile_text::Fold(key);
  // The section's lines below its header end at its last non-blank one. "="
  // is never part of a double-byte character, so the raw bytes before it
  // name an ASCII key exactly when the decoded text does.
  std::vector<profile_text::Line> doomed;
  for (size_t pos = found->header_end; pos < found->insert_at;) {
    const profile_text::Line line = profile_text::LineAt(bytes_, pos);
    pos = line.end;
    const std::string_view text(bytes_.data() + line.begin, line.text_end - line.begin);
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    if (profile_text::Fold(profile_text::Trim(text.substr(0, eq))) == folded)
      doomed.push_back(line);
  }
  for (auto line = doomed.rbegin(); line != doomed.rend(); ++line) {
    bytes_.erase(line->begin, line->end - line->begin);
  }
  if (!doomed.empty()) Index();
  return true;
}

bool ProfileDocument::RemoveSection(std::string_view section) {
  const Section* found = FindSection(profile_text::Fold(section));
  if (found == nullptr || found->insert_at != found->header_end) return false;
  const std::string_view header(bytes_.data() + found->header_begin,
                                found->header_end - found->header_begin);
  for (const char c : header) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  bytes_.erase(found->header_begin, found->header_end - found->header_begin);
  Index();
  return true;
}

}  // namespace horolune
