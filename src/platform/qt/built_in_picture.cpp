#include "platform/qt/built_in_picture.h"

#include <QImageReader>

namespace horolune::qt {

QImage ReadBuiltInPicture(const QString& path, const char* format) {
  QImageReader reader(path, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace horolune::qt
