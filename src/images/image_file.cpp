#include "images/image_file.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "images/image_decoders.h"
#include "lang/text_format.h"

namespace horolune {
namespace {

// Translators: an error box's text; %s is a picture's file name as the
// settings give it.
constexpr char kLoadFailedFormat[] = N_("%sの読込に失敗しました");

}  // namespace

std::string LoadFailedText(const std::string& file_name, const Catalog& texts) {
  return Formatted(Translate(texts, kLoadFailedFormat), {file_name});
}

const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::kJpeg:
      return "JPEG";
    case ImageFormat::kBmp:
      return "BMP";
    case ImageFormat::kPng:
      return "PNG";
    case ImageFormat::kNone:
      break;
  }
  return "";
}

// When nothing matches, the name comes back as given with both flags false. LoadImageFile still
// tries to read that path, and the read's status then decides which problem is reported.
ImagePath FindImage(const ImageSource& source, const std::string& name) {
  if (source.files == nullptr || name.empty()) return {name, false, false};
  const FileStore& files = *source.files;
  // Skins are usually shipped as a folder next to the settings file, so that
  // folder is tried before the current one. Every exact name is tried before
  // any that differs in letter case, so a file that was found before still is.
  std::vector<std::string> places;
  if (files.IsAbsolute(name)) {
    places.push_back(name);
  } else {
    for (const std::string* folder : {&source.settings_folder, &source.defaults_folder}) {
      // An unset folder is skipped; the bare name, pushed last, covers the current folder.
      if (!folder->empty()) places.push_back(files.Join(*folder, name));
    }
    places.push_back(name);
  }
  for (const std::string& path : places) {
    if (files.IsFile(path)) return {path, true, false};
  }
  for (const std::string& path : places) {
    if (std::optional<std::string> other = files.FindIgnoringCase(path)) {
      return {std::move(*other), true, true};
    }
  }
  return {name, false, false};
}

std::string ResolveImagePath(const ImageSource& source, const std::string& name) {
  return FindImage(source, name).path;
}

namespace {

// kTruncated is mapped as well, although the picture decoded, so that a successful load can carry
// it as a warning.
ImageProblem ProblemOf(DecodeFault fault) {
  switch (fault) {
    case DecodeFault::kTooLarge:
      return ImageProblem::kTooLarge;
    case DecodeFault::kCmyk:
      return ImageProblem::kCmyk;
    case DecodeFault::kArithmetic:
      return ImageProblem::kArithmetic;
    case DecodeFault::kDamaged:
      return ImageProblem::kDamaged;
    case DecodeFault::kTruncated:
      return ImageProblem::kTruncated;
    case DecodeFault::kNotThisFormat:
      return ImageProblem::kNotAPicture;
    case DecodeFault::kNone:
      break;
  }
  return ImageProblem::kNone;
}

}  // namespace

bool LoadImageFile(Bitmap& bitmap, const std::string& file_name, const ImageSource& source,
                   ImageErrorSink& sink, ImageLoadReport* report) {
  ImageLoadReport local;
  ImageLoadReport& r = report != nullptr ? *report : local;
  r = ImageLoadReport{};
  const auto fail = [&](ImageProblem problem, std::string detail) {
    r.problem = problem;
    r.detail = std::move(detail);
    sink.ImageLoadFailed(
        LoadFailedText(file_name, source.texts != nullptr ? *source.texts : JapaneseCatalog()));
    return false;
  };
  const auto done = [&](ImageProblem problem) {
    r.problem = problem;
    r.loaded = true;
    r.size = bitmap.GetSize();
    return true;
  };
  if (file_name.empty() || source.files == nullptr) return fail(ImageProblem::kNoName, "");
  r.where = FindImage(source, file_name);
  const FileReadResult file = source.files->ReadAll(r.where.path, kMaxImageFileBytes);
  if (file.status == FileReadResult::Status::kMissing) {
    return fail(ImageProblem::kNotFound, file.error);
  }
  if (file.status != FileReadResult::Status::kOk)
    return fail(ImageProblem::kUnreadable, file.error);
  if (file.bytes.empty()) {
    bitmap.Clear();
    return done(ImageProblem::kEmptyFile);
  }
  // The content decides, whatever the name's extension says: each decoder
  // refuses with kNotThisFormat what does not begin as its format does, and
  // leaves bitmap untouched when it fails.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.bytes.data()),
                                       file.bytes.size());
  using Decoder = DecodeResult (*)(std::span<const uint8_t>, Bitmap&);
  static constexpr std::pair<ImageFormat, Decoder> kDecoders[] = {
      {ImageFormat::kJpeg, DecodeJpeg},
      {ImageFormat::kBmp, DecodeBmp},
      {ImageFormat::kPng, DecodePng},
  };
  for (const auto& [format, decode] : kDecoders) {
    const DecodeResult result = decode(bytes, bitmap);
    if (result.Fault() == DecodeFault::kNotThisFormat) continue;
    r.format = format;
    if (!result) return fail(ProblemOf(result.Fault()), result.Reason());
    r.alpha = bitmap.HasAlpha();
    return done(ProblemOf(result.Fault()));
  }
  return fail(ImageProblem::kNotAPicture, "");
}

}  // namespace horolune
