// Command-line parsing for the horolune tool: options, their values, and the
// checked forms of the values (local instants, non-negative numbers).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "clock/world_time.h"

namespace horolune::cli {

// Bad arguments: main prints "horolune: <what()>" on stderr and exits with 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionDef {
  std::string_view name;  // with its dashes: "--json", "-o"
  bool takes_value = false;
};

struct ParsedArgs {
  std::map<std::string, std::string, std::less<>> values;  // options with a value (last wins)
  std::vector<std::string> flags;                          // options without one
  std::vector<std::string> positionals;
  bool help = false;  // --help or -h was given

  bool Has(std::string_view flag) const;
  const std::string* Value(std::string_view option) const;
};

// Parses the arguments after the command name. "--name=value" and "--name value"
// are both accepted; "--" ends the options. Throws UsageError for an unknown
// option, a missing value, or more than max_positionals other arguments.
ParsedArgs ParseArgs(std::span<const std::string> args, std::span<const OptionDef> known,
                     size_t max_positionals);

// "YYYY-MM-DD hh:mm:ss" with an optional ".mmm" (exactly three digits): a real
// calendar date (years 0001..9999), hour 0..23, minute and second 0..59.
// On failure returns nullopt and sets *error to the reason.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text, std::string* error);

// The value of an option that takes a decimal number 0..2147483647 (digits only).
// Throws UsageError naming the option otherwise.
int32_t ParseNonNegativeInt(std::string_view option, std::string_view text);

// The value of an option that takes a colour: "#RRGGBB" or "#RGB" (each digit
// doubled), hexadecimal digits in either case; an opaque pixel (top byte 0).
// Throws UsageError naming the option otherwise.
uint32_t ParseColourOption(std::string_view option, std::string_view text);

// The --at value checked, or the UsageError that names the problem.
LocalDateTime ParseAtOption(std::string_view text);
// The same for any option that takes a local reading (--from).
LocalDateTime ParseLocalDateTimeOption(std::string_view option, std::string_view text);

}  // namespace horolune::cli
