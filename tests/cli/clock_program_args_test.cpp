// horolune-lite's command line, run as a user runs it: without a display, so
// that an answer cannot come from a started clock.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "horolune_version.h"
#include "support/scoped_env.h"

namespace horolune::testing {
namespace {

TEST(ClockProgramArgs, HelpAndVersionAnswerWithoutADisplayAndOtherArgumentsAreRefused) {
  const ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
      platform("QT_QPA_PLATFORM", nullptr);

  const CliResult help = RunProgram(HOROLUNE_LITE_PATH, {"--help"});
  EXPECT_EQ(help.exit_code, 0) << help.err;
  EXPECT_EQ(help.out.rfind("usage: horolune-lite", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");

  const CliResult version = RunProgram(HOROLUNE_LITE_PATH, {"--version"});
  EXPECT_EQ(version.exit_code, 0) << version.err;
  EXPECT_EQ(version.out, std::string("horolune-lite ") + HOROLUNE_VERSION + "\n");

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"config.txt"}, {"--help", "x"}}) {
    const CliResult refused = RunProgram(HOROLUNE_LITE_PATH, args);
    EXPECT_EQ(refused.exit_code, 2) << args.front() << ": " << refused.err;
    EXPECT_EQ(refused.out, "");
    ASSERT_FALSE(refused.err.empty()) << args.front();
    EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << "one line: " << refused.err;
    EXPECT_EQ(refused.err.rfind("horolune-lite: ", 0), 0u) << refused.err;
  }

  // Without an argument the start is as before: here, the display is missing.
  const CliResult start = RunProgram(HOROLUNE_LITE_PATH, {});
  EXPECT_EQ(start.exit_code, 1);
  EXPECT_NE(start.err.find("no X display"), std::string::npos) << start.err;
}

}  // namespace
}  // namespace horolune::testing
