// The program's own pictures (its Qt resources: the window icon, the About
// picture), decoded by the decoders that read skins.
#pragma once

#include <QImage>
#include <QString>

namespace horolune::qt {

enum class BuiltInFormat { kPng, kBmp };

// Reads the picture at path (a resource such as ":/about.bmp", or a file) in
// format, as a QImage of premultiplied ARGB32 (opaque where the picture has
// no alpha). A null image when it is missing or does not decode.
//
// Qt's own QImageReader first lists every image format plugin installed,
// reading each one's metadata from its file, and, left to find the format
// itself, loads each one (with the libraries it links, libjpeg among them)
// to ask whether it reads the picture: up to a few milliseconds of the
// clock's start-up, for three small pictures.
QImage ReadBuiltInPicture(const QString& path, BuiltInFormat format);

}  // namespace horolune::qt
