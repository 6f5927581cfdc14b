/*
 * Checks the conversion between text and int32_t in both directions. One table runs texts through
 * ParseIntText, which gives the number or nullopt, and a second asks it through the optional
 * out-pointer why there was no number. StrToIntDef is then held to the same grammar with a default
 * in place of nullopt, and IntToStr's output must parse back to the value it came from. Decimal
 * and hex differ in range: decimal stops at the int32_t limits, while hex takes any 32-bit
 * pattern, so $FFFFFFFF is -1.
 */
#include "settings/int_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace horolune {
namespace {

// The text is a std::string because one row holds a NUL inside; as a C string it would end at "1"
// and be a valid number.
struct IntCase {
  const char* name;
  std::string text;
  std::optional<int32_t> expected;
};

// The range is lopsided: -2147483648 fits but 2147483648 doesn't, so the sign has to count when
// the range is judged.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(ParseIntTextTest, AcceptsOnlyIntegerTexts) {
  // Leading zeros don't count towards the width: $000000000010 is 16, while 0x0100000000 needs 33
  // bits and is refused. Blanks may only lead, and only as spaces, not tabs.
  const IntCase cases[] = {
      {"plain", "120", 120},
      {"zero", "0", 0},
      {"negative", "-20", -20},
      {"plus sign", "+5", 5},
      {"leading zeros", "007", 7},
      {"negative leading zeros", "-007", -7},
      {"leading spaces", "   42", 42},
      {"int32 max", "2147483647", kMax},
      {"int32 min", "-2147483648", kMin},
      {"int32 min with zeros", "-0002147483648", kMin},
      {"one past max", "2147483648", std::nullopt},
      {"one past min", "-2147483649", std::nullopt},
      {"far out of range", "99999999999999999999", std::nullopt},
      {"dollar hex", "$10", 16},
      {"x hex", "x10", 16},
      {"X hex", "X1f", 31},
      {"0x hex", "0x10", 16},
      {"0X hex", "0XfF", 255},
      {"hex all ones is -1", "$FFFFFFFF", -1},
      {"hex sign bit", "$80000000", kMin},
      {"hex max positive", "0x7FFFFFFF", kMax},
      {"hex leading zeros", "$000000000010", 16},
      {"hex leading spaces", "  $10", 16},
      {"hex too wide", "$100000000", std::nullopt},
      {"hex too wide with zeros", "0x0100000000", std::nullopt},
      {"sign before dollar", "-$10", std::nullopt},
      {"sign before 0x", "+0x10", std::nullopt},
      {"dollar alone", "$", std::nullopt},
      {"0x alone", "0x", std::nullopt},
      {"x alone", "x", std::nullopt},
      {"bad hex digit", "$1G", std::nullopt},
      {"double prefix", "0x$1", std::nullopt},
      {"empty", "", std::nullopt},
      {"spaces only", "   ", std::nullopt},
      {"sign alone", "-", std::nullopt},
      {"plus alone", "+", std::nullopt},
      {"double sign", "--1", std::nullopt},
      {"sign then blank", "- 1", std::nullopt},
      {"trailing space", "12 ", std::nullopt},
      {"trailing unit", "12px", std::nullopt},
      {"exponent", "1e3", std::nullopt},
      {"decimal point", "1.5", std::nullopt},
      {"leading tab", "\t12", std::nullopt},
      {"full-width digits", "\xEF\xBC\x91", std::nullopt},
      {"embedded nul", std::string("1\0", 2), std::nullopt},
  };
  for (const IntCase& c : cases) {
    // Compares optionals, so a parsed 0 and a refused text stay distinct.
    EXPECT_EQ(ParseIntText(c.text), c.expected) << c.name << ": \"" << c.text << "\"";
  }
}

// A text of the integer form whose number lies beyond 32 bits is out of range;
// anything else without a value is not an integer.
TEST(ParseIntTextTest, TellsANumberOutOfRangeFromText) {
  // The form outranks the range: twenty nines followed by "px" is no integer, so a parser may not
  // stop at the overflow but must look at the rest of the text.
  const std::pair<const char*, IntTextFault> cases[] = {
      {"2147483648", IntTextFault::kOutOfRange},
      {"-2147483649", IntTextFault::kOutOfRange},
      {"99999999999999999999", IntTextFault::kOutOfRange},
      {"  +99999999999999999999", IntTextFault::kOutOfRange},
      {"$100000000", IntTextFault::kOutOfRange},
      {"0x0100000000", IntTextFault::kOutOfRange},
      {"99999999999999999999px", IntTextFault::kNotInteger},
      {"99999999999999999999 ", IntTextFault::kNotInteger},
      {"$100000000G", IntTextFault::kNotInteger},
      {"12px", IntTextFault::kNotInteger},
      {"", IntTextFault::kNotInteger},
      {"-", IntTextFault::kNotInteger},
      {"-$10", IntTextFault::kNotInteger},
  };
  for (const auto& [text, expected] : cases) {
    // Starts as the opposite of the expected fault, so a call that never writes through the
    // pointer fails the row.
    IntTextFault fault = expected == IntTextFault::kOutOfRange ? IntTextFault::kNotInteger
                                                               : IntTextFault::kOutOfRange;
    EXPECT_EQ(ParseIntText(text, &fault), std::nullopt) << text;
    EXPECT_EQ(fault, expected) << text;
  }
}

// The "0" row has a default of 16 so that a valid zero can't pass for a failure; likewise -1 is a
// real result here, not an error mark.
TEST(ParseIntTextTest, StrToIntDefGivesDefaultOnlyForBadText) {
  EXPECT_EQ(StrToIntDef("12px", 16), 16);
  EXPECT_EQ(StrToIntDef("", -3), -3);
  EXPECT_EQ(StrToIntDef("0", 16), 0);
  EXPECT_EQ(StrToIntDef("$FFFFFFFF", 0), -1);
}

TEST(IntToStrTest, PlainDecimalRoundTrips) {
  // The smallest value is the edge case: its magnitude, 2147483648, has no int32_t, so code that
  // negates first and then writes digits would overflow.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {-20, "-20"}, {kMax, "2147483647"}, {kMin, "-2147483648"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(IntToStr(value), text) << value;
    EXPECT_EQ(ParseIntText(IntToStr(value)), value) << value;
  }
}

}  // namespace
}  // namespace horolune
