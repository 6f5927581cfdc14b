// The fonts of the program's windows: "ＭＳ Ｐゴシック" where it is installed,
// else the usual Japanese proportional gothic fonts of Linux desktops; Qt's
// font fallback still finds any other installed Japanese font for glyphs
// these lack.
#pragma once

#include <QFont>

namespace horolune::qt {

// A font of pixel_size pixels (the cell height of the Windows fonts the
// layouts were drawn with, which have no internal leading).
QFont JapaneseUiFont(int pixel_size, bool bold = false);

}  // namespace horolune::qt
