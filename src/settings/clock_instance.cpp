#include "settings/clock_instance.h"

#include <cstdint>
#include <vector>

#include "settings/profile_text.h"

namespace horolune {
namespace {

// Decodes one UTF-8 sequence at text[i]; a malformed byte stands for itself
// (as a code point of its own value above the Unicode range, so that it
// comes back unchanged and never meets a letter's mapping).
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = b(i);
  size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  }
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0x110000 + lead;
  }
  for (size_t k = 1; k < length; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0x110000 + lead;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

// A malformed byte, kept as NextCodePoint found it, goes back as itself.
void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp >= 0x110000) {
    out += static_cast<char>(cp - 0x110000);
  } else {
    profile_text::AppendUtf8(out, cp);
  }
}

// The upper case Windows compares file names by, for the scripts a player's
// folder names are likely to use: Latin (ASCII, Latin-1, Latin Extended-A),
// Greek, Cyrillic and the full-width Latin letters of Japanese text. Kana and
// kanji have no case.
char32_t UpperCase(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs of capital and small letters, the small one second; the pairs
    // begin on even code points up to U+0137 and from U+014A to U+0177, on
    // odd ones from U+0139 to U+0148 and from U+0179 to U+017E.
    const bool even_pairs = c <= 0x137 || (c >= 0x14A && c <= 0x177);
    const bool odd_pairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x131) return c;  // dotless i: Windows keeps it
    if (even_pairs && (c % 2) == 1) return c - 1;
    if (odd_pairs && (c % 2) == 0) return c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;  // final sigma: Σ
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
  return c;
}

std::string UpperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) AppendCodePoint(out, UpperCase(NextCodePoint(text, i)));
  return out;
}

bool IsSeparator(char c, PathRules rules) {
  return c == '/' || (rules == PathRules::kWindows && c == '\\');
}

// Splits off a Windows path's root: "C:", or "\\server\share" for a network
// path; the "\\?\" prefix of a long path and its "UNC\" go first.
void WindowsRoot(std::string_view& path, std::string& root) {
  const auto starts = [&](std::string_view prefix) {
    if (path.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      const char a = path[i] == '/' ? '\\' : path[i];
      const char b = prefix[i];
      if (a != b && !(b >= 'A' && b <= 'Z' && a == b + 0x20)) return false;
    }
    return true;
  };
  bool network = false;
  if (starts("\\\\?\\UNC\\") || starts("\\\\.\\UNC\\")) {
    path.remove_prefix(8);
    network = true;
  } else if (starts("\\\\?\\") || starts("\\\\.\\")) {
    path.remove_prefix(4);
  } else if (starts("\\\\")) {
    path.remove_prefix(2);
    network = true;
  }
  if (network) {
    // Server and share: the two names the path cannot climb above.
    root = "\\";
    for (int part = 0; part < 2; ++part) {
      while (!path.empty() && IsSeparator(path.front(), PathRules::kWindows)) path.remove_prefix(1);
      size_t end = 0;
      while (end < path.size() && !IsSeparator(path[end], PathRules::kWindows)) ++end;
      root += '\\';
      root += path.substr(0, end);
      path.remove_prefix(end);
    }
  } else if (path.size() >= 2 && path[1] == ':') {
    root = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
}

}  // namespace

std::string SettingsPathKey(std::string_view settings_path, PathRules rules) {
  std::string root;
  std::string_view rest = settings_path;
  if (rules == PathRules::kWindows) WindowsRoot(rest, root);
  const char separator = rules == PathRules::kWindows ? '\\' : '/';

  std::vector<std::string_view> names;
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end], rules)) ++end;
    std::string_view name = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (rules == PathRules::kWindows && name != "." && name != "..") {
      while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    }
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // At the root, ".." stays at the root, as both systems have it.
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(name);
  }

  std::string key = root;
  for (const std::string_view name : names) {
    key += separator;
    key += name;
  }
  if (key.empty() || key == root) key += separator;
  return rules == PathRules::kWindows ? UpperCase(key) : key;
}

std::string ClockInstanceName(std::string_view settings_path, PathRules rules) {
  // FNV-1a, 64 bits: the name only has to tell settings files apart, and
  // stays the same from one run and one build to the next.
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (const char c : SettingsPathKey(settings_path, rules)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "horolune-lite-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xF];
  return name;
}

}  // namespace horolune
