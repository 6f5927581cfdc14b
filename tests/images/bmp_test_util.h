// Helpers shared by the BMP decoder tests of this folder.
#pragma once

#include <cstdint>
#include <vector>

#include "images/bitmap.h"
#include "support/image_fixtures.h"

namespace horolune::testing {

// A picture given as palette indices, top row first.
using IndexGrid = std::vector<std::vector<uint8_t>>;

// The colours the grid should decode to: palette[i], or black for an index
// beyond the palette.
inline Bitmap ExpectedFromIndices(const IndexGrid& grid, const std::vector<uint32_t>& palette) {
  Bitmap b(static_cast<int32_t>(grid[0].size()), static_cast<int32_t>(grid.size()));
  for (size_t y = 0; y < grid.size(); ++y) {
    for (size_t x = 0; x < grid[y].size(); ++x) {
      const uint8_t i = grid[y][x];
      b.Set(static_cast<int32_t>(x), static_cast<int32_t>(y), i < palette.size() ? palette[i] : 0);
    }
  }
  return b;
}

}  // namespace horolune::testing
