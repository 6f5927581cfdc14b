// Starting at login on Windows: the Run value's command line read as Windows
// reads it, and the service against the real HKCU Run key (under Wine, the
// test's own prefix), through a value name of the test's own. Also the menu
// item that the clock window offers for it.
#include "platform/win32/run_key_startup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32/clock_menu.h"
#include "platform/win32/wide_text.h"

namespace horolune::win32 {
namespace {

// CommandLineProgram has to find the program by one of two rules. A quoted name runs to the next
// quote, even when a backslash stands before that quote. An unquoted name runs to the first blank
// or tab, so "C:\Program Files\h.exe" gives only "C:\Program". Blanks before the name are skipped.
// An empty or unclosed name gives no program at all.
TEST(RunKeyCommandLine, TheProgramIsTheFirstArgumentAsWindowsReadsIt) {
  const struct {
    std::wstring command;
    std::optional<std::wstring> program;
  } cases[] = {
      {L"\"C:\\Program Files\\H\\horolune-lite.exe\"", L"C:\\Program Files\\H\\horolune-lite.exe"},
      {L"\"C:\\a b\\h.exe\" /min", L"C:\\a b\\h.exe"},
      {L"  \"C:\\a\\h.exe\"", L"C:\\a\\h.exe"},
      {L"C:\\a\\h.exe /min", L"C:\\a\\h.exe"},
      {L"C:\\a\\h.exe\t-x", L"C:\\a\\h.exe"},
      {L"C:\\Program Files\\h.exe", L"C:\\Program"},  // unquoted: up to the blank
      {L"\"C:\\a\\\"h.exe", L"C:\\a\\"},              // no escapes in a program name
      {L"", std::nullopt},
      {L" \t", std::nullopt},
      {L"\"C:\\a b\\h.exe", std::nullopt},  // unclosed
      {L"\"\" x", std::nullopt},
  };
  for (const auto& c : cases) {
    // Narrow turns the wide command into narrow text for the failure message, so a failing row
    // names itself.
    EXPECT_EQ(CommandLineProgram(c.command), c.program) << Narrow(c.command);
  }
}

// The written command is read back through CommandLineProgram, so writer and reader must agree.
// Without the quotes the second path would come back as "C:\Program".
TEST(RunKeyCommandLine, TheWrittenCommandQuotesThePath) {
  for (const std::wstring path : {L"C:\\h.exe", L"C:\\Program Files\\時計\\horolune-lite.exe"}) {
    const std::wstring command = RunCommandFor(path);
    EXPECT_EQ(command, L"\"" + path + L"\"");
    EXPECT_EQ(CommandLineProgram(command), path);
  }
}

// SamePath must ignore letter case, resolve "..", accept forward slashes and complete a relative
// name from the current folder. The last row guards against taking a common beginning for
// equality.
TEST(RunKeyCommandLine, PathsAreComparedAsWindowsNamesFiles) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, folder), 0u);
  // The expected full form of the bare "h.exe" is built at run time, since it depends on the
  // folder the test is started in.
  const std::wstring here = std::wstring(folder) + L"\\h.exe";
  const struct {
    std::wstring a, b;
    bool same;
  } cases[] = {
      {L"C:\\Apps\\Horolune-Lite.EXE", L"c:\\apps\\horolune-lite.exe", true},
      {L"C:\\Apps\\x\\..\\h.exe", L"C:\\Apps\\h.exe", true},
      {L"C:/Apps/h.exe", L"C:\\Apps\\h.exe", true},
      {L"h.exe", here, true},
      {L"C:\\Apps\\h.exe", L"C:\\Old\\h.exe", false},
      {L"C:\\Apps\\h.exe", L"C:\\Apps\\h.exe.bak", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SamePath(c.a, c.b), c.same) << Narrow(c.a);
}

