// Code page 932 <-> UTF-8 through iconv, independent of the process's locale.
#pragma once

#include <iconv.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "io/text_codec.h"

namespace horolune {

class IconvTextCodec final : public TextCodec {
 public:
  // Throws std::runtime_error when the C library has no code page 932
  // converter (a C library installed without its gconv modules).
  IconvTextCodec();
  ~IconvTextCodec() override;
  IconvTextCodec(const IconvTextCodec&) = delete;
  IconvTextCodec& operator=(const IconvTextCodec&) = delete;

  std::string Cp932ToUtf8(std::string_view bytes) const override;
  std::optional<std::string> Utf8ToCp932(std::string_view utf8) const override;

 private:
  // An iconv descriptor carries shift state, so each one serves one call at a time.
  mutable std::mutex mutex_;
  iconv_t to_utf8_;
  iconv_t to_cp932_;
};

}  // namespace horolune
