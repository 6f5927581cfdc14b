/*
 * Picks an encoding by testing for a byte-order mark first and byte patterns second, with code
 * page 932 as the answer when no test matches. The UTF-16 conversions go one code unit or one
 * character at a time and keep no state between calls. Both carry a lone surrogate through as a
 * three-byte form, which the strict UTF-8 check refuses, so decoding handles that form separately.
 */
#include "settings/profile_encoding.h"

#include <cstdint>

#include "settings/profile_text.h"

namespace horolune {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// bytes is valid UTF-8. True when it would also read as code page 932 text
// whose only non-ASCII characters are half-width katakana (A1..DF), and no
// two-byte UTF-8 character in it sits next to an ASCII letter.
bool ReadsAsHalfWidthKatakana(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes 80..A0 and E0..FF are not half-width katakana, so one of them settles the question:
    // "é" (C3 A9) passes this loop, "あ" (E3 81 82) fails at E3.
    if (b >= 0x80 && (b < 0xA1 || b > 0xDF)) return false;
  }
  // Only two-byte characters remain (lead C2..DF, trail A1..BF).
  for (size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const bool letter_before = i > 0 && IsAsciiLetter(bytes[i - 1]);
    // The pair fills i and i + 1, so its right neighbour is at i + 2, which does not exist when
    // the pair ends the text.
    const bool letter_after = i + 2 < bytes.size() && IsAsciiLetter(bytes[i + 2]);
    if (letter_before || letter_after) return false;
    i += 2;
  }
  return true;
}

bool HasNonAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Low byte first: 0x3042 is stored as 42 30. The unit must be below 0x10000, since higher bits
// would be lost in the second cast.
void AppendUnit(std::string& out, uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The code point at the start of s (UTF-8, or a lone surrogate's three-byte
// form) and its length; U+FFFD and length 1 for anything else.
uint32_t DecodeOne(std::string_view s, size_t* length) {
  // s must not be empty; the loop in Utf8ToUtf16Le checks that before each call.
  const auto b0 = static_cast<unsigned char>(s[0]);
  *length = 1;
  if (b0 < 0x80) return b0;
  const bool surrogate_form = b0 == 0xED && s.size() >= 3 &&
                              static_cast<unsigned char>(s[1]) >= 0xA0 &&
                              IsContinuation(static_cast<unsigned char>(s[1])) &&
                              IsContinuation(static_cast<unsigned char>(s[2]));
  if (surrogate_form) {
    *length = 3;
  } else {
    // Tries prefixes of two, three and four bytes. A cut-off character is not valid, so the first
    // prefix that passes is exactly one character.
    size_t len = 2;
    while (len <= 4 && len <= s.size() && !profile_text::IsValidUtf8(s.substr(0, len))) ++len;
    // The length stays 1, so the caller retries at the next byte: a text ending in E3 81 gives two
    // U+FFFD.
    if (len > 4 || len > s.size()) return 0xFFFD;
    *length = len;
  }
  // Drops the lead byte's length bits, then each later byte adds six: E3 81 82 goes 0x3, 0xC1,
  // 0x3042.
  uint32_t cp = b0 & (*length == 2 ? 0x1F : *length == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < *length; ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  return cp;
}

}  // namespace

ProfileEncoding DetectProfileEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeBom)) return ProfileEncoding::kUtf16LeBom;
  if (bytes.starts_with(profile_text::kUtf8Bom)) return ProfileEncoding::kUtf8Bom;
  // The katakana test relies on valid UTF-8, so it must come last. Pure ASCII text falls through
  // to code page 932.
  if (HasNonAscii(bytes) && profile_text::IsValidUtf8(bytes) && !ReadsAsHalfWidthKatakana(bytes)) {
    return ProfileEncoding::kUtf8;
  }
  return ProfileEncoding::kCp932;
}

std::string_view ProfileEncodingName(ProfileEncoding encoding) {
  switch (encoding) {
    case ProfileEncoding::kUtf8:
      return "UTF-8 without byte-order mark";
    case ProfileEncoding::kUtf8Bom:
      return "UTF-8 with byte-order mark";
    case ProfileEncoding::kUtf16LeBom:
      return "UTF-16 LE with byte-order mark";
    case ProfileEncoding::kCp932:
      break;
  }
  return "code page 932 (Shift-JIS)";
}

std::string_view ProfileEncodingId(ProfileEncoding encoding) {
  switch (encoding) {
    case ProfileEncoding::kUtf8:
      return "utf-8";
    case ProfileEncoding::kUtf8Bom:
      return "utf-8-bom";
    case ProfileEncoding::kUtf16LeBom:
      return "utf-16le-bom";
    case ProfileEncoding::kCp932:
      break;
  }
  return "cp932";
}

std::string Utf16LeToUtf8(std::string_view bytes, std::string* odd_byte) {
  const size_t units = bytes.size() / 2;
  if (odd_byte != nullptr) *odd_byte = std::string(bytes.substr(units * 2));
  // The unsigned casts matter: a plain char of 80 or above may be negative and would fill the
  // upper bits of the unit.
  auto unit_at = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
  };
  std::string out;
  out.reserve(units * 3 / 2);
  for (size_t i = 0; i < units; ++i) {
    const uint32_t unit = unit_at(i);
    // Joins a high surrogate with the low one after it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // U+1F600. If the next unit is not a low surrogate, it is left for its own turn.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const uint32_t low = unit_at(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        profile_text::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    profile_text::AppendUtf8(out, unit);  // a lone surrogate gets its own three-byte form
  }
  return out;
}

std::string Utf8ToUtf16Le(std::string_view text) {
  std::string out;
  // Enough for any input, since no UTF-8 byte yields more than one two-byte unit.
  out.reserve(text.size() * 2);
  while (!text.empty()) {
    size_t length = 1;
    const uint32_t cp = DecodeOne(text, &length);
    text.remove_prefix(length);
    if (cp >= 0x10000) {
      // Splits the 20 bits above 0x10000: U+1F600 leaves 0xF600, whose halves 0x3D and 0x200 give
      // D83D DE00.
      AppendUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
      AppendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      AppendUnit(out, cp);
    }
  }
  return out;
}

}  // namespace horolune
