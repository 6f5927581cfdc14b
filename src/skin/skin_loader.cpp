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

// Everything after the skin's section has been read, the timer being off.
// Each picture that fails has been reported to the host by LoadImageFile;
// loading goes on with the next step and the failed picture keeps what it held
// before (the strip excepted, which is always fresh). Should an allocation
// fail, the exception ends the load with the timer still off, as any platform
// error inside the load does.
Size LoadSkinPictures(ClockFace& face, TRegion& region, const SkinLayout& layout,
                      const ImageSource& images, SkinHost& host) {
  face.FDigitPos = layout.DigitPos;
  face.FGaugePos = layout.GaugePos;

  // Size and shape follow the mask; the shape is not limited with the size, so
  // a small mask leaves the rest of the window outside it. The part of a large
  // mask beyond the window's edge is never seen and takes no part in the
  // shape; the hover test still reads the whole mask.
  bool ok = LoadImageFile(face.FMask, layout.RegionImage, images, host);
  host.PictureLoaded(SkinPicture::kRegion, ok, face.FMask.GetSize());
  const Size client = LimitClientSize(face.FMask.GetSize());
  host.SetClientSize(client);
  region.CreateFromBitmap(face.FMask, kWhite, true, client);
  if (host.SetWindowShape(region)) region.Detach();

  {
    Bitmap strip;
    ok = LoadImageFile(strip, layout.NumberImage, images, host);
    host.PictureLoaded(SkinPicture::kNumber, ok, strip.GetSize());
    CutGlyphs(strip, face);
  }

  ok = LoadImageFile(face.FGauge, layout.GaugeImage, images, host);
  host.PictureLoaded(SkinPicture::kGauge, ok, face.FGauge.GetSize());
  face.FGaugeWidth = face.FGauge.Width();

  ok = LoadImageFile(face.FBackground, layout.BackGroundImage, images, host);
  host.PictureLoaded(SkinPicture::kBackground, ok, face.FBackground.GetSize());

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

}  // namespace

Size LimitClientSize(Size size) {
  return {std::clamp(size.width, kMinClientWidth, kMaxClientWidth),
          std::clamp(size.height, kMinClientHeight, kMaxClientHeight)};
}

// source.files and source.codec must be set.
Size LoadSkin(ClockFace& face, TRegion& region, int32_t skin_index, const SkinSource& source,
              SkinHost& host) {
  host.SetTimerEnabled(false);
  const SkinLayout layout =
      ReadSkinLayout(LoadProfile(*source.files, *source.codec, source.settings_path), skin_index);
  return LoadSkinPictures(face, region, layout,
                          {source.files, source.files->FolderOf(source.settings_path)}, host);
}

Size LoadSkin(ClockFace& face, TRegion& region, const SkinLayout& layout, const ImageSource& images,
              SkinHost& host) {
  host.SetTimerEnabled(false);
  return LoadSkinPictures(face, region, layout, images, host);
}

}  // namespace horolune
