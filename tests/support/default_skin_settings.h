// The shipped settings file names each default skin's pictures with alpha
// (back.png, number.png, gauge.png) and no mask. Settings files written for
// the earlier default skins name the mask versions beside them (back.jpg,
// number.bmp, region.bmp, gauge.bmp), and a player may add the mask to the
// alpha pictures. These rewrite the shipped file's bytes into either; header
// only, for the Windows tests too.
#pragma once

#include <string>
#include <string_view>

namespace horolune::testing {

enum class DefaultPictures {
  kAlpha,          // as shipped
  kMask,           // the mask versions only
  kAlphaWithMask,  // the pictures with alpha and the mask
};

// Rewrites config, the shipped settings' bytes (CRLF lines; Shift-JIS, whose
// 0x5C is the path separator and never a trail byte of these ASCII names),
// so that the default skin in skins\<folder>\, or every one when folder is
// empty, names pictures. A section's folder is that of its BackGroundImage,
// which comes first in it.
inline void UseDefaultPictures(std::string& config, DefaultPictures pictures,
                               std::string_view folder = {}) {
  const bool swap = pictures == DefaultPictures::kMask;
  const bool mask = pictures != DefaultPictures::kAlpha;
  const struct {
    std::string_view key, alpha, opaque;
  } names[] = {{"BackGroundImage=", "back.png", "back.jpg"},
               {"NumberImage=", "number.png", "number.bmp"},
               {"GaugeImage=", "gauge.png", "gauge.bmp"}};
  std::string out, dir;  // dir: the section's pictures' folder, "skins\day\"
  bool chosen = false;
  size_t start = 0;
  while (start < config.size()) {
    size_t end = config.find("\r\n", start);
    end = end == std::string::npos ? config.size() : end + 2;
    std::string line = config.substr(start, end - start);
    start = end;
    const std::string text = line.substr(0, line.find("\r\n"));
    const std::string eol = line.substr(text.size());
    if (text.starts_with("[")) {
      dir.clear();
      chosen = false;
    } else if (text.starts_with("BackGroundImage=")) {
      const size_t slash = text.rfind('\\');
      dir = slash == std::string::npos ? "" : text.substr(16, slash - 15);
      chosen = folder.empty() || dir == "skins\\" + std::string(folder) + "\\";
    }
    if (chosen && text == "RegionImage=" && mask) {
      line = "RegionImage=" + dir + "region.bmp" + eol;
    } else if (chosen && swap) {
      for (const auto& n : names)
        if (text == std::string(n.key) + dir + std::string(n.alpha))
          line = std::string(n.key) + dir + std::string(n.opaque) + eol;
    }
    out += line;
  }
  config = out;
}

inline std::string WithDefaultPictures(std::string config, DefaultPictures pictures,
                                       std::string_view folder = {}) {
  UseDefaultPictures(config, pictures, folder);
  return config;
}

}  // namespace horolune::testing
