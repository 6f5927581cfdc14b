// BMP decoding from bytes: every header kind, bit depth, compression and
// bit-field form. A picture that decodes is within the limits and whole; one
// that does not leaves the output as it was.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "images/image_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horolune::Bitmap;
  const Bitmap before(3, 2, 0x00123456);
  Bitmap out = before;
  std::string error;
  if (horolune::DecodeBmp(std::span<const uint8_t>(data, size), out, &error)) {
    if (out.IsEmpty() || out.Width() > horolune::kMaxImageSide ||
        out.Height() > horolune::kMaxImageSide ||
        int64_t{out.Width()} * out.Height() > horolune::kMaxImagePixels) {
      std::abort();
    }
  } else if (error.empty() || !(out == before)) {
    std::abort();
  }
  return 0;
}
