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

const char* SkinPictureKey(SkinPicture picture) {
  switch (picture) {
    case SkinPicture::kRegionImage:
      return "RegionImage";
    case SkinPicture::kNumberImage:
      return "NumberImage";
    case SkinPicture::kGaugeImage:
      return "GaugeImage";
    case SkinPicture::kBackGroundImage:
      break;
  }
  return "BackGroundImage";
}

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
  const auto load = [&](Bitmap& bitmap, SkinPicture picture, const std::string& name) {
    ImageLoadReport report;
    LoadImageFile(bitmap, name, images, host, &report);
    host.PictureLoaded(picture, name, report);
  };

  // Size and shape follow the mask; the shape is not limited with the size, so
  // a small mask leaves the rest of the window outside it.
  load(face.FMask, SkinPicture::kRegionImage, layout.RegionImage);
  const Size client = LimitClientSize(face.FMask.GetSize());
  host.SetClientSize(client);
  region.CreateFromBitmap(face.FMask, kWhite, true);
  if (host.SetWindowShape(region)) region.Detach();

  {
    Bitmap strip;
    load(strip, SkinPicture::kNumberImage, layout.NumberImage);
    CutGlyphs(strip, face);
  }

  load(face.FGauge, SkinPicture::kGaugeImage, layout.GaugeImage);
  face.FGaugeWidth = face.FGauge.Width();

  load(face.FBackground, SkinPicture::kBackGroundImage, layout.BackGroundImage);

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
