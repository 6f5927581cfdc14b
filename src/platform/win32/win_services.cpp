#include "platform/win32/win_services.h"

#include <windows.h>

#include <climits>

namespace horolune::win32 {
namespace {

constexpr UINT kShiftJis = 932;

}  // namespace

std::string WinTextCodec::Cp932ToUtf8(std::string_view bytes) const {
  // Character by character with MB_ERR_INVALID_CHARS, so that every byte that
  // is not code page 932 becomes U+FFFD on its own, where the system's plain
  // conversion would give a look-alike or a private-use character instead.
  std::wstring wide;
  wide.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    const size_t length = IsDBCSLeadByteEx(kShiftJis, b) && i + 1 < bytes.size() ? 2 : 1;
    wchar_t c = 0;
    // Windows maps the single bytes that code page 932 leaves undefined (80,
    // A0, FD-FF) to control and private-use characters; they count as invalid.
    const bool undefined_single = length == 1 && (b == 0x80 || b == 0xA0 || b >= 0xFD);
    if (!undefined_single && MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                                 static_cast<int>(length), &c, 1) == 1) {
      wide += c;
      i += length;
    } else {
      // A bad pair gives up only its lead byte, so the next character survives.
      wide += L'\xFFFD';
      i += 1;
    }
  }
  std::string out;
  if (wide.empty()) return out;
  const int n = static_cast<int>(wide.size());
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  out.resize(static_cast<size_t>(m));
  if (m > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
  return out;
}

std::optional<std::string> WinTextCodec::Utf8ToCp932(std::string_view utf8) const {
  if (utf8.empty()) return std::string();
  if (utf8.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
  // WC_NO_BEST_FIT_CHARS: a character without its own code page 932 form is
  // a failure, never a look-alike.
  BOOL lossy = FALSE;
  const int m = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0,
                                    nullptr, &lossy);
  if (m <= 0 || lossy) return std::nullopt;
  std::string out(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), n, out.data(), m, nullptr,
                      &lossy);
  if (lossy) return std::nullopt;
  return out;
}

LocalDateTime WinLocalClock::Now() const {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  LocalDateTime t;
  t.year = st.wYear;
  t.month = st.wMonth;
  t.day = st.wDay;
  t.hour = st.wHour;
  t.minute = st.wMinute;
  t.second = st.wSecond;
  t.millisecond = st.wMilliseconds;
  return t;
}

}  // namespace horolune::win32
