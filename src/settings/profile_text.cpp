#include "settings/profile_text.h"

namespace horolune::profile_text {
namespace {

// A code page 932 lead byte: the first of a double-byte character.
bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length of the valid UTF-8 sequence at the start of s, or 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF are invalid).
size_t Utf8SequenceLength(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  if (b1 < lo || b1 > hi) return 0;
  for (size_t i = 2; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return len;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsBlankText(std::string_view text) { return Trim(text).empty(); }

std::string Fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

Line LineAt(std::string_view bytes, size_t pos) {
  const size_t eol = bytes.find_first_of("\r\n", pos);
  if (eol == std::string_view::npos) return {pos, bytes.size(), bytes.size()};
  const bool crlf = bytes[eol] == '\r' && eol + 1 < bytes.size() && bytes[eol + 1] == '\n';
  return {pos, eol, eol + (crlf ? 2 : 1)};
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string_view CutAtCharacter(std::string_view bytes, size_t max_bytes, bool utf8) {
  if (bytes.size() <= max_bytes) return bytes;
  if (utf8) {
    // Byte max_bytes is the first one dropped; when it continues a character,
    // that character straddles the cut and goes too. A UTF-8 character has at
    // most three continuation bytes.
    size_t start = max_bytes;
    while (start > 0 && max_bytes - start < 3 &&
           (static_cast<unsigned char>(bytes[start]) & 0xC0) == 0x80) {
      --start;
    }
    return bytes.substr(0, start);
  }
  // Code page 932: walk the characters from the start, since a trail byte can
  // look like anything.
  size_t i = 0;
  while (i < max_bytes) {
    const size_t width = IsCp932Lead(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    if (i + width > max_bytes) break;
    i += width;
  }
  return bytes.substr(0, i);
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t len = Utf8SequenceLength(bytes);
    if (len == 0) return false;
    bytes.remove_prefix(len);
  }
  return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const size_t len = Utf8SequenceLength(bytes);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      bytes.remove_prefix(1);
    } else {
      out.append(bytes.substr(0, len));
      bytes.remove_prefix(len);
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace horolune::profile_text
