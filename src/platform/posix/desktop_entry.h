// The XDG Desktop Entry text of the clock's autostart entry: the Exec key's
// quoting both ways, the entry the clock writes, and what an entry found in
// the autostart folder starts.
//
// An Exec value is read in three layers, and written in the reverse order:
// the string escapes of every value (\s \n \t \r \\), then the argument
// quoting ("..." with \" \` \$ \\ inside), then the field codes (%% is a
// literal %). A backslash in a path therefore takes four in the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horolune {

// The argument as an Exec value carries it: as it is when it has no reserved
// character, else quoted. nullopt for what an entry cannot carry: bytes that
// are not UTF-8, and control characters other than tab, line feed and
// carriage return.
std::optional<std::string> ExecArgument(std::string_view argument);

// The first argument of an Exec value as it stands in the file (the program
// that the entry starts); nullopt for an empty value or broken quoting.
std::optional<std::string> FirstExecArgument(std::string_view value);

// The autostart entry that starts program (an absolute path) with no
// arguments; nullopt when the path cannot be carried (see ExecArgument).
std::optional<std::string> AutostartEntryText(std::string_view program);

struct AutostartEntry {
  // Hidden=true, or X-GNOME-Autostart-enabled=false: the desktop skips it.
  bool skipped = false;
  // The program its Exec starts; nullopt without a [Desktop Entry] group, an
  // Exec key, or a readable first argument.
  std::optional<std::string> program;
};

// Reads the [Desktop Entry] group of a file's text; any text is accepted.
AutostartEntry ParseAutostartEntry(std::string_view text);

}  // namespace horolune
