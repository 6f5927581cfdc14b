// Conversion between the settings file's bytes and UTF-8, the program's text in
// memory. Settings files are Shift-JIS (code page 932) whatever the system's
// locale; each platform supplies the conversion (iconv, or the Windows API).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horolune {

class TextCodec {
 public:
  virtual ~TextCodec() = default;
  // Code page 932 bytes to UTF-8. Bytes that are not valid code page 932 become
  // U+FFFD, so a damaged name still reads; never fails.
  virtual std::string Cp932ToUtf8(std::string_view bytes) const = 0;
  // UTF-8 to code page 932; nullopt when some character has no code page 932 form
  // or the input is not valid UTF-8.
  virtual std::optional<std::string> Utf8ToCp932(std::string_view utf8) const = 0;
};

}  // namespace horolune