// A value name of this process's own, deleted before and after each test.
class RunKeyStartupTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time off each other's value. Ids are
  // reused, so the value is also deleted first, in case an earlier run ended without its
  // destructor.
  RunKeyStartupTest() : name_(L"Horolune Lite test " + std::to_wstring(GetCurrentProcessId())) {
    Delete();
  }
  ~RunKeyStartupTest() override { Delete(); }

  // The result is ignored on purpose: deleting a value that is not there fails, and that is the
  // usual case before a test.
  void Delete() const { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, name_.c_str()); }
  // Stores bytes as the value, of type; without a terminator when asked.
  void Store(DWORD type, const void* data, DWORD bytes) const {
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs on.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, name_.c_str(), type, data, bytes),
              ERROR_SUCCESS);
  }
  void StoreText(DWORD type, const std::wstring& text, bool terminated = true) const {
    // The registry counts bytes, not characters. A text of 3 characters is stored as (3 + 1) * 2 =
    // 8 bytes with its terminator and as 6 without.
    Store(type, text.c_str(),
          static_cast<DWORD>((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t)));
  }
  // The value as stored: its type and text.
  std::optional<std::pair<DWORD, std::wstring>> Stored() const {
    wchar_t text[4096] = {};
    DWORD type = 0;
    // One character less than the buffer holds is offered, so the last one stays zero and the text
    // ends even if the stored data has no terminator.
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    // RRF_NOEXPAND returns a REG_EXPAND_SZ text with its %NAME% parts as stored, and RRF_RT_ANY
    // lets values that are not text through as well.
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                     &type, text, &bytes) != ERROR_SUCCESS) {
      // Every failure ends here, not just a missing value; one too long for the buffer would look
      // absent too.
      return std::nullopt;
    }
    return std::make_pair(type, std::wstring(text));
  }
  // Services made here for different programs share the one value name, so a test can ask how the
  // same stored value looks to another program.
  RunKeyStartup Startup(const std::wstring& program) const { return RunKeyStartup(program, name_); }

  std::wstring name_;
};

// The blanks in this path matter: the tests can tell a quoted command from an unquoted one by it.
constexpr wchar_t kProgram[] = L"C:\\Program Files\\Horolune Lite\\horolune-lite.exe";

TEST_F(RunKeyStartupTest, EnableWritesTheQuotedPathAndDisableRemovesIt) {
  RunKeyStartup login = Startup(kProgram);
  EXPECT_EQ(login.State().entry, LoginEntry::kNone);
  EXPECT_EQ(login.State().error, "");
  ASSERT_EQ(login.Enable(), std::nullopt);
  // Stored reads the registry directly, so this checks what Enable wrote without relying on the
  // service's own State.
  EXPECT_EQ(Stored(), std::make_pair(DWORD{REG_SZ}, L"\"" + std::wstring(kProgram) + L"\""));
  EXPECT_EQ(login.State().entry, LoginEntry::kThisProgram);
  // The value is unchanged; only the program asking differs, and that alone turns kThisProgram
  // into kOtherProgram.
  EXPECT_EQ(Startup(L"C:\\Old\\horolune-lite.exe").State().entry, LoginEntry::kOtherProgram);
  ASSERT_EQ(login.Enable(), std::nullopt) << "again, over its own";
  ASSERT_EQ(login.Disable(), std::nullopt);
  EXPECT_EQ(Stored(), std::nullopt);
  EXPECT_EQ(login.State().entry, LoginEntry::kNone);
  EXPECT_EQ(login.Disable(), std::nullopt) << "none there is no failure";
}

TEST_F(RunKeyStartupTest, EnablePointsAnotherProgramsValueHere) {
  // The old value carries an argument as well, so Enable has to replace the whole command and not
  // just find the value free.
  StoreText(REG_SZ, L"\"C:\\Old\\horolune-lite.exe\" /x");
  RunKeyStartup login = Startup(kProgram);
  EXPECT_EQ(login.State().entry, LoginEntry::kOtherProgram);
  ASSERT_EQ(login.Enable(), std::nullopt);
  EXPECT_EQ(login.State().entry, LoginEntry::kThisProgram);
}

