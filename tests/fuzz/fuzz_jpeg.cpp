// The JPEG path: the project's wrapper around libjpeg-turbo with its size,
// stream-length and scan limits. The library itself is built with the same
// instrumentation, so the fuzzer steers through the decoder's own branches.
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder_contract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace horolune;
  fuzz::CheckDecoderContract(std::span<const uint8_t>(data, size), "JPEG: ", DecodeJpeg,
                             [](const DecodeResult&, const Bitmap& out) {
                               // JPEG pixels carry no reserved byte.
                               for (const Pixel p : out.Pixels()) {
                                 if ((p >> 24) != 0) return false;
                               }
                               return true;
                             });
  return 0;
}
