/*
 * Builds one QFont from an ordered list of families, sized in pixels so that the screen's dots per
 * inch do not change it.
 */
#include "platform/qt/fonts.h"

#include <QStringList>

namespace horolune::qt {

QFont JapaneseUiFont(int pixel_size, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                    QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),
                    QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Sans Serif")});
  // Guides Qt's choice when none of the listed families is found.
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  return font;
}

}  // namespace horolune::qt
