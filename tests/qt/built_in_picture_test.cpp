// The program's own pictures, read by the skins' decoders: the pixels Qt's
// own readers give, without Qt's search through its image format plugins,
// each loaded with the libraries it links.
#include "platform/qt/built_in_picture.h"

#include <link.h>

#include <QImage>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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

// Premultiplied ARGB, row after row. (QImage's == also compares the colour
// space, which Qt's PNG reader names and the program has no use for.)
std::vector<QRgb> Pixels(const QImage& image) {
  std::vector<QRgb> pixels;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    pixels.insert(pixels.end(), row, row + image.width());
  }
  return pixels;
}

QString Resource(const char* name) {
  return QString::fromStdString(std::string(HOROLUNE_SOURCE_DIR "/resources/") + name);
}

TEST(BuiltInPicture, ReadsThePixelsQtReadsWithoutLoadingAnImageFormatPlugin) {
  if (AnyImageFormatPluginLoaded()) {
    GTEST_SKIP() << "an earlier test in this process loaded one (ctest runs each test alone)";
  }
  struct Case {
    const char* name;
    BuiltInFormat format;
    QSize size;
  };
  // The window's icons, RGBA with soft edges; the About picture, a palette
  // BMP, opaque.
  const Case cases[] = {
      {"icon/horolune-16.png", BuiltInFormat::kPng, {16, 16}},
      {"icon/horolune-32.png", BuiltInFormat::kPng, {32, 32}},
      {"icon/horolune-48.png", BuiltInFormat::kPng, {48, 48}},
      {"icon/horolune-64.png", BuiltInFormat::kPng, {64, 64}},
      {"icon/horolune-128.png", BuiltInFormat::kPng, {128, 128}},
      {"icon/horolune-256.png", BuiltInFormat::kPng, {256, 256}},
      {"about.bmp", BuiltInFormat::kBmp, {32, 32}},
  };
  std::vector<QImage> read;
  for (const Case& c : cases) read.push_back(ReadBuiltInPicture(Resource(c.name), c.format));
  EXPECT_TRUE(ReadBuiltInPicture(Resource("no-such-picture.png"), BuiltInFormat::kPng).isNull());
  EXPECT_TRUE(ReadBuiltInPicture(Resource("about.bmp"), BuiltInFormat::kPng).isNull())
      << "a BMP is no PNG";
  EXPECT_FALSE(AnyImageFormatPluginLoaded());

  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(read[i].size(), cases[i].size) << cases[i].name;
    const QImage qts =
        QImage(Resource(cases[i].name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(Pixels(read[i]), Pixels(qts)) << cases[i].name;
  }
}

}  // namespace
}  // namespace horolune::qt
