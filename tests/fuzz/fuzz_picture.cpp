// A picture file as the skin loader loads it: read through the file store,
// sniffed (JPEG, BMP or PNG, whatever the name says) and reported to the
// error sink when none reads, with the fault and the decoder's reason for
// the skin tools.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "images/image_file.h"
#include "memory_file_store.h"

namespace {

class CountingSink final : public horolune::ImageErrorSink {
 public:
  void ImageLoadFailed(const std::string& text) override {
    ++count;
    last = text;
  }
  int count = 0;
  std::string last;
};

// The problems a picture that loaded may have.
bool LoadedProblem(horolune::ImageProblem problem) {
  using enum horolune::ImageProblem;
  return problem == kNone || problem == kEmptyFile || problem == kTruncated;
}

// The failures that a decoder gives its reason for.
bool DecoderProblem(horolune::ImageProblem problem) {
  using enum horolune::ImageProblem;
  return problem == kTooLarge || problem == kCmyk || problem == kArithmetic || problem == kDamaged;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horolune::Bitmap;
  horolune::fuzz::MemoryFileStore files;
  files.files["/skin/picture.jpg"] = std::string(reinterpret_cast<const char*>(data), size);
  const horolune::ImageSource source{&files, "/skin/"};
  const Bitmap before(5, 4, 0x00FF00FF);
  Bitmap bitmap = before;
  CountingSink sink;
  horolune::ImageLoadReport report;
  const bool loaded = horolune::LoadImageFile(bitmap, "picture.jpg", source, sink, &report);
  if (loaded != report.loaded) std::abort();
  if (loaded) {
    // Only an empty file gives an empty picture.
    if (sink.count != 0 || bitmap.IsEmpty() != (size == 0) || !LoadedProblem(report.problem)) {
      std::abort();
    }
  } else if (sink.count != 1 || sink.last != "picture.jpgの読込に失敗しました" ||
             !(bitmap == before) || LoadedProblem(report.problem) ||
             (DecoderProblem(report.problem) && report.detail.empty())) {
    std::abort();
  }
  return 0;
}
