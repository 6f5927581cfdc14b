/*
 * Turns a picture's alpha into a hard mask and readies a face's pictures for drawing by alpha.
 * AlphaCover's result can serve as the cover for NarrowMask, and PrepareAlphaPictures clips the
 * background to a mask. It works in place and needs FDigitKey set beforehand. CopyOpaqueRow
 * handles finished frame rows instead.
 */
#include "skin/alpha_face.h"

#include <algorithm>
#include <optional>

#include "images/alpha_blend.h"

namespace horolune {

Bitmap AlphaCover(const Bitmap& picture) {
  Bitmap cover(picture.Width(), picture.Height(), 0);
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const auto from = picture.Row(y);
    const auto to = cover.Row(y);
    for (size_t x = 0; x < from.size(); ++x) {
      if (AlphaOf(from[x]) >= kAlphaShapeThreshold) to[x] = kWhite;
    }
  }
  return cover;
}

void NarrowMask(Bitmap& mask, const Bitmap& cover) {
  for (int32_t y = 0; y < mask.Height(); ++y) {
    const auto row = mask.Row(y);
    for (size_t x = 0; x < row.size(); ++x) {
      if (row[x] == kWhite && cover.PixelOrInvalid(static_cast<int64_t>(x), y) != kWhite) {
        row[x] = 0;
      }
    }
  }
}

namespace {

// Every pixel made opaque, or transparent where it equals key.
void GiveOpaqueAlpha(Bitmap& picture, std::optional<Pixel> key) {
  if (picture.HasAlpha()) return;
  for (Pixel& p : picture.Pixels()) {
    // The comparison takes all 32 bits, so a pixel with the key's colour but another top byte
    // turns opaque.
    p = key && p == *key ? Pixel{0} : (p & 0x00FFFFFFu) | 0xFF000000u;
  }
  // Makes a repeated call return early; otherwise key pixels, by then 0, could miss the key and
  // turn opaque black.
  picture.SetHasAlpha(true);
}

}  // namespace

void CopyOpaqueRow(const Bitmap& frame, int32_t y, int32_t left, int32_t right, Pixel* out,
                   Pixel top_bits) {
  const Pixel* from = frame.Row(y).data() + left;
  const auto count = static_cast<size_t>(right - left);
  if (!frame.HasAlpha()) {
    // One pass, as a shown tick puts a few cells' rows through here.
    for (size_t i = 0; i < count; ++i) out[i] = from[i] | top_bits;
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    out[i] = FlattenOver(from[i], kAlphaFallbackBackdrop) | top_bits;
  }
}

void PrepareAlphaPictures(ClockFace& face, const Bitmap& mask) {
  // Premultiplying twice would darken soft edges: at alpha 128 a channel of 200 becomes about 100,
  // then about 50.
  if (!face.FBackgroundPremultiplied) {
    Bitmap& background = face.FBackground;
    // The background may be given for the compose scale; the mask is in skin pixels.
    const int32_t scale = std::max(face.FPictureScale.background, 1);
    for (int32_t y = 0; y < background.Height(); ++y) {
      const auto row = background.Row(y);
      for (size_t x = 0; x < row.size(); ++x) {
        // At scale 2, background columns 4 and 5 both read mask column 2.
        const bool inside =
            mask.PixelOrInvalid(static_cast<int64_t>(x) / scale, int64_t{y} / scale) == kWhite;
        row[x] = inside ? Premultiply(row[x]) : Pixel{0};
      }
    }
    face.FBackgroundPremultiplied = true;
  }
  for (size_t d = 0; d < face.FDigits.size(); ++d) {
    const Bitmap& glyph = face.FDigits[d];
    if (glyph.IsEmpty()) continue;
    GiveOpaqueAlpha(face.FDigits[d], face.FDigitKey[d]);
  }
  GiveOpaqueAlpha(face.FGauge, std::nullopt);
}

}  // namespace horolune
