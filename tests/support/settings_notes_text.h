// Settings notes as one text for test messages and substring checks.
#pragma once

#include <string>

#include "settings/settings.h"

namespace horolune {

// The notes' texts, each with its code: "value-missing Position/Y: missing...".
inline std::string Joined(const SettingsNotes& notes) {
  std::string out;
  for (const SettingsNote& note : notes) out += note.code + " " + note.text + "\n";
  return out;
}

}  // namespace horolune
