// Starting the clock at login on a Linux desktop: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/horolune-lite.desktop (else
// ~/.config/autostart/), which desktops that follow the XDG rules start at
// login. Only that one file name is ever read, written or removed.
#pragma once

#include <optional>
#include <string>

#include "ui/login_startup.h"

namespace horolune {

inline constexpr char kAutostartEntryName[] = "horolune-lite.desktop";
// An entry is a few lines; a larger file is not read.
inline constexpr size_t kMaxAutostartEntryBytes = 64 * 1024;

// The entry's path from $XDG_CONFIG_HOME and $HOME ("" when unset); "" when
// neither is an absolute path (the XDG rules ignore a relative one).
std::string AutostartEntryPath(const std::string& xdg_config_home, const std::string& home);

class XdgAutostart final : public LoginStartup {
 public:
  // entry_path: AutostartEntryPath's ("" for none: every call then fails);
  // program: this program file's absolute path.
  XdgAutostart(std::string entry_path, std::string program);

  // This program when the entry's Exec starts this file (its path as written,
  // or one that resolves to the same file); kNone for an entry the desktop
  // skips (Hidden=true).
  LoginEntryState State() const override;
  // Makes the folders that are missing (0700), then writes the entry through
  // a temporary file in the autostart folder renamed over it; a symbolic link
  // of that name is replaced, not the file it names.
  std::optional<std::string> Enable() override;
  std::optional<std::string> Disable() override;

 private:
  std::string entry_path_;
  std::string program_;
};

}  // namespace horolune
