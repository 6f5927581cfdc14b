// LoadSkin: one skin of the settings file into the clock face, the window's
// size and the window's shape.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "images/geometry.h"
#include "images/image_file.h"
#include "io/file_store.h"
#include "io/text_codec.h"
#include "settings/profile.h"
#include "skin/clock_face.h"
#include "skin/region.h"
#include "skin/skin_layout.h"

namespace horolune {

// The main window's client size limits.
inline constexpr int32_t kMinClientWidth = 64;
inline constexpr int32_t kMaxClientWidth = 480;
inline constexpr int32_t kMinClientHeight = 32;
inline constexpr int32_t kMaxClientHeight = 640;

// The size the window takes for a mask of the given size.
Size LimitClientSize(Size size);

// The four pictures of a skin, in the order LoadSkin loads them.
enum class SkinPicture { kRegionImage, kNumberImage, kGaugeImage, kBackGroundImage };

// The settings key that names the picture ("RegionImage"...).
const char* SkinPictureKey(SkinPicture picture);

// The file a skin gives for a compose scale of 2 or 3 beside its picture at
// path: "@2x" or "@3x" before the file name's extension ("back.jpg" gives
// "back@2x.jpg"; "back" gives "back@2x"). It is used only when it loads and is
// exactly scale times the picture's width and height.
std::string ScaledPictureName(const std::string& path, int32_t scale);

// One try of the picture given for a scale beside a picture that loaded.
struct ScaledPictureTry {
  int32_t scale = 1;
  ImageLoadReport report;  // where.path is the file tried
  Size expected;           // scale times the picture's size
  bool used = false;       // it loaded at the expected size: it is drawn
};

// Tries the picture given for scale (2 or 3) beside the picture that loaded
// as base reports; the picture goes into scaled when used. Shows no error box.
ScaledPictureTry LoadScaledPicture(Bitmap& scaled, const FileStore& files,
                                   const ImageLoadReport& base, int32_t scale);

// What LoadSkin asks of the window it loads into.
class SkinHost : public ImageErrorSink {
 public:
  // After each picture's load, failed or not (the error box, if any, came
  // first). The window needs nothing from it; the skin tools report it.
  virtual void PictureLoaded(SkinPicture /*picture*/, const std::string& /*file_name*/,
                             const ImageLoadReport& /*report*/) {}
  // After each try of a picture given for the compose scale, found or not.
  // Such a picture is optional: its failures show no error box.
  virtual void ScaledPictureTried(SkinPicture /*picture*/, const ScaledPictureTry& /*tried*/) {}
  // The clock tick; off for the whole load. Enabling restarts the period.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // The client size, already within the limits.
  virtual void SetClientSize(Size size) = 0;
  // Gives the window region's shape (no region: no shape, the whole rectangle
  // shows). Returns true when the window accepted it; LoadSkin then detaches
  // the holder, and the region is the window's from then on.
  virtual bool SetWindowShape(TRegion& region) = 0;
  // Whether the frames from now on carry alpha (a background with an alpha
  // channel): premultiplied pixels, the alpha in the top byte. Told once per
  // load, after the window's shape and before the first frame. With alpha,
  // fallback_shape is the part of the window's shape whose alpha reaches
  // kAlphaShapeThreshold (skin/alpha_face.h), in the form SetWindowShape's
  // region gives: what a window that cannot show alpha takes as its shape,
  // showing each pixel flattened over kAlphaFallbackBackdrop. Empty without.
  virtual void SetFrameAlpha(bool /*alpha*/, std::span<const Rect> /*fallback_shape*/) {}
};

struct SkinSource {
  const FileStore* files = nullptr;
  const TextCodec* codec = nullptr;
  std::string settings_path;       // full path of config.txt; its folder finds relative pictures
  std::string defaults_folder{};   // the installed default skins' folder, tried next ("": none)
  const Catalog* texts = nullptr;  // the error boxes' language; null for Japanese
};

// Loads skin skin_index at face.FZoom: timer off; the skin section; the mask;
// the client size within its limits, at the zoom; the window shape of the
// mask's pure white; the ten glyphs cut from the digit strip (always loaded
// fresh); the gauge; the background; the frame buffer with the background;
// FDirtyRect; timer on. A picture that fails to load keeps the previous skin's
// picture. At a compose scale above 1 each loaded picture's ScaledPictureName
// replaces it when there is one. Returns the client size at the zoom.
Size LoadSkin(ClockFace& face, TRegion& region, int32_t skin_index, const SkinSource& source,
              SkinHost& host);
// The same from doc, source.settings_path as already read.
Size LoadSkin(ClockFace& face, TRegion& region, int32_t skin_index, const ProfileDocument& doc,
              const SkinSource& source, SkinHost& host);

// Pictures decoded by earlier loads, by the path they were read from, for a
// tool that loads every skin of a settings file: a file that many skins name
// is read and decoded once. Holds at most kMaxPixels pixels (beyond that a
// file is decoded again). The clock itself keeps none: a skin switch reads
// its files afresh.
class PictureCache {
 public:
  static constexpr int64_t kMaxPixels = int64_t{16} * 1024 * 1024;  // 64 MB

  struct Entry {
    std::string path;
    ImageLoadReport report;
    Bitmap picture;  // when report.loaded
  };
  // The entry for path, or null.
  const Entry* Find(const std::string& path) const;
  void Store(const std::string& path, const ImageLoadReport& report, const Bitmap& picture);

 private:
  std::vector<Entry> entries_;
  int64_t pixels_ = 0;
};

// The same with the skin's section already read (by a caller that reads the
// settings file once for several skins); relative picture names are looked for
// as images says. cache, when given, serves and keeps decoded pictures.
Size LoadSkin(ClockFace& face, TRegion& region, const SkinLayout& layout, const ImageSource& images,
              SkinHost& host, PictureCache* cache = nullptr);

}  // namespace horolune
