/*
 * Keeps the pixel store at exactly width times height, row after row, through every change of
 * size.
 */
#include "images/bitmap.h"

#include <algorithm>

namespace horolune {

void Bitmap::Reset(int32_t width, int32_t height, Pixel fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  has_alpha_ = false;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
  // assign keeps the old capacity; this asks for an emptied picture's memory back.
  if (pixels_.empty()) pixels_.shrink_to_fit();
}

void Bitmap::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // A new width moves the start of each later row, so the shared area is copied into a second
  // picture.
  Bitmap resized(width, height, kWhite);
  resized.has_alpha_ = has_alpha_;
  const int32_t w = std::min(width_, resized.width_);
  const int32_t h = std::min(height_, resized.height_);
  for (int32_t y = 0; y < h; ++y) {
    std::copy_n(Row(y).begin(), w, resized.Row(y).begin());
  }
  *this = std::move(resized);
}

}  // namespace horolune
