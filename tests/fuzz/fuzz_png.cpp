// PNG decoding from bytes: every colour type, bit depth, transparency and
// interlacing. A picture that decodes is within the limits and whole; one
// that does not leaves the output as it was and says why.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "images/image_decoders.h"

namespace {

// A failure's reason: the format's name and words after it.
bool WithReason(std::string_view reason) {
  constexpr std::string_view kFormat = "PNG: ";
  return reason.starts_with(kFormat) && reason.size() > kFormat.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horolune::Bitmap;
  using horolune::DecodeFault;
  const Bitmap before(3, 2, 0x00123456);
  Bitmap out = before;
  const horolune::DecodeResult result =
      horolune::DecodePng(std::span<const uint8_t>(data, size), out);
  if (result) {
    // Only an alpha picture has alpha; the others' top byte is 0.
    bool stray_alpha = false;
    if (!out.HasAlpha()) {
      for (const horolune::Pixel p : out.Pixels()) stray_alpha |= horolune::AlphaOf(p) != 0;
    }
    if (result.Fault() != DecodeFault::kNone || out.IsEmpty() || stray_alpha ||
        out.Width() > horolune::kMaxImageSide || out.Height() > horolune::kMaxImageSide ||
        int64_t{out.Width()} * out.Height() > horolune::kMaxImagePixels) {
      std::abort();
    }
  } else if (result.Fault() == DecodeFault::kNone || result.Fault() == DecodeFault::kTruncated ||
             !WithReason(result.Reason()) || !(out == before)) {
    std::abort();
  }
  return 0;
}
