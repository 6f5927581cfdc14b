// The --language option of horolune time and face: the texts they print as
// the clock shows them, in the language asked, else the settings' choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_cli.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace horolune::testing {
namespace {

// The milliseconds count: the world clock runs 25 times as fast, so .123 s is 3.075 world seconds,
// and the world time reads 07:57:33 where 13:45:30.000 would give 07:57:30.
constexpr char kAt[] = "2024-05-17 13:45:30.123";
constexpr char kJapanese[] =
    "local    2024-05-17 13:45:30.123\n"
    "world    1453-07-15 07:57:33\n"
    "weekday  2 水\n"
    "hint     天晶1453年 7月 15日(水)\n"
    "title    1453年 7月 15日(水) 7:57\n";
// Only the weekday, hint and title lines depend on the language. The English title pads month and
// day to two digits; its hour stays unpadded, 7:57, as in Japanese.
constexpr char kEnglish[] =
    "local    2024-05-17 13:45:30.123\n"
    "world    1453-07-15 07:57:33\n"
    "weekday  2 Water\n"
    "hint     Year 1453, Month 7, Day 15 (Water)\n"
    "title    1453-07-15 (Water) 7:57\n";

// The installed program's own settings file holding display.
void WriteOwnSettings(const InstalledCopy& copy, const std::string& display) {
  // The path must match the XDG_CONFIG_HOME that InstalledCopy sets, root/xdg. The skin list ends
  // with a line break, so display can open a section of its own.
  copy.root.Write("xdg/horolune-lite/config.txt", "[SkinList]\r\nSkinCount=1\r\n" + display);
}

TEST(CliLanguage, TimePrintsTheClocksTextsInTheLanguageAskedOrTheSettingsOne) {
  InstalledCopy copy;
  // LC_ALL and LC_MESSAGES come before LANG, so the locale of whoever runs the tests must not
  // reach the program through them.
  const ScopedEnv lc_all("LC_ALL", nullptr);
  const ScopedEnv lc_messages("LC_MESSAGES", nullptr);
  // German is neither of the two languages: automatic falls back to English, while a missing
  // choice still gives Japanese, so the default is not the automatic choice.
  const ScopedEnv lang("LANG", "de_DE.UTF-8");
  struct Case {
    const char* name;
    std::string settings;  // "" for no settings file
    std::vector<std::string> options;
    const char* out;
  };
  const Case cases[] = {
      {"no settings file", "", {}, kJapanese},
      {"no choice saved", "[Display]\r\nZoom=200\r\n", {}, kJapanese},
      {"English saved", "[Display]\r\nLanguage=en\r\n", {}, kEnglish},
      {"automatic on a German desktop", "[Display]\r\nLanguage=auto\r\n", {}, kEnglish},
      {"--language en", "", {"--language", "en"}, kEnglish},
      {"--language ja over English saved",
       "[Display]\r\nLanguage=en\r\n",
       {"--language=ja"},
       kJapanese},
  };
  for (const Case& c : cases) {
    // Each row starts without a settings file; else the row "--language en" would still find the
    // Language=auto left by the row before it.
    std::filesystem::remove_all(copy.root.path() / "xdg");
    if (!c.settings.empty()) WriteOwnSettings(copy, c.settings);
    std::vector<std::string> args = {"time", "--at", kAt};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult r = RunProgram(copy.program, args);
    EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }

  // Automatic follows LC_ALL before LC_MESSAGES and LANG.
  WriteOwnSettings(copy, "[Display]\r\nLanguage=auto\r\n");
  // LANG is still German here, so Japanese output can come only from LC_MESSAGES; the later
  // LC_ALL=C then has to beat it to give English.
  const ScopedEnv japanese("LC_MESSAGES", "ja_JP.UTF-8");
  EXPECT_EQ(RunProgram(copy.program, {"time", "--at", kAt}).out, kJapanese);
  const ScopedEnv c_locale("LC_ALL", "C");
  EXPECT_EQ(RunProgram(copy.program, {"time", "--at", kAt}).out, kEnglish);
}

TEST(CliLanguage, TheJsonReportsTextsFollowToo) {
  const CliResult r = RunCli({"time", "--at", kAt, "--json", "--language", "en"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The fragment spans three neighbouring keys, so their order is checked along with the texts.
  EXPECT_NE(r.out.find(R"j("element":"Water","hint":"Year 1453, Month 7, Day 15 (Water)",)j"
                       R"j("title":"1453-07-15 (Water) 7:57")j"),
            std::string::npos)
      << r.out;
}

TEST(CliLanguage, ABadLanguageIsOneLineAndStatusTwo) {
  TempDir dir;
  const std::string config = dir.Write("config.txt", "[SkinList]\r\nSkinCount=1\r\n");
  // auto is a valid Language in the settings file but not on the command line, EN shows that case
  // matters, and ja_JP that a locale name is not cut down to its language.
  for (const std::string value : {"fr", "", "EN", "auto", "ja_JP"}) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"time"},
          std::vector<std::string>{"face", config, "-o", dir.File("out.png")}}) {
      std::vector<std::string> args = command;
      // The = form keeps an empty value in the same argument: --language= must give "--language :
      // a language is ja or en".
      args.push_back("--language=" + value);
      const CliResult r = RunCli(args);
      EXPECT_EQ(r.exit_code, 2) << command[0] << " " << value;
      EXPECT_EQ(r.out, "") << command[0] << " " << value;
      EXPECT_EQ(r.err, "horolune: --language " + value + ": a language is ja or en\n")
          << command[0] << " " << value;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.png")));
}

TEST(CliLanguage, FaceTellsAPictureThatFailsInTheErrorBoxsWordsOfTheLanguage) {
  TempDir dir;
  const std::string skin =
      "[SkinList]\r\nSkinCount=1\r\n[Skin0]\r\nBackGroundImage=missing.jpg\r\n";
  // The key and "(not found)" are the same in both languages; only the sentence around the file
  // name changes.
  const std::string line_ja =
      "skin 0 BackGroundImage: missing.jpgの読込に失敗しました (not found)\n";
  const std::string line_en = "skin 0 BackGroundImage: Could not read missing.jpg (not found)\n";
  struct Case {
    const char* name;
    std::string display;
    std::vector<std::string> options;
    std::string line;
  };
  const Case cases[] = {
      {"no choice", "", {}, line_ja},
      {"English saved", "[Display]\r\nLanguage=en\r\n", {}, line_en},
      {"--language en", "", {"--language", "en"}, line_en},
      {"--language ja over English saved",
       "[Display]\r\nLanguage=en\r\n",
       {"--language", "ja"},
       line_ja},
  };
  for (const Case& c : cases) {
    const std::string config = dir.Write("config.txt", skin + c.display);
    std::vector<std::string> args = {"face", config, "-o", dir.File("out.png")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult r = RunCli(args);
    // A picture that cannot be read is told on stderr but leaves the status at 0.
    EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
    EXPECT_TRUE(r.err.ends_with(c.line)) << c.name << ": " << r.err;
  }
}

}  // namespace
}  // namespace horolune::testing
