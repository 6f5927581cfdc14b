// Starting the clock when the user logs in: the platform's entry that starts a
// program at login (an autostart file on Linux desktops, a value of the Run key
// on Windows), seen from the clock. The right-click menu's check item shows
// whether such an entry starts this very program.
#pragma once

#include <optional>
#include <string>

namespace horolune {

enum class LoginEntry {
  kNone,          // no entry, or one the desktop is told to skip
  kThisProgram,   // an entry that starts this program file
  kOtherProgram,  // our entry, but it starts another file (an older copy, say)
};

struct LoginEntryState {
  LoginEntry entry = LoginEntry::kNone;
  // Why the entry could not be read ("" when it could); entry is kNone then.
  std::string error;
};

class LoginStartup {
 public:
  virtual ~LoginStartup() = default;

  // Reads the entry afresh: the user or another copy may have changed it.
  virtual LoginEntryState State() const = 0;
  // Makes the entry start this program, replacing one that starts another.
  // The reason when it could not be written.
  virtual std::optional<std::string> Enable() = 0;
  // Removes the entry; none there is no failure. The reason when it stays.
  virtual std::optional<std::string> Disable() = 0;
};

}  // namespace horolune
