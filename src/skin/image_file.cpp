#include "skin/image_file.h"

#include <cstdint>
#include <span>

#include "skin/image_decoders.h"

namespace horolune {
namespace {

constexpr char kLoadFailedSuffix[] = "の読込に失敗しました";

}  // namespace

std::string LoadFailedText(const std::string& file_name) { return file_name + kLoadFailedSuffix; }

std::string ResolveImagePath(const ImageSource& source, const std::string& name) {
  if (source.files == nullptr || name.empty() || source.files->IsAbsolute(name)) return name;
  // Skins are usually shipped as a folder next to the settings file, so that
  // folder is tried before the current one.
  if (!source.settings_folder.empty()) {
    std::string beside_settings = source.files->Join(source.settings_folder, name);
    if (source.files->IsFile(beside_settings)) return beside_settings;
  }
  return name;
}

bool LoadImageFile(Bitmap& bitmap, const std::string& file_name, const ImageSource& source,
                   ImageErrorSink& sink) {
  const auto fail = [&] {
    sink.ImageLoadFailed(LoadFailedText(file_name));
    return false;
  };
  if (file_name.empty() || source.files == nullptr) return fail();
  const FileReadResult file =
      source.files->ReadAll(ResolveImagePath(source, file_name), kMaxImageFileBytes);
  if (file.status != FileReadResult::Status::kOk) return fail();
  if (file.bytes.empty()) {
    bitmap.Clear();
    return true;
  }
  // The content decides, whatever the name's extension says. Each decoder
  // leaves bitmap untouched when it fails.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.bytes.data()),
                                       file.bytes.size());
  if (DecodeJpeg(bytes, bitmap, nullptr) || DecodeBmp(bytes, bitmap, nullptr)) return true;
  return fail();
}

}  // namespace horolune
