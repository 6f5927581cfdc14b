/*
 * Turns one settings value into a 32-bit integer and back to decimal text. ParseIntText skips
 * leading spaces, picks the base by prefix and hands the remaining digits to one of two helpers.
 * Both preset the fault to kNotInteger and change it only when every character is a digit but the
 * number is too big, so the fault means something only when the result is nullopt.
 */
#include "settings/int_text.h"

namespace horolune {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal digits to the signed value of their 32-bit pattern.
std::optional<int32_t> ParseHex(std::string_view digits, IntTextFault* fault) {
  *fault = IntTextFault::kNotInteger;
  // A bare "$" or "0x" arrives here empty and is no integer.
  if (digits.empty()) return std::nullopt;
  uint32_t pattern = 0;
  bool too_wide = false;  // a fifth significant nibble; the rest must still be digits
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    // Above 0x0FFFFFFF the next shift would push set bits out of the top. Leading zeros never trip
    // this: "$0000000001" is 1.
    if (pattern > (UINT32_MAX >> 4)) too_wide = true;
    pattern = (pattern << 4) | static_cast<uint32_t>(d);
  }
  if (too_wide) {
    *fault = IntTextFault::kOutOfRange;
    return std::nullopt;
  }
  return static_cast<int32_t>(pattern);
}

std::optional<int32_t> ParseDecimal(std::string_view text, IntTextFault* fault) {
  *fault = IntTextFault::kNotInteger;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The magnitude may reach 2^31 for the negative limit.
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  uint64_t magnitude = 0;
  bool too_large = false;  // the rest must still be digits for "out of range"
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Adding no more digits keeps the 64-bit magnitude from wrapping, however long the text.
    if (too_large) continue;
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    too_large = magnitude > limit;
  }
  if (too_large) {
    *fault = IntTextFault::kOutOfRange;
    return std::nullopt;
  }
  // Negated in 64 bits because 2147483648, the magnitude of the lowest value, does not fit
  // int32_t.
  const int64_t value =
      negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(value);
}

}  // namespace

std::optional<int32_t> ParseIntText(std::string_view text, IntTextFault* fault) {
  IntTextFault unused = IntTextFault::kNotInteger;
  if (fault == nullptr) fault = &unused;
  *fault = IntTextFault::kNotInteger;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') {
    return ParseHex(text.substr(1), fault);
  }
  // Other leading zeros stay decimal: "012" is 12, not octal.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ParseHex(text.substr(2), fault);
  }
  return ParseDecimal(text, fault);
}

std::string IntToStr(int32_t value) { return std::to_string(value); }

}  // namespace horolune
