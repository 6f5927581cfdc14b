/*
 * Runs argument lists through ParseClockCommandLine and compares the command and the whole error
 * text that come back, then checks the wording that ClockUsage returns. The parsing cases sit in
 * one table that a single loop walks, so another rule for arguments needs only another row. The
 * parser gets the arguments without the program's name.
 */
#include "ui/clock_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horolune {
namespace {

TEST(ClockCommandLineTest, AnswersHelpAndVersionAloneAndRefusesTheRest) {
  const struct {
    std::vector<std::string> args;
    ClockCommand command;
    std::string error;
  } cases[] = {
      {{}, ClockCommand::kRun, ""},
      {{"--help"}, ClockCommand::kHelp, ""},
      {{"-h"}, ClockCommand::kHelp, ""},
      {{"--version"}, ClockCommand::kVersion, ""},
      // A session manager's restart: Qt's own option, with its value.
      {{"-session", "10abc_12"}, ClockCommand::kRun, ""},
      {{"--session", "10abc_12"}, ClockCommand::kRun, ""},
      {{"-session=10abc_12"}, ClockCommand::kRun, ""},
      {{"-session"}, ClockCommand::kRefused, "horolune-lite: -session needs a session name"},
      {{"--help", "--version"},
       ClockCommand::kRefused,
       "horolune-lite: --help takes no other arguments"},
      {{"-session", "x", "--version"},
       ClockCommand::kRefused,
       "horolune-lite: --version takes no other arguments"},
      {{"--bogus"},
       ClockCommand::kRefused,
       "horolune-lite: unknown argument \"--bogus\" (the clock takes none; try horolune-lite "
       "--help)"},
      {{"config.txt"},
       ClockCommand::kRefused,
       "horolune-lite: unknown argument \"config.txt\" (the clock takes none; try horolune-lite "
       "--help)"},
      {{""},
       ClockCommand::kRefused,
       "horolune-lite: unknown argument \"\" (the clock takes none; try horolune-lite --help)"},
      {{"help"},
       ClockCommand::kRefused,
       "horolune-lite: unknown argument \"help\" (the clock takes none; try horolune-lite "
       "--help)"},
  };
  for (const auto& c : cases) {
    const ClockCommandLine got = ParseClockCommandLine(c.args);
    // front() needs a non-empty vector, so the row without arguments gets a label of its own. The
    // label is the first argument only: both rows that begin with "--help" print the same one.
    const std::string shown = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(got.command, c.command) << shown;
    EXPECT_EQ(got.error, c.error) << shown;
    EXPECT_EQ(got.error.find('\n'), std::string::npos) << "one line: " << shown;
  }
}

TEST(ClockCommandLineTest, UsageNamesTheOptionsAndEndsInALineBreak) {
  const std::string usage(ClockUsage());
  // Searching backwards from position 0 can match only at the very start, so the same words
  // further on would not satisfy this.
  EXPECT_EQ(usage.rfind("usage: horolune-lite", 0), 0u);
  EXPECT_NE(usage.find("--help"), std::string::npos);
  EXPECT_NE(usage.find("--version"), std::string::npos);
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace horolune
