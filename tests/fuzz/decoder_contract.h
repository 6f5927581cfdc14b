// What every picture decoder promises, checked on one fuzzer input: a picture
// that decodes is not empty and within the size limits, and passes the
// decoder's own check; a failure names a fault that stops the decoding, gives
// its reason after the format's name ("BMP: ...") and leaves the output as it
// was. Anything else aborts, which libFuzzer reports as a finding.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "images/image_decoders.h"

namespace horolune::fuzz {

// decode(data, out) -> DecodeResult; picture_ok(result, out) -> bool for a
// picture that decoded. prefix: the reasons' start, such as "BMP: ".
template <typename Decode, typename PictureOk>
void CheckDecoderContract(std::span<const uint8_t> data, std::string_view prefix, Decode decode,
                          PictureOk picture_ok) {
  const Bitmap before(3, 2, 0x00123456);
  Bitmap out = before;
  const DecodeResult result = decode(data, out);
  if (result) {
    if (out.IsEmpty() || out.Width() > kMaxImageSide || out.Height() > kMaxImageSide ||
        int64_t{out.Width()} * out.Height() > kMaxImagePixels || !picture_ok(result, out)) {
      std::abort();
    }
    return;
  }
  const std::string_view reason = result.Reason();
  if (result.Fault() == DecodeFault::kNone || result.Fault() == DecodeFault::kTruncated ||
      !reason.starts_with(prefix) || reason.size() <= prefix.size() || !(out == before)) {
    std::abort();
  }
}

}  // namespace horolune::fuzz
