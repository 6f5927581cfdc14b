// The default settings with the day skin's alpha pictures (back.png,
// number.png, gauge.png) and no mask; the night skin keeps its mask pictures.
#pragma once

#include <string>

namespace horolune::win32::testing {

// Rewrites config.txt's bytes (Shift-JIS, whose 0x5C is the path separator).
inline void UseDayAlphaSkin(std::string& config) {
  const struct {
    const char* from;
    const char* to;
  } edits[] = {{"skins\\day\\back.jpg", "skins\\day\\back.png"},
               {"skins\\day\\number.bmp", "skins\\day\\number.png"},
               {"skins\\day\\gauge.bmp", "skins\\day\\gauge.png"},
               {"RegionImage=skins\\day\\region.bmp", "RegionImage="}};
  for (const auto& e : edits) {
    const size_t at = config.find(e.from);
    if (at != std::string::npos) config.replace(at, std::string(e.from).size(), e.to);
  }
}

}  // namespace horolune::win32::testing
