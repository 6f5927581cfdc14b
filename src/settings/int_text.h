// Integer text of the settings file.
//
// Accepted: leading spaces (code 32 only), then either an optional sign and
// decimal digits within -2147483648..2147483647, or one of the prefixes "$",
// "x", "X", "0x", "0X" and hexadecimal digits forming an unsigned 32-bit pattern,
// taken as its signed value ($FFFFFFFF is -1). Nothing may follow the digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horolune {

// Why a text has no value.
enum class IntTextFault {
  kNotInteger,  // not of the integer form at all: "12px", "1e3", "", "-$10"
  kOutOfRange,  // of the form, but beyond 32 bits: "2147483648", "$100000000"
};

// The value of text, or nullopt when text is not an integer text; then *fault,
// when given, says why.
std::optional<int32_t> ParseIntText(std::string_view text, IntTextFault* fault = nullptr);

// The value of text, or def when text is not an integer text.
inline int32_t StrToIntDef(std::string_view text, int32_t def) {
  return ParseIntText(text).value_or(def);
}

// Plain decimal: a minus sign for negative values, no leading zeros, no blanks.
std::string IntToStr(int32_t value);

}  // namespace horolune
