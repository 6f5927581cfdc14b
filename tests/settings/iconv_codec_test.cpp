/*
 * Runs the shared typed codec contract tests against the iconv-backed IconvTextCodec.
 */
#include "platform/posix/iconv_codec.h"

#include "support/text_codec_contract.h"

namespace horolune {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Iconv, TextCodecContract, IconvTextCodec);

}  // namespace
}  // namespace horolune
