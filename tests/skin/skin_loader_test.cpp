#include "skin/skin_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "images/pixel_copy.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "support/image_fixtures.h"
#include "support/picture_text.h"
#include "support/recording_skin_host.h"
#include "support/temp_dir.h"

namespace horolune {
namespace {

using ::horolune::testing::DecodeJpegReference;
using ::horolune::testing::EncodeBmp24;
using ::horolune::testing::EncodeJpeg;
using ::horolune::testing::FirstPixelDifference;
using ::horolune::testing::MakeSmoothPattern;
using ::horolune::testing::MakeTestPattern;
using ::horolune::testing::PictureFromText;
using ::horolune::testing::RecordingSkinHost;
using ::horolune::testing::RectsText;
using ::horolune::testing::TempDir;

const std::string kFailed = "の読込に失敗しました";

// A mask with a white ellipse-ish shape on black, so that its runs differ per row.
Bitmap MaskPicture(int32_t width, int32_t height) {
  Bitmap mask(width, height, 0x00000000);
  for (int32_t y = 0; y < height; ++y) {
    const int32_t inset = std::abs(height / 2 - y) * width / (height + 1) / 2;
    for (int32_t x = inset; x < width - inset; ++x) mask.Set(x, y, kWhite);
  }
  return mask;
}

// The cut of glyph d from a strip, by the strip's own pixels.
Bitmap ExpectedGlyph(const Bitmap& strip, int d) {
  const int32_t w = strip.Width() / 10;
  Bitmap glyph(w, strip.Height());
  for (int32_t y = 0; y < glyph.Height(); ++y) {
    for (int32_t x = 0; x < w; ++x) glyph.Set(x, y, strip.At(d * w + x, y));
  }
  return glyph;
}

struct SkinFiles {
  std::string region, number, gauge, background;  // as written in the settings
};

// A skin's settings section with its pictures and a fixed, distinct layout.
std::string Section(int index, const SkinFiles& f, int shift = 0) {
  std::string s = "[Skin" + std::to_string(index) + "]\r\n";
  const auto key = [&s](const std::string& k, const std::string& v) { s += k + "=" + v + "\r\n"; };
  key("RegionImage", f.region);
  key("NumberImage", f.number);
  key("GaugeImage", f.gauge);
  key("BackGroundImage", f.background);
  const char* cells[] = {"HH", "HL", "MH", "ML", "SH", "SL"};
  for (int k = 0; k < 6; ++k) {
    key(std::string(cells[k]) + "PosX", std::to_string(10 + 20 * k + shift));
    key(std::string(cells[k]) + "PosY", std::to_string(5 + shift));
  }
  key("GaugePosX", std::to_string(12 + shift));
  key("GaugePosY", std::to_string(40 + shift));
  return s;
}

class LoadSkinTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    return dir_.Write(name, bytes);
  }
  void WriteSettings(const std::string& sections) {
    Write("config.txt", "[SkinList]\r\nSkinCount=4\r\n" + sections);
  }
  Size Load(int index) { return LoadSkin(face_, region_, index, source_, host_); }

  TempDir dir_;
  PosixFileStore files_;
  IconvTextCodec codec_;
  SkinSource source_{&files_, &codec_, dir_.File("config.txt")};
  RegionStore regions_;
  RecordingSkinHost host_{&regions_};
  ClockFace face_;
  TRegion region_{regions_};
};

