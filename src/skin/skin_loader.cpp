#include "skin/skin_loader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "images/pixel_copy.h"
#include "settings/settings.h"
#include "skin/skin_settings.h"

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

// Loads the pictures of one skin load. A skin may name one file for several
// pictures (a mask that is also the background; a hostile skin its costliest
// file four times): each file is read and decoded once per load, and a later
// picture of the same file takes a copy of the first, or fails again, with its
// own error box, without a second try. The bitmaps loaded into must stay
// unchanged until the load ends. Each load is told to the host.
class PictureLoader {
 public:
  PictureLoader(const ImageSource& images, SkinHost& host, PictureCache* cache)
      : images_(images), host_(host), cache_(cache) {}

  void Load(Bitmap& bitmap, SkinPicture picture, const std::string& name) {
    ImageLoadReport report;
    Load(bitmap, name, report);
    host_.PictureLoaded(picture, name, report);
  }

 private:
  void Load(Bitmap& bitmap, const std::string& name, ImageLoadReport& report) {
    if (!name.empty()) {
      const std::string path = ResolveImagePath(images_, name);
      for (const Earlier& earlier : earlier_) {
        if (earlier.path == path)
          return Repeat(bitmap, name, earlier.report, earlier.picture, report);
      }
      if (cache_ != nullptr) {
        if (const PictureCache::Entry* cached = cache_->Find(path)) {
          Repeat(bitmap, name, cached->report, &cached->picture, report);
          earlier_.push_back({path, report, &bitmap});
          return;
        }
      }
    }
    LoadImageFile(bitmap, name, images_, host_, &report);
    if (name.empty()) return;
    earlier_.push_back({report.where.path, report, &bitmap});
    if (cache_ != nullptr) cache_->Store(report.where.path, report, bitmap);
  }

  // The same file again: its picture, or its failure with an error box of
  // this picture's own name.
  void Repeat(Bitmap& bitmap, const std::string& name, const ImageLoadReport& first,
              const Bitmap* picture, ImageLoadReport& report) {
    report = first;
    if (!first.loaded) {
      host_.ImageLoadFailed(LoadFailedText(name));
    } else if (picture != &bitmap) {
      bitmap = *picture;
    }
  }

  struct Earlier {
    std::string path;
    ImageLoadReport report;
    const Bitmap* picture;  // holds the file's picture when report.loaded
  };
  const ImageSource& images_;
  SkinHost& host_;
  PictureCache* cache_;
  std::vector<Earlier> earlier_;
};

// Everything after the skin's section has been read, the timer being off.
// Each picture that fails has been reported to the host by LoadImageFile;
// loading goes on with the next step and the failed picture keeps what it held
// before (the strip excepted, which is always fresh). Should an allocation
// fail, the exception ends the load with the timer still off, as any platform
// error inside the load does.
Size LoadSkinPictures(ClockFace& face, TRegion& region, const SkinLayout& layout,
                      const ImageSource& images, SkinHost& host, PictureCache* cache) {
  face.FDigitPos = layout.DigitPos;
  face.FGaugePos = layout.GaugePos;
  PictureLoader pictures(images, host, cache);
  // The strip lives to the end of the load, so a later picture of the same
  // file can be copied from it.
  Bitmap strip;

  // Size and shape follow the mask; the shape is not limited with the size, so
  // a small mask leaves the rest of the window outside it. The part of a large
  // mask beyond the window's edge is never seen and takes no part in the
  // shape; the hover test still reads the whole mask.
  pictures.Load(face.FMask, SkinPicture::kRegionImage, layout.RegionImage);
  const Size client = LimitClientSize(face.FMask.GetSize());
  host.SetClientSize(client);
  region.CreateFromBitmap(face.FMask, kWhite, true, client);
  if (host.SetWindowShape(region)) region.Detach();

  pictures.Load(strip, SkinPicture::kNumberImage, layout.NumberImage);
  CutGlyphs(strip, face);

  pictures.Load(face.FGauge, SkinPicture::kGaugeImage, layout.GaugeImage);
  face.FGaugeWidth = face.FGauge.Width();

  pictures.Load(face.FBackground, SkinPicture::kBackGroundImage, layout.BackGroundImage);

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

// source.files and source.codec must be set.
Size LoadSkin(ClockFace& face, TRegion& region, int32_t skin_index, const SkinSource& source,
              SkinHost& host) {
  host.SetTimerEnabled(false);
  const SkinLayout layout =
      ReadSkinLayout(LoadProfile(*source.files, *source.codec, source.settings_path), skin_index);
  return LoadSkinPictures(
      face, region, layout,
      {source.files, source.files->FolderOf(source.settings_path), source.defaults_folder}, host,
      nullptr);
}

Size LoadSkin(ClockFace& face, TRegion& region, const SkinLayout& layout, const ImageSource& images,
              SkinHost& host, PictureCache* cache) {
  host.SetTimerEnabled(false);
  return LoadSkinPictures(face, region, layout, images, host, cache);
}

const PictureCache::Entry* PictureCache::Find(const std::string& path) const {
  for (const Entry& entry : entries_) {
    if (entry.path == path) return &entry;
  }
  return nullptr;
}

void PictureCache::Store(const std::string& path, const ImageLoadReport& report,
                         const Bitmap& picture) {
  const int64_t pixels = report.loaded ? int64_t{picture.Width()} * picture.Height() : 0;
  if (Find(path) != nullptr || pixels_ + pixels > kMaxPixels) return;
  pixels_ += pixels;
  entries_.push_back({path, report, report.loaded ? picture : Bitmap()});
}

}  // namespace horolune
