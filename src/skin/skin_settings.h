// A skin's section of the settings file.
#pragma once

#include <cstdint>

#include "settings/profile.h"
#include "settings/settings.h"
#include "skin/skin_layout.h"

namespace horolune {

// Section "Skin" + index: the four file names (default empty) and the fourteen
// positions (default 0).
SkinLayout ReadSkinLayout(const ProfileDocument& doc, int32_t skin_index,
                          SettingsNotes* notes = nullptr);

}  // namespace horolune