TEST_F(LoadSkinTest, FillsTheFaceFromBmpAndJpegPictures) {
  struct Case {
    const char* name;
    bool jpeg;
  };
  for (const Case c : {Case{"BMP", false}, Case{"JPEG", true}}) {
    SCOPED_TRACE(c.name);
    const Bitmap mask = MaskPicture(300, 100);
    const Bitmap strip = c.jpeg ? MakeSmoothPattern(165, 24) : MakeTestPattern(165, 24);
    const Bitmap gauge = MakeTestPattern(120, 6);
    const Bitmap background = MakeSmoothPattern(300, 90);  // 10 rows short of the window
    const auto encode = [&c](const Bitmap& b) {
      return c.jpeg ? EncodeJpeg(b, 90) : EncodeBmp24(b);
    };
    const std::string strip_file = encode(strip);
    const std::string background_file = encode(background);
    Write("mask.bmp", EncodeBmp24(mask));  // a mask is exact only as BMP
    Write("digits", strip_file);
    Write("gauge.bmp", EncodeBmp24(gauge));
    Write("back", background_file);
    WriteSettings(Section(0, {"mask.bmp", "digits", "gauge.bmp", "back"}));
    // What the files hold once decoded: the pixels the loader must show.
    Bitmap strip_pixels = strip;
    Bitmap background_pixels = background;
    if (c.jpeg) {
      ASSERT_TRUE(DecodeJpegReference(strip_file, &strip_pixels));
      ASSERT_TRUE(DecodeJpegReference(background_file, &background_pixels));
    }
    face_.FBuffer.Clear();
    host_.calls.clear();

    EXPECT_EQ(Load(0), (Size{300, 100}));

    EXPECT_EQ(host_.calls,
              (std::vector<std::string>{"timer off", "client 300x100", "shape", "timer on"}));
    EXPECT_EQ(FirstPixelDifference(face_.FMask, mask), "");
    EXPECT_EQ(RectsText(host_.shape_rects), RectsText(PixelRuns(mask, kWhite, true)));
    EXPECT_FALSE(region_.FHasRegion) << "the window owns the shape";
    EXPECT_EQ(region_.FHandle, 0u);

    EXPECT_EQ(face_.FDigitWidth, 16);
    EXPECT_EQ(face_.FDigitHeight, 24);
    for (int d = 0; d < 10; ++d) {
      const Bitmap expected = ExpectedGlyph(strip_pixels, d);
      EXPECT_EQ(FirstPixelDifference(face_.FDigits[static_cast<size_t>(d)], expected), "")
          << "glyph " << d;
      // The key is the glyph's own bottom-left pixel, as decoded.
      EXPECT_EQ(face_.FDigitKey[static_cast<size_t>(d)], strip_pixels.At(d * 16, 23))
          << "glyph " << d;
    }
    EXPECT_EQ(FirstPixelDifference(face_.FGauge, gauge), "");
    EXPECT_EQ(face_.FGaugeWidth, 120);
    EXPECT_EQ(FirstPixelDifference(face_.FBackground, background_pixels), "");

    EXPECT_EQ(face_.FDigitPos[kHH], (Point{10, 5}));
    EXPECT_EQ(face_.FDigitPos[kSL], (Point{110, 5}));
    EXPECT_EQ(face_.FGaugePos, (Point{12, 40}));
    EXPECT_EQ(face_.FDirtyRect, (Rect{10, 5, 132, 46}));

    ASSERT_EQ(face_.FBuffer.GetSize(), (Size{300, 100}));
    EXPECT_EQ(face_.FBuffer.At(299, 89), background_pixels.At(299, 89));
    EXPECT_EQ(face_.FBuffer.At(0, 90), kWhite) << "below the background";
    EXPECT_EQ(face_.FBuffer.At(150, 40), background_pixels.At(150, 40))
        << "no digits or gauge until the first tick";
  }
}

TEST_F(LoadSkinTest, TheWindowTakesTheMasksSizeWithinItsLimits) {
  struct Case {
    const char* name;
    Size mask;
    Size client;
  };
  const Case cases[] = {
      {"within the limits", {300, 100}, {300, 100}}, {"below the minimum", {50, 20}, {64, 32}},
      {"above the maximum", {600, 700}, {480, 640}}, {"one of each", {10, 1000}, {64, 640}},
      {"at the limits", {480, 32}, {480, 32}},
  };
  for (const Case& c : cases) {
    const Bitmap mask = MaskPicture(c.mask.width, c.mask.height);
    Write("mask.bmp", EncodeBmp24(mask));
    Write("back.bmp", EncodeBmp24(Bitmap(c.mask.width, c.mask.height, 0x00102030)));
    WriteSettings(Section(0, {"mask.bmp", "", "", "back.bmp"}));
    EXPECT_EQ(Load(0), c.client) << c.name;
    EXPECT_EQ(host_.client_size, c.client) << c.name;
    EXPECT_EQ(face_.FBuffer.GetSize(), c.client) << c.name;
    // The shape is the mask's own, in its own size: not scaled, not limited
    // when the mask is small, and cut at the window's edge when it is larger
    // (the rest would never show).
    std::vector<Rect> expected;
    for (Rect r : PixelRuns(mask, kWhite, true)) {
      if (r.top >= c.client.height || r.left >= c.client.width) continue;
      r.right = std::min(r.right, c.client.width);
      expected.push_back(r);
    }
    EXPECT_EQ(RectsText(host_.shape_rects), RectsText(expected)) << c.name;
    EXPECT_EQ(regions_.LiveCount(), 1u) << c.name << ": only the window's shape is alive";
  }
}

