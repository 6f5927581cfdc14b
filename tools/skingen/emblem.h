// The program's emblem, the sky medallion of the skins: a disc split into a
// day half with the sun and a night half with the crescent moon. It makes the
// application icon and the About picture.
#pragma once

#include "writers.h"

namespace skingen {

// The icon image of size x size pixels (16 or 32): 256 colours, the outside
// transparent.
IconImage MakeIconImage(int size);

// The About window's picture: 32 x 32, 256 colours, on the dialog face colour.
IndexedImage MakeAboutPicture();

}  // namespace skingen
