// horolune time, run as a program: reports, option errors and the live clock.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "run_cli.h"
#include "support/temp_dir.h"

namespace horolune::testing {
namespace {

// One error line: "horolune: ..." and nothing else.
void ExpectOneErrorLine(const std::string& err, const std::string& context) {
  // The prefix, the newline count and the final newline together rule out both a second line and a
  // cut-off one: "horolune: a\nb" has one newline but fails the last check. The context goes into
  // each message so that a failure tells which row it came from.
  EXPECT_TRUE(err.starts_with("horolune: ")) << context << ": " << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << context << ": " << err;
  EXPECT_TRUE(err.ends_with("\n")) << context << ": " << err;
}

// args holds what follows the program name; out is the complete expected stdout, final newline
// included, so a change of spacing or key order fails the row.
struct ReportRow {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  // ctest lists each row by its name rather than by its bytes.
  friend void PrintTo(const ReportRow& row, std::ostream* os) { *os << row.name; }
};

// The world runs 25 times as fast as the wall clock, counted from 2001-10-21 00:00:00 as year 881,
// month 1, day 1. One hour before that instant is 25 world hours away and reads day 2, 1:00, just
// like one hour after it. The gauge is the elapsed share of the world day, rounded down: 07:57:33
// is second 28653, and 28653 * 256 / 86400 = 84.9 gives 84. Width 2147483647 at second 86399 gives
// 2147458791, through a product far beyond 32 bits.
const ReportRow kReportRows[] = {
    {"may_2024_json",
     {"time", "--at", "2024-05-17 13:45:30.123", "--json"},
     R"j({"year":1453,"month":7,"day":15,"hour":7,"minute":57,"second":33,"weekday":2,)j"
     R"j("element":"水","hint":"天晶1453年 7月 15日(水)","title":"1453年 7月 15日(水) 7:57"})j"
     "\n"},
    {"epoch_json_with_gauge",
     {"time", "--json", "--gauge-width", "200", "--at", "2001-10-21 00:00:00"},
     R"j({"year":881,"month":1,"day":1,"hour":0,"minute":0,"second":0,"weekday":0,)j"
     R"j("element":"火","hint":"天晶881年 1月 1日(火)","title":"881年 1月 1日(火) 0:0",)j"
     R"j("gauge_fill":0})j"
     "\n"},
    {"before_epoch_json",
     {"time", "--at=2001-10-20 23:00:00", "--gauge-width=86400", "--json"},
     R"j({"year":881,"month":1,"day":2,"hour":1,"minute":0,"second":0,"weekday":1,)j"
     R"j("element":"土","hint":"天晶881年 1月 2日(土)","title":"881年 1月 2日(土) 1:0",)j"
     R"j("gauge_fill":3600})j"
     "\n"},
    {"leap_day_json",
     {"time", "--at", "2000-02-29 12:00:00", "--gauge-width", "1000", "--json"},
     R"j({"year":922,"month":8,"day":18,"hour":12,"minute":0,"second":0,"weekday":3,)j"
     R"j("element":"風","hint":"天晶922年 8月 18日(風)","title":"922年 8月 18日(風) 12:0",)j"
     R"j("gauge_fill":500})j"
     "\n"},
    {"widest_gauge_far_future_json",
     {"time", "--at", "9999-12-31 23:59:59.999", "--gauge-width", "2147483647", "--json"},
     R"j({"year":203747,"month":9,"day":25,"hour":23,"minute":59,"second":59,"weekday":0,)j"
     R"j("element":"火","hint":"天晶203747年 9月 25日(火)","title":"203747年 9月 25日(火) 23:59",)j"
     R"j("gauge_fill":2147458791})j"
     "\n"},
    {"may_2024_text",
     {"time", "--at", "2024-05-17 13:45:30.123", "--gauge-width", "256"},
     "local    2024-05-17 13:45:30.123\n"
     "world    1453-07-15 07:57:33\n"
     "weekday  2 水\n"
     "hint     天晶1453年 7月 15日(水)\n"
     "title    1453年 7月 15日(水) 7:57\n"
     "gauge    84 of 256\n"},
    {"world_noon_text_without_gauge",
     {"time", "--at", "2001-10-21 00:29:00"},
     "local    2001-10-21 00:29:00.000\n"
     "world    881-01-01 12:05:00\n"
     "weekday  0 火\n"
     "hint     天晶881年 1月 1日(火)\n"
     "title    881年 1月 1日(火) 12:5\n"},
};

class TimeReport : public ::testing::TestWithParam<ReportRow> {};

TEST_P(TimeReport, ExactOutput) {
  const ReportRow& row = GetParam();
  const CliResult result = RunCli(row.args);
  // A failing run explains itself on stderr, so that text is attached to the status check.
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, row.out);
  EXPECT_EQ(result.err, "");
}

// gtest builds the test's name from the row's name, which must therefore be unique in its table
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, TimeReport, ::testing::ValuesIn(kReportRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Without --at the values depend on the moment of the run, so the test checks the shape of the
// line instead.
TEST(TimeNow, ReportsTheCurrentWorldTime) {
  const CliResult result = RunCli({"time", "--json"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // regex_match has to cover the whole output, so text before or after the line fails. No
  // gauge_fill key is expected because no --gauge-width was given. The weekday is one digit from 0
  // to 7, for a world week of eight days.
  EXPECT_TRUE(std::regex_match(
      result.out,
      std::regex(R"(\{"year":\d+,"month":\d+,"day":\d+,"hour":\d+,"minute":\d+,"second":\d+,)"
                 R"("weekday":[0-7],"element":"[^"]+","hint":"天晶[^"]+","title":"[^"]+"\}\n)")))
      << result.out;
}

struct BadArgsRow {
  const char* name;
  std::vector<std::string> args;
  // ctest lists each row by its name rather than by its bytes.
  friend void PrintTo(const BadArgsRow& row, std::ostream* os) { *os << row.name; }
};

// Many rows sit just outside the accepted forms: 2147483648 is one past the largest gauge width,
// 1900 is a common year though divisible by 4, and fractions of two and four digits surround the
// accepted three. The missing_value rows end at the option itself, while at_empty and gauge_empty
// pass an empty value.
const BadArgsRow kBadArgsRows[] = {
    {"at_with_T", {"time", "--at", "2024-05-17T13:45:30"}},
    {"at_short_month", {"time", "--at", "2024-5-17 13:45:30"}},
    {"at_without_seconds", {"time", "--at", "2024-05-17 13:45"}},
    {"at_date_only", {"time", "--at", "2024-05-17"}},
    {"at_two_digit_ms", {"time", "--at", "2024-05-17 13:45:30.12"}},
    {"at_four_digit_ms", {"time", "--at", "2024-05-17 13:45:30.1234"}},
    {"at_dot_without_ms", {"time", "--at", "2024-05-17 13:45:30."}},
    {"at_comma_ms", {"time", "--at", "2024-05-17 13:45:30,123"}},
    {"at_leading_blank", {"time", "--at", " 2024-05-17 13:45:30"}},
    {"at_trailing_blank", {"time", "--at", "2024-05-17 13:45:30 "}},
    {"at_signed_year", {"time", "--at", "+024-05-17 13:45:30"}},
    {"at_empty", {"time", "--at", ""}},
    {"at_hour_24", {"time", "--at", "2024-05-17 24:00:00"}},
    {"at_minute_60", {"time", "--at", "2024-05-17 23:60:00"}},
    {"at_second_60", {"time", "--at", "2024-05-17 23:59:60"}},
    {"at_month_13", {"time", "--at", "2024-13-01 00:00:00"}},
    {"at_month_0", {"time", "--at", "2024-00-01 00:00:00"}},
    {"at_day_0", {"time", "--at", "2024-05-00 00:00:00"}},
    {"at_april_31", {"time", "--at", "2024-04-31 00:00:00"}},
    {"at_feb_29_common_year", {"time", "--at", "2023-02-29 00:00:00"}},
    {"at_feb_29_1900", {"time", "--at", "1900-02-29 00:00:00"}},
    {"at_year_0", {"time", "--at", "0000-01-01 00:00:00"}},
    {"at_missing_value", {"time", "--at"}},
    {"gauge_negative", {"time", "--gauge-width", "-1"}},
    {"gauge_not_a_number", {"time", "--gauge-width", "abc"}},
    {"gauge_trailing_text", {"time", "--gauge-width", "12px"}},
    {"gauge_plus_sign", {"time", "--gauge-width", "+5"}},
    {"gauge_past_int32", {"time", "--gauge-width", "2147483648"}},
    {"gauge_empty", {"time", "--gauge-width="}},
    {"gauge_missing_value", {"time", "--gauge-width"}},
    {"unknown_option", {"time", "--utc"}},
    {"flag_with_value", {"time", "--json=yes"}},
    {"stray_argument", {"time", "now"}},
    {"watch_with_fixed_instant", {"time", "--watch", "--at", "2024-05-17 13:45:30"}},
    {"unknown_command", {"clock"}},
};

class TimeBadArgs : public ::testing::TestWithParam<BadArgsRow> {};

TEST_P(TimeBadArgs, OneLineOnStderrAndStatus2) {
  const CliResult result = RunCli(GetParam().args);
  EXPECT_EQ(result.exit_code, 2);
  // An error must leave stdout empty, so that whatever reads the report from a pipe gets no part
  // of one.
  EXPECT_EQ(result.out, "");
  ExpectOneErrorLine(result.err, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Rows, TimeBadArgs, ::testing::ValuesIn(kBadArgsRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The table checks the form of the error line; these calls pin its exact text, with the rejected
// argument in quotes. An impossible date and an impossible time of day get different messages.
// gtest lists the rows as Rows/TimeBadArgs, so this plain test has a suite name of its own.
TEST(TimeBadArgs, MessagesNameTheProblem) {
  EXPECT_EQ(RunCli({"time", "--at", "2023-02-29 00:00:00"}).err,
            "horolune: --at \"2023-02-29 00:00:00\": no such date\n");
  EXPECT_EQ(RunCli({"time", "--at", "2024-05-17 24:00:00"}).err,
            "horolune: --at \"2024-05-17 24:00:00\": no such time of day\n");
  EXPECT_EQ(RunCli({"time", "--gauge-width", "-1"}).err,
            "horolune: --gauge-width \"-1\": expected a whole number from 0 to 2147483647\n");
  EXPECT_EQ(RunCli({"time", "--utc"}).err, "horolune: unknown option \"--utc\"\n");
}

// Asking for help is a success and prints to stdout; leaving out the command is an error with
// status 2 and puts the usage on stderr.
TEST(Usage, HelpAndMissingCommand) {
  struct Row {
    std::vector<std::string> args;
    int exit_code;
    bool on_stdout;
  };
  const Row rows[] = {
      {{}, 2, false},
      {{"--help"}, 0, true},
      {{"-h"}, 0, true},
      {{"time", "--help"}, 0, true},
      {{"check", "--help"}, 0, true},
      {{"face", "--help"}, 0, true},
  };
  for (const Row& row : rows) {
    // The first argument alone labels a failure, so {"time", "--help"} shows up as "time".
    const std::string name = row.args.empty() ? "(none)" : row.args[0];
    const CliResult result = RunCli(row.args);
    EXPECT_EQ(result.exit_code, row.exit_code) << name;
    // usage is the stream that should carry the text and other is the one that must stay empty, so
    // one set of checks serves both cases.
    const std::string& usage = row.on_stdout ? result.out : result.err;
    const std::string& other = row.on_stdout ? result.err : result.out;
    EXPECT_TRUE(usage.starts_with("usage: horolune")) << name << ": " << usage;
    // The usage names all three commands even when help is asked for one of them, as in time
    // --help.
    EXPECT_NE(usage.find("time [--at"), std::string::npos) << name;
    EXPECT_NE(usage.find("check [CONFIG]"), std::string::npos) << name;
    EXPECT_NE(usage.find("face [CONFIG]"), std::string::npos) << name;
    EXPECT_EQ(other, "") << name;
  }
}

// The version comes from the project's own definition in the root
// CMakeLists.txt, whatever the build put in between.
TEST(Usage, VersionIsTheProjectsOwn) {
  std::ifstream cmake_lists(std::string(HOROLUNE_SOURCE_DIR) + "/CMakeLists.txt");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. A file that cannot be opened gives an empty text, and the assertion on the search
  // then stops the test.
  const std::string text((std::istreambuf_iterator<char>(cmake_lists)),
                         std::istreambuf_iterator<char>());
  // The match keeps iterators into text rather than copies, so text must stay alive and unchanged
  // until project[1] has been read.
  std::smatch project;
  ASSERT_TRUE(std::regex_search(text, project,
                                std::regex(R"(project\(horolune VERSION (\d+\.\d+\.\d+\.\d+))")));
  const CliResult result = RunCli({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "horolune " + project[1].str() + "\n");
  EXPECT_EQ(result.err, "");
}

// The world second of the day in one --watch --json line.
int SecondOfDay(const std::string& line) {
  std::smatch m;
  // Gives -1 when the three fields do not stand side by side in this order. Otherwise hour 7,
  // minute 57, second 33 makes 25200 + 3420 + 33 = 28653.
  if (!std::regex_search(line, m, std::regex(R"("hour":(\d+),"minute":(\d+),"second":(\d+))"))) {
    return -1;
  }
  return std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
}

// The parameter is the number of the signal that ends the watch.
class TimeWatch : public ::testing::TestWithParam<int> {};

TEST_P(TimeWatch, OneJsonLinePerWorldSecondUntilSignalled) {
  CliProcess watch({"time", "--watch", "--json", "--gauge-width", "100"}, false);
  // One world second lasts 1000 / 25 = 40 local milliseconds, so six lines normally arrive within
  // a fraction of a second; the ten seconds are slack for a loaded machine.
  const std::string& text = watch.ReadLines(6, 10'000);
  const int code = watch.StopWith(GetParam());
  // Either signal must lead to an orderly end: status 0 and a last line that is complete.
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(watch.Text().ends_with("\n"));
  std::vector<std::string> lines;
  // Cuts the text at each newline. Anything after the last newline would be dropped unnoticed,
  // which is why the text must end with one.
  for (size_t start = 0, end; (end = watch.Text().find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(watch.Text().substr(start, end - start));
  }
  // StopWith also collects what was printed after ReadLines returned, so there may be more than
  // six lines.
  ASSERT_GE(lines.size(), 6u) << text;
  int single_steps = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with("{\"year\":")) << lines[i];
    EXPECT_TRUE(lines[i].ends_with("}")) << lines[i];
    EXPECT_NE(lines[i].find("\"gauge_fill\":"), std::string::npos) << lines[i];
    // The first line has nothing to be compared with. For the others the step is taken modulo one
    // world day, so that midnight counts as forward: from 23:59:59 to 0:00:00 it is 0 - 86399 +
    // 86400 = 1. A repeated second gives 0 and a step back by one gives 86399, so the two limits
    // catch both.
    if (i == 0) continue;
    // Each line is a new world second; a busy machine may skip one, never repeat one.
    const int step = (SecondOfDay(lines[i]) - SecondOfDay(lines[i - 1]) + 86'400) % 86'400;
    EXPECT_GE(step, 1) << lines[i - 1] << "\n" << lines[i];
    // Fifty world seconds are two local seconds, the longest pause accepted between two lines.
    EXPECT_LE(step, 50) << lines[i - 1] << "\n" << lines[i];
    single_steps += step == 1;
  }
  // Single skips pass the limits above, but a watch that skipped at every line would fail here.
  EXPECT_GE(single_steps, 1) << watch.Text();
}

INSTANTIATE_TEST_SUITE_P(Signals, TimeWatch, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                           return info.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

TEST(TimeWatchTerminal, RewritesOneLineAndEndsItOnInterrupt) {
  CliProcess watch({"time", "--watch"}, true);
  // Three rewrites of the line: "\r" then "YYYY-MM-DD hh:mm:ss".
  watch.ReadAtLeast(3 * 40, 10'000);
  // This is a copy because StopWith reads the rest of the output, and the checks here concern the
  // text before the final newline.
  const std::string before_stop = watch.Text();
  EXPECT_EQ(before_stop.find('\n'), std::string::npos) << before_stop;
  // Two carriage returns show that the line was rewritten at least once. The 120 bytes may end in
  // the middle of a rewrite, so no exact count is expected.
  EXPECT_GE(std::count(before_stop.begin(), before_stop.end(), '\r'), 2) << before_stop;
  EXPECT_TRUE(std::regex_search(before_stop, std::regex(R"(\r\d+-\d\d-\d\d \d\d:\d\d:\d\d  )")))
      << before_stop;
  EXPECT_EQ(watch.StopWith(SIGINT), 0);
  // The terminal turns the final "\n" into "\r\n".
  EXPECT_TRUE(watch.Text().ends_with("\n")) << watch.Text();
}

TEST(TimeWatchPipe, ClosedReaderEndsQuietlyWithStatus0) {
  // "horolune time --watch | head -3": head leaves after three lines and the
  // next write finds the pipe closed.
  TempDir dir;
  // pipefail makes the pipeline report a failure of horolune; otherwise the status would be that
  // of head alone. If SIGPIPE ended the program, the shell would report 128 + 13 = 141. The paths
  // are in double quotes because the whole command goes between single quotes for bash -c.
  const std::string command = "set -o pipefail; \"" + std::string(HOROLUNE_CLI_PATH) +
                              "\" time --watch 2>\"" + dir.File("err") + "\" | head -3 >\"" +
                              dir.File("out") + "\"";
  // std::system starts sh, which need not know pipefail, so bash is called by name.
  const int status = std::system(("bash -c '" + command + "'").c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so that is asserted first.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Read("err"), "");
  const std::string out = dir.Read("out");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
}

}  // namespace
}  // namespace horolune::testing
