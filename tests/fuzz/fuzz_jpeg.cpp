// The JPEG path: the project's wrapper around libjpeg-turbo with its size,
// stream-length and scan limits. The library itself is built with the same
// instrumentation, so the fuzzer steers through the decoder's own branches.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "images/image_decoders.h"

namespace {

// A failure's reason: the format's name and words after it.
bool WithReason(std::string_view reason) {
  constexpr std::string_view kFormat = "JPEG: ";
  return reason.starts_with(kFormat) && reason.size() > kFormat.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horolune::Bitmap;
  using horolune::DecodeFault;
  const Bitmap before(3, 2, 0x00123456);
  Bitmap out = before;
  const horolune::DecodeResult result =
      horolune::DecodeJpeg(std::span<const uint8_t>(data, size), out);
  if (result) {
    if (out.IsEmpty() || out.Width() > horolune::kMaxImageSide ||
        out.Height() > horolune::kMaxImageSide ||
        int64_t{out.Width()} * out.Height() > horolune::kMaxImagePixels) {
      std::abort();
    }
    for (const uint32_t p : out.Pixels()) {
      if ((p >> 24) != 0) std::abort();  // JPEG pixels carry no reserved byte
    }
  } else if (result.Fault() == DecodeFault::kNone || result.Fault() == DecodeFault::kTruncated ||
             !WithReason(result.Reason()) || !(out == before)) {
    std::abort();
  }
  return 0;
}
