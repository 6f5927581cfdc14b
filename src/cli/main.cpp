// horolune: the world clock and the skin tools on the command line.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "horolune_version.h"

namespace horolune::cli {

// The caller picks the stream: stdout when help was asked for, as Run, RunNext and RunCalendar do,
// and stderr when Run gets no command, so that piped output stays free of the text.
void PrintUsage(std::FILE* to) {
  std::fputs(
      "usage: horolune <command> [options]\n"
      "\n"
      "commands:\n"
      "  time [--at \"YYYY-MM-DD hh:mm:ss[.mmm]\"] [--gauge-width N] [--json] [--watch]\n"
      "       [--language ja|en]\n"
      "      the world date and time for a local instant (default: now); --watch\n"
      "      shows it every world second until interrupted; the element, hint and\n"
      "      title in the language given (default: the clock's settings' choice)\n"
      "  check [CONFIG] [--json]\n"
      "      reads a settings file (default: the clock's own) as the clock does and\n"
      "      reports every skin, its pictures and what fell back to a default\n"
      "  face [CONFIG] [--skin N] [--at TIME] [--zoom PERCENT] [--background #RRGGBB]\n"
      "       [--language ja|en] -o OUT.png\n"
      "      draws a skin's clock face at a local instant into a PNG picture, at a\n"
      "      zoom of 100 (the default) to 300 percent as a screen of that scale shows it;\n"
      "      transparent outside the window's shape and, for a skin with alpha, by its\n"
      "      alpha; --background flattens it onto a colour, an opaque picture; a\n"
      "      picture that fails is told in the error box's words of --language\n"
      "  next day [ELEMENT] | time HH:MM[:SS] | date YYYY-MM-DD | month | year\n"
      "       [--from \"YYYY-MM-DD hh:mm:ss[.mmm]\"] [--json]\n"
      "      when the next world day (of one element: 火..闇, 0..7 or fire..dark), world\n"
      "      time of day, world date, month or year begins on the local clock, and the\n"
      "      real wait until then (default: from now)\n"
      "  calendar [--days N] [--from TIME] [--json | --ics]\n"
      "      the world day in progress and the N - 1 that follow (default 16): world\n"
      "      date, element, local start and end; --ics as an iCalendar file in UTC\n"
      "\n"
      "  --help     this text\n"
      "  --version  the program's version\n",
      to);
}

// Flushes as well as writes, because fwrite may only fill the stream's buffer, and a full disk or
// a closed pipe then shows first at fflush. The plan commands read errno straight after a false
// result. Empty text writes 0 of 0 bytes and succeeds if the flush does.
bool WriteAll(std::FILE* to, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), to) == text.size() && std::fflush(to) == 0;
}

namespace {

// Picks the command and settles the exit code: 0 for help and a version that was written, 2 for a
// missing or unknown command and any other UsageError, 1 for a failed version write or another
// exception, and otherwise what the command function returns.
int Run(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  const std::string command = argv[1];
  // argc is at least 2 here, so argv + 2 is at most the end of the arguments; with a command alone
  // the range is empty.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage(stdout);
    return 0;
  }
  if (command == "--version") {
    if (!WriteAll(stdout, std::string("horolune ") + HOROLUNE_VERSION + "\n")) return 1;
    return 0;
  }
  // Handlers are tried in order, so the one for UsageError stands before the general one: wrong
  // arguments end with 2, other exceptions with 1.
  try {
    if (command == "time") return RunTime(args, stdout, stderr);
    if (command == "check") return RunCheck(args, stdout, stderr);
    if (command == "face") return RunFace(args, stdout, stderr);
    if (command == "next") return RunNext(args, stdout, stderr);
    if (command == "calendar") return RunCalendar(args, stdout, stderr);
    throw UsageError("unknown command \"" + command + "\" (try horolune --help)");
  } catch (const UsageError& error) {
    std::fprintf(stderr, "horolune: %s\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    // Out of memory and the like: say so rather than abort.
    std::fprintf(stderr, "horolune: %s\n", error.what());
    return 1;
  }
}

}  // namespace
}  // namespace horolune::cli

int main(int argc, char** argv) { return horolune::cli::Run(argc, argv); }
