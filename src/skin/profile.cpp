// Reading a profile document: splitting it into lines and indexing its sections
// and keys once, so that each lookup is a short search.
#include "skin/profile.h"

#include "skin/int_text.h"
#include "skin/profile_text.h"

namespace horolune {

using profile_text::Fold;
using profile_text::Trim;

ProfileDocument::ProfileDocument(const TextCodec& codec) : codec_(&codec) {}

ProfileDocument::ProfileDocument(const TextCodec& codec, std::string bytes)
    : codec_(&codec), bytes_(std::move(bytes)), encoding_(DetectProfileEncoding(bytes_)) {
  if (encoding_ == ProfileEncoding::kUtf16LeBom) {
    bytes_ = Utf16LeToUtf8(std::string_view(bytes_).substr(kUtf16LeBom.size()), &odd_byte_);
  }
  Index();
}

std::string ProfileDocument::Bytes() const {
  if (encoding_ != ProfileEncoding::kUtf16LeBom) return bytes_;
  return std::string(kUtf16LeBom) + Utf8ToUtf16Le(bytes_) + odd_byte_;
}

std::string ProfileDocument::Decode(std::string_view bytes) const {
  return IsUtf8() ? profile_text::SanitizeUtf8(bytes) : codec_->Cp932ToUtf8(bytes);
}

std::optional<std::string> ProfileDocument::Encode(std::string_view utf8) const {
  if (!profile_text::IsValidUtf8(utf8)) return std::nullopt;
  if (IsUtf8()) return std::string(utf8);
  return codec_->Utf8ToCp932(utf8);
}

void ProfileDocument::Index() {
  lines_.clear();
  sections_.clear();
  // LF, CRLF and a lone CR all end a line; a last line without one still counts.
  size_t pos = encoding_ == ProfileEncoding::kUtf8Bom ? profile_text::kUtf8Bom.size() : 0;
  while (pos < bytes_.size()) {
    Line line;
    line.begin = pos;
    const size_t eol = bytes_.find_first_of("\r\n", pos);
    if (eol == std::string::npos) {
      line.content_end = line.end = bytes_.size();
    } else {
      line.content_end = eol;
      line.end =
          eol +
          ((bytes_[eol] == '\r' && eol + 1 < bytes_.size() && bytes_[eol + 1] == '\n') ? 2 : 1);
    }
    pos = line.end;
    lines_.push_back(line);
  }

  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    const std::string_view raw(bytes_.data() + line.begin, line.content_end - line.begin);
    // The decoded text decides the structure: "[" and "]" may be the second
    // byte of a double-byte character in the raw bytes.
    const std::string text = Decode(raw);
    const std::string_view trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
      if (!sections_.empty()) sections_.back().end_line = i;
      std::string_view name = trimmed.substr(1);
      name = name.substr(0, name.find(']'));
      sections_.push_back(Section{Fold(Trim(name)), i, lines_.size(), {}});
      continue;
    }
    const size_t eq = text.find('=');
    if (eq == std::string::npos || sections_.empty()) continue;  // no key, or no section yet
    // "=" (0x3D) is never part of a double-byte character, so the first one in
    // the raw bytes is the one found in the text.
    const size_t raw_eq = raw.find('=');
    if (raw_eq == std::string_view::npos) continue;
    sections_.back().entries.push_back(
        Entry{Fold(Trim(std::string_view(text).substr(0, eq))), i, line.begin + raw_eq + 1});
  }
}

const ProfileDocument::Section* ProfileDocument::FindSection(std::string_view folded_name) const {
  for (const Section& section : sections_) {
    if (section.name == folded_name) return &section;
  }
  return nullptr;
}

std::optional<std::string> ProfileDocument::Find(std::string_view section,
                                                 std::string_view key) const {
  const Section* found = FindSection(Fold(section));
  if (found == nullptr) return std::nullopt;
  const std::string folded_key = Fold(key);
  for (const Entry& entry : found->entries) {
    if (entry.key != folded_key) continue;
    const Line& line = lines_[entry.line];
    // Blanks and quotes are single-byte characters that never occur inside a
    // double-byte one, so the value can be taken from the raw bytes.
    std::string_view value(bytes_.data() + entry.value_begin, line.content_end - entry.value_begin);
    value = profile_text::Unquote(Trim(value));
    value = profile_text::CutAtCharacter(value, kMaxProfileValueBytes, IsUtf8());
    return Decode(value);
  }
  return std::nullopt;
}

std::string ProfileDocument::ReadString(std::string_view section, std::string_view key,
                                        std::string_view def) const {
  std::optional<std::string> value = Find(section, key);
  return value ? std::move(*value) : std::string(def);
}

int32_t ProfileDocument::ReadInteger(std::string_view section, std::string_view key,
                                     int32_t def) const {
  const std::optional<std::string> value = Find(section, key);
  return value ? StrToIntDef(*value, def) : def;
}

std::string_view ProfileDocument::LineEnding() const {
  for (const Line& line : lines_) {
    if (line.end > line.content_end) {
      return std::string_view(bytes_).substr(line.content_end, line.end - line.content_end);
    }
  }
  return "\r\n";  // a new or one-line file: what Windows editors expect
}

}  // namespace horolune
