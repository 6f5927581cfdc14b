// UTF-8 (the core's text) to and from UTF-16 (the Windows API's text).
#pragma once

#include <string>
#include <string_view>

namespace horolune::win32 {

// Invalid sequences become U+FFFD.
std::wstring Widen(std::string_view utf8);
// The same into out, reusing its storage.
void Widen(std::string_view utf8, std::wstring& out);
std::string Narrow(std::wstring_view utf16);

// The system's message for an error code (GetLastError), in UTF-8 without the
// trailing line break.
std::string SystemErrorText(unsigned long code);

}  // namespace horolune::win32
