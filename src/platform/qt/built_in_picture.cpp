#include "platform/qt/built_in_picture.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <span>

#include "images/bitmap.h"
#include "images/image_decoders.h"

namespace horolune::qt {

QImage ReadBuiltInPicture(const QString& path, BuiltInFormat format) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<size_t>(bytes.size()));
  Bitmap picture;
  const DecodeResult decoded =
      format == BuiltInFormat::kPng ? DecodePng(data, picture) : DecodeBmp(data, picture);
  if (!decoded || picture.Width() == 0 || picture.Height() == 0) return {};
  QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32_Premultiplied);
  // A picture without alpha has top byte 0 (or whatever a 32-bit BMP kept
  // there); Qt's formats want it 255 for an opaque pixel.
  const Pixel opaque = picture.HasAlpha() ? 0u : 0xff000000u;
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const auto row = picture.Row(y);
    auto* out = reinterpret_cast<Pixel*>(image.scanLine(y));
    std::transform(row.begin(), row.end(), out,
                   [opaque](Pixel p) { return opaque != 0 ? (p & 0x00ffffffu) | opaque : p; });
  }
  return image;
}

}  // namespace horolune::qt
