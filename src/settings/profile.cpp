// Reading a profile document: indexing its sections and keys once, so that each
// lookup is a binary search.
#include "settings/profile.h"

#include <algorithm>
#include <unordered_set>

#include "settings/int_text.h"
#include "settings/profile_text.h"

namespace horolune {

using profile_text::Fold;
using profile_text::Trim;

ProfileDocument::ProfileDocument(const TextCodec& codec) : codec_(&codec) {}

ProfileDocument::ProfileDocument(const TextCodec& codec, std::string bytes,
                                 const RewrittenKeys& rewritten)
    : codec_(&codec), bytes_(std::move(bytes)), encoding_(DetectProfileEncoding(bytes_)) {
  if (encoding_ == ProfileEncoding::kUtf16LeBom) {
    bytes_ = Utf16LeToUtf8(std::string_view(bytes_).substr(kUtf16LeBom.size()), &odd_byte_);
  }
  Index();
  // A byte-order mark decides alone; so does a file that mixes nothing.
  if (encoding_ != ProfileEncoding::kCp932 && encoding_ != ProfileEncoding::kUtf8) return;
  if (rewritten.every_save.empty() && rewritten.some_saves.empty()) return;
  const ProfileEncoding besides = EncodingBesides(rewritten);
  if (besides == encoding_) return;
  encoding_ = besides;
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

namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

ProfileEncoding ProfileDocument::EncodingBesides(const RewrittenKeys& rewritten) const {
  // The lines of ASCII-named keys and sections are the same lines whichever
  // way the file reads: their names and "=" are ASCII bytes that no double-byte
  // character precedes, and "[" begins a line. So the index of either reading
  // finds the same values.
  struct Span {
    size_t begin;
    size_t end;
  };
  const auto spans_of = [this](std::span<const ProfileKeyName> keys, std::vector<Span>& out) {
    for (const ProfileKeyName& name : keys) {
      const Section* section = FindSection(Fold(name.section));
      const Entry* entry = section == nullptr ? nullptr : FindEntry(*section, Fold(name.key));
      if (entry != nullptr) out.push_back({entry->value_begin, entry->value_end});
    }
  };
  const auto without = [this](std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::string rest;
    rest.reserve(bytes_.size());
    size_t at = 0;
    for (const Span& span : spans) {
      rest.append(bytes_, at, span.begin - at);
      at = span.end;
    }
    rest.append(bytes_, at);
    return rest;
  };
  // Leaving a value out joins its "=" with its line ending: neither can join a
  // neighbour into a character, so the rest decides as it would after the save
  // put ASCII digits there.
  std::vector<Span> always;
  spans_of(rewritten.every_save, always);
  std::vector<Span> all = always;
  spans_of(rewritten.some_saves, all);
  if (const std::string rest = without(all); !IsAscii(rest)) return DetectProfileEncoding(rest);
  if (const std::string rest = without(always); !IsAscii(rest)) {
    return DetectProfileEncoding(rest);
  }
  return DetectProfileEncoding(bytes_);
}

void ProfileDocument::Index() {
  names_.clear();
  sections_.clear();
  entries_.clear();
  has_lines_ = false;
  last_line_blank_ = false;
  last_eol_size_ = 0;
  line_ending_.clear();

  // Only the index is kept; these sets, of distinct names only, end with it.
  std::unordered_set<std::string> seen_sections;
  std::unordered_set<std::string> seen_keys;  // in the current section
  Section* current = nullptr;                 // null: before any section, or a repeated one
  std::string decoded;
  const auto add_name = [this](std::string_view folded) {
    const size_t at = names_.size();
    names_.append(folded);
    return at;
  };
  const auto close_section = [this](Section* section) {
    if (section == nullptr) return;
    section->entry_count = entries_.size() - section->first_entry;
    std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(section->first_entry), entries_.end(),
              [this](const Entry& a, const Entry& b) {
                return Name(a.name, a.name_size) < Name(b.name, b.name_size);
              });
  };

  for (size_t pos = TextStart(); pos < bytes_.size();) {
    const profile_text::Line line = profile_text::LineAt(bytes_, pos);
    const size_t begin = line.begin;
    const size_t content_end = line.text_end;
    const size_t end = line.end;
    if (line_ending_.empty() && end > content_end) {
      line_ending_ = bytes_.substr(content_end, end - content_end);
    }
    pos = end;
    const std::string_view raw(bytes_.data() + begin, content_end - begin);
    has_lines_ = true;
    last_line_blank_ = profile_text::IsBlankText(raw);
    last_eol_size_ = end - content_end;

    // The decoded text decides the structure: "[" and "]" may be the second
    // byte of a double-byte character in the raw bytes.
    std::string_view text = raw;
    if (!IsAscii(raw)) {
      decoded = Decode(raw);
      text = decoded;
    }
    const std::string_view trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
      close_section(current);
      current = nullptr;
      std::string_view name = trimmed.substr(1);
      name = name.substr(0, name.find(']'));
      std::string folded = Fold(Trim(name));
      if (!seen_sections.insert(folded).second) continue;  // a repeated section is never read
      seen_keys.clear();
      sections_.push_back(Section{add_name(folded), folded.size(), begin, end, end,
                                  end - content_end, entries_.size(), 0});
      current = &sections_.back();
      continue;
    }
    if (current == nullptr) continue;
    if (!last_line_blank_) {
      current->insert_at = end;
      current->insert_eol_size = end - content_end;
    }
    const size_t eq = text.find('=');
    if (eq == std::string::npos) continue;
    // "=" (0x3D) is never part of a double-byte character, so the first one in
    // the raw bytes is the one found in the text.
    const size_t raw_eq = raw.find('=');
    if (raw_eq == std::string_view::npos) continue;
    std::string key = Fold(Trim(text.substr(0, eq)));
    if (!seen_keys.insert(key).second) continue;  // the first line of a key wins
    entries_.push_back(Entry{add_name(key), key.size(), begin + raw_eq + 1, content_end});
  }
  close_section(current);
  std::sort(sections_.begin(), sections_.end(), [this](const Section& a, const Section& b) {
    return Name(a.name, a.name_size) < Name(b.name, b.name_size);
  });
}

