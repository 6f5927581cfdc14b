// Settings files made to cost: a file of one line repeated many times indexes
// as that one line, and reads as the first of them.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/iconv_codec.h"
#include "settings/profile.h"
#include "support/heap_watch.h"

namespace horolune::testing {
namespace {

std::string Repeat(const std::string& line, size_t times) {
  std::string out;
  out.reserve(line.size() * times);
  for (size_t i = 0; i < times; ++i) out += line;
  return out;
}

TEST(HostileSettingsTest, RepeatedLinesCostNoMoreThanOne) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* section;
    const char* key;
    const char* value;
  };
  constexpr size_t kLines = 50000;
  const Case cases[] = {
      {"one key repeated", "[SkinList]\r\nSkinCount=3\r\n" + Repeat("SkinCount=9\r\n", kLines),
       "SkinList", "SkinCount", "3"},
      {"empty keys", "[a]\n" + Repeat("k=\n", kLines), "a", "k", ""},
      {"one section repeated", "[a]\nk=1\n" + Repeat("[a]\nk=2\n", kLines), "a", "k", "1"},
      {"headers alone", Repeat("[a]\n", kLines) + "[b]\nk=x\n", "b", "k", "x"},
  };
  const IconvTextCodec codec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.bytes;
    const size_t file_size = bytes.size();
    std::string value;
    const HeapUse use = WatchHeap([&] {
      const ProfileDocument doc(codec, std::move(bytes));
      value = doc.ReadString(c.section, c.key, "missing");
    });
    EXPECT_EQ(value, c.value);
    if (HeapWatchAvailable()) {
      // The bytes themselves moved in; the index is a few entries.
      EXPECT_LT(use.peak_growth, file_size / 8) << "file of " << file_size << " bytes";
    }
  }
}

}  // namespace
}  // namespace horolune::testing
