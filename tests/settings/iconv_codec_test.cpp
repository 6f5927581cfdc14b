#include "platform/posix/iconv_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace horolune {
namespace {

struct DecodeCase {
  const char* name;
  std::string cp932;
  std::string utf8;
};

TEST(IconvTextCodecTest, DecodesCodePage932) {
  const DecodeCase cases[] = {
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
  IconvTextCodec codec;
  for (const DecodeCase& c : cases) EXPECT_EQ(codec.Cp932ToUtf8(c.cp932), c.utf8) << c.name;
}

TEST(IconvTextCodecTest, EncodesWhatCodePage932CanHold) {
  IconvTextCodec codec;
  const DecodeCase round_trips[] = {
      {"ASCII", "X=120", "X=120"},
      {"Japanese", "\x92\x8B\x95\x5C", "昼表"},
      {"half-width katakana", "\xB1", "ｱ"},
  };
  for (const DecodeCase& c : round_trips) {
    EXPECT_EQ(codec.Utf8ToCp932(c.utf8), c.cp932) << c.name;
  }
  const std::pair<const char*, std::string> refused[] = {
      {"emoji", "\xF0\x9F\x98\x80"},
      {"Hangul", "한"},
      {"invalid byte", "a\xFF"},
      {"truncated sequence", "\xE6\x98"},
  };
  for (const auto& [name, utf8] : refused) EXPECT_EQ(codec.Utf8ToCp932(utf8), std::nullopt) << name;
}

TEST(IconvTextCodecTest, LongTextsConvertWhole) {
  // Longer than the converter's working buffer.
  std::string cp932;
  std::string utf8;
  for (int i = 0; i < 3000; ++i) {
    cp932 += "\x92\x8B";
    utf8 += "昼";
  }
  IconvTextCodec codec;
  EXPECT_EQ(codec.Cp932ToUtf8(cp932), utf8);
  EXPECT_EQ(codec.Utf8ToCp932(utf8), cp932);
}

}  // namespace
}  // namespace horolune
