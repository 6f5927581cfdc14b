// Reducing a picture to a 256-colour table for the icon and the About picture.
#pragma once

#include "writers.h"

namespace skingen {

// Exact when the picture has at most max_colours colours; otherwise median cut
// over the picture's colours, each pixel then mapped to its nearest entry.
// Deterministic: ties are broken by the colour values themselves.
IndexedImage Quantize(const Image& image, size_t max_colours = 256);

// For icons: the opaque pixels share 255 entries and every transparent pixel
// gets the last entry, pure black, which an icon's XOR bitmap needs where its
// AND mask lets the screen show through.
IndexedImage QuantizeIcon(const Image& image, const std::vector<bool>& transparent);

}  // namespace skingen
