// Loading a skin picture from a file named in the settings.
#pragma once

#include <string>

#include "skin/bitmap.h"
#include "skin/file_store.h"

namespace horolune {

// Picture files larger than this are not read at all. The largest picture a
// skin can use takes 12 MB as a 32-bit BMP and far less as a JPEG.
inline constexpr size_t kMaxImageFileBytes = 16 * 1024 * 1024;

// Told about each picture file that loads neither as JPEG nor as BMP. The
// window logic shows it in an error box ("エラー", OK only) and waits.
class ImageErrorSink {
 public:
  virtual ~ImageErrorSink() = default;
  // text: the file name as the settings give it, followed by "の読込に失敗しました".
  virtual void ImageLoadFailed(const std::string& text) = 0;
};

// Where the pictures named by a settings file are looked for.
struct ImageSource {
  const FileStore* files = nullptr;
  // Folder of the settings file, with trailing separator; relative names are
  // looked for here first, then in the current folder.
  std::string settings_folder;
};

// The error-box text for a picture that does not load: the file name as the
// settings give it, followed by "の読込に失敗しました".
std::string LoadFailedText(const std::string& file_name);

// The path a settings file name is opened by: an absolute name as it is; a
// relative one in settings_folder when a file of that name exists there,
// otherwise relative to the current folder.
std::string ResolveImagePath(const ImageSource& source, const std::string& name);

// Fills bitmap with the picture of the file: JPEG first, then BMP, decided by
// content. A zero-length file gives an empty picture and no report. A file that
// neither decoder reads (missing, empty name, other format, too large) is
// reported to sink and leaves bitmap as it was. Returns true when bitmap holds
// the file's picture.
bool LoadImageFile(Bitmap& bitmap, const std::string& file_name, const ImageSource& source,
                   ImageErrorSink& sink);

}  // namespace horolune
