/*
 * Turns the arguments into one command for the caller to carry out; nothing is printed here. A
 * lone help or version option is answered first, then one pass from left to right steps over Qt's
 * session options and refuses at the first other argument, so a pass that ends starts the clock.
 */
#include "ui/clock_command_line.h"

namespace horolune {
namespace {

bool IsSessionOption(std::string_view arg) { return arg == "-session" || arg == "--session"; }

// The "=" belongs to the prefix, so "-sessionx" matches neither form and is refused as unknown.
bool IsSessionWithValue(std::string_view arg) {
  return arg.starts_with("-session=") || arg.starts_with("--session=");
}

ClockCommandLine Refused(std::string reason) {
  return {ClockCommand::kRefused, "horolune-lite: " + std::move(reason)};
}

}  // namespace

ClockCommandLine ParseClockCommandLine(std::span<const std::string> args) {
  if (args.size() == 1) {
    if (args[0] == "--help" || args[0] == "-h") return {ClockCommand::kHelp, {}};
    if (args[0] == "--version") return {ClockCommand::kVersion, {}};
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsSessionWithValue(arg)) continue;
    if (IsSessionOption(arg)) {
      if (i + 1 == args.size()) return Refused(arg + " needs a session name");
      // The name is skipped unread, even when it looks like an option: "-session --help" starts
      // the clock.
      ++i;
      continue;
    }
    // Reached only with two or more arguments, as a lone one has returned above.
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      return Refused(arg + " takes no other arguments");
    }
    return Refused("unknown argument \"" + arg +
                   "\" (the clock takes none; try horolune-lite --help)");
  }
  return {ClockCommand::kRun, {}};
}

std::string_view ClockUsage() {
  return "usage: horolune-lite [--help | --version]\n"
         "\n"
         "Starts the clock window, which shows the game world's time; it needs an X\n"
         "display. Drag it with the left button, point at it for the world date and\n"
         "right-click it for the menu. The settings are in config.txt beside the\n"
         "program, or else in ~/.config/horolune-lite/ (see horolune-lite(1)).\n"
         "\n"
         "  --help     this text\n"
         "  --version  the program's version\n"
         "\n"
         "The world time in a terminal and the skin tools: horolune --help\n";
}

}  // namespace horolune