// Passes everything to the real files and counts the reads of each.
class CountingFileStore final : public FileStore {
 public:
  explicit CountingFileStore(const FileStore& inner) : inner_(inner) {}
  FileReadResult ReadAll(const std::string& path, size_t max_bytes) const override {
    ++reads[path];
    return inner_.ReadAll(path, max_bytes);
  }
  bool IsFile(const std::string& path) const override { return inner_.IsFile(path); }
  bool ReplaceAtomically(const std::string&, std::string_view, std::string*) override {
    return false;
  }
  std::string Absolute(const std::string& path) const override { return inner_.Absolute(path); }
  std::string FolderOf(const std::string& path) const override { return inner_.FolderOf(path); }
  bool IsAbsolute(const std::string& path) const override { return inner_.IsAbsolute(path); }
  std::string Join(const std::string& folder, const std::string& name) const override {
    return inner_.Join(folder, name);
  }
  mutable std::map<std::string, int> reads;

 private:
  const FileStore& inner_;
};

// A skin may name one file for all four pictures; a hostile one names its
// costliest file so. It is read and decoded once, and each picture still gets
// it, or its own error box.
TEST_F(LoadSkinTest, AFileNamedByEveryPictureIsReadOnce) {
  CountingFileStore counting(files_);
  const SkinSource source{&counting, &codec_, dir_.File("config.txt")};
  const Bitmap picture = MaskPicture(300, 100);
  Write("all.bmp", EncodeBmp24(picture));
  WriteSettings(Section(0, {"all.bmp", "all.bmp", "all.bmp", "all.bmp"}) +
                Section(1, {"gone.bmp", "gone.bmp", "gone.bmp", "gone.bmp"}));

  LoadSkin(face_, region_, 0, source, host_);
  EXPECT_EQ(counting.reads[dir_.File("all.bmp")], 1);
  EXPECT_EQ(face_.FMask, picture);
  EXPECT_EQ(face_.FGauge, picture);
  EXPECT_EQ(face_.FBackground, picture);
  EXPECT_EQ(face_.FDigitWidth, 30);
  EXPECT_EQ(face_.FDigits[9], [&] {
    Bitmap glyph(30, 100);
    CopyPixels(picture, 270, 0, glyph, 0, 0, 30, 100);
    return glyph;
  }());
  EXPECT_TRUE(host_.errors.empty());

  LoadSkin(face_, region_, 1, source, host_);
  EXPECT_EQ(counting.reads["gone.bmp"], 1);
  EXPECT_EQ(host_.errors, std::vector<std::string>(4, "gone.bmpの読込に失敗しました"));
  EXPECT_EQ(face_.FMask, picture) << "the previous skin's pictures stay";
}

TEST_F(LoadSkinTest, AMaskWithoutPureWhiteLeavesTheWindowUnshaped) {
  // Near-white and white with the reserved byte set are not pure white.
  Write("mask.bmp", EncodeBmp24(MaskPicture(100, 40)));
  Write("grey.bmp", EncodeBmp24(PictureFromText({"nnnn", "nkkn"})));
  WriteSettings(Section(0, {"mask.bmp", "", "", ""}) + Section(1, {"grey.bmp", "", "", ""}));
  Load(0);
  ASSERT_NE(host_.shape, 0u);
  host_.calls.clear();
  Load(1);
  EXPECT_EQ(host_.shape, 0u);
  EXPECT_EQ(host_.calls[2], "shape none");
  EXPECT_EQ(regions_.LiveCount(), 0u) << "the old shape went with the new one";
}

