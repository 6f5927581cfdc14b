// The alpha pictures put together as a clock with an alpha window would show
// them, and the checks that they agree with the mask, key-colour and gauge
// pictures they stand beside.
#pragma once

#include "skins.h"

namespace skingen {

// The face at hour:minute:second from the alpha pictures (the background, the
// six digits laid over it, the gauge's filled columns laid over those), laid
// over backdrop, which has the face's size.
Image ComposeAlphaFace(const Skin& skin, int hour, int minute, int second, const Image& backdrop);

// Something busy to see soft edges against: a colour gradient crossed by
// diagonal stripes, with fixed noise. width x height skin pixels at scale.
Image BusyBackdrop(int width, int height, int scale);

// Fails loudly when the alpha pictures disagree with the others: a size
// differs; a transparent pixel is not 0,0,0,0; the background's alpha leaves
// the mask (every pixel inside at least half covered, every pixel two pixels
// clear of the outline fully in or out, in with the background's colour); a
// digit pixel has alpha where the strip has the key or none where it has ink,
// or laid over the panel it differs from the strip; the gauge's opaque pixels
// differ from the gauge picture or its middle row does not span it; or the
// face composed from them differs from ComposeFace away from the outline and the
// gauge's edge.
void CheckAlphaPictures(const Skin& skin);

}  // namespace skingen