const ProfileDocument::Section* ProfileDocument::FindSection(std::string_view folded_name) const {
  const auto found = std::lower_bound(
      sections_.begin(), sections_.end(), folded_name,
      [this](const Section& s, std::string_view name) { return Name(s.name, s.name_size) < name; });
  if (found == sections_.end() || Name(found->name, found->name_size) != folded_name) {
    return nullptr;
  }
  return &*found;
}

const ProfileDocument::Entry* ProfileDocument::FindEntry(const Section& section,
                                                         std::string_view folded_key) const {
  const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(section.first_entry);
  const auto last = first + static_cast<std::ptrdiff_t>(section.entry_count);
  const auto found = std::lower_bound(
      first, last, folded_key,
      [this](const Entry& e, std::string_view key) { return Name(e.name, e.name_size) < key; });
  if (found == last || Name(found->name, found->name_size) != folded_key) return nullptr;
  return &*found;
}

std::optional<std::string> ProfileDocument::Find(std::string_view section,
                                                 std::string_view key) const {
  const Section* found = FindSection(Fold(section));
  if (found == nullptr) return std::nullopt;
  const Entry* entry = FindEntry(*found, Fold(key));
  if (entry == nullptr) return std::nullopt;
  // Blanks and quotes are single-byte characters that never occur inside a
  // double-byte one, so the value can be taken from the raw bytes.
  std::string_view value(bytes_.data() + entry->value_begin, entry->value_end - entry->value_begin);
  value = profile_text::Unquote(Trim(value));
  value = profile_text::CutAtCharacter(value, kMaxProfileValueBytes, IsUtf8());
  return Decode(value);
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

std::string_view ProfileDocument::EndingAfter(size_t offset, size_t eol_size) const {
  const std::string_view first = LineEnding();
  // In a file of mixed endings the first one can join with a neighbour: a lone
  // CR written before an LF, or an LF written after a lone CR, would make one
  // CRLF of the two and swallow a line. The ending of the line the new ones
  // follow cannot: it already stands before the byte that follows.
  const bool cr_before = offset > 0 && bytes_[offset - 1] == '\r';
  const bool lf_after = offset < bytes_.size() && bytes_[offset] == '\n';
  if (eol_size > 0 && ((first == "\r" && lf_after) || (first.front() == '\n' && cr_before))) {
    return std::string_view(bytes_).substr(offset - eol_size, eol_size);
  }
  return first;
}

size_t ProfileDocument::TextStart() const {
  return encoding_ == ProfileEncoding::kUtf8Bom ? profile_text::kUtf8Bom.size() : 0;
}

std::string_view ProfileDocument::LineEnding() const {
  if (!line_ending_.empty()) return line_ending_;
  return "\r\n";  // a new or one-line file: what Windows editors expect
}

}  // namespace horolune
