#include "skin/skin_loader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "images/pixel_copy.h"
#include "images/scaled_pixels.h"
#include "settings/settings.h"
#include "skin/alpha_face.h"
#include "skin/skin_settings.h"

namespace horolune {

static_assert(kZoomSettingMin == kMinZoom && kZoomSettingMax == kMaxZoom,
              "the settings keep the zooms the clock can draw");

namespace {

// Cuts the strip into ten glyphs of width div 10 each; the columns right of the
// tenth glyph belong to none. Each glyph is sized width first, then height, so
// whatever it held before is kept where the sizes overlap, then overwritten by
// the copy.
// A strip given for a compose scale (scale > 1) is cut at scale times the
// skin's glyph width, so its glyphs line up with the skin's own.
void CutGlyphs(const Bitmap& strip, int32_t scale, ClockFace& face) {
  const int32_t width = face.FDigitWidth * scale;
  const int32_t height = face.FDigitHeight * scale;
  for (size_t d = 0; d < face.FDigits.size(); ++d) {
    Bitmap& glyph = face.FDigits[d];
    glyph.SetHasAlpha(strip.HasAlpha());
    glyph.SetWidth(width);
    glyph.SetHeight(height);
    CopyPixels(strip, int64_t{width} * static_cast<int64_t>(d), 0, glyph, 0, 0, width, height);
  }
  face.FPictureScale.digits = scale;
  PrepareGlyphs(face);
}

// Swallows the error boxes of the optional pictures given for a scale.
class SilentSink final : public ImageErrorSink {
 public:
  void ImageLoadFailed(const std::string&) override {}
};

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

  // Returns the report (loaded or not).
  ImageLoadReport Load(Bitmap& bitmap, SkinPicture picture, const std::string& name) {
    ImageLoadReport report;
    Load(bitmap, name, report);
    host_.PictureLoaded(picture, name, report);
    return report;
  }

  // Loads a picture ahead of its turn without telling anyone: its own Load
  // later takes it from here, with the error box then if it failed. bitmap
  // must stay unchanged until the load ends.
  ImageLoadReport Peek(Bitmap& bitmap, const std::string& name) {
    ImageLoadReport report;
    SilentSink silent;
    LoadImageFile(bitmap, name, images_, silent, &report);
    if (!name.empty()) earlier_.push_back({report.where.path, report, &bitmap});
    return report;
  }

