// The program's emblem, the sky medallion of the skins: a disc split into a
// day half with the sun and a night half with the crescent moon. It makes the
// application icon and the About picture.
#pragma once

#include <string>

#include "writers.h"

namespace skingen {

// The icon image of size x size pixels (16 or 32): 256 colours, the outside
// transparent.
IconImage MakeIconImage(int size);

// The icon as a picture with alpha, size x size pixels (16 to 256): the disc
// anti-aliased against nothing.
RgbaImage MakeIconPicture(int size);

// The icon as an SVG document on the emblem's 32-unit grid, drawn from the
// same shapes and colours as the pictures (the rim at its full width, which
// the pictures widen to one pixel below 23 pixels).
std::string EmblemSvg();

// The About window's picture: 32 x 32, 256 colours, on the dialog face colour.
IndexedImage MakeAboutPicture();

}  // namespace skingen
