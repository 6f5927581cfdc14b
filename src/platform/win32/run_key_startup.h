// Starting the clock at login on Windows: a REG_SZ value of the user's Run key
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Run), which Explorer starts
// at logon, holding the program's quoted path. Only that one value is ever
// read, written or deleted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/login_startup.h"

namespace horolune::win32 {

inline constexpr wchar_t kRunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValueName[] = L"Horolune Lite";
// Characters of a value that is read; a path is at most 32,767.
inline constexpr size_t kMaxRunValueChars = 64 * 1024;

// The program a command line starts, read as Windows reads a program name:
// up to the closing quote when the line starts with one, else up to the first
// blank. nullopt for a line without a program or with an unclosed quote.
std::optional<std::wstring> CommandLineProgram(std::wstring_view command);

// The Run value that starts program with no arguments: the path in quotes.
std::wstring RunCommandFor(std::wstring_view program);

// True when a and b name the same file as far as their text tells: equal,
// letter case aside, once made absolute and long (8.3 names expanded where
// the file exists).
bool SamePath(std::wstring_view a, std::wstring_view b);

class RunKeyStartup final : public LoginStartup {
 public:
  // program: this program file's path; value_name: the Run value's name (the
  // tests use one of their own).
  explicit RunKeyStartup(std::wstring program, std::wstring value_name = kRunValueName);

  // REG_SZ and REG_EXPAND_SZ (its variables expanded) are read; a value of
  // another type, or longer than kMaxRunValueChars, is another program's.
  LoginEntryState State() const override;
  // Creates the Run key when missing.
  std::optional<std::string> Enable() override;
  std::optional<std::string> Disable() override;

 private:
  std::wstring program_;
  std::wstring value_name_;
};

}  // namespace horolune::win32
