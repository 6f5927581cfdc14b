/*
 * Turns a program path into the text of an autostart entry and finds the program again in such a
 * text. Writing runs from AutostartEntryText through ExecArgument to EscapeValue, so quoting and
 * the doubling of % come first and the string escapes last. Reading goes the other way:
 * ParseAutostartEntry picks the Exec line, and FirstExecArgument removes string escapes, then
 * quotes, then doubled percent signs. The functions share no state.
 */
#include "platform/posix/desktop_entry.h"

#include "settings/profile_text.h"

namespace horolune {
namespace {

// The characters that make an argument quoted, as the entry format lists them.
constexpr std::string_view kReservedCharacters = " \t\n\"'\\><~|&;$*?#()`";

bool NeedsQuotes(std::string_view argument) {
  // An empty argument needs quotes too: without them nothing would stand for it, and
  // FirstExecArgument would find no argument.
  return argument.empty() || argument.find_first_of(kReservedCharacters) != std::string_view::npos;
}

// The string escapes every value of an entry takes.
std::string EscapeValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      // A raw line feed would end the value early, since ParseAutostartEntry splits the text
      // there.
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// An escape this layer does not know stays as it is, for the quoting's
// layer: "\$" and "\\$" both reach it as \$.
std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has no partner and is kept, so the read of value[i + 1] stays in
    // range.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[i + 1];
    switch (next) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += next;
    }
    ++i;
  }
  return out;
}

// %% is a literal %; other field codes stay (no program path holds them).
std::string UnescapeFieldCodes(std::string_view argument) {
  std::string out;
  for (size_t i = 0; i < argument.size(); ++i) {
    out += argument[i];
    // Steps over the second % of a pair: %%%% gives %%, while %f stays %f.
    if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
  }
  return out;
}

bool IsArgumentSeparator(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // A carriage return is dropped at the end only, so keys and group names also match in text with
  // CRLF line ends.
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> ExecArgument(std::string_view argument) {
  if (!profile_text::IsValidUtf8(argument)) return std::nullopt;
  for (const char c : argument) {
    const auto u = static_cast<unsigned char>(c);
    // The test uses the unsigned value: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative and count as control characters.
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F) return std::nullopt;
  }
  std::string quoted;
  if (NeedsQuotes(argument)) quoted += '"';
  for (const char c : argument) {
    // For a$b this gives "a\$b" with its quotes, and EscapeValue then makes it "a\\$b".
    if (NeedsQuotes(argument) && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  if (NeedsQuotes(argument)) quoted += '"';
  return EscapeValue(quoted);
}

std::optional<std::string> FirstExecArgument(std::string_view value) {
  const std::string line = UnescapeValue(value);
  size_t i = 0;
  while (i < line.size() && IsArgumentSeparator(line[i])) ++i;
  if (i == line.size()) return std::nullopt;
  std::string argument;
  if (line[i] != '"') {
    while (i < line.size() && !IsArgumentSeparator(line[i])) argument += line[i++];
    return UnescapeFieldCodes(argument);
  }
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // A quoted argument ends at its closing quote and a separator.
      if (i + 1 < line.size() && !IsArgumentSeparator(line[i + 1])) return std::nullopt;
      return UnescapeFieldCodes(argument);
    }
    // Before any other character the backslash is ordinary text and is kept.
    if (c == '\\' && i + 1 < line.size()) {
      const char next = line[i + 1];
      if (next == '"' || next == '`' || next == '$' || next == '\\') {
        argument += next;
        ++i;
        continue;
      }
    }
    argument += c;
  }
  return std::nullopt;  // no closing quote
}

std::optional<std::string> AutostartEntryText(std::string_view program) {
  const std::optional<std::string> exec = ExecArgument(program);
  if (!exec) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Horolune Lite\n"
         "Comment=The time of the game world, started at login\n"
         "Comment[ja]=ログイン時に起動するゲーム世界の時計\n"
         "Exec=" +
         *exec +
         "\n"
         "Icon=horolune-lite\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

AutostartEntry ParseAutostartEntry(std::string_view text) {
  AutostartEntry entry;
  bool in_group = false;
  bool seen_exec = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // A last line without a line feed is still read; text then becomes empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header switches reading off, so an Exec key of a later group is not taken
      // for the program.
      in_group = line == "[Desktop Entry]";
      continue;
    }
    const size_t equals = line.find('=');
    if (!in_group || equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    // Nothing sets skipped back to false, so one such line is enough whatever follows.
    if (key == "Hidden" && value == "true") entry.skipped = true;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") entry.skipped = true;
    if (key == "Exec" && !seen_exec) {
      // A key given twice is a broken entry; the first one counts.
      seen_exec = true;
      // When this first value cannot be read, program stays nullopt even if a later Exec line is
      // well formed.
      entry.program = FirstExecArgument(value);
    }
  }
  return entry;
}

}  // namespace horolune
