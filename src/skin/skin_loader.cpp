#include "skin/skin_loader.h"

#include <algorithm>
#include <string>
#include <vector>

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

// Loads the pictures of one skin load. A skin may name one file for several
// pictures (a mask that is also the background; a hostile skin its costliest
// file four times): each file is read and decoded once per load, and a later
// picture of the same file takes a copy of the first, or fails again, with its
// own error box, without a second try. The bitmaps loaded into must stay
// unchanged until the load ends.
class PictureLoader {
 public:
  PictureLoader(const ImageSource& images, ImageErrorSink& sink, PictureCache* cache)
      : images_(images), sink_(sink), cache_(cache) {}

  bool Load(Bitmap& bitmap, const std::string& name) {
    std::string path = ResolveImagePath(images_, name);
    if (!name.empty()) {
      for (const Earlier& earlier : earlier_) {
        if (earlier.path != path) continue;
        if (earlier.picture == nullptr) {
          sink_.ImageLoadFailed(LoadFailedText(name));
          return false;
        }
        if (earlier.picture != &bitmap) bitmap = *earlier.picture;
        return true;
      }
    }
    bool ok = false;
    const PictureCache::Entry* cached =
        cache_ != nullptr && !name.empty() ? cache_->Find(path) : nullptr;
    if (cached != nullptr) {
      ok = cached->ok;
      if (ok) {
        bitmap = cached->picture;
      } else {
        sink_.ImageLoadFailed(LoadFailedText(name));
      }
    } else {
      ok = LoadImageFile(bitmap, name, images_, sink_);
      if (cache_ != nullptr && !name.empty()) cache_->Store(path, ok, bitmap);
    }
    earlier_.push_back({std::move(path), ok ? &bitmap : nullptr});
    return ok;
  }

 private:
  struct Earlier {
    std::string path;
    const Bitmap* picture;  // null when the file did not load
  };
  const ImageSource& images_;
  ImageErrorSink& sink_;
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

  // Size and shape follow the mask; the shape is not limited with the size, so
  // a small mask leaves the rest of the window outside it. The part of a large
  // mask beyond the window's edge is never seen and takes no part in the
  // shape; the hover test still reads the whole mask.
  PictureLoader pictures(images, host, cache);
  // The strip lives to the end of the load, so a later picture of the same
  // file can be copied from it.
  Bitmap strip;
  bool ok = pictures.Load(face.FMask, layout.RegionImage);
  host.PictureLoaded(SkinPicture::kRegion, ok, face.FMask.GetSize());
  const Size client = LimitClientSize(face.FMask.GetSize());
  host.SetClientSize(client);
  region.CreateFromBitmap(face.FMask, kWhite, true, client);
  if (host.SetWindowShape(region)) region.Detach();

  ok = pictures.Load(strip, layout.NumberImage);
  host.PictureLoaded(SkinPicture::kNumber, ok, strip.GetSize());
  CutGlyphs(strip, face);

  ok = pictures.Load(face.FGauge, layout.GaugeImage);
  host.PictureLoaded(SkinPicture::kGauge, ok, face.FGauge.GetSize());
  face.FGaugeWidth = face.FGauge.Width();

  ok = pictures.Load(face.FBackground, layout.BackGroundImage);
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
                          {source.files, source.files->FolderOf(source.settings_path)}, host,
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

void PictureCache::Store(const std::string& path, bool ok, const Bitmap& picture) {
  const int64_t pixels = ok ? int64_t{picture.Width()} * picture.Height() : 0;
  if (Find(path) != nullptr || pixels_ + pixels > kMaxPixels) return;
  pixels_ += pixels;
  entries_.push_back({path, ok, ok ? picture : Bitmap()});
}

}  // namespace horolune
