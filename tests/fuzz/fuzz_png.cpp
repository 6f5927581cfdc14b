// PNG decoding from bytes: every colour type, bit depth, transparency and
// interlacing. A picture that decodes is within the limits and whole; one
// that does not leaves the output as it was and says why.
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder_contract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace horolune;
  fuzz::CheckDecoderContract(std::span<const uint8_t>(data, size), "PNG: ", DecodePng,
                             [](const DecodeResult& result, const Bitmap& out) {
                               // Only an alpha picture has alpha; the others' top byte is 0.
                               bool stray_alpha = false;
                               if (!out.HasAlpha()) {
                                 for (const Pixel p : out.Pixels()) stray_alpha |= AlphaOf(p) != 0;
                               }
                               return result.Fault() == DecodeFault::kNone && !stray_alpha;
                             });
  return 0;
}
