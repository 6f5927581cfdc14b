// The settings file and the skins shipped with the clock, loaded through the
// same code the clock uses: every picture reads, every window fits its limits,
// and every digit cell and the gauge sit on the mask's white.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "settings/profile_encoding.h"
#include "settings/settings.h"
#include "skin/clock_face.h"
#include "skin/region.h"
#include "skin/skin_loader.h"
#include "skin/skin_settings.h"

namespace horolune {
namespace {

const std::string kConfig = std::string(HOROLUNE_SOURCE_DIR) + "/resources/config.txt";

class RecordingHost final : public SkinHost {
 public:
  void ImageLoadFailed(const std::string& text) override { failures.push_back(text); }
  void SetTimerEnabled(bool enabled) override { timer = enabled; }
  void SetClientSize(Size size) override { client = size; }
  bool SetWindowShape(TRegion& region) override {
    shaped = region.FHandle != 0;
    return true;
  }
  std::vector<std::string> failures;
  bool timer = false;
  bool shaped = false;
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
  EXPECT_EQ(start.SkinCount, 2);
  EXPECT_EQ(start.SkinIndex, 0);
  EXPECT_EQ(start.SkinNames, (std::vector<std::string>{"昼", "夜"}));
  // On the screen, clear of the corner.
  EXPECT_GT(start.Left, 0);
  EXPECT_GT(start.Top, 0);
  // The names are stored as code page 932, as Windows users write them.
  for (const std::string& name : start.SkinNames) {
    const std::optional<std::string> sjis = codec_.Utf8ToCp932(name);
    ASSERT_TRUE(sjis.has_value());
    EXPECT_NE(bytes.find("=" + *sjis + "\r\n"), std::string::npos) << name;
  }
}

struct ShippedSkin {
  int32_t index;
  const char* name;
};
void PrintTo(const ShippedSkin& skin, std::ostream* os) { *os << skin.name; }

class ShippedSkinTest : public ShippedFiles, public ::testing::WithParamInterface<ShippedSkin> {
 protected:
  void SetUp() override {
    const ProfileDocument doc = LoadProfile(files_, codec_, kConfig);
    SettingsNotes notes;
    layout_ = ReadSkinLayout(doc, GetParam().index, &notes);
    EXPECT_TRUE(notes.empty()) << "first note: " << (notes.empty() ? "" : notes.front().text);
    SkinSource source{&files_, &codec_, kConfig};
    client_ = LoadSkin(face_, region_, GetParam().index, source, host_);
  }

  // True when every point of the w x h rectangle at p is on the mask's white.
  bool OnWhite(Point p, int32_t w, int32_t h, std::string* where) const {
    for (int32_t y = p.y; y < p.y + h; ++y)
      for (int32_t x = p.x; x < p.x + w; ++x)
        if (face_.FMask.PixelOrInvalid(x, y) != kWhite) {
          *where = std::to_string(x) + "," + std::to_string(y);
          return false;
        }
    return true;
  }

