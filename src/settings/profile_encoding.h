// Which text encoding a settings file is written in, and the UTF-16 form that
// Windows Notepad calls "Unicode".
//
// A file is read in the encoding its bytes show and saved in the same one:
// - UTF-16 LE when it begins with the byte-order mark FF FE;
// - UTF-8 when it begins with the byte-order mark EF BB BF;
// - UTF-8 without a mark when the whole file is valid UTF-8 and holds at least
//   one character beyond ASCII (what most current editors write);
// - code page 932 (Shift-JIS) otherwise, as the clock has always read it.
// A document leaves the values its owner's saves rewrite out of this choice
// (see profile.h).
//
// Code page 932 text is almost never valid UTF-8: its kanji and kana begin with
// bytes that UTF-8 only allows inside a character. The one collision a real
// file can show is half-width katakana, single bytes A1..DF, two of which can
// form a valid two-byte UTF-8 character ("ﾅｲ" is C5 B2, which UTF-8 reads as
// "Ų"). A file whose only non-ASCII bytes are such pairs therefore stays code
// page 932, unless one of the pairs touches an ASCII letter, as an accented
// letter in a word does ("Café" is 43 61 66 C3 A9).
#pragma once

#include <string>
#include <string_view>

namespace horolune {

enum class ProfileEncoding {
  kCp932,       // Shift-JIS, no mark
  kUtf8,        // UTF-8 without a byte-order mark
  kUtf8Bom,     // UTF-8 after EF BB BF
  kUtf16LeBom,  // UTF-16 little-endian after FF FE
};

inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

ProfileEncoding DetectProfileEncoding(std::string_view bytes);

// For reports: "code page 932 (Shift-JIS)", "UTF-8 without byte-order mark"...
std::string_view ProfileEncodingName(ProfileEncoding encoding);
// Stable short names for scripts: "cp932", "utf-8", "utf-8-bom", "utf-16le-bom".
std::string_view ProfileEncodingId(ProfileEncoding encoding);

// UTF-16 LE code units (no mark) to UTF-8. A lone surrogate becomes its own
// three-byte form (ED A0..BF xx), which UTF-8 readers see as invalid and which
// Utf8ToUtf16Le turns back into the same code unit, so a file with a broken
// pair still saves byte for byte. An odd last byte is not a code unit: it is
// left out and returned in *odd_byte (empty when the length is even).
std::string Utf16LeToUtf8(std::string_view bytes, std::string* odd_byte);

// The way back. Invalid UTF-8 bytes other than the lone-surrogate forms become
// U+FFFD.
std::string Utf8ToUtf16Le(std::string_view text);

}  // namespace horolune
