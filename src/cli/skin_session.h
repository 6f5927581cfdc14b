// What check and face share: the settings file read as the clock reads it, and
// one skin loaded into a fresh clock face with a host that records what the
// window would be told.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "images/geometry.h"
#include "images/image_file.h"
#include "io/file_store.h"
#include "lang/catalog.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "skin/clock_face.h"
#include "skin/region.h"
#include "skin/skin_loader.h"
#include "skin/skin_settings.h"

namespace horolune::cli {

// The settings file and the services to read it. Not movable: the document
// keeps a pointer to the codec.
class SettingsSession {
 public:
  // path: the settings file as given on the command line, or the clock's own;
  // defaults_folder: where relative picture names are looked for after the
  // settings file's folder ("": nowhere).
  explicit SettingsSession(std::string path, std::string defaults_folder = "");
  SettingsSession(const SettingsSession&) = delete;
  SettingsSession& operator=(const SettingsSession&) = delete;

  const std::string& Path() const { return path_; }
  // How reading the file went; a missing file reads as empty (every default).
  FileReadResult::Status ReadStatus() const { return status_; }
  const std::string& ReadError() const { return read_error_; }
  const ProfileDocument& Document() const { return doc_; }
  const FileStore& Files() const { return files_; }
  FileStore& Files() { return files_; }
  // Relative picture names are looked for in the settings file's folder first.
  ImageSource Images() const;
  SkinSource Skins() const;

 private:
  PosixFileStore files_;
  IconvTextCodec codec_;
  std::string path_;
  std::string absolute_;
  std::string defaults_folder_;
  FileReadResult::Status status_ = FileReadResult::Status::kError;
  std::string read_error_;
  ProfileDocument doc_;
};

// The settings file a command reads: CONFIG when given, else the clock's own
// (the file the clock started from this program's folder would read).
struct SettingsChoice {
  std::string path;
  std::string defaults_folder;
};
SettingsChoice ChooseSettingsFile(const std::vector<std::string>& positionals);

// The language of the texts a command prints as the clock shows them (its
// own messages stay English). The --language value: a compiled-in
// language's code ("ja", "en"), null when not given; any other value is a
// UsageError.
const Catalog* ParseLanguageOption(const std::string* value);
// option when given, else the settings' choice, automatic through the
// environment's messages locale (LC_ALL, LC_MESSAGES, LANG).
const Catalog& CommandLanguage(const Catalog* option, const ProfileDocument& settings);

// One picture of a loaded skin: its name as the settings give it and what
// became of it.
struct LoadedPicture {
  std::string file;
  ImageLoadReport report;
};

// One skin as a fresh window would show it after LoadSkin.
struct LoadedSkin {
  ClockFace face;
  std::array<LoadedPicture, 4> pictures;  // indexed by SkinPicture
  Size client;                            // the window's size after its limits
  bool shaped = false;                    // false: no shape, the whole rectangle shows
  std::vector<Rect> shape;                // the window shape's rectangles when shaped
  std::vector<std::string> failures;      // the error-box texts, in order
  // At a compose scale above 1: the pictures given for it that were tried, in
  // loading order.
  std::vector<std::pair<SkinPicture, ScaledPictureTry>> scaled;
};

// Loads skin skin_index into a fresh face, region holder and window at the
// zoom (percent). on_failure, when set, is told about each unreadable picture
// as it happens.
LoadedSkin LoadFreshSkin(const SettingsSession& session, int32_t skin_index,
                         const std::function<void(const std::string&)>& on_failure = {},
                         int32_t zoom = kMinZoom);
// The same for a skin section the caller has read from session.Document();
// cache, when given, keeps decoded pictures for the next skins.
LoadedSkin LoadFreshSkin(const SettingsSession& session, const SkinLayout& layout,
                         const std::function<void(const std::string&)>& on_failure = {},
                         PictureCache* cache = nullptr, int32_t zoom = kMinZoom);

}  // namespace horolune::cli
