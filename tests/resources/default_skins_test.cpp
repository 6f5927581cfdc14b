// The settings file and the skins shipped with the clock, loaded through the
// same code the clock uses. The shipped settings name each default skin's
// pictures with alpha and no mask; beside them lie the mask versions, which
// the settings files of earlier players name. For both: every picture reads,
// every window fits its limits, every digit cell and the gauge sit on the
// window's shape, and each picture's @2x and @3x drawings are the same design
// at two and three times the size. The two versions of a skin agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "images/alpha_blend.h"
#include "images/image_file.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "settings/profile_encoding.h"
#include "settings/settings.h"
#include "skin/alpha_face.h"
#include "skin/clock_face.h"
#include "skin/region.h"
#include "skin/skin_loader.h"
#include "skin/skin_settings.h"
#include "support/default_skin_settings.h"
#include "support/temp_dir.h"

namespace horolune {
namespace {

using testing::DefaultPictures;

const std::string kResources = std::string(HOROLUNE_SOURCE_DIR) + "/resources";
const std::string kConfig = kResources + "/config.txt";

// The shipped settings rewritten to name the mask versions, as an earlier
// player's file does, in a folder whose skins folder is the shipped one.
const std::string& MaskVersionSettings() {
  static const testing::TempDir dir;
  static const std::string path = [] {
    std::ifstream in(kConfig, std::ios::binary);
    const std::string shipped{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::create_directory_symlink(kResources + "/skins", dir.path() / "skins");
    return dir.Write("config.txt", testing::WithDefaultPictures(shipped, DefaultPictures::kMask));
  }();
  return path;
}

const std::string& SettingsNaming(DefaultPictures pictures) {
  return pictures == DefaultPictures::kAlpha ? kConfig : MaskVersionSettings();
}

class RecordingHost final : public SkinHost {
 public:
  void ImageLoadFailed(const std::string& text) override { failures.push_back(text); }
  void SetTimerEnabled(bool enabled) override { timer = enabled; }
  void SetClientSize(Size size) override { client = size; }
  bool SetWindowShape(TRegion& region) override {
    shaped = region.FHandle != 0;
    return true;
  }
  void ScaledPictureTried(SkinPicture picture, const ScaledPictureTry& tried) override {
    scaled.push_back({picture, tried});
  }
  void SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) override {
    frame_alpha = alpha;
    fallback_rects = fallback_shape.size();
  }
  struct ScaledTry {
    SkinPicture picture;
    ScaledPictureTry tried;
  };
  std::vector<std::string> failures;
  std::vector<ScaledTry> scaled;
  bool timer = false;
  bool shaped = false;
  bool frame_alpha = false;
  size_t fallback_rects = 0;
  Size client;
};

class ShippedFiles : public ::testing::Test {
 protected:
  PosixFileStore files_;
  IconvTextCodec codec_;
};

TEST_F(ShippedFiles, SettingsListTheSkinsInShiftJisWithCrlfLines) {
  const FileReadResult raw = files_.ReadAll(kConfig, kMaxSettingsFileBytes);
  ASSERT_EQ(raw.status, FileReadResult::Status::kOk) << raw.error;
  const std::string& bytes = raw.bytes;
  ASSERT_FALSE(bytes.empty());
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "no UTF-8 byte-order mark";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
    } else if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the last line ends too";

