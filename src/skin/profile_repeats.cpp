// Repeated sections and keys of a profile document: the reader takes the first
// of each, so the skin tools point out the rest.
#include <string_view>
#include <unordered_map>

#include "skin/profile.h"
#include "skin/profile_text.h"

namespace horolune {
namespace {

// Gives the name in the file's own spelling, where section.name is folded. Index lets only lines
// whose trimmed text starts with "[" become headers, so substr(1) has a character to drop; without
// a "]" the rest of the line is the name.
std::string SectionName(std::string_view header) {
  std::string_view name = profile_text::Trim(header).substr(1);
  return std::string(profile_text::Trim(name.substr(0, name.find(']'))));
}

std::string KeyName(std::string_view line) {
  return std::string(profile_text::Trim(line.substr(0, line.find('='))));
}

}  // namespace

// line is a zero-based index into lines_ and is not checked here.
std::string ProfileDocument::LineText(size_t line) const {
  const Line& l = lines_[line];
  return Decode(std::string_view(bytes_).substr(l.begin, l.content_end - l.begin));
}

std::vector<ProfileDocument::Repeat> ProfileDocument::Repeats(size_t max_repeats) const {
  // Linear in the sections and the entries: a hostile file may hold millions.
  std::vector<Repeat> repeats;
  // The views point into the names held by sections_, which this const method leaves unchanged.
  std::unordered_map<std::string_view, size_t> first_section;
  for (const Section& section : sections_) {
    if (repeats.size() >= max_repeats) break;
    // emplace keeps an existing element, so a third section of a name still refers to the first
    // one's header.
    const auto [first, fresh_section] = first_section.emplace(section.name, section.header_line);
    if (!fresh_section) {
      Repeat repeat{SectionName(LineText(section.header_line)),
                    "",
                    section.header_line + 1,
                    first->second + 1,
                    {}};
      for (const Entry& entry : section.entries) {
        if (repeat.keys.size() == max_repeats) break;
        repeat.keys.push_back(KeyName(LineText(entry.line)));
      }
      repeats.push_back(std::move(repeat));
      continue;
    }
    std::unordered_map<std::string_view, size_t> first_key;
    for (const Entry& entry : section.entries) {
      const auto [it, fresh_key] = first_key.emplace(entry.key, entry.line);
      if (fresh_key) continue;
      if (repeats.size() >= max_repeats) break;
      repeats.push_back(Repeat{SectionName(LineText(section.header_line)),
                               KeyName(LineText(entry.line)),
                               entry.line + 1,
                               it->second + 1,
                               {}});
    }
  }
  return repeats;
}

}  // namespace horolune
