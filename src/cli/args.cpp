/*
 * Sorts command-line words into positionals, flags and option values, and converts text into
 * date-times, whole numbers and colours. ParseArgs checks names against the caller's table but
 * leaves values as text; the caller fetches one with Value and hands it to a converter. Bad input
 * ends in a UsageError, except in ParseLocalDateTime, which returns nothing and fills in a message
 * that ParseLocalDateTimeOption turns into that exception.
 */
#include "cli/args.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace horolune::cli {

// Names are stored with their dashes, so the flag must be asked for in the same form as in the
// table. A flag given twice is stored twice, which makes no difference here.
bool ParsedArgs::Has(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// Null means the option was not given; "--name=" gives a pointer to an empty string instead. The
// pointer leads into this object's own map and must not outlive it.
const std::string* ParsedArgs::Value(std::string_view option) const {
  const auto it = values.find(option);
  return it == values.end() ? nullptr : &it->second;
}

// Goes through the words once, left to right. When an option with a value is repeated, the last
// one wins.
ParsedArgs ParseArgs(std::span<const std::string> args, std::span<const OptionDef> known,
                     size_t max_positionals) {
  ParsedArgs parsed;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is too short to be an option and counts as a positional, as does every word after
    // "--". A word such as "-5" before that is looked up as an option.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (parsed.positionals.size() == max_positionals) {
        throw UsageError("unexpected argument \"" + arg + "\"");
      }
      parsed.positionals.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Only noted: parsing goes on, so a later unknown option still throws.
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      continue;
    }
    // Only the first "=" of a long option splits it: "--name=a=b" gives the value "a=b". A short
    // option is looked up whole.
    const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string_view name = equals == std::string::npos
                                      ? std::string_view(arg)
                                      : std::string_view(arg).substr(0, equals);
    const auto def = std::find_if(known.begin(), known.end(),
                                  [&](const OptionDef& d) { return d.name == name; });
    if (def == known.end()) throw UsageError("unknown option \"" + std::string(name) + "\"");
    if (!def->takes_value) {
      if (equals != std::string::npos) {
        throw UsageError("option " + std::string(name) + " takes no value");
      }
      parsed.flags.emplace_back(name);
      continue;
    }
    if (equals != std::string::npos) {
      parsed.values.insert_or_assign(std::string(name), arg.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      // The next word is taken as the value whatever it looks like, even with a leading dash, and
      // the loop then skips it.
      parsed.values.insert_or_assign(std::string(name), args[++i]);
    } else {
      throw UsageError("option " + std::string(name) + " needs a value");
    }
  }
  return parsed;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number in text[pos, pos + count), which must be all digits.
std::optional<int32_t> Digits(std::string_view text, size_t pos, size_t count) {
  // No overflow check: callers ask for four digits at most, and must have checked that the range
  // lies within the text.
  int32_t value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

// The error pointer must not be null; it is written only on failure.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text, std::string* error) {
  // Offsets in "YYYY-MM-DD hh:mm:ss.mmm".
  const bool has_ms = text.size() == 23;
  // The length is tested first, so that the fixed offsets after it exist.
  const bool shape = (text.size() == 19 || has_ms) && text[4] == '-' && text[7] == '-' &&
                     text[10] == ' ' && text[13] == ':' && text[16] == ':' &&
                     (!has_ms || text[19] == '.');
  const auto year = shape ? Digits(text, 0, 4) : std::nullopt;
  const auto month = shape ? Digits(text, 5, 2) : std::nullopt;
  const auto day = shape ? Digits(text, 8, 2) : std::nullopt;
  const auto hour = shape ? Digits(text, 11, 2) : std::nullopt;
  const auto minute = shape ? Digits(text, 14, 2) : std::nullopt;
  const auto second = shape ? Digits(text, 17, 2) : std::nullopt;
  // A time without milliseconds gets 0.
  const auto ms = shape && has_ms ? Digits(text, 20, 3) : std::optional<int32_t>(0);
  if (!year || !month || !day || !hour || !minute || !second || !ms) {
    *error = "expected \"YYYY-MM-DD hh:mm:ss\" or \"YYYY-MM-DD hh:mm:ss.mmm\"";
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not. Year 0 is
  // valid to chrono, hence the test of its own.
  if (*year < 1 || !date.ok()) {
    *error = "no such date";
    return std::nullopt;
  }
  // A leap second, 60, is refused. Milliseconds need no test, as three digits cannot pass 999.
  if (*hour > 23 || *minute > 59 || *second > 59) {
    *error = "no such time of day";
    return std::nullopt;
  }
  return LocalDateTime{*year, *month, *day, *hour, *minute, *second, *ms};
}

int32_t ParseNonNegativeInt(std::string_view option, std::string_view text) {
  int32_t value = 0;
  // from_chars would accept a minus sign for a signed type, so "-5" has to be caught here. It
  // reports 2147483648 as out of range itself.
  const bool digits_only =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c); });
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!digits_only || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    throw UsageError(std::string(option) + " \"" + std::string(text) +
                     "\": expected a whole number from 0 to 2147483647");
  }
  return value;
}

uint32_t ParseColourOption(std::string_view option, std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Without the "#" the digits are left empty, which passes the hex test but fails the length test
  // below.
  const std::string_view digits = text.starts_with('#') ? text.substr(1) : std::string_view();
  const bool hex_only =
      std::all_of(digits.begin(), digits.end(), [&](char c) { return hex(c) >= 0; });
  if (!hex_only || (digits.size() != 6 && digits.size() != 3)) {
    throw UsageError(std::string(option) + " \"" + std::string(text) +
                     "\": expected a colour as #RRGGBB or #RGB");
  }
  uint32_t colour = 0;
  for (const char c : digits) {
    const auto digit = static_cast<uint32_t>(hex(c));
    // Six digits are shifted in one by one; each of three is doubled, so "#1af" goes 0x11, 0x11AA,
    // 0x11AAFF. Red ends up in bits 16 to 23 and the top byte stays 0.
    colour = digits.size() == 6 ? colour << 4 | digit : colour << 8 | digit << 4 | digit;
  }
  return colour;
}

LocalDateTime ParseAtOption(std::string_view text) {
  return ParseLocalDateTimeOption("--at", text);
}

// Puts the option's name and the rejected text before the parser's message, so the user sees which
// argument was wrong.
LocalDateTime ParseLocalDateTimeOption(std::string_view option, std::string_view text) {
  std::string error;
  const auto at = ParseLocalDateTime(text, &error);
  if (!at) throw UsageError(std::string(option) + " \"" + std::string(text) + "\": " + error);
  return *at;
}

}  // namespace horolune::cli