TEST_F(LoadSkinTest, EveryPictureFailingAtStartReportsEachInOrder) {
  Write("photo.png", testing::EncodePng(MaskPicture(80, 40)).substr(0, 60));  // cut short
  // The gauge's key is missing altogether: an empty name.
  WriteSettings(
      "[Skin0]\r\nRegionImage=photo.png\r\nNumberImage=missing.bmp\r\n"
      "BackGroundImage=nowhere/back.jpg\r\nHHPosX=4\r\n");
  face_.FBuffer = Bitmap();
  EXPECT_EQ(Load(0), (Size{64, 32}));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{
                             "timer off", "error photo.png" + kFailed, "client 64x32", "shape none",
                             "error missing.bmp" + kFailed, "error " + kFailed,
                             "error nowhere/back.jpg" + kFailed, "timer on"}));
  EXPECT_TRUE(face_.FMask.IsEmpty());
  EXPECT_EQ(face_.FDigitWidth, 0);
  EXPECT_EQ(face_.FDigitHeight, 0);
  for (const Bitmap& glyph : face_.FDigits) EXPECT_TRUE(glyph.IsEmpty());
  EXPECT_TRUE(face_.FGauge.IsEmpty());
  EXPECT_EQ(face_.FGaugeWidth, 0);
  EXPECT_TRUE(face_.FBackground.IsEmpty());
  EXPECT_EQ(FirstPixelDifference(face_.FBuffer, Bitmap(64, 32, kWhite)), "");
  EXPECT_EQ(face_.FDirtyRect, (Rect{0, 0, 4, 0})) << "positions still count";
}

TEST_F(LoadSkinTest, PicturesFailingAtASwitchKeepThePreviousSkins) {
  const Bitmap mask = MaskPicture(200, 60);
  const Bitmap gauge = MakeTestPattern(40, 4);
  const Bitmap background = MakeTestPattern(200, 60);
  Write("mask.bmp", EncodeBmp24(mask));
  Write("digits.bmp", EncodeBmp24(MakeTestPattern(100, 12)));
  Write("gauge.bmp", EncodeBmp24(gauge));
  Write("back.bmp", EncodeBmp24(background));
  WriteSettings(Section(0, {"mask.bmp", "digits.bmp", "gauge.bmp", "back.bmp"}) +
                Section(1, {"gone1.bmp", "digits.bmp", "gone2.bmp", "gone3.bmp"}, 3) +
                Section(2, {"mask.bmp", "gone4.bmp", "gauge.bmp", "back.bmp"}));
  Load(0);
  const RegionHandle first_shape = host_.shape;
  host_.calls.clear();

  EXPECT_EQ(Load(1), (Size{200, 60}));
  EXPECT_EQ(host_.errors, (std::vector<std::string>{"gone1.bmp" + kFailed, "gone2.bmp" + kFailed,
                                                    "gone3.bmp" + kFailed}));
  EXPECT_EQ(FirstPixelDifference(face_.FMask, mask), "");
  EXPECT_EQ(host_.client_size, (Size{200, 60}));
  // The previous mask's shape again, built anew for the window.
  EXPECT_NE(host_.shape, first_shape);
  EXPECT_EQ(RectsText(host_.shape_rects), RectsText(PixelRuns(mask, kWhite, true)));
  EXPECT_EQ(FirstPixelDifference(face_.FGauge, gauge), "");
  EXPECT_EQ(face_.FGaugeWidth, 40);
  EXPECT_EQ(FirstPixelDifference(face_.FBackground, background), "");
  EXPECT_EQ(face_.FDigitWidth, 10);
  // The new layout with the kept pictures.
  EXPECT_EQ(face_.FGaugePos, (Point{15, 43}));
  EXPECT_EQ(face_.FDirtyRect, (Rect{13, 8, 123, 47}));

  // The digit strip is never kept: a failing one leaves no glyphs.
  Load(2);
  EXPECT_EQ(face_.FDigitWidth, 0);
  for (const Bitmap& glyph : face_.FDigits) EXPECT_TRUE(glyph.IsEmpty());
  // Each load left the window's shape to the window alone.
  EXPECT_EQ(host_.lost_shapes, 0);
  EXPECT_EQ(regions_.LiveCount(), 1u);
}