// Whatever the value holds, State must classify it and report no error. Data that names no
// program, such as an empty text, a number or an overlong text, counts as another program's entry.
TEST_F(RunKeyStartupTest, TheStateOfValuesOthersWrote) {
  // Set for this process, so that the "expandable" case can be resolved to the folder of kProgram.
  SetEnvironmentVariableW(L"HOROLUNE_TEST_FOLDER", L"C:\\Program Files\\Horolune Lite");
  const std::wstring no_terminator = L"\"" + std::wstring(kProgram) + L"\"";
  // The lambdas below capture by reference, so this and no_terminator must live until the loop has
  // run them.
  const DWORD number = 1;
  const struct {
    const char* name;
    std::function<void()> store;
    LoginEntry entry;
  } cases[] = {
      {"quoted, other letter case",
       [&] { StoreText(REG_SZ, L"\"c:\\program files\\horolune lite\\HOROLUNE-LITE.EXE\""); },
       LoginEntry::kThisProgram},
      {"with arguments", [&] { StoreText(REG_SZ, no_terminator + L" /min"); },
       LoginEntry::kThisProgram},
      {"no terminator stored", [&] { StoreText(REG_SZ, no_terminator, false); },
       LoginEntry::kThisProgram},
      {"expandable",
       [&] { StoreText(REG_EXPAND_SZ, L"\"%HOROLUNE_TEST_FOLDER%\\horolune-lite.exe\""); },
       LoginEntry::kThisProgram},
      {"unquoted with a blank: another program", [&] { StoreText(REG_SZ, kProgram); },
       LoginEntry::kOtherProgram},
      {"empty", [&] { StoreText(REG_SZ, L""); }, LoginEntry::kOtherProgram},
      {"a number", [&] { Store(REG_DWORD, &number, sizeof(number)); }, LoginEntry::kOtherProgram},
      {"too long",
       [&] { StoreText(REG_SZ, L"\"C:\\" + std::wstring(kMaxRunValueChars, L'a') + L"\""); },
       LoginEntry::kOtherProgram},
  };
  for (const auto& c : cases) {
    // Each case starts without a value, so a store that fails cannot pass on what the case before
    // it left.
    Delete();
    c.store();
    const LoginEntryState state = Startup(kProgram).State();
    EXPECT_EQ(state.entry, c.entry) << c.name;
    EXPECT_EQ(state.error, "") << c.name;
  }
}

TEST_F(RunKeyStartupTest, ALongPathRoundTrips) {
  std::wstring program = L"C:\\";
  // The path comes to 3 + 10 * 9 + 20 * 10 + 17 = 310 characters, past the 260 of MAX_PATH.
  for (int i = 0; i < 30; ++i) program += L"folder-" + std::to_wstring(i) + L"\\";
  program += L"horolune-lite.exe";
  ASSERT_GT(program.size(), static_cast<size_t>(MAX_PATH));
  RunKeyStartup login = Startup(program);
  ASSERT_EQ(login.Enable(), std::nullopt);
  EXPECT_EQ(login.State().entry, LoginEntry::kThisProgram);
  // The two paths differ only in their last character, so a path cut short anywhere on the way
  // would wrongly compare as equal.
  EXPECT_EQ(Startup(program + L"x").State().entry, LoginEntry::kOtherProgram);
}

TEST(ClockMenuLoginItem, FollowsTheOnTopItemAndIsCheckedByTheFormOnly) {
  ClockMenu menu;
  const HMENU handle = menu.Handle();
  int on_top = -1;
  wchar_t text[128] = {};
  // The item is looked up by its caption, so the test does not depend on a fixed position in the
  // menu. If none matches, on_top stays -1 and the assertion below stops the test.
  for (int i = 0; i < GetMenuItemCount(handle); ++i) {
    GetMenuStringW(handle, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    if (std::wstring(text) == L"常に手前に表示(&T)") on_top = i;
  }
  ASSERT_GE(on_top, 0);
  GetMenuStringW(handle, static_cast<UINT>(on_top + 1), text, 128, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"ログイン時に起動(&L)");
  // From here on the item is addressed by its id, which ChoiceOf must map back to the command.
  const UINT id = GetMenuItemID(handle, on_top + 1);
  const auto choice = ClockMenu::ChoiceOf(id);
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->command, ClockMenuCommand::kStartAtLogin);
  // Both states are needed: for an unknown id GetMenuState returns -1, which has the MF_CHECKED
  // bit set and would pass the first round alone.
  for (const bool checked : {true, false}) {
    menu.SetChecked(ClockMenuCommand::kStartAtLogin, 0, checked);
    EXPECT_EQ((GetMenuState(handle, id, MF_BYCOMMAND) & MF_CHECKED) != 0, checked);
  }
}

}  // namespace
}  // namespace horolune::win32