  // The picture given for scale beside a picture that loaded from base, into
  // bitmap when it is there and of the right size; true then. bitmap is left
  // alone otherwise.
  bool LoadScaled(Bitmap& bitmap, SkinPicture picture, int32_t scale, const ImageLoadReport& base) {
    if (scale <= 1 || !base.loaded || base.where.path.empty()) return false;
    Bitmap scaled;
    const ScaledPictureTry tried = LoadScaledPicture(scaled, *images_.files, base, scale);
    host_.ScaledPictureTried(picture, tried);
    if (tried.used) bitmap.Swap(scaled);
    return tried.used;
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
      host_.ImageLoadFailed(
          LoadFailedText(name, images_.texts != nullptr ? *images_.texts : JapaneseCatalog()));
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

// A face whose background has alpha: its pictures readied, the hover area
// and the fallback shape narrowed to the pixels the background's alpha
// keeps, and the host told. window: the client size at the zoom.
void ReadyAlphaFace(ClockFace& face, Size window, SkinHost& host) {
  PrepareAlphaPictures(face, face.FMask);
  // The cover at the background's own scale, then at the window's pixels as
  // the mask is sampled.
  const Bitmap cover = AlphaCover(face.FBackground);
  const int32_t cover_scale = face.FPictureScale.background;
  if (cover_scale == 1) {
    NarrowMask(face.FMask, cover);
  } else {
    NarrowMask(face.FMask, SampleMask(cover, cover_scale, kMinZoom, face.FMask.GetSize()));
  }
  if (face.FZoom != kMinZoom) {
    NarrowMask(face.FWindowMask, SampleMask(cover, cover_scale, face.FZoom, window));
  }
  std::vector<Rect> shape = PixelRuns(WindowMask(face), kWhite, true);
  // A mask larger than the window reaches beyond its edge, which cuts it off.
  std::erase_if(
      shape, [window](const Rect& r) { return r.top >= window.height || r.left >= window.width; });
  host.SetFrameAlpha(true, shape);
}

// Everything after the skin's section has been read, the timer being off.
// Each picture that fails has been reported to the host by LoadImageFile;
// loading goes on with the next step and the failed picture keeps what it held
// before (the strip excepted, which is always fresh). Should an allocation
// fail, the exception ends the load with the timer still off, as any platform
// error inside the load does.
Size LoadSkinPictures(ClockFace& face, TRegion& region, const SkinLayout& layout,
                      const ImageSource& images, SkinHost& host, PictureCache* cache) {
  // The buffer and the pictures change from here on, even if the load fails
  // part way.
  ForgetDrawnFrame(face);
  face.FDigitPos = layout.DigitPos;
  face.FGaugePos = layout.GaugePos;
  PictureLoader pictures(images, host, cache);
  // The strip lives to the end of the load, so a later picture of the same
  // file can be copied from it.
  Bitmap strip;

  const int32_t zoom = LimitZoom(face.FZoom);
  const int32_t scale = ComposeScale(zoom);
  face.FZoom = zoom;
  face.FScale = scale;
  const auto times = [scale](Size size) { return Size{size.width * scale, size.height * scale}; };

  // Size and shape follow the mask; the shape is not limited with the size, so
  // a small mask leaves the rest of the window outside it. The part of a large
  // mask beyond the window's edge is never seen and takes no part in the
  // shape; the hover test still reads the whole mask at zoom 100 (beyond the
  // window it never says yes).
  // A background with alpha needs no mask: without one, the window is the
  // background's rectangle and its alpha alone shapes the clock.
  Bitmap peeked_background;
  const bool alpha_without_mask = layout.RegionImage.empty() &&
                                  pictures.Peek(peeked_background, layout.BackGroundImage).loaded &&
                                  peeked_background.HasAlpha();
  ImageLoadReport mask_report;
  if (alpha_without_mask) {
    face.FMask.Reset(peeked_background.Width(), peeked_background.Height(), kWhite);
  } else {
    mask_report = pictures.Load(face.FMask, SkinPicture::kRegionImage, layout.RegionImage);
  }
  const Size client = LimitClientSize(face.FMask.GetSize());
  const Size window{ZoomedLength(client.width, zoom), ZoomedLength(client.height, zoom)};
  host.SetClientSize(window);
  if (zoom == kMinZoom) {
    face.FWindowMask.Clear();
    face.FPictureScale.mask = 1;
    region.CreateFromBitmap(face.FMask, kWhite, true, client);
  } else {
    Bitmap scaled_mask;
    face.FPictureScale.mask =
        pictures.LoadScaled(scaled_mask, SkinPicture::kRegionImage, scale, mask_report) ? scale : 1;
    face.FWindowMask = SampleMask(face.FPictureScale.mask == 1 ? face.FMask : scaled_mask,
                                  face.FPictureScale.mask, zoom, window);
    region.CreateFromBitmap(face.FWindowMask, kWhite, true, window);
  }
  if (host.SetWindowShape(region)) region.Detach();

  const ImageLoadReport strip_report =
      pictures.Load(strip, SkinPicture::kNumberImage, layout.NumberImage);
  face.FDigitWidth = strip.Width() / 10;
  face.FDigitHeight = strip.Height();
  Bitmap scaled_strip;
  if (pictures.LoadScaled(scaled_strip, SkinPicture::kNumberImage, scale, strip_report)) {
    CutGlyphs(scaled_strip, scale, face);
  } else {
    CutGlyphs(strip, 1, face);
  }

  const ImageLoadReport gauge_report =
      pictures.Load(face.FGauge, SkinPicture::kGaugeImage, layout.GaugeImage);
  // A gauge that did not load keeps the earlier one, at its own scale.
  if (gauge_report.loaded) {
    face.FGaugeWidth = face.FGauge.Width();
    face.FPictureScale.gauge = 1;
  }
  if (pictures.LoadScaled(face.FGauge, SkinPicture::kGaugeImage, scale, gauge_report)) {
    face.FPictureScale.gauge = scale;
  }

  const ImageLoadReport background_report =
      pictures.Load(face.FBackground, SkinPicture::kBackGroundImage, layout.BackGroundImage);
  if (background_report.loaded) face.FPictureScale.background = 1;
  if (pictures.LoadScaled(face.FBackground, SkinPicture::kBackGroundImage, scale,
                          background_report)) {
    face.FPictureScale.background = scale;
  }

  if (background_report.loaded) face.FBackgroundPremultiplied = false;
  const bool alpha = face.FBackground.HasAlpha();
  if (alpha)
    ReadyAlphaFace(face, window, host);
  else
    host.SetFrameAlpha(false, {});

  // Where the background does not reach, the buffer keeps its earlier picture
  // in the area both sizes share and is white elsewhere; a face with alpha is
  // transparent there.
  const Size buffer = times(client);
  if (alpha) {
    face.FBuffer.Reset(buffer.width, buffer.height, 0);
  } else {
    face.FBuffer.SetWidth(buffer.width);
    face.FBuffer.SetHeight(buffer.height);
  }
  face.FBuffer.SetHasAlpha(alpha);
  if (scale == 1 && face.FPictureScale.background == 1) {
    CopyPixels(face.FBackground, 0, 0, face.FBuffer, 0, 0, face.FBackground.Width(),
               face.FBackground.Height());
  } else {
    DrawScaled(face.FBackground, {face.FPictureScale.background, scale}, face.FBuffer, 0, 0,
               {0, 0, buffer.width, buffer.height}, Ink::Copy());
  }
  if (IsIntegerZoom(zoom)) {
    face.FReduction = AreaReduction();
    face.FScreen.Clear();
  } else {
    face.FReduction = AreaReduction(scale, zoom, buffer);
    face.FScreen.SetWidth(window.width);
    face.FScreen.SetHeight(window.height);
    face.FScreen.SetHasAlpha(alpha);
    face.FReduction.Reduce(face.FBuffer, {0, 0, buffer.width, buffer.height}, face.FScreen);
  }

  ComputeDirtyRect(face);
  host.SetTimerEnabled(true);
  return window;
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

std::string ScaledPictureName(const std::string& path, int32_t scale) {
  const size_t name = path.find_last_of("/\\");
  const size_t start = name == std::string::npos ? 0 : name + 1;
  size_t dot = path.rfind('.');
  // A dot that begins the name (".png") or lies in a folder name is no
  // extension.
  if (dot == std::string::npos || dot <= start) dot = path.size();
  return path.substr(0, dot) + "@" + std::to_string(scale) + "x" + path.substr(dot);
}

ScaledPictureTry LoadScaledPicture(Bitmap& scaled, const FileStore& files,
                                   const ImageLoadReport& base, int32_t scale) {
  ScaledPictureTry tried;
  tried.scale = scale;
  tried.expected = {base.size.width * scale, base.size.height * scale};
  SilentSink silent;
  // The path found for the picture is complete, so the file is looked for
  // beside it only, never in the other folders of a relative name.
  LoadImageFile(scaled, ScaledPictureName(base.where.path, scale), {&files, "", ""}, silent,
                &tried.report);
  tried.used = tried.report.loaded && scaled.GetSize() == tried.expected;
  return tried;
}

Size LimitClientSize(Size size) {
  return {std::clamp(size.width, kMinClientWidth, kMaxClientWidth),
          std::clamp(size.height, kMinClientHeight, kMaxClientHeight)};
}

// source.files and source.codec must be set.
Size LoadSkin(ClockFace& face, TRegion& region, int32_t skin_index, const SkinSource& source,
              SkinHost& host) {
  return LoadSkin(face, region, skin_index,
                  LoadProfile(*source.files, *source.codec, source.settings_path), source, host);
}

Size LoadSkin(ClockFace& face, TRegion& region, int32_t skin_index, const ProfileDocument& doc,
              const SkinSource& source, SkinHost& host) {
  host.SetTimerEnabled(false);
  const SkinLayout layout = ReadSkinLayout(doc, skin_index);
  return LoadSkinPictures(face, region, layout,
                          {source.files, source.files->FolderOf(source.settings_path),
                           source.defaults_folder, source.texts},
                          host, nullptr);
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
