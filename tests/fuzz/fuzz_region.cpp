// The region holder: its stored "Region" stream read from any bytes, and the
// shape built from a mask made of the input's bits, within a size limit that
// is also the input's.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "skin/region.h"

namespace {

using horolune::Bitmap;
using horolune::Pixel;
using horolune::Rect;

// The rectangles' pixels, counted per pixel of a width x height area; a
// rectangle outside it, or an empty or inverted one, fails.
std::vector<int> Coverage(const std::vector<Rect>& rects, int32_t width, int32_t height) {
  std::vector<int> cover(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const Rect* previous = nullptr;
  for (const Rect& r : rects) {
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.left >= r.right ||
        r.bottom != r.top + 1) {
      std::abort();
    }
    // Top row first, left to right, and each run maximal: two runs of a row
    // never touch.
    if (previous != nullptr &&
        (r.top < previous->top || (r.top == previous->top && r.left <= previous->right))) {
      std::abort();
    }
    previous = &r;
    for (int32_t x = r.left; x < r.right; ++x) ++cover[static_cast<size_t>(r.top * width + x)];
  }
  return cover;
}

void CheckStoredStream(const uint8_t* data, size_t size) {
  horolune::RegionStore store;
  horolune::TRegion region(store);
  horolune::ByteStream in{std::vector<uint8_t>(data, data + size), 0};
  if (!region.ReadData(in)) {
    if (in.position != 0 || region.FHasRegion) std::abort();
    return;
  }
  // What was read is written back the same, when it made a region.
  horolune::ByteStream out;
  region.WriteData(out);
  // The rectangles a window would get: never more than the block holds.
  const size_t rect_bytes = region.Rects().size() * 16;
  if (region.FHasRegion) {
    if (out.bytes.size() != in.position || 4 + 32 + rect_bytes > out.bytes.size()) std::abort();
    for (size_t i = 0; i < out.bytes.size(); ++i) {
      if (out.bytes[i] != data[i]) std::abort();
    }
  } else if (out.bytes.size() != 4 || rect_bytes != 0) {
    std::abort();
  }
}

void CheckMask(const uint8_t* data, size_t size) {
  if (size < 5) return;
  const int32_t width = 1 + data[0] % 96;
  const int32_t height = 1 + data[1] % 96;
  const horolune::Size within{data[2] % 100, data[3] % 100};
  const Pixel other = data[4] & 1 ? 0x00FFFFFE : 0x01FFFFFF;  // near misses of white
  Bitmap mask(width, height, other);
  for (size_t i = 0; i < static_cast<size_t>(width * height); ++i) {
    const size_t byte = 5 + i / 8;
    if (byte < size && (data[byte] >> (i % 8) & 1) != 0) {
      mask.Set(static_cast<int32_t>(i % static_cast<size_t>(width)),
               static_cast<int32_t>(i / static_cast<size_t>(width)), horolune::kWhite);
    }
  }
  const int32_t area_w = within.width < width ? within.width : width;
  const int32_t area_h = within.height < height ? within.height : height;

  horolune::RegionStore store;
  horolune::TRegion include(store);
  horolune::TRegion exclude(store);
  include.CreateFromBitmap(mask, horolune::kWhite, true, within);
  exclude.CreateFromBitmap(mask, horolune::kWhite, false, within);
  // The shape as the window receives it.
  const std::vector<int> in = Coverage(include.Rects(), area_w, area_h);
  const std::vector<int> out = Coverage(exclude.Rects(), area_w, area_h);
  for (int32_t y = 0; y < area_h; ++y) {
    for (int32_t x = 0; x < area_w; ++x) {
      const size_t i = static_cast<size_t>(y * area_w + x);
      const bool white = mask.At(x, y) == horolune::kWhite;
      if (in[i] != (white ? 1 : 0) || out[i] != (white ? 0 : 1)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckStoredStream(data, size);
  CheckMask(data, size);
  return 0;
}