TEST_F(LoadSkinTest, TheBufferKeepsItsOldPictureWhereTheNewBackgroundDoesNotReach) {
  const Bitmap old_background = MakeTestPattern(300, 100);
  Write("mask1.bmp", EncodeBmp24(MaskPicture(300, 100)));
  Write("back1.bmp", EncodeBmp24(old_background));
  Write("mask2.bmp", EncodeBmp24(MaskPicture(400, 120)));
  Write("back2.bmp", EncodeBmp24(Bitmap(100, 50, 0x00123456)));
  WriteSettings(Section(0, {"mask1.bmp", "", "", "back1.bmp"}) +
                Section(1, {"mask2.bmp", "", "", "back2.bmp"}));
  Load(0);
  face_.FBuffer.Set(250, 80, 0x00ABCDEF);  // as if a tick had drawn there
  Load(1);
  ASSERT_EQ(face_.FBuffer.GetSize(), (Size{400, 120}));
  struct Probe {
    const char* name;
    Point at;
    Pixel expected;
  };
  const Probe probes[] = {
      {"new background", {99, 49}, 0x00123456},
      {"old background right of it", {100, 0}, old_background.At(100, 0)},
      {"old background below it", {5, 99}, old_background.At(5, 99)},
      {"the old frame's last drawing", {250, 80}, 0x00ABCDEF},
      {"new area to the right", {300, 0}, kWhite},
      {"new area below", {0, 100}, kWhite},
      {"new corner", {399, 119}, kWhite},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(face_.FBuffer.At(p.at.x, p.at.y), p.expected) << p.name;
  }
}

TEST_F(LoadSkinTest, AStripNarrowerThanTenPixelsGivesEmptyGlyphs) {
  Write("digits.bmp", EncodeBmp24(MakeTestPattern(9, 24)));
  WriteSettings(Section(0, {"", "digits.bmp", "", ""}));
  Load(0);
  EXPECT_EQ(face_.FDigitWidth, 0);
  EXPECT_EQ(face_.FDigitHeight, 24);
  for (const Bitmap& glyph : face_.FDigits) EXPECT_TRUE(glyph.IsEmpty());
  // The cells at x 10..110, y 5, of height 24 and width 0; the empty gauge at (12, 40).
  EXPECT_EQ(face_.FDirtyRect, (Rect{10, 5, 110, 40}));
}

TEST_F(LoadSkinTest, AShapeTheWindowRefusesStaysWithTheHolderUntilTheNextLoad) {
  Write("mask.bmp", EncodeBmp24(MaskPicture(100, 40)));
  WriteSettings(Section(0, {"mask.bmp", "", "", ""}));
  host_.accept_shape = false;
  Load(0);
  EXPECT_TRUE(region_.FHasRegion);
  EXPECT_NE(region_.FHandle, 0u);
  EXPECT_EQ(regions_.LiveCount(), 1u);
  Load(0);
  EXPECT_EQ(regions_.LiveCount(), 1u) << "the refused shape is deleted by the next build";
}

TEST_F(LoadSkinTest, RelativeNamesAreFoundBesideTheSettingsFile) {
  Write("skins/a/mask.bmp", EncodeBmp24(MaskPicture(120, 50)));
  Write("skins/a/digits.bmp", EncodeBmp24(MakeTestPattern(100, 10)));
  WriteSettings(Section(0, {"skins\\a\\mask.bmp", "skins/a/digits.bmp", "", ""}));
  EXPECT_EQ(Load(0), (Size{120, 50}));
  EXPECT_EQ(face_.FDigitWidth, 10);
  EXPECT_EQ(host_.errors, (std::vector<std::string>{kFailed, kFailed}));
}

TEST(ScaledPictureName, TheScaleGoesBeforeTheFileNamesExtension) {
  const struct {
    const char* path;
    int32_t scale;
    const char* name;
  } rows[] = {
      {"/skins/day/back.jpg", 2, "/skins/day/back@2x.jpg"},
      {"/skins/day/back.jpg", 3, "/skins/day/back@3x.jpg"},
      {"skins\\day\\number.bmp", 2, "skins\\day\\number@2x.bmp"},
      {"/skins/day.v2/mask", 2, "/skins/day.v2/mask@2x"},  // a dot in a folder's name
      {"/skins/.hidden", 2, "/skins/.hidden@2x"},          // a leading dot is no extension
      {"/skins/a.b.bmp", 3, "/skins/a.b@3x.bmp"},
      {"mask", 2, "mask@2x"},
  };
  for (const auto& row : rows) EXPECT_EQ(ScaledPictureName(row.path, row.scale), row.name);
}

