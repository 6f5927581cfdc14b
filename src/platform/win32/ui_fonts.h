// The program's fonts. Windows layouts name "ＭＳ Ｐゴシック"; a system without
// it (a non-Japanese Windows, Wine) gets the first Japanese UI font it has, so
// that the texts look the same everywhere.
#pragma once

#include <windows.h>

#include "platform/win32/gdi_handles.h"

namespace horolune::win32 {

// height as in LOGFONT: negative is the character height, positive the cell
// height, in pixels.
UniqueFont MakeUiFont(int height, bool bold = false, bool underline = false);

// Width and height of text in font, in pixels.
SIZE MeasureText(HFONT font, const wchar_t* text, int length);

}  // namespace horolune::win32
