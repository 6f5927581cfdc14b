// Edits of the default settings for the clocks the tests run: the shipped
// file names both default skins' pictures with alpha and no mask; these give
// a test the mask versions beside them, for one skin or both.
#pragma once

#include <string>

#include "support/default_skin_settings.h"

namespace horolune::win32::testing {

using horolune::testing::DefaultPictures;
using horolune::testing::UseDefaultPictures;

// Both skins with their masks and opaque pictures, as earlier settings name them.
inline void UseMaskSkins(std::string& config) {
  UseDefaultPictures(config, DefaultPictures::kMask);
}

// The day skin with alpha and no mask, as shipped; the night skin's mask versions.
inline void UseDayAlphaSkin(std::string& config) {
  UseDefaultPictures(config, DefaultPictures::kMask, "night");
}

// The day skin with alpha and its mask too; the night skin's mask versions.
inline void UseDayAlphaSkinWithMask(std::string& config) {
  UseDayAlphaSkin(config);
  UseDefaultPictures(config, DefaultPictures::kAlphaWithMask, "day");
}

}  // namespace horolune::win32::testing
