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

// A trimmed value without one enclosing pair of matching double or single quotes.
std::string_view Unquote(std::string_view value);

// The longest prefix of bytes of at most max_bytes that ends on a character
// boundary, in code page 932 (utf8 false) or UTF-8.
std::string_view CutAtCharacter(std::string_view bytes, size_t max_bytes, bool utf8);

// bytes with every invalid UTF-8 sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

}  // namespace horolune::profile_text