// At a zoom composed at scale 2, each picture given for 2x replaces the
// skin's own when it is exactly twice its size; the others are the skin's own,
// repeated. A 2x picture of the wrong size, or one that is not a picture, is
// tried and told to the host, silently.
TEST_F(LoadSkinTest, PicturesGivenForTheScaleReplaceTheSkinsOwnWhenTheirSizeIsRight) {
  const Bitmap mask = MaskPicture(80, 40);
  const Bitmap strip = MakeTestPattern(50, 6);
  const Bitmap gauge(10, 2, MakePixel(9, 9, 9));
  const Bitmap background = MakeSmoothPattern(80, 40);
  Write("m.bmp", EncodeBmp24(mask));
  Write("n.bmp", EncodeBmp24(strip));
  Write("g.bmp", EncodeBmp24(gauge));
  Write("b.bmp", EncodeBmp24(background));
  Write("n@2x.bmp", EncodeBmp24(MakeTestPattern(100, 12)));           // used
  Write("g@2x.bmp", EncodeBmp24(Bitmap(21, 4, MakePixel(1, 2, 3))));  // one column too many
  Write("b@2x.bmp", "not a picture");
  WriteSettings(Section(0, {"m.bmp", "n.bmp", "g.bmp", "b.bmp"}));
  face_.FZoom = 200;
  EXPECT_EQ(Load(0), (Size{160, 80}));
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(face_.FScale, 2);
  EXPECT_EQ(face_.FPictureScale.mask, 1);  // no m@2x.bmp
  EXPECT_EQ(face_.FPictureScale.digits, 2);
  EXPECT_EQ(face_.FPictureScale.gauge, 1);
  EXPECT_EQ(face_.FPictureScale.background, 1);
  // The glyphs are cut from the 2x strip at twice the skin's glyph width.
  EXPECT_EQ(face_.FDigitWidth, 5);
  EXPECT_EQ(face_.FDigits[3].GetSize(), (Size{10, 12}));
  EXPECT_EQ(face_.FGaugeWidth, 10);
  EXPECT_EQ(face_.FGauge, gauge);
  // The buffer is the background repeated.
  ASSERT_EQ(face_.FBuffer.GetSize(), (Size{160, 80}));
  for (int32_t y = 0; y < 80; ++y) {
    for (int32_t x = 0; x < 160; ++x) {
      ASSERT_EQ(face_.FBuffer.At(x, y), background.At(x / 2, y / 2)) << x << "," << y;
    }
  }

  // Back at 100 % the skin's own pictures are drawn again.
  face_.FZoom = 100;
  EXPECT_EQ(Load(0), (Size{80, 40}));
  EXPECT_EQ(face_.FPictureScale.digits, 1);
  EXPECT_EQ(face_.FDigits[3], ExpectedGlyph(strip, 3));
  EXPECT_TRUE(face_.FWindowMask.IsEmpty());
}

TEST_F(LoadSkinTest, AtAWholeZoomTheShapeIsTheSkinsShapeScaled) {
  const Bitmap mask = MaskPicture(40, 20);
  Write("m.bmp", EncodeBmp24(mask));
  WriteSettings(Section(0, {"m.bmp", "m.bmp", "m.bmp", "m.bmp"}));
  face_.FZoom = 100;
  Load(0);
  const std::vector<Rect> one = host_.shape_rects;
  for (const int32_t scale : {2, 3}) {
    face_.FZoom = scale * 100;
    Load(0);
    std::vector<Rect> expected;
    for (const Rect& r : one) {
      for (int32_t row = 0; row < scale; ++row) {
        expected.push_back(
            {r.left * scale, r.top * scale + row, r.right * scale, r.top * scale + row + 1});
      }
    }
    // Rows repeated as runs of one row each, in the region's order.
    const std::vector<Rect> got = host_.shape_rects;
    EXPECT_EQ(RectsText(got), RectsText(expected)) << scale;
  }
}

}  // namespace
}  // namespace horolune
