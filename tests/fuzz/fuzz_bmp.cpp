// BMP decoding from bytes: every header kind, bit depth, compression and
// bit-field form. A picture that decodes is within the limits and whole; one
// that does not leaves the output as it was and says why.
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder_contract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace horolune;
  fuzz::CheckDecoderContract(std::span<const uint8_t>(data, size), "BMP: ", DecodeBmp,
                             [](const DecodeResult& result, const Bitmap&) {
                               return result.Fault() == DecodeFault::kNone;
                             });
  return 0;
}
