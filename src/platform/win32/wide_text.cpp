/*
 * Converts text in two passes, the first asking the system for the length and the second filling a
 * string of that size; system error messages take the same way back to UTF-8.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace horolune::win32 {

std::wstring Widen(std::string_view utf8) {
  std::wstring out;
  Widen(utf8, out);
  return out;
}

void Widen(std::string_view utf8, std::wstring& out) {
  out.clear();
  // The converter takes an int length and fails on 0, so empty or larger input leaves out empty.
  if (utf8.empty() || utf8.size() > INT_MAX) return;
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  out.resize(static_cast<size_t>(n));
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty() || utf16.size() > INT_MAX) return {};
  const int size = static_cast<int>(utf16.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores its own allocation's address in buffer, hence the cast
  // and the LocalFree after the copy.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : L"";
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  // A code without a message still gives text: "error 12345".
  if (text.empty()) return "error " + std::to_string(code);
  return Narrow(text);
}

}  // namespace horolune::win32
