// One settings file, one clock: the name a running clock holds for its
// settings file, so that a second start with the same file finds it and
// hands over to it instead of opening a second clock over the first (the
// last one closed would decide config.txt, and the other's position and skin
// would be lost). A copy with a config.txt of its own is another clock.
//
// The shells resolve what only the file system knows (the current folder,
// symbolic links, Windows' short names) and hand the settings file's
// absolute path here; the spelling rules of each system are applied here:
// repeated separators, "." and ".." are taken out, and on Windows "/" counts
// as "\", the "\\?\" prefix is dropped, trailing dots and blanks of a name
// go (Windows ignores them) and letters are compared without their case.
#pragma once

#include <string>
#include <string_view>

namespace horolune {

enum class PathRules { kPosix, kWindows };

// The one spelling of an absolute settings path under rules (UTF-8 in, UTF-8
// out): POSIX "/a/b/config.txt", Windows "C:\A\B\CONFIG.TXT" or
// "\\SERVER\SHARE\B\CONFIG.TXT" (upper case, as Windows compares names).
std::string SettingsPathKey(std::string_view settings_path, PathRules rules);

// The clock's instance name for that settings file: "horolune-lite-" and 16
// lower-case hexadecimal digits of a hash of SettingsPathKey. Valid as a
// file name and within a Windows kernel object's name.
std::string ClockInstanceName(std::string_view settings_path, PathRules rules);

}  // namespace horolune
