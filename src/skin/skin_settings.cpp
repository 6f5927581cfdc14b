/*
 * Fills a SkinLayout from one section of a parsed settings document, using tables that pair each
 * key with the address of the field it sets.
 */
#include "skin/skin_settings.h"

#include <array>
#include <optional>
#include <utility>

#include "settings/int_text.h"

namespace horolune {

SkinLayout ReadSkinLayout(const ProfileDocument& doc, int32_t skin_index, SettingsNotes* notes) {
  // Index 3 reads section "Skin3".
  const std::string section = "Skin" + IntToStr(skin_index);
  SkinLayout layout;

  // Both tables hold pointers into layout, so it has to be declared before them.
  const std::array<std::pair<const char*, std::string*>, 4> pictures{{
      {"BackGroundImage", &layout.BackGroundImage},
      {"NumberImage", &layout.NumberImage},
      {"RegionImage", &layout.RegionImage},
      {"GaugeImage", &layout.GaugeImage},
  }};
  for (const auto& [key, field] : pictures) {
    std::optional<std::string> name = doc.Find(section, key);
    // Only an absent name is noted; one found empty passes silently, and both leave the field
    // empty.
    if (!name) AddSettingsNote(notes, "picture-key-missing", section, key, "missing, no picture");
    *field = name ? std::move(*name) : std::string();
  }

  // The size must match the rows: a larger count would add null key and field pointers, which the
  // loop below would use.
  const std::array<std::pair<const char*, int32_t*>, 14> positions{{
      {"HHPosX", &layout.DigitPos[kHH].x},
      {"HHPosY", &layout.DigitPos[kHH].y},
      {"HLPosX", &layout.DigitPos[kHL].x},
      {"HLPosY", &layout.DigitPos[kHL].y},
      {"MHPosX", &layout.DigitPos[kMH].x},
      {"MHPosY", &layout.DigitPos[kMH].y},
      {"MLPosX", &layout.DigitPos[kML].x},
      {"MLPosY", &layout.DigitPos[kML].y},
      {"SHPosX", &layout.DigitPos[kSH].x},
      {"SHPosY", &layout.DigitPos[kSH].y},
      {"SLPosX", &layout.DigitPos[kSL].x},
      {"SLPosY", &layout.DigitPos[kSL].y},
      {"GaugePosX", &layout.GaugePos.x},
      {"GaugePosY", &layout.GaugePos.y},
  }};
  for (const auto& [key, field] : positions) {
    *field = ReadNotedInt(doc, section, key, 0, notes);
  }
  return layout;
}

}  // namespace horolune
