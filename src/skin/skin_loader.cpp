#include "skin/skin_loader.h"

#include <algorithm>

#include "skin/pixel_copy.h"
#include "skin/settings.h"

namespace horolune {
namespace {

// Cuts the strip into ten glyphs of width div 10 each; the columns right of the
// tenth glyph belong to none. Each glyph is sized width first, then height, so
// whatever it held before is kept where the sizes overlap, then overwritten by
// the copy.
void CutGlyphs(const Bitmap& strip, ClockFace& face) {
  face.FDigitWidth = strip.Width() / 10;
  face.FDigitHeight = strip.Height();
  for (size_t d = 0; d < face.FDigits.size(); ++d) {
    Bitmap& glyph = face.FDigits[d];
    glyph.SetWidth(face.FDigitWidth);
    glyph.SetHeight(face.FDigitHeight);
    CopyPixels(strip, int64_t{face.FDigitWidth} * static_cast<int64_t>(d), 0, glyph, 0, 0,
               face.FDigitWidth, face.FDigitHeight);
  }
  PrepareGlyphs(face);
}

}  // namespace

Size LimitClientSize(Size size) {
  return {std::clamp(size.width, kMinClientWidth, kMaxClientWidth),
          std::clamp(size.height, kMinClientHeight, kMaxClientHeight)};
}

// source.files and source.codec must be set. Each picture that fails has been
// reported to the host by LoadImageFile; loading goes on with the next step and
// the failed picture keeps what it held before (the strip excepted, which is
// always fresh). Should an allocation fail, the exception ends the load with
// the timer still off, as any platform error inside the load does.
Size LoadSkin(ClockFace& face, TRegion& region, int32_t skin_index, const SkinSource& source,
              SkinHost& host) {
  host.SetTimerEnabled(false);

  const SkinLayout layout =
      ReadSkinLayout(LoadProfile(*source.files, *source.codec, source.settings_path), skin_index);
  face.FDigitPos = layout.DigitPos;
  face.FGaugePos = layout.GaugePos;
  const ImageSource images{source.files, source.files->FolderOf(source.settings_path),
                           source.defaults_folder};

  // Size and shape follow the mask; the shape is not limited with the size, so
  // a small mask leaves the rest of the window outside it.
  LoadImageFile(face.FMask, layout.RegionImage, images, host);
  const Size client = LimitClientSize(face.FMask.GetSize());
  host.SetClientSize(client);
  region.CreateFromBitmap(face.FMask, kWhite, true);
  if (host.SetWindowShape(region)) region.Detach();

  {
    Bitmap strip;
    LoadImageFile(strip, layout.NumberImage, images, host);
    CutGlyphs(strip, face);
  }

  LoadImageFile(face.FGauge, layout.GaugeImage, images, host);
  face.FGaugeWidth = face.FGauge.Width();

  LoadImageFile(face.FBackground, layout.BackGroundImage, images, host);

  // Where the background does not reach, the buffer keeps its earlier picture
  // in the area both sizes share and is white elsewhere.
  face.FBuffer.SetWidth(client.width);
  face.FBuffer.SetHeight(client.height);
  CopyPixels(face.FBackground, 0, 0, face.FBuffer, 0, 0, face.FBackground.Width(),
             face.FBackground.Height());

  ComputeDirtyRect(face);
  host.SetTimerEnabled(true);
  return client;
}

}  // namespace horolune
