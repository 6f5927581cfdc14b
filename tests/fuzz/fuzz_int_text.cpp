// The integer text rules against a formulation of their own, written here from
// the rules rather than from the program's parser: leading spaces (code 32
// only); then a sign and decimal digits within the signed 32-bit range, or one
// of "$", "x", "X", "0x", "0X" and at most 32 bits of hexadecimal digits taken
// as a signed pattern; nothing else anywhere. A text of that form whose number
// does not fit is out of range; any other text without a value is not an
// integer.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "settings/int_text.h"

namespace {

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// digits in base, as a value of up to 64 bits; nullopt for no digits, a
// non-digit, or a value beyond limit.
std::optional<uint64_t> Digits(std::string_view digits, int base, uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : digits) {
    const int d = DigitValue(c, base);
    if (d < 0) return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (value > limit) return std::nullopt;
  }
  return value;
}

std::optional<int32_t> Expected(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text.remove_prefix(first);
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) {
      const auto bits = Digits(text.substr(prefix.size()), 16, 0xFFFFFFFFu);
      if (!bits) return std::nullopt;
      return static_cast<int32_t>(static_cast<uint32_t>(*bits));
    }
  }
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto magnitude = Digits(text, 10, negative ? 2147483648u : 2147483647u);
  if (!magnitude) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(*magnitude)
                                       : static_cast<int64_t>(*magnitude));
}

// True when text has the integer form, whatever the size of its number.
bool HasIntegerForm(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text.remove_prefix(first);
  const auto all_digits = [](std::string_view digits, int base) {
    if (digits.empty()) return false;
    for (const char c : digits) {
      if (DigitValue(c, base) < 0) return false;
    }
    return true;
  };
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) return all_digits(text.substr(prefix.size()), 16);
  }
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  return all_digits(text, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (horolune::ParseIntText(text) != Expected(text)) std::abort();
  if (horolune::StrToIntDef(text, 77) != Expected(text).value_or(77)) std::abort();
  horolune::IntTextFault fault = horolune::IntTextFault::kNotInteger;
  if (!horolune::ParseIntText(text, &fault)) {
    const horolune::IntTextFault expected = HasIntegerForm(text)
                                                ? horolune::IntTextFault::kOutOfRange
                                                : horolune::IntTextFault::kNotInteger;
    if (fault != expected) std::abort();
  }
  // Whatever the text, its value written plainly reads back as itself.
  if (const std::optional<int32_t> value = Expected(text)) {
    const std::string plain = horolune::IntToStr(*value);
    if (horolune::ParseIntText(plain) != value) std::abort();
    if (plain.find_first_not_of("-0123456789") != std::string::npos) std::abort();
  }
  return 0;
}
