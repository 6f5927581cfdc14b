#include "platform/qt/built_in_picture.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <span>

#include "images/alpha_blend.h"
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
  // there); Qt's formats want it 255 for an opaque pixel. An alpha picture's
  // colours are straight, and the format wants them premultiplied.
  const bool alpha = picture.HasAlpha();
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const auto row = picture.Row(y);
    auto* out = reinterpret_cast<Pixel*>(image.scanLine(y));
    std::transform(row.begin(), row.end(), out, [alpha](Pixel p) {
      return alpha ? Premultiply(p) : (p & 0x00ffffffu) | 0xff000000u;
    });
  }
  return image;
}

}  // namespace horolune::qt
