// Repeated sections and keys of a profile document: the reader takes the first
// of each, so the skin tools point out the rest.
#include <string_view>
#include <unordered_map>

#include "settings/profile.h"
#include "settings/profile_text.h"

namespace horolune {
namespace {

std::string SectionName(std::string_view header) {
  std::string_view name = profile_text::Trim(header).substr(1);
  return std::string(profile_text::Trim(name.substr(0, name.find(']'))));
}

std::string KeyName(std::string_view line) {
  return std::string(profile_text::Trim(line.substr(0, line.find('='))));
}

}  // namespace

std::vector<ProfileDocument::Repeat> ProfileDocument::Repeats(size_t max_repeats) const {
  // One pass over the lines, keeping only the names seen: the index holds
  // neither the repeats nor line numbers, and a hostile file may hold millions
  // of lines.
  std::vector<Repeat> repeats;
  std::unordered_map<std::string, size_t> first_section;  // folded name -> header line
  std::unordered_map<std::string, size_t> first_key;      // in the current first section
  std::string section_name;                               // the current section, as written
  Repeat* repeated_section = nullptr;                     // the current section repeats one
  bool in_section = false;
  size_t pos = TextStart();
  for (size_t line = 0; pos < bytes_.size(); ++line) {
    const profile_text::Line span = profile_text::LineAt(bytes_, pos);
    const std::string text =
        Decode(std::string_view(bytes_).substr(span.begin, span.text_end - span.begin));
    pos = span.end;
    const std::string_view trimmed = profile_text::Trim(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
      section_name = SectionName(text);
      in_section = true;
      repeated_section = nullptr;
      first_key.clear();
      const auto [first, fresh] = first_section.emplace(profile_text::Fold(section_name), line);
      if (!fresh) {
        if (repeats.size() >= max_repeats) break;
        repeats.push_back(Repeat{section_name, "", line + 1, first->second + 1, {}});
        repeated_section = &repeats.back();
      }
      continue;
    }
    if (!in_section || text.find('=') == std::string::npos) continue;
    const std::string key = KeyName(text);
    if (repeated_section != nullptr) {
      if (repeated_section->keys.size() < max_repeats) repeated_section->keys.push_back(key);
      continue;
    }
    const auto [first, fresh] = first_key.emplace(profile_text::Fold(key), line);
    if (fresh) continue;
    if (repeats.size() >= max_repeats) break;
    repeats.push_back(Repeat{section_name, key, line + 1, first->second + 1, {}});
    repeated_section = nullptr;
  }
  return repeats;
}

}  // namespace horolune
