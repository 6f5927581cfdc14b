#include "platform/posix/iconv_codec.h"

#include <errno.h>

#include <stdexcept>

namespace horolune {
namespace {

constexpr char kCp932[] = "CP932";
constexpr char kUtf8[] = "UTF-8";
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Code page 932 and UTF-8 agree on every byte below 0x80, so such text needs no
// converter (most lines of a settings file).
bool IsAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

iconv_t Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  return cd;
}

enum class Stop { kDone, kInvalid, kIncomplete };

// Converts as much of *in as iconv can, appending to *out; leaves *in at the
// first byte that did not convert.
Stop ConvertSome(iconv_t cd, std::string_view* in, std::string* out) {
  char buffer[1024];
  while (!in->empty()) {
    char* src = const_cast<char*>(in->data());  // iconv's interface is not const-correct
    size_t src_left = in->size();
    char* dst = buffer;
    size_t dst_left = sizeof(buffer);
    const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    const int err = errno;
    out->append(buffer, static_cast<size_t>(dst - buffer));
    in->remove_prefix(in->size() - src_left);
    if (rc != static_cast<size_t>(-1)) continue;
    if (err == E2BIG) continue;
    return err == EINVAL ? Stop::kIncomplete : Stop::kInvalid;
  }
  return Stop::kDone;
}

}  // namespace

IconvTextCodec::IconvTextCodec() : to_utf8_(Open(kUtf8, kCp932)) {
  try {
    to_cp932_ = Open(kCp932, kUtf8);
  } catch (...) {
    iconv_close(to_utf8_);
    throw;
  }
}

IconvTextCodec::~IconvTextCodec() {
  iconv_close(to_utf8_);
  iconv_close(to_cp932_);
}

std::string IconvTextCodec::Cp932ToUtf8(std::string_view bytes) const {
  if (IsAscii(bytes)) return std::string(bytes);
  std::lock_guard<std::mutex> lock(mutex_);
  iconv(to_utf8_, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  while (true) {
    const Stop stop = ConvertSome(to_utf8_, &bytes, &out);
    if (stop == Stop::kDone) break;
    out += kReplacement;
    if (stop == Stop::kIncomplete) break;  // a lead byte at the very end
    bytes.remove_prefix(1);                // skip one bad byte and carry on
    iconv(to_utf8_, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::optional<std::string> IconvTextCodec::Utf8ToCp932(std::string_view utf8) const {
  if (IsAscii(utf8)) return std::string(utf8);
  std::lock_guard<std::mutex> lock(mutex_);
  iconv(to_cp932_, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(utf8.size());
  if (ConvertSome(to_cp932_, &utf8, &out) != Stop::kDone) return std::nullopt;
  // Flush any pending shift state (none for code page 932, but cheap).
  char buffer[16];
  char* dst = buffer;
  size_t dst_left = sizeof(buffer);
  if (iconv(to_cp932_, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) {
    return std::nullopt;
  }
  out.append(buffer, static_cast<size_t>(dst - buffer));
  return out;
}

}  // namespace horolune
