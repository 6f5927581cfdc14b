// Loading a skin picture from a file named in the settings.
#pragma once

#include <string>

#include "images/bitmap.h"
#include "io/file_store.h"
#include "lang/catalog.h"

namespace horolune {

// Picture files larger than this are not read at all. The largest picture a
// skin can use takes 12 MB as a 32-bit BMP and far less as a JPEG.
inline constexpr size_t kMaxImageFileBytes = 16 * 1024 * 1024;

// Told about each picture file that loads as none of JPEG, BMP and PNG. The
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
  // looked for here first, then in defaults_folder, then in the current folder.
  std::string settings_folder;
  // Where an installed program keeps its default skins ("" for none), so a
  // user's own settings file can keep naming them relatively.
  std::string defaults_folder{};
  // The language of the error box's text; null for Japanese.
  const Catalog* texts = nullptr;
};

// The error-box text for a picture that does not load: the file name as the
// settings give it, followed by "の読込に失敗しました" (in Japanese).
std::string LoadFailedText(const std::string& file_name, const Catalog& texts = JapaneseCatalog());

struct ImagePath {
  std::string path;           // what the file is opened by
  bool found = false;         // a regular file is there
  bool case_differs = false;  // found only by ignoring letter case
};

// Where a settings file name is found: an absolute name as it is; a relative
// one in settings_folder first, then in defaults_folder, then relative to the
// current folder. When no
// place has the exact name, the places are tried again ignoring letter case,
// as Windows names are found. Not found: the name itself.
ImagePath FindImage(const ImageSource& source, const std::string& name);

// FindImage's path.
std::string ResolveImagePath(const ImageSource& source, const std::string& name);

// What became of one picture file, for the skin tools.
enum class ImageProblem {
  kNone,
  kNoName,       // the settings name no file
  kNotFound,     // no such file, letter case ignored
  kUnreadable,   // the file is there but cannot be read (detail says why)
  kEmptyFile,    // zero bytes: an empty picture, and no error box
  kNotAPicture,  // none of JPEG, BMP and PNG
  kTooLarge,     // beyond the picture size limits
  kCmyk,         // a CMYK JPEG
  kArithmetic,   // an arithmetic-coded JPEG
  kDamaged,      // a JPEG, BMP or PNG that cannot be decoded
  kTruncated,    // loaded, but the JPEG ends early: its missing part is grey
};

// The format a picture file's content is in.
enum class ImageFormat {
  kNone,  // not read, empty, or none of the formats below
  kJpeg,
  kBmp,
  kPng,
};

// "JPEG", "BMP", "PNG"; "" for kNone.
const char* ImageFormatName(ImageFormat format);

struct ImageLoadReport {
  ImagePath where;
  ImageProblem problem = ImageProblem::kNone;
  std::string detail;   // the decoder's or the system's words, when there are any
  bool loaded = false;  // bitmap holds the file's picture (kNone, kEmptyFile, kTruncated)
  Size size;            // the picture's size when loaded
  // The format the content begins as, also when it then fails to decode.
  ImageFormat format = ImageFormat::kNone;
  bool alpha = false;  // the loaded picture is an alpha picture (Bitmap::HasAlpha)
};

// Fills bitmap with the picture of the file: JPEG, BMP or PNG, decided by
// content. A zero-length file gives an empty picture and no report. A file that
// neither decoder reads (missing, empty name, other format, too large) is
// reported to sink and leaves bitmap as it was. Returns true when bitmap holds
// the file's picture. report, when given, tells the tools the details.
bool LoadImageFile(Bitmap& bitmap, const std::string& file_name, const ImageSource& source,
                   ImageErrorSink& sink, ImageLoadReport* report = nullptr);

}  // namespace horolune
