// The program's own pictures, read as the formats they are: without the
// search through Qt's image format plugins that a picture of unnamed format
// costs, each plugin loaded with the libraries it links.
#include "platform/qt/built_in_picture.h"

#include <link.h>

#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace horolune::qt {
namespace {

bool AnyImageFormatPluginLoaded() {
  bool found = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "/imageformats/")) {
          *static_cast<bool*>(data) = true;
        }
        return 0;
      },
      &found);
  return found;
}

QString Resource(const char* name) {
  return QString::fromStdString(std::string(HOROLUNE_SOURCE_DIR "/resources/") + name);
}

TEST(BuiltInPicture, ReadsTheProgramsPicturesWithoutLoadingAnImageFormatPlugin) {
  if (AnyImageFormatPluginLoaded()) {
    GTEST_SKIP() << "an earlier test in this process loaded one (ctest runs each test alone)";
  }
  struct Case {
    const char* name;
    const char* format;
    QSize size;
  };
  const Case cases[] = {
      {"icon/horolune-16.png", "png", {16, 16}},
      {"icon/horolune-32.png", "png", {32, 32}},
      {"about.bmp", "bmp", {32, 32}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBuiltInPicture(Resource(c.name), c.format).size(), c.size) << c.name;
  }
  EXPECT_TRUE(ReadBuiltInPicture(Resource("no-such-picture.png"), "png").isNull());
  EXPECT_FALSE(AnyImageFormatPluginLoaded());
}

}  // namespace
}  // namespace horolune::qt
