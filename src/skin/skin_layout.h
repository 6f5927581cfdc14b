// What one skin section of the settings file gives.
#pragma once

#include <array>
#include <string>

#include "images/geometry.h"

namespace horolune {

// The six digit cells, in drawing order.
enum DigitCell : int { kHH = 0, kHL, kMH, kML, kSH, kSL, kDigitCellCount };

struct SkinLayout {
  std::string BackGroundImage;  // file names as written in the settings, UTF-8
  std::string NumberImage;
  std::string RegionImage;
  std::string GaugeImage;
  std::array<Point, kDigitCellCount> DigitPos{};  // top-left of HH, HL, MH, ML, SH, SL
  Point GaugePos;                                 // top-left of the gauge

  friend bool operator==(const SkinLayout&, const SkinLayout&) = default;
};

}  // namespace horolune