  // Read as the clock reads it: code page 932, which every editor keeps.
  EXPECT_EQ(DetectProfileEncoding(bytes), ProfileEncoding::kCp932);
  SettingsNotes notes;
  const StartSettings start = ReadStartSettings(LoadProfile(files_, codec_, kConfig), &notes);
  EXPECT_TRUE(notes.empty()) << "first note: " << (notes.empty() ? "" : notes.front().text);
  EXPECT_EQ(start.skin_count, 2);
  EXPECT_EQ(start.skin_index, 0);
  EXPECT_EQ(start.skin_names, (std::vector<std::string>{"昼", "夜"}));
  // On the screen, clear of the corner.
  EXPECT_GT(start.left, 0);
  EXPECT_GT(start.top, 0);
  // The names are stored as code page 932, as Windows users write them.
  for (const std::string& name : start.skin_names) {
    const std::optional<std::string> sjis = codec_.Utf8ToCp932(name);
    ASSERT_TRUE(sjis.has_value());
    EXPECT_NE(bytes.find("=" + *sjis + "\r\n"), std::string::npos) << name;
  }
}

// The load's report says what went wrong; the error box's text adds nothing.
class NoErrorBox final : public ImageErrorSink {
 public:
  void ImageLoadFailed(const std::string&) override {}
};

// A pixel of a digit strip or glyph that shows nothing: the key colour in a
// picture without alpha, alpha 0 in one with.
bool Clear(const Bitmap& picture, Pixel pixel, Pixel key) {
  return picture.HasAlpha() ? AlphaOf(pixel) == 0 : pixel == key;
}

struct ShippedSkin {
  int32_t index;
  DefaultPictures pictures;  // kAlpha as shipped, or the mask versions
  const char* name;
};
void PrintTo(const ShippedSkin& skin, std::ostream* os) { *os << skin.name; }

class ShippedSkinTest : public ShippedFiles, public ::testing::WithParamInterface<ShippedSkin> {
 protected:
  void SetUp() override {
    const std::string& settings = SettingsNaming(GetParam().pictures);
    const ProfileDocument doc = LoadProfile(files_, codec_, settings);
    SettingsNotes notes;
    layout_ = ReadSkinLayout(doc, GetParam().index, &notes);
    EXPECT_TRUE(notes.empty()) << "first note: " << (notes.empty() ? "" : notes.front().text);
    images_ = ImageSource{&files_, files_.FolderOf(settings)};
    SkinSource source{&files_, &codec_, settings};
    client_ = LoadSkin(face_, region_, GetParam().index, source, host_);
  }

  bool alpha() const { return GetParam().pictures == DefaultPictures::kAlpha; }

  // True when every point of the w x h rectangle at p is on the window's
  // shape: the mask's white, or for a face with alpha the pixels of alpha
  // 128 or more, where the background is opaque too.
  bool OnShape(Point p, int32_t w, int32_t h, std::string* where) const {
    for (int32_t y = p.y; y < p.y + h; ++y)
      for (int32_t x = p.x; x < p.x + w; ++x) {
        const bool opaque = !alpha() || AlphaOf(face_.FBackground.PixelOrInvalid(x, y)) == 255;
        if (face_.FMask.PixelOrInvalid(x, y) != kWhite || !opaque) {
          *where = std::to_string(x) + "," + std::to_string(y);
          return false;
        }
      }
    return true;
  }

  RegionStore regions_;
  TRegion region_{regions_};
  ClockFace face_;
  RecordingHost host_;
  SkinLayout layout_;
  ImageSource images_;
  Size client_;
};

// The window is the background's size. The mask shapes it, or without one the
// background's alpha: FMask is then the pixels of alpha 128 or more, the
// shape of a window that cannot show alpha.
TEST_P(ShippedSkinTest, EveryPictureLoadsAndTheWindowIsTheBackgroundsSize) {
  EXPECT_TRUE(host_.failures.empty()) << host_.failures.front();
  EXPECT_TRUE(host_.timer) << "the load finished";
  const Size size = face_.FBackground.GetSize();
  EXPECT_GE(size.width, kMinClientWidth);
  EXPECT_LE(size.width, kMaxClientWidth);
  EXPECT_GE(size.height, kMinClientHeight);
  EXPECT_LE(size.height, kMaxClientHeight);
  EXPECT_EQ(client_, size) << "the limits did not cut or pad the window";
  EXPECT_EQ(face_.FMask.GetSize(), size);
  EXPECT_TRUE(host_.shaped) << "the shape has pixels";
  EXPECT_EQ(host_.frame_alpha, alpha());
  EXPECT_EQ(WindowFrame(face_).HasAlpha(), alpha());
  if (alpha()) {
    EXPECT_GT(host_.fallback_rects, 0u) << "the fallback shape has pixels";
  }
  // An outline, not a plain rectangle: some corner lies outside the shape.
  const Pixel corners[] = {face_.FMask.At(0, 0), face_.FMask.At(size.width - 1, 0),
                           face_.FMask.At(0, size.height - 1),
                           face_.FMask.At(size.width - 1, size.height - 1)};
  EXPECT_TRUE(
      std::any_of(std::begin(corners), std::end(corners), [](Pixel p) { return p != kWhite; }));
}

// The pictures with alpha are PNG and need no mask. The mask versions'
// backgrounds are JPEG; their digit strips, masks and gauges BMP, whose
// colours stay exact.
TEST_P(ShippedSkinTest, PicturesAreOfTheirIntendedFormats) {
  const char* const png = "\x89PNG";
  struct File {
    const std::string& name;
    const char* magic;
  };
  std::vector<File> files = {{layout_.BackGroundImage, alpha() ? png : "\xFF\xD8"},
                             {layout_.NumberImage, alpha() ? png : "BM"},
                             {layout_.GaugeImage, alpha() ? png : "BM"}};
  if (alpha()) {
    EXPECT_EQ(layout_.RegionImage, "") << "the background's alpha shapes the window";
  } else {
    files.push_back({layout_.RegionImage, "BM"});
  }
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_FALSE(files_.IsAbsolute(f.name)) << "relative to the settings file";
    const FileReadResult r =
        files_.ReadAll(files_.Join(images_.settings_folder, f.name), kMaxImageFileBytes);
    ASSERT_EQ(r.status, FileReadResult::Status::kOk);
    EXPECT_EQ(r.bytes.substr(0, std::string(f.magic).size()), f.magic);
    Bitmap picture;
    NoErrorBox sink;
    ASSERT_TRUE(LoadImageFile(picture, f.name, images_, sink));
    EXPECT_EQ(picture.HasAlpha(), alpha());
  }
}