  RegionStore regions_;
  TRegion region_{regions_};
  ClockFace face_;
  RecordingHost host_;
  SkinLayout layout_;
  Size client_;
};

TEST_P(ShippedSkinTest, EveryPictureLoadsAndTheWindowIsTheMasksSize) {
  EXPECT_TRUE(host_.failures.empty()) << host_.failures.front();
  EXPECT_TRUE(host_.timer) << "the load finished";
  const Size mask = face_.FMask.GetSize();
  EXPECT_GE(mask.width, kMinClientWidth);
  EXPECT_LE(mask.width, kMaxClientWidth);
  EXPECT_GE(mask.height, kMinClientHeight);
  EXPECT_LE(mask.height, kMaxClientHeight);
  EXPECT_EQ(client_, mask) << "the limits did not cut or pad the window";
  EXPECT_EQ(face_.FBackground.GetSize(), mask) << "the background covers the window";
  EXPECT_TRUE(host_.shaped) << "the mask has white";
  // An outline, not a plain rectangle: some corner lies outside the shape.
  const Pixel corners[] = {face_.FMask.At(0, 0), face_.FMask.At(mask.width - 1, 0),
                           face_.FMask.At(0, mask.height - 1),
                           face_.FMask.At(mask.width - 1, mask.height - 1)};
  EXPECT_TRUE(
      std::any_of(std::begin(corners), std::end(corners), [](Pixel p) { return p != kWhite; }));
}

TEST_P(ShippedSkinTest, PicturesAreOfTheirIntendedFormats) {
  // Backgrounds are JPEG; digit strips, masks and gauges BMP, whose colours stay exact.
  const std::string folder = files_.FolderOf(kConfig);
  const struct {
    const std::string& name;
    const char* magic;
  } files[] = {{layout_.BackGroundImage, "\xFF\xD8"},
               {layout_.NumberImage, "BM"},
               {layout_.RegionImage, "BM"},
               {layout_.GaugeImage, "BM"}};
  for (const auto& f : files) {
    EXPECT_FALSE(files_.IsAbsolute(f.name)) << f.name << ": relative to the settings file";
    const FileReadResult r = files_.ReadAll(files_.Join(folder, f.name), kMaxImageFileBytes);
    ASSERT_EQ(r.status, FileReadResult::Status::kOk) << f.name;
    EXPECT_EQ(r.bytes.substr(0, 2), f.magic) << f.name;
  }
}

TEST_P(ShippedSkinTest, DigitCellsAndGaugeLieOnTheMasksWhite) {
  ASSERT_GT(face_.FDigitWidth, 0);
  ASSERT_GT(face_.FDigitHeight, 0);
  static const char* const kCells[] = {"HH", "HL", "MH", "ML", "SH", "SL"};
  std::string where;
  for (size_t k = 0; k < kDigitCellCount; ++k) {
    EXPECT_TRUE(OnWhite(face_.FDigitPos[k], face_.FDigitWidth, face_.FDigitHeight, &where))
        << kCells[k] << " leaves the white at " << where;
  }
  ASSERT_GT(face_.FGaugeWidth, 0);
  EXPECT_TRUE(OnWhite(face_.FGaugePos, face_.FGauge.Width(), face_.FGauge.Height(), &where))
      << "gauge leaves the white at " << where;
  // Cells do not overlap, left to right.
  for (size_t k = 1; k < kDigitCellCount; ++k)
    EXPECT_GE(face_.FDigitPos[k].x, face_.FDigitPos[k - 1].x + face_.FDigitWidth) << kCells[k];
}

TEST_P(ShippedSkinTest, GlyphsAreTenDistinctDigitsWithACleanKey) {
  for (int d = 0; d < 10; ++d) {
    SCOPED_TRACE("glyph " + std::to_string(d));
    const Bitmap& g = face_.FDigits[static_cast<size_t>(d)];
    const Pixel key = face_.FDigitKey[static_cast<size_t>(d)];
    ASSERT_EQ(g.GetSize(), (Size{face_.FDigitWidth, face_.FDigitHeight}));
    EXPECT_EQ(key, face_.FDigitKey[0]) << "one key colour for the whole strip";
    int ink = 0;
    for (int32_t y = 0; y < g.Height(); ++y) {
      for (int32_t x = 0; x < g.Width(); ++x) {
        if (g.At(x, y) != key) {
          ++ink;
          continue;
        }
        // A key pixel with the digit on all four sides would be a hole in a stroke.
        const bool enclosed =
            g.PixelOrInvalid(x - 1, y) != key && g.PixelOrInvalid(x + 1, y) != key &&
            g.PixelOrInvalid(x, y - 1) != key && g.PixelOrInvalid(x, y + 1) != key;
        EXPECT_FALSE(enclosed) << "key colour inside the digit at " << x << "," << y;
      }
    }
    EXPECT_GT(ink, g.Width() * g.Height() / 10) << "the digit shows";
    EXPECT_LT(ink, g.Width() * g.Height() * 9 / 10) << "the key shows around it";
    for (int e = 0; e < d; ++e)
      EXPECT_NE(g, face_.FDigits[static_cast<size_t>(e)]) << "same picture as glyph " << e;
  }
}

TEST_P(ShippedSkinTest, FullGaugeStandsOutFromTheBackgroundBeneathIt) {
  const Bitmap& gauge = face_.FGauge;
  int differing = 0;
  for (int32_t y = 0; y < gauge.Height(); ++y) {
    for (int32_t x = 0; x < gauge.Width(); ++x) {
      const Pixel a = gauge.At(x, y);
      const Pixel b = face_.FBackground.At(face_.FGaugePos.x + x, face_.FGaugePos.y + y);
      const int diff = std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                                 std::abs(BlueOf(a) - BlueOf(b))});
      if (diff >= 24) ++differing;
    }
  }
  EXPECT_GT(differing, gauge.Width() * gauge.Height() / 2);
}

INSTANTIATE_TEST_SUITE_P(Default, ShippedSkinTest,
                         ::testing::Values(ShippedSkin{0, "Day"}, ShippedSkin{1, "Night"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horolune
