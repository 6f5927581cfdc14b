#include "skin/skin_loader.h"

#include <algorithm>

namespace horolune {

Size LimitClientSize(Size size) {
  return {std::clamp(size.width, kMinClientWidth, kMaxClientWidth),
          std::clamp(size.height, kMinClientHeight, kMaxClientHeight)};
}

}  // namespace horolune
