// The clock window's command line on Linux. The clock itself takes no
// arguments; --help and --version answer as the horolune tool's do, and
// anything else is refused before a display is looked for.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace horolune {

enum class ClockCommand {
  kRun,      // start the clock
  kHelp,     // ClockUsage() on stdout, status 0
  kVersion,  // "horolune-lite <version>" on stdout, status 0
  kRefused   // error on stderr as one line, status 2
};

struct ClockCommandLine {
  ClockCommand command = ClockCommand::kRun;
  std::string error;  // kRefused: "horolune-lite: <reason>", without a line break
};

// args: the arguments after the program's name. "--help" or "-h" and
// "--version" stand alone. "-session NAME" (also "--session", or
// "-session=NAME") is Qt's own: a session manager restores a program with it,
// and Qt takes it out of the arguments it hands on.
ClockCommandLine ParseClockCommandLine(std::span<const std::string> args);

// The --help text, ending in a line break.
std::string_view ClockUsage();

}  // namespace horolune
