// What every TextCodec must do, whatever it is built on (iconv, the Windows
// API): one typed test suite that each implementation instantiates with
// INSTANTIATE_TYPED_TEST_SUITE_P(Name, TextCodecContract, ItsCodec). Header
// only, so the cross-built Windows tests can use it without the POSIX support.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace horolune {

// googletest builds a new fixture for each test, so Codec must be default constructible and no
// conversion state carries over between tests.
template <typename Codec>
class TextCodecContract : public ::testing::Test {
 protected:
  Codec codec_;
};

TYPED_TEST_SUITE_P(TextCodecContract);

struct CodecCase {
  const char* name;
  std::string cp932;
  std::string utf8;
};

// Decoding never fails: bytes that form no character become U+FFFD (EF BF BD in UTF-8) and reading
// goes on. 5C can be a trail byte, as in 95 5C, so the text must be read in pairs. In 92 20 the
// blank is no trail byte and survives; in 92 8B FF 96 E9 just FF is replaced.
TYPED_TEST_P(TextCodecContract, DecodesCodePage932) {
  const CodecCase cases[] = {
      {"ASCII", "skin0\\back.jpg", "skin0\\back.jpg"},
      {"backslash is not a yen sign", "\x5C", "\\"},
      {"tilde is not an overline", "\x7E", "~"},
      {"double-byte", "\x92\x8B\x96\xE9", "昼夜"},
      {"backslash trail bytes", "\x95\x5C\x83\x5C", "表ソ"},
      {"half-width katakana", "\xB1", "ｱ"},
      {"NEC special character", "\x87\x40", "①"},
      {"Windows extension", "\xFA\x40", "ⅰ"},
      {"empty", "", ""},
      {"invalid single byte", "a\x80z", "a\xEF\xBF\xBDz"},
      {"lead byte at the end", "a\x92", "a\xEF\xBF\xBD"},
      {"lead byte before a blank", "\x92 x", "\xEF\xBF\xBD x"},
      {"invalid pair keeps the next character", "\x92\x8B\xFF\x96\xE9", "昼\xEF\xBF\xBD夜"},
  };
  for (const CodecCase& c : cases) EXPECT_EQ(this->codec_.Cp932ToUtf8(c.cp932), c.utf8) << c.name;
}

// Encoding is strict where decoding is lenient: one character without an exact counterpart refuses
// the whole text, so "a" followed by FF gives nullopt and not "a".
TYPED_TEST_P(TextCodecContract, EncodesWhatCodePage932CanHold) {
  const CodecCase round_trips[] = {
      {"ASCII", "X=120", "X=120"},
      {"Japanese", "\x92\x8B\x95\x5C", "昼表"},
      {"half-width katakana", "\xB1", "ｱ"},
  };
  for (const CodecCase& c : round_trips) {
    EXPECT_EQ(this->codec_.Utf8ToCp932(c.utf8), c.cp932) << c.name;
  }
  const std::pair<const char*, std::string> refused[] = {
      {"emoji", "\xF0\x9F\x98\x80"},
      {"Hangul", "한"},
      {"accented letter with only a look-alike", "é"},
      {"invalid byte", "a\xFF"},
      {"truncated sequence", "\xE6\x98"},
  };
  for (const auto& [name, utf8] : refused) {
    EXPECT_EQ(this->codec_.Utf8ToCp932(utf8), std::nullopt) << name;
  }
}

TYPED_TEST_P(TextCodecContract, LongTextsConvertWhole) {
  // Longer than a converter's working buffer.
  std::string cp932;
  std::string utf8;
  // 3000 rounds make 6000 bytes of code page 932 and 9000 bytes of UTF-8, so a converter working
  // in blocks may have to carry a split three-byte character over a block's end.
  for (int i = 0; i < 3000; ++i) {
    cp932 += "\x92\x8B";
    utf8 += "昼";
  }
  EXPECT_EQ(this->codec_.Cp932ToUtf8(cp932), utf8);
  EXPECT_EQ(this->codec_.Utf8ToCp932(utf8), cp932);
}

// A new TYPED_TEST_P must be named here as well, or googletest reports it as unregistered.
REGISTER_TYPED_TEST_SUITE_P(TextCodecContract, DecodesCodePage932, EncodesWhatCodePage932CanHold,
                            LongTextsConvertWhole);

}  // namespace horolune
