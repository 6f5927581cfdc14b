// Fills a translated format with numbers and texts. The formats are the
// catalog's (c-format, checked by msgfmt --check against their msgid), with
// printf's conversions the program uses: %d, %0Nd (N one digit), %s, %%, and
// the same with a position, %2$d, for a translation that orders them
// otherwise. No locale, and no allocation once out has grown to the text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace horolune {

struct FormatArg {
  FormatArg(int32_t value) : number(value) {}  // NOLINT(google-explicit-constructor)
  FormatArg(std::string_view value)
      : text(value), is_text(true) {}  // NOLINT(google-explicit-constructor)
  FormatArg(const char* value)
      : text(value), is_text(true) {}  // NOLINT(google-explicit-constructor)
  FormatArg(const std::string& value)
      : text(value), is_text(true) {}  // NOLINT(google-explicit-constructor)
  int32_t number = 0;
  std::string_view text;
  bool is_text = false;
};

// Appends format to out with its conversions replaced by args, in order or
// by position. A conversion without its argument, or of another kind than
// its argument, appends nothing for it; any other "%" stands as written.
void AppendFormatted(std::string& out, const char* format, std::initializer_list<FormatArg> args);

// The same into a new string.
std::string Formatted(const char* format, std::initializer_list<FormatArg> args);

}  // namespace horolune
