// Small text helpers shared by the profile reader and editor.
#pragma once

#include <string>
#include <string_view>

namespace horolune::profile_text {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Blanks around profile names and values: spaces and tabs.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text);

// True when text holds nothing but blanks.
bool IsBlankText(std::string_view text);

// ASCII letters lowered; every other byte kept, so UTF-8 stays UTF-8.
std::string Fold(std::string_view text);

// One line of a profile's text: its text runs from begin to text_end, its
// ending from text_end to end. LF, CRLF and a lone CR each end a line; the last
// line may have no ending (text_end == end).
struct Line {
  size_t begin = 0;
  size_t text_end = 0;
  size_t end = 0;
};

// The line that starts at pos; pos must lie before the end of bytes.
Line LineAt(std::string_view bytes, size_t pos);

// A trimmed value without one enclosing pair of matching double or single quotes.
std::string_view Unquote(std::string_view value);

// The longest prefix of bytes of at most max_bytes that ends on a character
// boundary, in code page 932 (utf8 false) or UTF-8.
std::string_view CutAtCharacter(std::string_view bytes, size_t max_bytes, bool utf8);

// Appends code point cp (0..0x10FFFF; a surrogate gets its own three-byte
// form) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// bytes with every invalid UTF-8 sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

}  // namespace horolune::profile_text
