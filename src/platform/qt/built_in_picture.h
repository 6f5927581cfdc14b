// The program's own pictures (its Qt resources: the window icon, the About
// picture), read by the format they are known to have.
#pragma once

#include <QImage>
#include <QString>

namespace horolune::qt {

// Reads the picture at path (a resource such as ":/about.bmp", or a file) as
// format ("png", "bmp": Qt's built-in readers). A null image when it is
// missing or unreadable.
//
// Left to find the format itself, Qt's QImageReader first asks every image
// format plugin installed whether it reads the file, loading each one (and
// the libraries it links, libjpeg among them) before it tries its own
// readers: a few milliseconds of the clock's start-up. Named and with that
// search off, it loads no plugin.
QImage ReadBuiltInPicture(const QString& path, const char* format);

}  // namespace horolune::qt