TEST_P(ShippedSkinTest, DigitCellsAndGaugeLieOnTheWindowsShape) {
  ASSERT_GT(face_.FDigitWidth, 0);
  ASSERT_GT(face_.FDigitHeight, 0);
  static const char* const kCells[] = {"HH", "HL", "MH", "ML", "SH", "SL"};
  std::string where;
  for (size_t k = 0; k < kDigitCellCount; ++k) {
    EXPECT_TRUE(OnShape(face_.FDigitPos[k], face_.FDigitWidth, face_.FDigitHeight, &where))
        << kCells[k] << " leaves the shape at " << where;
  }
  ASSERT_GT(face_.FGaugeWidth, 0);
  EXPECT_TRUE(OnShape(face_.FGaugePos, face_.FGauge.Width(), face_.FGauge.Height(), &where))
      << "gauge leaves the shape at " << where;
  // Cells do not overlap, left to right.
  for (size_t k = 1; k < kDigitCellCount; ++k)
    EXPECT_GE(face_.FDigitPos[k].x, face_.FDigitPos[k - 1].x + face_.FDigitWidth) << kCells[k];
}

TEST_P(ShippedSkinTest, GlyphsAreTenDistinctDigitsWithClearSurroundings) {
  for (int d = 0; d < 10; ++d) {
    SCOPED_TRACE("glyph " + std::to_string(d));
    const Bitmap& g = face_.FDigits[static_cast<size_t>(d)];
    const Pixel key = face_.FDigitKey[static_cast<size_t>(d)];
    ASSERT_EQ(g.GetSize(), (Size{face_.FDigitWidth, face_.FDigitHeight}));
    EXPECT_EQ(g.HasAlpha(), alpha());
    if (!alpha()) {
      EXPECT_EQ(key, face_.FDigitKey[0]) << "one key colour for the whole strip";
    }
    const auto clear = [&](int64_t x, int64_t y) {
      return x >= 0 && y >= 0 && x < g.Width() && y < g.Height() &&
             Clear(g, g.At(static_cast<int32_t>(x), static_cast<int32_t>(y)), key);
    };
    int ink = 0;
    for (int32_t y = 0; y < g.Height(); ++y) {
      for (int32_t x = 0; x < g.Width(); ++x) {
        if (!clear(x, y)) {
          ++ink;
          continue;
        }
        // A clear pixel with the digit on all four sides would be a hole in a stroke.
        const bool enclosed =
            !clear(x - 1, y) && !clear(x + 1, y) && !clear(x, y - 1) && !clear(x, y + 1);
        EXPECT_FALSE(enclosed) << "a hole in the digit at " << x << "," << y;
      }
    }
    EXPECT_GT(ink, g.Width() * g.Height() / 10) << "the digit shows";
    EXPECT_LT(ink, g.Width() * g.Height() * 9 / 10) << "the background shows around it";
    for (int e = 0; e < d; ++e)
      EXPECT_NE(g, face_.FDigits[static_cast<size_t>(e)]) << "same picture as glyph " << e;
  }
}

