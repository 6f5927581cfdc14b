// One settings file, one clock: the instance name a settings path gives.
#include <gtest/gtest.h>

#include <string>

#include "settings/clock_instance.h"

namespace horolune::testing {
namespace {

// Each row is printed through PrintTo, which googletest finds as a friend of the type, so a
// failure shows the row's name instead of a dump of the struct's bytes.
struct SpellingCase {
  const char* name;
  PathRules rules;
  const char* path;
  const char* key;
  friend void PrintTo(const SpellingCase& row, std::ostream* os) { *os << row.name; }
};

// Carries no state of its own; it only ties the row type to the parameterised test and its
// instantiation below.
class ClockInstanceSpelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(ClockInstanceSpelling, GivesTheOneSpelling) {
  const SpellingCase& row = GetParam();
  EXPECT_EQ(SettingsPathKey(row.path, row.rules), row.key);
}

// Under these rules empty and "." parts vanish and ".." drops the part before it:
// "//home/a/./x/../clock//config.txt" loses the doubled separators, then "." and then "x", leaving
// "/home/a/clock/config.txt". A ".." at the root has nothing to drop and disappears. Case,
// backslashes and trailing dots stay, since they are ordinary characters of a POSIX name.
constexpr PathRules kPosix = PathRules::kPosix;
constexpr PathRules kWindows = PathRules::kWindows;

// No name generator is given, so googletest numbers these tests by position, and a row added in
// the middle renumbers those after it. In the malformed row, E3 81 begins a three-byte sequence
// that "z" can't finish; the two bytes stay and "z" is still raised to "Z". A hex escape runs on
// through every following hex digit, so a letter from a to f in place of that "z" would change the
// byte.
INSTANTIATE_TEST_SUITE_P(
    Paths, ClockInstanceSpelling,
    ::testing::Values(
        SpellingCase{"posix_plain", kPosix, "/home/a/clock/config.txt", "/home/a/clock/config.txt"},
        SpellingCase{"posix_dot_dotdot_and_doubled_separators", kPosix,
                     "//home/a/./x/../clock//config.txt", "/home/a/clock/config.txt"},
        SpellingCase{"posix_dotdot_above_the_root", kPosix, "/../../etc/config.txt",
                     "/etc/config.txt"},
        SpellingCase{"posix_keeps_case_and_backslashes", kPosix, "/Home/A\\B/Config.TXT",
                     "/Home/A\\B/Config.TXT"},
        SpellingCase{"posix_keeps_trailing_dots", kPosix, "/a/clock./config.txt",
                     "/a/clock./config.txt"},
        SpellingCase{"windows_drive", kWindows, "C:\\Games\\Clock\\config.txt",
                     "C:\\GAMES\\CLOCK\\CONFIG.TXT"},
        SpellingCase{"windows_slashes_dots_and_case", kWindows, "c:/games/./x/..//clock/Config.txt",
                     "C:\\GAMES\\CLOCK\\CONFIG.TXT"},
        SpellingCase{"windows_trailing_dots_and_blanks", kWindows, "C:\\Games\\Clock. \\config.txt",
                     "C:\\GAMES\\CLOCK\\CONFIG.TXT"},
        SpellingCase{"windows_long_path_prefix", kWindows, "\\\\?\\C:\\Games\\Clock\\config.txt",
                     "C:\\GAMES\\CLOCK\\CONFIG.TXT"},
        SpellingCase{"windows_dotdot_stays_on_the_drive", kWindows, "C:\\..\\..\\config.txt",
                     "C:\\CONFIG.TXT"},
        SpellingCase{"windows_network_share", kWindows, "\\\\Server\\Share\\Clock\\..\\config.txt",
                     "\\\\SERVER\\SHARE\\CONFIG.TXT"},
        SpellingCase{"windows_network_share_long_prefix", kWindows,
                     "\\\\?\\UNC\\server\\share\\config.txt", "\\\\SERVER\\SHARE\\CONFIG.TXT"},
        SpellingCase{"windows_dotdot_stays_on_the_share", kWindows,
                     "\\\\server\\share\\..\\config.txt", "\\\\SERVER\\SHARE\\CONFIG.TXT"},
        // Folder names in Japanese, in full-width Latin letters, Greek and
        // Cyrillic: the letters with a case compare without it, kana and
        // kanji stay.
        SpellingCase{"windows_other_scripts", kWindows,
                     "C:\\ゲーム\\ｃｌｏｃｋ\\été\\αβς\\часы\\Ÿÿ\\config.txt",
                     "C:\\ゲーム\\ＣＬＯＣＫ\\ÉTÉ\\ΑΒΣ\\ЧАСЫ\\ŸŸ\\CONFIG.TXT"},
        SpellingCase{"windows_latin_extended_pairs", kWindows, "C:\\āĉľňŷž\\ı", "C:\\ĀĈĽŇŶŽ\\ı"},
        // A byte that is no UTF-8 passes through unchanged.
        SpellingCase{"windows_malformed_utf8", kWindows, "C:\\a\xE3\x81z\\\xFF",
                     "C:\\A\xE3\x81Z\\\xFF"}));

// Pins the form of the name: the fixed prefix followed by sixteen lower-case hex digits.
TEST(ClockInstanceName, IsAFileNameOfItsOwnKind) {
  const std::string name = ClockInstanceName("/home/a/clock/config.txt", kPosix);
  // sizeof counts the closing NUL, hence the - 1: 14 characters of prefix and 16 digits make 30.
  // This must be an ASSERT, because the digit search below also gives npos for a name that ends
  // right after the prefix.
  ASSERT_EQ(name.size(), sizeof "horolune-lite-" - 1 + 16);
  // With position 0, rfind can match only at the very start, so this is a prefix test.
  EXPECT_EQ(name.rfind("horolune-lite-", 0), 0u);
  // The search starts behind the prefix, whose own letters and hyphens are not hex digits.
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", sizeof "horolune-lite-" - 1),
            std::string::npos);
  // The same from one run to the next: a later start must find the name.
  EXPECT_EQ(name, ClockInstanceName("/home/a/clock/config.txt", kPosix));
}

// Two paths under the same rules, and whether they must give equal names. The rows with same =
// false are as needed as the others: without them a function returning one constant name would
// pass.
struct SameOrNot {
  const char* name;
  PathRules rules;
  const char* a;
  const char* b;
  bool same;
  friend void PrintTo(const SameOrNot& row, std::ostream* os) { *os << row.name; }
};

// A fixture apart from the one above, because a parameterised suite takes one row type.
class ClockInstanceSameFile : public ::testing::TestWithParam<SameOrNot> {};

TEST_P(ClockInstanceSameFile, OneNameForOneFile) {
  const SameOrNot& row = GetParam();
  // Compares the outcome of the comparison with the expected flag, so one line serves both kinds
  // of row. A failure therefore shows just two booleans, and the row's printed name tells which
  // pair it was.
  EXPECT_EQ(ClockInstanceName(row.a, row.rules) == ClockInstanceName(row.b, row.rules), row.same);
}

// Each false row changes a single thing, such as the case, the drive or the file name, so a
// failure points at the part that was ignored. In the true Windows row both paths come down to
// C:\CLOCK\CONFIG.TXT.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ClockInstanceSameFile,
    ::testing::Values(SameOrNot{"posix_through_dotdot", kPosix, "/a/b/../clock/config.txt",
                                "/a/clock/config.txt", true},
                      SameOrNot{"posix_case_differs", kPosix, "/a/Clock/config.txt",
                                "/a/clock/config.txt", false},
                      SameOrNot{"posix_other_folder", kPosix, "/a/clock/config.txt",
                                "/a/clock2/config.txt", false},
                      SameOrNot{"posix_other_file_name", kPosix, "/a/clock/config.txt",
                                "/a/clock/config.txt2", false},
                      SameOrNot{"windows_case_and_slashes", kWindows, "C:\\Clock\\config.txt",
                                "c:/CLOCK/CONFIG.TXT", true},
                      SameOrNot{"windows_other_drive", kWindows, "C:\\Clock\\config.txt",
                                "D:\\Clock\\config.txt", false},
                      SameOrNot{"windows_other_folder", kWindows, "C:\\Clock\\config.txt",
                                "C:\\Clock2\\config.txt", false},
                      // One folder deeper is not the same as a folder with the separator in
                      // its name: the separators count.
                      SameOrNot{"posix_separator_counts", kPosix, "/ab/c/config.txt",
                                "/a/bc/config.txt", false}));

}  // namespace
}  // namespace horolune::testing
