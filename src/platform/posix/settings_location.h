// Where the clock and the horolune tool find the settings file on a POSIX
// system.
//
// A config.txt in the program's own folder wins: the build tree and portable
// copies keep their settings and skins beside the program, as on Windows.
// Otherwise the settings are the user's ($XDG_CONFIG_HOME/horolune-lite/, else
// ~/.config/horolune-lite/), started from the installed default
// (<prefix>/share/horolune-lite/config.txt, found from <prefix>/bin/ where the
// program lives), whose skins stay where they were installed.
#pragma once

#include <optional>
#include <string>

#include "io/file_store.h"

namespace horolune {

inline constexpr char kUserSettingsFolderName[] = "horolune-lite";

// What the rule looks at; CurrentSettingsEnvironment reads the real ones.
struct SettingsEnvironment {
  std::string program_path;     // the program file's absolute path
  std::string xdg_config_home;  // $XDG_CONFIG_HOME, "" when unset
  std::string home;             // $HOME, "" when unset
};

struct SettingsPlace {
  // The file the clock reads at start and writes when it closes.
  std::string settings_path;
  // True for a config.txt in the program's folder (every path then relative
  // to that folder, as on Windows).
  bool beside_program = false;
  // The installed default settings file, the first start's copy ("": none).
  std::string installed_default;
  // The installed default skins' folder with its trailing separator, where
  // relative picture names are looked for after the settings file's folder
  // ("": none).
  std::string defaults_folder;
};

SettingsPlace LocateSettings(const FileStore& files, const SettingsEnvironment& env);

// The program file (/proc/self/exe), $XDG_CONFIG_HOME and $HOME; argv0 is
// used when /proc is not mounted.
SettingsEnvironment CurrentSettingsEnvironment(const char* argv0);

// Before the first start: makes the settings file's folder (0700, as the XDG
// base directories ask) and copies the installed default there, when the
// settings file is missing. Existing settings are never touched. The reason
// when something could not be made; the clock then runs on the defaults.
std::optional<std::string> PrepareUserSettings(FileStore& files, const SettingsPlace& place);

// The file that shows what the clock would read: the settings file, or the
// installed default while the first start has not copied it yet.
std::string SettingsFileToRead(const FileStore& files, const SettingsPlace& place);

}  // namespace horolune
