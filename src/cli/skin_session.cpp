/*
 * Reads a settings file once and loads its skins without a real window. ChooseSettingsFile finds
 * the path, and a SettingsSession made from it keeps the document and the file and text services
 * that every later load uses. LoadFreshSkin then runs LoadSkin against a host that records in a
 * LoadedSkin what a window would have been told. The language helpers choose the catalogue for
 * texts, the option going before the settings and the environment.
 */
#include "cli/skin_session.h"

#include <cstdlib>
#include <string_view>

#include "cli/args.h"
#include "lang/language_choice.h"
#include "platform/posix/settings_location.h"

namespace horolune::cli {
namespace {

// The window that LoadSkin talks to: it accepts every shape and remembers it.
class RecordingSkinHost final : public SkinHost {
 public:
  // Both references are only borrowed, so the skin and the callback must outlive the host;
  // LoadFreshSkin keeps it as a local.
  RecordingSkinHost(LoadedSkin& skin, const std::function<void(const std::string&)>& on_failure)
      : skin_(skin), on_failure_(on_failure) {}

  // The text is recorded before the callback is told, and the callback may be empty.
  void ImageLoadFailed(const std::string& text) override {
    skin_.failures.push_back(text);
    if (on_failure_) on_failure_(text);
  }
  void PictureLoaded(SkinPicture picture, const std::string& file_name,
                     const ImageLoadReport& report) override {
    skin_.pictures[static_cast<size_t>(picture)] = {file_name, report};
  }
  void ScaledPictureTried(SkinPicture picture, const ScaledPictureTry& tried) override {
    skin_.scaled.emplace_back(picture, tried);
  }
  void SetTimerEnabled(bool) override {}
  void SetClientSize(Size size) override { skin_.client = size; }
  bool SetWindowShape(TRegion& region) override {
    // A zero handle means that no region was made, so the skin counts as unshaped. The rectangles
    // are kept because the region itself ends with LoadFreshSkin.
    skin_.shaped = region.FHandle != 0;
    skin_.shape = region.Rects();
    return true;
  }

 private:
  LoadedSkin& skin_;
  const std::function<void(const std::string&)>& on_failure_;
};

}  // namespace

// Members are initialised in the order the class declares them: files_ and path_ must come before
// absolute_, and codec_ before doc_, which keeps a pointer to it.
SettingsSession::SettingsSession(std::string path, std::string defaults_folder)
    : path_(std::move(path)),
      absolute_(files_.Absolute(path_)),
      defaults_folder_(std::move(defaults_folder)),
      doc_(codec_) {
  // The same read as the clock's, done once; its status tells a missing file
  // from an unreadable one.
  FileReadResult read = files_.ReadAll(path_, kMaxSettingsFileBytes);
  status_ = read.status;
  read_error_ = read.error;
  // On any other status doc_ stays the empty document made above, so every setting reads as its
  // default.
  if (status_ == FileReadResult::Status::kOk)
    doc_ = SettingsDocument(codec_, std::move(read.bytes));
}

// The result points to this session's file store, so the session must outlive it; the same holds
// for Skins and its codec.
ImageSource SettingsSession::Images() const {
  return {&files_, files_.FolderOf(absolute_), defaults_folder_};
}

SkinSource SettingsSession::Skins() const {
  return {&files_, &codec_, absolute_, defaults_folder_};
}

SettingsChoice ChooseSettingsFile(const std::vector<std::string>& positionals) {
  if (!positionals.empty()) return {positionals[0], ""};
  PosixFileStore files;
  const SettingsPlace place = LocateSettings(files, CurrentSettingsEnvironment(nullptr));
  return {SettingsFileToRead(files, place), place.defaults_folder};
}

const Catalog* ParseLanguageOption(const std::string* value) {
  if (value == nullptr) return nullptr;
  if (const Catalog* catalog = CatalogFor(*value); catalog != nullptr) return catalog;
  std::string codes;
  for (const Catalog& catalog : Catalogs()) {
    codes += std::string(codes.empty() ? "" : " or ") + catalog.code;
  }
  throw UsageError("--language " + *value + ": a language is " + codes);
}

const Catalog& CommandLanguage(const Catalog* option, const ProfileDocument& settings) {
  if (option != nullptr) return *option;
  // getenv gives null for an unset variable, from which a string_view must not be made; unset and
  // empty therefore count alike.
  const auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string_view(value != nullptr ? value : "");
  };
  return ChosenLanguage(ReadDisplaySettings(settings).language,
                        MessagesLocale(env("LC_ALL"), env("LC_MESSAGES"), env("LANG")));
}

LoadedSkin LoadFreshSkin(const SettingsSession& session, int32_t skin_index,
                         const std::function<void(const std::string&)>& on_failure, int32_t zoom) {
  return LoadFreshSkin(session, ReadSkinLayout(session.Document(), skin_index), on_failure, nullptr,
                       zoom);
}

LoadedSkin LoadFreshSkin(const SettingsSession& session, const SkinLayout& layout,
                         const std::function<void(const std::string&)>& on_failure,
                         PictureCache* cache, int32_t zoom) {
  LoadedSkin skin;
  skin.face.FZoom = zoom;
  // The store is declared before the region that uses it, and so is destroyed after it.
  RegionStore regions;
  TRegion region(regions);
  RecordingSkinHost host(skin, on_failure);
  // The skin's section comes from the document read once for the whole
  // command, as the clock's own LoadSkin reads it from the file.
  skin.client = LoadSkin(skin.face, region, layout, session.Images(), host, cache);
  return skin;
}

}  // namespace horolune::cli
