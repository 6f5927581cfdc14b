// The mistakes a skin author can make that show on the clock, found in a skin
// as a fresh window loads it, for `horolune check` and `horolune face`.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "cli/skin_session.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "skin/skin_layout.h"

namespace horolune::cli {

// The digit cells' names, in the order of DigitCell, as the settings keys
// spell them ("HHPosX") and the reports show them.
inline constexpr std::array<const char*, kDigitCellCount> kCellNames = {"HH", "HL", "MH",
                                                                        "ML", "SH", "SL"};

struct Warning {
  // Stable, for scripts and editors: "mask-no-white", "picture-cmyk"...
  std::string code;
  std::string section;            // the settings section it concerns; "" for the whole file
  std::vector<std::string> keys;  // the keys it concerns, as the settings spell them
  std::string text;               // one line for people: "Skin0/RegionImage: ..."
};
using Warnings = std::vector<Warning>;

// A note of the settings reader; when the key it misses is set only in a
// repeated section that the clock ignores, the text says so.
Warning WarningOf(const SettingsNote& note, const std::vector<ProfileDocument::Repeat>& repeats);

// Repeated sections and keys, which the clock ignores.
void AddRepeatWarnings(const ProfileDocument& doc,
                       const std::vector<ProfileDocument::Repeat>& repeats, Warnings& out);

// Lines of the settings file written in another encoding than the one it
// reads in ("settings-encoding-mixed"), each with both readings. path: the
// settings file's, as the report names it.
void AddMixedEncodingWarnings(const std::string& path, const ProfileDocument& doc, Warnings& out);

// Why a picture failed, or what is wrong with one that loaded, in a few words
// ("neither JPEG, BMP nor PNG", "a CMYK JPEG"...); "" when nothing is.
std::string ProblemReason(const ImageLoadReport& report);

// One line for stderr naming a picture that fails or loads damaged, in the
// clock's words followed by the reason: "skin 0 RegionImage: x.jpgの読込に失敗しました
// (a CMYK JPEG: save it with RGB colours)". "" for a picture that is fine.
std::string PictureProblemLine(const Catalog& texts, int32_t skin_index, SkinPicture picture,
                               const LoadedPicture& loaded);

// What became of each of the skin's four pictures: not found, unreadable and
// why, empty, truncated, found only by ignoring letter case. key_present
// tells an empty value from a missing key (which the settings notes cover).
// settings_folder: the settings file's folder, with its trailing separator.
void AddPictureWarnings(const FileStore& files, const std::string& settings_folder,
                        const std::string& section, SkinPicture picture,
                        const LoadedPicture& loaded, bool key_present, Warnings& out);

// How the loaded skin will look: a mask without pure white, digit cells and
// the gauge beyond the window or off the mask's white, a background that does
// not cover the window, a digit strip too narrow for ten glyphs.
void AddLayoutWarnings(const std::string& section, const LoadedSkin& skin, Warnings& out);

// A skin with a mask and a background with alpha: the two disagree badly when
// the pixels the mask keeps whose alpha is below kAlphaShapeThreshold (which a
// window that cannot show alpha cuts), or the pixels at the threshold or above
// that the mask cuts, are more than this share of the mask's kept pixels, in
// percent.
inline constexpr int64_t kAlphaMaskDisagreementPercent = 5;

// Warns "alpha-mask-disagree" when skin has a mask, its face has alpha and
// the two disagree badly. background: the background picture as decoded, its
// straight alpha intact (the face's own is premultiplied and cut by the mask).
void AddAlphaMaskWarnings(const std::string& section, const LoadedSkin& skin,
                          const Bitmap& background, Warnings& out);

// The rectangles of the window's shape within the window: the maximal runs of
// pure white in each row of the part of the mask that the window shows.
size_t ShapeRectsInWindow(const Bitmap& mask, Size window);

}  // namespace horolune::cli
