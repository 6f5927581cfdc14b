/*
 * Walks a format once, copying plain runs whole and replacing each conversion with its argument.
 * An argument's kind is checked before use, so a format that disagrees with its arguments loses
 * text but never reads the wrong member.
 */
#include "lang/text_format.h"

#include <charconv>

namespace horolune {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendNumber(std::string& out, int32_t value, int32_t width) {
  // The longest int32_t, -2147483648, takes 11 characters, so to_chars always has room.
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const auto length = static_cast<int32_t>(result.ptr - digits);
  const bool negative = value < 0;
  // The sign goes before the zeros and counts towards the width: -5 at width 3 gives "-05".
  if (negative) out += '-';
  for (int32_t i = length; i < width; ++i) out += '0';
  out.append(digits + (negative ? 1 : 0), result.ptr);
}

}  // namespace

void AppendFormatted(std::string& out, const char* format, std::initializer_list<FormatArg> args) {
  size_t next = 0;  // the argument of the next conversion without a position
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      const char* start = p;
      while (*p != '\0' && *p != '%') ++p;
      out.append(start, p);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    size_t at = next;
    bool positioned = false;
    if (IsDigit(*p) && *p != '0' && p[1] == '$') {
      // Positions count from 1: "%2$d" gives index 1.
      at = static_cast<size_t>(*p - '1');
      positioned = true;
      p += 2;
    }
    int32_t width = 0;
    if (*p == '0' && IsDigit(p[1])) {
      width = p[1] - '0';
      p += 2;
    }
    if (*p != 'd' && *p != 's') {
      // p stays on the character that did not fit, so the next round handles it, be it text,
      // another '%' or the end.
      out.append(start, p);  // not one of the program's conversions: as written
      continue;
    }
    const bool wants_text = *p == 's';
    ++p;
    // Counted even when the argument is then skipped, so later conversions keep their own
    // arguments.
    if (!positioned) ++next;
    if (at >= args.size()) continue;
    const FormatArg& arg = args.begin()[at];
    if (arg.is_text != wants_text) continue;
    if (wants_text) {
      out.append(arg.text);
    } else {
      AppendNumber(out, arg.number, width);
    }
  }
}

std::string Formatted(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  AppendFormatted(out, format, args);
  return out;
}

}  // namespace horolune
