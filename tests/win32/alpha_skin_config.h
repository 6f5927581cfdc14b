// The default settings with the day skin's alpha pictures (back.png,
// number.png, gauge.png), without or with its mask; the night skin keeps its
// opaque pictures and mask.
#pragma once

#include <string>

namespace horolune::win32::testing {

// Rewrites config.txt's bytes (Shift-JIS, whose 0x5C is the path separator);
// with keep_mask the day skin keeps its mask too.
inline void UseDayAlphaPictures(std::string& config, bool keep_mask) {
  const struct {
    const char* from;
    const char* to;
  } edits[] = {{"skins\\day\\back.jpg", "skins\\day\\back.png"},
               {"skins\\day\\number.bmp", "skins\\day\\number.png"},
               {"skins\\day\\gauge.bmp", "skins\\day\\gauge.png"},
               {"RegionImage=skins\\day\\region.bmp", keep_mask ? nullptr : "RegionImage="}};
  for (const auto& e : edits) {
    const size_t at = config.find(e.from);
    if (at != std::string::npos && e.to != nullptr)
      config.replace(at, std::string(e.from).size(), e.to);
  }
}

inline void UseDayAlphaSkin(std::string& config) { UseDayAlphaPictures(config, false); }
inline void UseDayAlphaSkinWithMask(std::string& config) { UseDayAlphaPictures(config, true); }

}  // namespace horolune::win32::testing