// Over the gauge's opaque pixels (a gauge with alpha has soft ends).
TEST_P(ShippedSkinTest, FullGaugeStandsOutFromTheBackgroundBeneathIt) {
  const Bitmap& gauge = face_.FGauge;
  int differing = 0;
  for (int32_t y = 0; y < gauge.Height(); ++y) {
    for (int32_t x = 0; x < gauge.Width(); ++x) {
      const Pixel a = gauge.At(x, y);
      if (gauge.HasAlpha() && AlphaOf(a) != 255) continue;
      const Pixel b = face_.FBackground.At(face_.FGaugePos.x + x, face_.FGaugePos.y + y);
      const int diff = std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                                 std::abs(BlueOf(a) - BlueOf(b))});
      if (diff >= 24) ++differing;
    }
  }
  EXPECT_GT(differing, gauge.Width() * gauge.Height() / 2);
}

INSTANTIATE_TEST_SUITE_P(Default, ShippedSkinTest,
                         ::testing::Values(ShippedSkin{0, DefaultPictures::kAlpha, "Day"},
                                           ShippedSkin{1, DefaultPictures::kAlpha, "Night"},
                                           ShippedSkin{0, DefaultPictures::kMask, "DayMask"},
                                           ShippedSkin{1, DefaultPictures::kMask, "NightMask"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A skin's pictures with alpha take the place of its mask versions one for
// one, so that a player moving to them sees the same clock with smoother
// edges: the same positions and sizes, the mask's shape for a window that
// cannot show alpha, and each digit on the same pixels.
class SkinVersionsTest : public ShippedFiles, public ::testing::WithParamInterface<int32_t> {
 protected:
  struct Loaded {
    SkinLayout layout;
    ClockFace face;
  };
  void Load(Loaded& loaded, const std::string& settings) {
    SettingsNotes notes;
    loaded.layout = ReadSkinLayout(LoadProfile(files_, codec_, settings), GetParam(), &notes);
    RegionStore regions;
    TRegion region{regions};
    RecordingHost host;
    LoadSkin(loaded.face, region, GetParam(), SkinSource{&files_, &codec_, settings}, host);
    EXPECT_TRUE(host.failures.empty()) << host.failures.front();
  }
};

TEST_P(SkinVersionsTest, TheMaskVersionsMatchThePicturesWithAlpha) {
  Loaded alpha, mask;
  Load(alpha, kConfig);
  Load(mask, MaskVersionSettings());
  EXPECT_EQ(alpha.layout.DigitPos, mask.layout.DigitPos);
  EXPECT_EQ(alpha.layout.GaugePos, mask.layout.GaugePos);
  const ClockFace& a = alpha.face;
  const ClockFace& m = mask.face;
  ASSERT_EQ(a.FBackground.GetSize(), m.FBackground.GetSize());
  ASSERT_EQ(a.FMask.GetSize(), m.FMask.GetSize());
  ASSERT_EQ((Size{a.FDigitWidth, a.FDigitHeight}), (Size{m.FDigitWidth, m.FDigitHeight}));
  EXPECT_EQ(a.FGauge.GetSize(), m.FGauge.GetSize());

  int64_t shape_differs = 0;
  for (int32_t y = 0; y < a.FMask.Height(); ++y)
    for (int32_t x = 0; x < a.FMask.Width(); ++x)
      if ((a.FMask.At(x, y) == kWhite) != (m.FMask.At(x, y) == kWhite)) ++shape_differs;
  EXPECT_EQ(shape_differs, 0) << "pixels where the alpha's shape is not the mask's";

  for (size_t d = 0; d < 10; ++d) {
    const Bitmap& ga = a.FDigits[d];
    const Bitmap& gm = m.FDigits[d];
    int32_t differing = 0;
    for (int32_t y = 0; y < ga.Height(); ++y)
      for (int32_t x = 0; x < ga.Width(); ++x) {
        // The strip's key pixel, whatever faint halo reaches it.
        if (x == 0 && y == ga.Height() - 1) continue;
        if (Clear(ga, ga.At(x, y), a.FDigitKey[d]) != Clear(gm, gm.At(x, y), m.FDigitKey[d]))
          ++differing;
      }
    EXPECT_EQ(differing, 0) << "glyph " << d << ": pixels shown in one version only";
  }
}

INSTANTIATE_TEST_SUITE_P(Default, SkinVersionsTest, ::testing::Values(0, 1), [](const auto& info) {
  return std::string(info.param == 0 ? "Day" : "Night");
});

// The higher-resolution drawings: every picture of every default skin at 2x
// and 3x, compared with its 1x picture, for both versions.
struct FinerSkin {
  int32_t index;
  int32_t scale;
  DefaultPictures pictures;
  const char* name;
};
void PrintTo(const FinerSkin& skin, std::ostream* os) { *os << skin.name; }

bool IsWhite(const Bitmap& b, int64_t x, int64_t y) { return b.PixelOrInvalid(x, y) == kWhite; }

// True when the k x k block at (x, y) is all one colour.
bool UniformBlock(const Bitmap& b, int32_t x, int32_t y, int32_t k) {
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i)
      if (b.At(x + i, y + j) != b.At(x, y)) return false;
  return true;
}

// A mask pixel whose eight neighbours (outside the picture counting as black)
// are not all of its own colour: the outline runs through it.
bool OnOutline(const Bitmap& mask, int32_t x, int32_t y) {
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (IsWhite(mask, x + dx, y + dy) != IsWhite(mask, x, y)) return true;
  return false;
}

// The smallest rectangle holding every pixel that is not clear, in the
// glyph's own pixels; empty when there is none.
struct Box {
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;  // right, bottom inclusive
};
Box InkBox(const Bitmap& strip, int32_t x0, int32_t width, Pixel key) {
  Box box;
  for (int32_t y = 0; y < strip.Height(); ++y)
    for (int32_t x = 0; x < width; ++x)
      if (!Clear(strip, strip.At(x0 + x, y), key)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

class FinerSkinTest : public ShippedFiles, public ::testing::WithParamInterface<FinerSkin> {
 protected:
  void SetUp() override {
    SettingsNotes notes;
    const std::string& settings = SettingsNaming(GetParam().pictures);
    layout_ = ReadSkinLayout(LoadProfile(files_, codec_, settings), GetParam().index, &notes);
    source_ = ImageSource{&files_, files_.FolderOf(settings)};
  }

  // The picture named (or its @kx sibling), asserted to load.
  Bitmap Load(const std::string& name) {
    Bitmap b;
    NoErrorBox sink;
    ImageLoadReport report;
    EXPECT_TRUE(LoadImageFile(b, name, source_, sink, &report)) << name;
    EXPECT_EQ(report.problem, ImageProblem::kNone) << name << ": " << report.detail;
    return b;
  }

  int32_t k() const { return GetParam().scale; }
  bool alpha() const { return GetParam().pictures == DefaultPictures::kAlpha; }

  // The window's shape drawn at scale (1, or k for the finer picture): the
  // mask, or the pixels of the background whose alpha reaches half.
  Bitmap Shape(int32_t scale) {
    const std::string& name = alpha() ? layout_.BackGroundImage : layout_.RegionImage;
    const Bitmap picture = Load(scale == 1 ? name : ScaledPictureName(name, scale));
    return alpha() ? AlphaCover(picture) : picture;
  }

  SkinLayout layout_;
  ImageSource source_;
};

TEST_P(FinerSkinTest, EveryPictureHasItsSiblingOfExactlyTheScaledSizeAndFormat) {
  std::vector<const std::string*> names = {&layout_.BackGroundImage, &layout_.NumberImage,
                                           &layout_.GaugeImage};
  if (!alpha()) names.push_back(&layout_.RegionImage);
  for (const std::string* name : names) {
    const std::string finer = ScaledPictureName(*name, k());
    SCOPED_TRACE(finer);
    const Bitmap one = Load(*name), many = Load(finer);
    ASSERT_FALSE(one.IsEmpty());
    EXPECT_EQ(many.GetSize(), (Size{one.Width() * k(), one.Height() * k()}));
    EXPECT_EQ(many.HasAlpha(), one.HasAlpha());
    // The same format as the 1x picture: a JPEG background stays a JPEG.
    const FileReadResult a =
        files_.ReadAll(files_.Join(source_.settings_folder, *name), kMaxImageFileBytes);
    const FileReadResult b =
        files_.ReadAll(files_.Join(source_.settings_folder, finer), kMaxImageFileBytes);
    ASSERT_EQ(b.status, FileReadResult::Status::kOk);
    EXPECT_EQ(b.bytes.substr(0, 2), a.bytes.substr(0, 2));
    // Drawn again, not the 1x pixels repeated: some k x k block is not one colour.
    int32_t mixed_blocks = 0;
    for (int32_t y = 0; y < one.Height(); ++y)
      for (int32_t x = 0; x < one.Width(); ++x)
        if (!UniformBlock(many, x * k(), y * k(), k())) ++mixed_blocks;
    EXPECT_GT(mixed_blocks, 0) << "no finer detail than the 1x picture";
  }
}

// The finer shape samples the same outline more densely, so it may differ
// from the 1x shape repeated only in 1x pixels the outline runs through (on
// either side of it), and there in at most a tenth of their pixels (measured:
// 3 to 5 %).
TEST_P(FinerSkinTest, ShapeFollowsTheOutlineOfTheRepeated1xShape) {
  const Bitmap one = Shape(1);
  const Bitmap many = Shape(k());
  ASSERT_EQ(many.GetSize(), (Size{one.Width() * k(), one.Height() * k()}));
  int64_t outline_pixels = 0, differing = 0, off_outline = 0;
  for (int32_t y = 0; y < one.Height(); ++y)
    for (int32_t x = 0; x < one.Width(); ++x) {
      const bool edge = OnOutline(one, x, y);
      if (edge) outline_pixels += k() * k();
      for (int32_t j = 0; j < k(); ++j)
        for (int32_t i = 0; i < k(); ++i) {
          const Pixel p = many.At(x * k() + i, y * k() + j);
          if (!alpha()) {
            ASSERT_TRUE(p == kWhite || p == MakePixel(0, 0, 0)) << "pure black and white only";
          }
          if ((p == kWhite) == IsWhite(one, x, y)) continue;
          ++differing;
          if (!edge) ++off_outline;
        }
    }
  EXPECT_EQ(off_outline, 0) << "the shape changed away from its outline";
  EXPECT_GT(outline_pixels, 0);
  EXPECT_LE(differing * 10, outline_pixels)
      << differing << " of " << outline_pixels << " outline pixels differ";
}

// Near the outline the finer shape may lose a 1x pixel's corner; never under
// a digit cell or the gauge, which sit at their 1x positions times the scale.
TEST_P(FinerSkinTest, DigitCellsAndGaugeLieOnTheFinerShape) {
  const Bitmap shape = Shape(k());
  const Bitmap digits = Load(layout_.NumberImage), gauge = Load(layout_.GaugeImage);
  const auto on_shape = [&](Point at, int32_t w, int32_t h) {
    for (int32_t y = at.y * k(); y < (at.y + h) * k(); ++y)
      for (int32_t x = at.x * k(); x < (at.x + w) * k(); ++x)
        if (!IsWhite(shape, x, y)) return false;
    return true;
  };
  for (const Point& cell : layout_.DigitPos)
    EXPECT_TRUE(on_shape(cell, digits.Width() / 10, digits.Height())) << cell.x << "," << cell.y;
  EXPECT_TRUE(on_shape(layout_.GaugePos, gauge.Width(), gauge.Height()));
}

// Glyph d of the finer strip spans columns [k*d*w, k*(d+1)*w); its ink sits
// where the 1x glyph's does, each side of its bounding box within two of the
// finer picture's pixels (measured: at most 2, mostly 0 or 1), and in a strip
// without alpha its key pixel is the 1x key.
TEST_P(FinerSkinTest, DigitStripGlyphsLineUpWithThe1xGlyphs) {
  const Bitmap one = Load(layout_.NumberImage);
  const Bitmap many = Load(ScaledPictureName(layout_.NumberImage, k()));
  ASSERT_EQ(one.Width() % 10, 0);
  ASSERT_EQ(many.GetSize(), (Size{one.Width() * k(), one.Height() * k()}));
  const int32_t w = one.Width() / 10, h = one.Height();
  for (int32_t d = 0; d < 10; ++d) {
    SCOPED_TRACE("glyph " + std::to_string(d));
    const Pixel key = one.At(d * w, h - 1);
    if (!alpha()) {
      EXPECT_EQ(many.At(k() * d * w, k() * h - 1), key);
    }
    const Box a = InkBox(one, d * w, w, key);
    const Box b = InkBox(many, k() * d * w, k() * w, key);
    ASSERT_GE(a.right, 0);
    ASSERT_GE(b.right, 0);
    // Both boxes' edges in the finer picture's pixels; right and bottom exclusive.
    const auto near = [this](int32_t finer, int32_t skin) {
      return std::abs(finer - skin * k()) <= 2;
    };
    EXPECT_TRUE(near(b.left, a.left)) << b.left << " vs " << a.left;
    EXPECT_TRUE(near(b.right + 1, a.right + 1)) << b.right << " vs " << a.right;
    EXPECT_TRUE(near(b.top, a.top)) << b.top << " vs " << a.top;
    EXPECT_TRUE(near(b.bottom + 1, a.bottom + 1)) << b.bottom << " vs " << a.bottom;
  }
}

// Loaded by the clock at the zoom that composes at this scale, every picture
// is replaced by its finer drawing (a skin without a mask has none to try).
TEST_P(FinerSkinTest, TheClockUsesEveryFinerPictureAtItsComposeScale) {
  RegionStore regions;
  TRegion region{regions};
  ClockFace face;
  face.FZoom = k() * 100;
  RecordingHost host;
  LoadSkin(face, region, GetParam().index,
           SkinSource{&files_, &codec_, SettingsNaming(GetParam().pictures)}, host);
  EXPECT_TRUE(host.failures.empty()) << host.failures.front();
  ASSERT_EQ(host.scaled.size(), alpha() ? 3u : 4u) << "one try for each picture";
  for (const RecordingHost::ScaledTry& t : host.scaled) {
    SCOPED_TRACE(SkinPictureKey(t.picture));
    EXPECT_EQ(t.tried.scale, k());
    EXPECT_TRUE(t.tried.used) << t.tried.report.where.path;
    EXPECT_EQ(t.tried.report.size, t.tried.expected);
  }
  const PictureScales& ps = face.FPictureScale;
  EXPECT_EQ((std::array{ps.mask, ps.digits, ps.gauge, ps.background}),
            (std::array{alpha() ? 1 : k(), k(), k(), k()}));
}

// Each finer picture, averaged over its k x k blocks, is close to the 1x
// picture: the same design in the same place (measured: 0.3 for the gauges,
// 1.3 for the JPEG backgrounds). Pictures with alpha are compared
// premultiplied, alpha included, as they are laid over what is behind.
TEST_P(FinerSkinTest, PicturesReducedToSkinPixelsLookLikeThe1xPictures) {
  for (const std::string* name : {&layout_.BackGroundImage, &layout_.GaugeImage}) {
    SCOPED_TRACE(*name);
    const Bitmap one = Load(*name), many = Load(ScaledPictureName(*name, k()));
    ASSERT_EQ(many.GetSize(), (Size{one.Width() * k(), one.Height() * k()}));
    const int channels = one.HasAlpha() ? 4 : 3;
    const auto seen = [&one](Pixel p) { return one.HasAlpha() ? Premultiply(p) : p; };
    int64_t total = 0;
    for (int32_t y = 0; y < one.Height(); ++y)
      for (int32_t x = 0; x < one.Width(); ++x) {
        int32_t sum[4] = {};
        for (int32_t j = 0; j < k(); ++j)
          for (int32_t i = 0; i < k(); ++i) {
            const Pixel p = seen(many.At(x * k() + i, y * k() + j));
            for (int c = 0; c < channels; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
          }
        const Pixel q = seen(one.At(x, y));
        const int32_t n = k() * k();
        for (int c = 0; c < channels; ++c)
          total += std::abs(sum[c] / n - static_cast<int32_t>((q >> (8 * c)) & 0xFF));
      }
    // Mean difference per channel, in 8-bit steps.
    const double mean = static_cast<double>(total) / (channels * one.Width() * one.Height());
    EXPECT_LT(mean, 3.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Default, FinerSkinTest,
                         ::testing::Values(FinerSkin{0, 2, DefaultPictures::kAlpha, "Day2x"},
                                           FinerSkin{0, 3, DefaultPictures::kAlpha, "Day3x"},
                                           FinerSkin{1, 2, DefaultPictures::kAlpha, "Night2x"},
                                           FinerSkin{1, 3, DefaultPictures::kAlpha, "Night3x"},
                                           FinerSkin{0, 2, DefaultPictures::kMask, "DayMask2x"},
                                           FinerSkin{0, 3, DefaultPictures::kMask, "DayMask3x"},
                                           FinerSkin{1, 2, DefaultPictures::kMask, "NightMask2x"},
                                           FinerSkin{1, 3, DefaultPictures::kMask, "NightMask3x"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horolune
