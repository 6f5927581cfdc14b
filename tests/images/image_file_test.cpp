// Loading a picture file named by the settings: content decides the format,
// failures are reported once with the name as given and change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "images/image_decoders.h"
#include "images/image_file.h"
#include "platform/posix/posix_file_store.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "support/png_builder.h"
#include "support/temp_dir.h"

namespace horolune::testing {
namespace {

// Checks LoadImageFile and ResolveImagePath against real files in temporary folders. The fixture
// supplies a POSIX file store, a folder that plays the settings folder, a sink that collects error
// messages and a reference picture. A test writes its files, calls the loader with a source and
// the sink, then compares the returned flag, the bitmap, the optional report and the messages.
// Messages pile up in the sink until a test clears them, so the loops that expect failures clear
// it before each load. Tests that depend on the current folder switch it through CurrentFolder,
// which puts the old one back.
class RecordingSink : public ImageErrorSink {
 public:
  void ImageLoadFailed(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// Runs the test body with the process's current folder set to `folder`.
class CurrentFolder {
 public:
  // The old folder is read before the change. If the change throws, the object was never built,
  // its destructor does not run, and the old folder still holds. The current folder belongs to the
  // whole process, so these objects must nest and not be used from parallel threads.
  explicit CurrentFolder(const std::filesystem::path& folder)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // Also runs when a failed ASSERT returns early from the test body, so a later test does not
  // inherit the folder.
  ~CurrentFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// GoogleTest builds a new fixture for each test, so files and messages do not carry over from one
// test to the next.
class ImageFileTest : public ::testing::Test {
 protected:
  // The trailing slash is needed: the folder is put in front of the name as it stands, as the
  // resolved paths expected further down show. The source points at files_, so it must not outlive
  // the fixture.
  ImageSource Source() const { return {&files_, dir_.path().string() + "/"}; }

  PosixFileStore files_;
  TempDir dir_;
  RecordingSink sink_;
  // Five pixels take 15 bytes in a 24-bit BMP row, which the format pads to 16, so row padding is
  // exercised too. The 5 x 3 size also tells this picture apart from the 2 x 2 ones used as the
  // wrong or alternative file.
  const Bitmap pattern_ = MakeTestPattern(5, 3);
};

TEST_F(ImageFileTest, ContentDecidesTheFormatWhateverTheName) {
  const std::string jpeg = EncodeJpeg(MakeTestPattern(9, 4), 90);
  Bitmap jpeg_pixels;
  // JPEG loses detail, so the loaded file cannot be compared with the pattern it was made from.
  // The reference decoder's output is the expected picture instead.
  ASSERT_TRUE(DecodeJpegReference(jpeg, &jpeg_pixels));
  struct Case {
    const char* name;
    std::string bytes;
    // Points at pattern_ or jpeg_pixels, both of which outlive the table.
    const Bitmap* expected;
  };
  const Case cases[] = {
      {"back.bmp", EncodeBmp24(pattern_), &pattern_},
      {"bmp_named.jpg", EncodeBmp24(pattern_), &pattern_},
      {"bmp_no_extension", EncodeBmp24(pattern_), &pattern_},
      {"photo.jpg", jpeg, &jpeg_pixels},
      {"jpeg_named.bmp", jpeg, &jpeg_pixels},
      {"jpeg_named.png", jpeg, &jpeg_pixels},
      {"mask.png", EncodePng(pattern_), &pattern_},
      {"png_named.bmp", EncodePng(pattern_), &pattern_},
      {"png_named.jpg", EncodePng(pattern_), &pattern_},
      {"png_no_extension", EncodePng(pattern_), &pattern_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write(c.name, c.bytes);
    // Starts as a 1 x 1 picture, so a successful load has to replace the size as well as the
    // pixels.
    Bitmap bitmap(1, 1);
    EXPECT_TRUE(LoadImageFile(bitmap, c.name, Source(), sink_));
    EXPECT_EQ(bitmap, *c.expected);
  }
  // Checked once after the loop: the sink was not cleared in between, so one message from any case
  // would show here.
  EXPECT_TRUE(sink_.texts.empty());
}

TEST_F(ImageFileTest, UnreadableFilesAreReportedOnceAndChangeNothing) {
  dir_.Write("mask.gif", "GIF89a\x05\x00\x03\x00");
  // The PNG signature and IHDR chunk take 8 + 25 = 33 bytes, so a cut at 50 leaves the header
  // whole and breaks what follows it.
  dir_.Write("broken.png", EncodePng(pattern_).substr(0, 50));
  dir_.Write("broken.bmp", EncodeBmp24(pattern_).substr(0, 60));
  // Thirty bytes end inside the JPEG header, which is fatal. A cut further on, in the pixel data,
  // still gives a picture; TruncatedJpegLoadsGreyAndSaysSo covers that.
  dir_.Write("broken.jpg", EncodeJpeg(pattern_, 90).substr(0, 30));
  dir_.Write("text.bmp", "[Skin0]\r\nName=x\r\n");
  // A folder with a picture's name must count as no file at all, hence kNotFound below and not
  // kUnreadable.
  std::filesystem::create_directory(dir_.path() / "folder.bmp");
  // Larger than any picture file may be; sparse, so it costs no disk.
  std::filesystem::resize_file(dir_.Write("huge.bmp", ""), kMaxImageFileBytes + 1);

  dir_.Write("cmyk.jpg", EncodeJpegSamples(8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 0x40), 75));
  dir_.Write("arith.jpg", EncodeJpegArithmetic(MakeTestPattern(8, 8), 75));
  {
    // A BMP header that claims one column more than the side limit.
    std::string wide = EncodeBmp24(Bitmap(1, 1));
    const uint32_t width = static_cast<uint32_t>(kMaxImageSide) + 1;
    // The width is a little-endian 32-bit field at offset 18 of the file. With a limit of 4800 the
    // value is 4801 = 0x12C1, stored as C1 12 00 00.
    for (int i = 0; i < 4; ++i) wide[18 + i] = static_cast<char>(width >> (8 * i));
    dir_.Write("wide.bmp", wide);
    // The file has no IDAT chunk, yet kTooLarge is expected: the size must be judged from the
    // header before the lack of image data is noticed.
    dir_.Write("tall.png",
               PngSignature() +
                   PngChunk("IHDR", PngHeader(1, static_cast<uint32_t>(kMaxImageSide) + 1, 8,
                                              kPngRgb, false)) +
                   PngChunk("IEND", ""));
  }
  // The 8-bit and 4-bit run-length forms must both give the same reason when the data stops in the
  // middle of an absolute run.
  dir_.Write("rle8_cut.bmp", RleBmpCutInAbsoluteRun(8, 5, 3));
  dir_.Write("rle4_cut.bmp", RleBmpCutInAbsoluteRun(4, 7, 3));

  struct Case {
    std::string name;
    // Written out in full and not built from the name, so the test pins the exact wording. For the
    // empty name only the fixed part of the sentence remains.
    std::string report;
    ImageProblem problem;
    const char* detail;  // a piece of the decoder's reason; nullptr where no decoder speaks
  };
  // The detail is compared as a prefix. "JPEG: " alone is enough for broken.jpg, where the rest of
  // the reason is left open. The name missing.bmp is deliberately not written above.
  const Case cases[] = {
      {"mask.gif", "mask.gifの読込に失敗しました", ImageProblem::kNotAPicture, nullptr},
      {"broken.png", "broken.pngの読込に失敗しました", ImageProblem::kDamaged,
       "PNG: the file ends early"},
      {"broken.bmp", "broken.bmpの読込に失敗しました", ImageProblem::kDamaged,
       "BMP: pixel data truncated"},
      {"broken.jpg", "broken.jpgの読込に失敗しました", ImageProblem::kDamaged, "JPEG: "},
      {"rle8_cut.bmp", "rle8_cut.bmpの読込に失敗しました", ImageProblem::kDamaged,
       "BMP: RLE data ends inside an absolute run"},
      {"rle4_cut.bmp", "rle4_cut.bmpの読込に失敗しました", ImageProblem::kDamaged,
       "BMP: RLE data ends inside an absolute run"},
      {"text.bmp", "text.bmpの読込に失敗しました", ImageProblem::kNotAPicture, nullptr},
      {"missing.bmp", "missing.bmpの読込に失敗しました", ImageProblem::kNotFound, nullptr},
      {"folder.bmp", "folder.bmpの読込に失敗しました", ImageProblem::kNotFound,
       nullptr},  // no file there
      {"huge.bmp", "huge.bmpの読込に失敗しました", ImageProblem::kUnreadable, nullptr},
      {"cmyk.jpg", "cmyk.jpgの読込に失敗しました", ImageProblem::kCmyk, "JPEG: CMYK"},
      {"arith.jpg", "arith.jpgの読込に失敗しました", ImageProblem::kArithmetic, "JPEG: arithmetic"},
      {"wide.bmp", "wide.bmpの読込に失敗しました", ImageProblem::kTooLarge,
       "BMP: picture of 4801 x 1"},
      {"tall.png", "tall.pngの読込に失敗しました", ImageProblem::kTooLarge,
       "PNG: picture of 1 x 4801"},
      {"", "の読込に失敗しました", ImageProblem::kNoName, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the messages of earlier cases would still be there and the check for a single
    // message would fail.
    sink_.texts.clear();
    // Starts as a real picture, so the comparison after the failed load proves that neither size
    // nor pixels were touched.
    Bitmap bitmap = pattern_;
    ImageLoadReport report;
    EXPECT_FALSE(LoadImageFile(bitmap, c.name, Source(), sink_, &report));
    EXPECT_EQ(sink_.texts, std::vector<std::string>{c.report});
    EXPECT_EQ(bitmap, pattern_);
    EXPECT_EQ(report.problem, c.problem);
    if (c.detail != nullptr) {
      EXPECT_TRUE(report.detail.starts_with(c.detail)) << report.detail;
    }
    EXPECT_FALSE(report.loaded);
  }
}

TEST_F(ImageFileTest, TheReportNamesTheFormatAndWhetherThePictureHasAlpha) {
  // One pixel with alpha 4 is enough to make the picture count as having alpha.
  PngBuilder rgba;
  rgba.width = 1;
  rgba.height = 1;
  rgba.color_type = kPngRgba;
  rgba.samples = {1, 2, 3, 4};
  struct Case {
    const char* name;
    std::string bytes;
    bool loaded;
    ImageFormat format;
    bool alpha;
  };
  // The format comes from the content, so rgba.bmp reports PNG, and the cut files still report
  // theirs although they fail to load. A 32-bit BMP does not count as having alpha. A zero-length
  // file succeeds with no format.
  const Case cases[] = {
      {"a.bmp", EncodeBmp32(pattern_), true, ImageFormat::kBmp, false},
      {"a.jpg", EncodeJpeg(pattern_, 80), true, ImageFormat::kJpeg, false},
      {"rgb.png", EncodePng(pattern_), true, ImageFormat::kPng, false},
      {"rgba.bmp", rgba.Build(), true, ImageFormat::kPng, true},
      {"cut.png", EncodePng(pattern_).substr(0, 40), false, ImageFormat::kPng, false},
      {"cut.jpg", EncodeJpeg(pattern_, 80).substr(0, 30), false, ImageFormat::kJpeg, false},
      {"other.png", "GIF89a", false, ImageFormat::kNone, false},
      {"empty.png", "", true, ImageFormat::kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write(c.name, c.bytes);
    Bitmap bitmap;
    ImageLoadReport report;
    EXPECT_EQ(LoadImageFile(bitmap, c.name, Source(), sink_, &report), c.loaded);
    EXPECT_EQ(report.format, c.format);
    EXPECT_EQ(report.alpha, c.alpha);
    // Also holds for the failed cases: the bitmap starts out empty and without alpha, and stays
    // so.
    EXPECT_EQ(bitmap.HasAlpha(), c.alpha);
  }
  EXPECT_STREQ(ImageFormatName(ImageFormat::kPng), "PNG");
}

TEST_F(ImageFileTest, ZeroLengthFileEmptiesThePictureWithoutReport) {
  dir_.Write("empty.bmp", "");
  Bitmap bitmap = pattern_;
  ImageLoadReport report;
  // The return value alone cannot tell an empty file from a loaded picture. A caller that cares
  // has to look at report.problem.
  EXPECT_TRUE(LoadImageFile(bitmap, "empty.bmp", Source(), sink_, &report));
  EXPECT_EQ(report.problem, ImageProblem::kEmptyFile);
  EXPECT_TRUE(bitmap.IsEmpty());
  EXPECT_EQ(bitmap.GetSize(), (Size{0, 0}));
  EXPECT_TRUE(sink_.texts.empty());
}

TEST_F(ImageFileTest, ReportUsesTheNameAsGivenNotTheResolvedPath) {
  Bitmap bitmap;
  EXPECT_FALSE(LoadImageFile(bitmap, "skin0\\gone.bmp", Source(), sink_));
  // The backslash stays as written and no folder is added, so the user sees the name from the
  // settings.
  EXPECT_EQ(sink_.texts, std::vector<std::string>{"skin0\\gone.bmpの読込に失敗しました"});
}

TEST_F(ImageFileTest, RelativeNamesLookBesideTheSettingsFirstThenInTheCurrentFolder) {
  TempDir current;
  // A different size from pattern_, so the comparison shows which of two files with the same name
  // was loaded.
  const Bitmap other = MakeTestPattern(2, 2);
  dir_.Write("skin0/digits.bmp", EncodeBmp24(pattern_));
  dir_.Write("only_here.bmp", EncodeBmp24(pattern_));
  current.Write("skin0/digits.bmp", EncodeBmp24(other));
  current.Write("cwd_only.bmp", EncodeBmp24(other));
  const std::string absolute = current.Write("absolute.bmp", EncodeBmp24(other));
  // Dropping the leading slash puts this file at the settings folder plus the absolute path. If
  // the folder were simply glued in front of an absolute name, this picture would be found in
  // place of the right one.
  dir_.Write(absolute.substr(1), EncodeBmp24(pattern_));  // a decoy under the settings folder

  // Declared after `current`, so it is destroyed first and the process has left the folder before
  // the TempDir goes away.
  CurrentFolder in(current.path());
  struct Case {
    std::string name;
    std::string resolved;
    const Bitmap* expected;
  };
  const std::string settings = dir_.path().string() + "/";
  const Case cases[] = {
      {"skin0\\digits.bmp", settings + "skin0\\digits.bmp", &pattern_},
      {"skin0/digits.bmp", settings + "skin0/digits.bmp", &pattern_},
      {"only_here.bmp", settings + "only_here.bmp", &pattern_},
      {"cwd_only.bmp", "cwd_only.bmp", &other},
      {absolute, absolute, &other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides pass through Native, so the test compares which file is meant and not how its
    // separators are spelled.
    EXPECT_EQ(PosixFileStore::Native(ResolveImagePath(Source(), c.name)),
              PosixFileStore::Native(c.resolved));
    Bitmap bitmap;
    EXPECT_TRUE(LoadImageFile(bitmap, c.name, Source(), sink_));
    EXPECT_EQ(bitmap, *c.expected);
  }
  EXPECT_TRUE(sink_.texts.empty());

  // Without a settings folder, only the current folder counts.
  const ImageSource no_folder{&files_, ""};
  // The file exists in the settings folder, but this source does not name that folder. The name
  // comes back unchanged and the load fails in the current folder.
  EXPECT_EQ(ResolveImagePath(no_folder, "only_here.bmp"), "only_here.bmp");
  Bitmap bitmap;
  EXPECT_FALSE(LoadImageFile(bitmap, "only_here.bmp", no_folder, sink_));
  EXPECT_EQ(sink_.texts.size(), 1u);
}

TEST_F(ImageFileTest, InstalledDefaultsComeAfterTheSettingsFolder) {
  // A user's settings folder with one picture of its own; the installed skins
  // hold both names.
  const std::string settings = dir_.path().string() + "/user/";
  const std::string defaults = dir_.path().string() + "/share/";
  const Bitmap other = MakeTestPattern(2, 2);
  dir_.Write("user/skins/day/back.bmp", EncodeBmp24(other));
  dir_.Write("share/skins/day/back.bmp", EncodeBmp24(pattern_));
  dir_.Write("share/skins/day/gauge.bmp", EncodeBmp24(pattern_));
  // The third field is the folder of installed defaults, searched only after the settings folder:
  // back.bmp is in both and resolves to the user's copy, gauge.bmp falls through to the share.
  const ImageSource source{&files_, settings, defaults};
  EXPECT_EQ(ResolveImagePath(source, "skins\\day\\back.bmp"), settings + "skins\\day\\back.bmp");
  EXPECT_EQ(ResolveImagePath(source, "skins\\day\\gauge.bmp"), defaults + "skins\\day\\gauge.bmp");
  // A name found in neither folder comes back bare, which leaves it relative to the current
  // folder.
  EXPECT_EQ(ResolveImagePath(source, "skins\\day\\none.bmp"), "skins\\day\\none.bmp");
  Bitmap bitmap;
  EXPECT_TRUE(LoadImageFile(bitmap, "skins\\day\\gauge.bmp", source, sink_));
  EXPECT_EQ(bitmap, pattern_);
}

TEST_F(ImageFileTest, TruncatedJpegLoadsGreyAndSaysSo) {
  const std::string jpeg = EncodeJpeg(MakeTestPattern(40, 40), 90);
  // Half the file keeps the header and part of the pixel data. The size in the report is therefore
  // the full 40 x 40, and the load succeeds with kTruncated and no message.
  dir_.Write("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
  Bitmap bitmap;
  ImageLoadReport report;
  EXPECT_TRUE(LoadImageFile(bitmap, "cut.jpg", Source(), sink_, &report));
  EXPECT_EQ(report.problem, ImageProblem::kTruncated);
  EXPECT_EQ(report.size, (Size{40, 40}));
  EXPECT_TRUE(sink_.texts.empty());
}

TEST_F(ImageFileTest, NamesIgnoreLetterCaseAsOnWindows) {
  TempDir current;
  const Bitmap other = MakeTestPattern(2, 2);
  dir_.Write("Skins/Day/Back.BMP", EncodeBmp24(pattern_));
  // An exact name anywhere comes first, so a skin that loaded before still
  // loads the same pictures.
  dir_.Write("Pic.bmp", EncodeBmp24(pattern_));
  current.Write("pic.bmp", EncodeBmp24(other));
  dir_.Write("Near.bmp", EncodeBmp24(pattern_));  // the settings folder comes first
  current.Write("NEAR.BMP", EncodeBmp24(other));
  current.Write("Caf\xC3\xA9/\xEF\xBC\xA1.bmp", EncodeBmp24(other));  // "Café/Ａ.bmp"
  // These two names differ only in case, so the test needs a file system that keeps them as two
  // files.
  dir_.Write("two/A.bmp", EncodeBmp24(pattern_));
  dir_.Write("two/a.bmp", EncodeBmp24(other));
  const std::string absolute = dir_.File("Skins/Day/Back.BMP");
  // Only the part below the temporary folder is lowered; the folder's own path keeps its spelling.
  std::string absolute_lower = dir_.path().string() + "/skins/day/back.bmp";

  CurrentFolder in(current.path());
  struct Case {
    std::string name;
    const Bitmap* expected;  // nullptr: not found
    bool case_differs;
  };
  // Exact names are tried in both folders before case is ignored in either. So pic.bmp takes the
  // current folder's exact file although the settings folder holds Pic.bmp, while near.bmp matches
  // neither exactly and goes to the settings folder. Folder parts and letters beyond ASCII are
  // matched the same way.
  const Case cases[] = {
      {"skins\\day\\back.bmp", &pattern_, true},
      {"SKINS/DAY/BACK.BMP", &pattern_, true},
      {"Skins\\Day\\Back.BMP", &pattern_, false},
      {"pic.bmp", &other, false},
      {"near.bmp", &pattern_, true},
      {"CAF\xC3\x89\\\xEF\xBD\x81.BMP", &other, true},  // "CAFÉ\ａ.BMP"
      {absolute_lower, &pattern_, true},
      {absolute, &pattern_, false},
      {"two/a.bmp", &other, false},   // an exact name needs no guess
      {"two/A.BMP", nullptr, false},  // two files match: neither is taken
      {"skins/night/back.bmp", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink_.texts.clear();
    Bitmap bitmap;
    ImageLoadReport report;
    EXPECT_EQ(LoadImageFile(bitmap, c.name, Source(), sink_, &report), c.expected != nullptr);
    EXPECT_EQ(report.where.found, c.expected != nullptr);
    // Set only when a file was found under another spelling; an ambiguous or missing name leaves
    // it false.
    EXPECT_EQ(report.where.case_differs, c.case_differs);
    if (c.expected != nullptr) {
      EXPECT_EQ(bitmap, *c.expected);
      EXPECT_TRUE(sink_.texts.empty());
    } else {
      EXPECT_EQ(report.problem, ImageProblem::kNotFound);
    }
  }
}

TEST_F(ImageFileTest, NoFileStoreIsAFailureNotACrash) {
  Bitmap bitmap = pattern_;
  // A default ImageSource has no file store. The loader must notice this before using it and
  // report the failure like any other.
  EXPECT_FALSE(LoadImageFile(bitmap, "x.bmp", ImageSource{}, sink_));
  EXPECT_EQ(sink_.texts, std::vector<std::string>{"x.bmpの読込に失敗しました"});
  EXPECT_EQ(bitmap, pattern_);
}

}  // namespace
}  // namespace horolune::testing
