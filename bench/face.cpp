// The clock face's costs: one tick's frame, the search for what of it the
// window does not show yet, the window shape of a worst-case mask, and a whole
// skin load from files.
#include <benchmark/benchmark.h>

#include <string>

#include "clock/world_time.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "skin/clock_face.h"
#include "skin/region.h"
#include "skin/skin_loader.h"
#include "support/image_fixtures.h"
#include "support/recording_skin_host.h"
#include "support/temp_dir.h"
#include "ui/shown_frame.h"

namespace horolune {
namespace {

// A typical small skin: 256 x 77 window, 16 x 24 digits, a 200 x 5 gauge.
constexpr Size kSkin{256, 77};
// Ten 16 x 24 glyphs side by side, digit 0 leftmost: 10 * 16 = 160.
constexpr Size kStrip{160, 24};
constexpr Size kGauge{200, 5};
// The order is HH, HL, MH, ML, SH, SL; BM_LoadSkin pairs these cells with its key names by index,
// so both lists must keep it. Cells of a pair stand 18 apart, which leaves 2 pixels between
// 16-pixel glyphs.
constexpr std::array<Point, kDigitCellCount> kCells = {
    Point{20, 12}, Point{38, 12}, Point{78, 12}, Point{96, 12}, Point{136, 12}, Point{154, 12}};
constexpr Point kGaugePos{28, 60};

// At a zoom (the argument, percent) the skin's own pictures are repeated into
// a buffer at the compose scale, and a fractional zoom is reduced from it.
void BM_DrawFrame(benchmark::State& state) {
  ClockFace face;
  face.FZoom = static_cast<int32_t>(state.range(0));
  // The scale comes from the zoom and sizes the buffer below, so the zoom must be set first.
  face.FScale = ComposeScale(face.FZoom);
  face.FBackground = testing::MakeSmoothPattern(kSkin.width, kSkin.height);
  face.FBuffer.Reset(kSkin.width * face.FScale, kSkin.height * face.FScale);
  // Of the zooms run here only 150 takes this branch. The reduction is built from the buffer's
  // size, and the screen from the reduction's target, so the order matters.
  if (!IsIntegerZoom(face.FZoom)) {
    face.FReduction = AreaReduction(face.FScale, face.FZoom, face.FBuffer.GetSize());
    face.FScreen.Reset(face.FReduction.Target().width, face.FReduction.Target().height);
  }
  const Bitmap strip = testing::MakeTestPattern(kStrip.width, kStrip.height);
  for (int32_t d = 0; d < 10; ++d) {
    Bitmap& glyph = face.FDigits[static_cast<size_t>(d)];
    glyph.Reset(16, 24);
    for (int32_t y = 0; y < 24; ++y) {
      // Digit d takes columns d * 16 to d * 16 + 15 of the strip; digit 3 takes 48 to 63.
      for (int32_t x = 0; x < 16; ++x) glyph.Set(x, y, strip.At(d * 16 + x, y));
    }
  }
  face.FDigitWidth = 16;
  face.FDigitHeight = 24;
  face.FDigitPos = kCells;
  face.FGauge = testing::MakeTestPattern(kGauge.width, kGauge.height);
  face.FGaugeWidth = kGauge.width;
  face.FGaugePos = kGaugePos;
  // Both work on the finished face, so they follow the field assignments. They run once, outside
  // the timed loop.
  PrepareGlyphs(face);
  ComputeDirtyRect(face);

  int64_t world_ms = 0;
  for (auto _ : state) {
    const WorldTime w = WorldTimeFromMilliseconds(world_ms);
    benchmark::DoNotOptimize(
        PresentFrame(face, DrawFrame(face, w, GaugeFill(w, face.FGaugeWidth))));
    benchmark::ClobberMemory();
    world_ms += 50;  // one tick
  }
}
BENCHMARK(BM_DrawFrame)->Arg(100)->Arg(150)->Arg(200)->Arg(300);

// What a tick at a fractional zoom (150 %) sends of the reduced frame: the
// redraw rectangle of the cells and the gauge compared with what the window
// shows. Argument 0: nothing changed since the last tick; 1: the low seconds
// digit changed, as on most ticks.
void BM_ShownFrameUpdate(benchmark::State& state) {
  constexpr int32_t kScale = 3;  // 150 %: halves of a pixel
  Bitmap frame = testing::MakeSmoothPattern(kSkin.width * kScale / 2, kSkin.height * kScale / 2);
  const Rect dirty{kCells[0].x * kScale / 2, kCells[0].y * kScale / 2,
                   (kGaugePos.x + kGauge.width) * kScale / 2,
                   (kGaugePos.y + kGauge.height) * kScale / 2};
  const Rect seconds{kCells[5].x * kScale / 2, kCells[5].y * kScale / 2,
                     (kCells[5].x + 16) * kScale / 2, (kCells[5].y + 24) * kScale / 2};
  // The next tick's frame: the low seconds digit inverted.
  Bitmap next = frame;
  for (int32_t y = seconds.top; y < seconds.bottom; ++y) {
    for (int32_t x = seconds.left; x < seconds.right; ++x) next.Set(x, y, ~next.At(x, y));
  }
  const Bitmap* frames[2] = {&frame, state.range(0) != 0 ? &next : &frame};
  // As the clock keeps it: only ever the redraw rectangle sent, from the first
  // tick after a skin load.
  ShownFrame shown;
  shown.Update(frame, dirty);
  size_t tick = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shown.Update(*frames[++tick & 1], dirty));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShownFrameUpdate)->Arg(0)->Arg(1);

// Every other pixel white: the most runs a 480 x 640 mask can have.
void BM_WindowShapeWorstCase(benchmark::State& state) {
  Bitmap mask(480, 640, 0x00000000);
  // Row 0 is white at x = 0, 2, 4 and row 1 at 1, 3, 5, so white pixels touch only at corners and
  // no run can join its neighbour or the row below.
  for (int32_t y = 0; y < mask.Height(); ++y) {
    for (int32_t x = (y & 1); x < mask.Width(); x += 2) mask.Set(x, y, kWhite);
  }
  RegionStore regions;
  TRegion region(regions);
  for (auto _ : state) {
    benchmark::DoNotOptimize(region.CreateFromBitmap(mask, kWhite, true));
    // Inside the loop, so the figure covers emptying the region as well as building it.
    region.Clear();
  }
  // 240 runs in each of 640 rows make 153600 rectangles.
  state.counters["rects"] = 480.0 / 2 * 640;
}
BENCHMARK(BM_WindowShapeWorstCase)->Unit(benchmark::kMicrosecond);

// The files are written once before timing, and each iteration loads skin 0 from them again. Face
// and region are reused, so from the second iteration on the load replaces an earlier skin.
void BM_LoadSkin(benchmark::State& state) {
  testing::TempDir dir;
  Bitmap mask(kSkin.width, kSkin.height, kWhite);
  for (int32_t x = 0; x < 8; ++x) mask.Set(x, 0, 0);  // a cut corner
  dir.Write("mask.bmp", testing::EncodeBmp24(mask));
  dir.Write("digits.bmp",
            testing::EncodeBmp24(testing::MakeTestPattern(kStrip.width, kStrip.height)));
  dir.Write("gauge.bmp",
            testing::EncodeBmp24(testing::MakeTestPattern(kGauge.width, kGauge.height)));
  dir.Write("back.jpg",
            testing::EncodeJpeg(testing::MakeSmoothPattern(kSkin.width, kSkin.height), 90));
  std::string settings =
      "[Skin0]\r\nRegionImage=mask.bmp\r\nNumberImage=digits.bmp\r\nGaugeImage=gauge.bmp\r\n"
      "BackGroundImage=back.jpg\r\n";
  const char* names[] = {"HH", "HL", "MH", "ML", "SH", "SL"};
  for (size_t k = 0; k < kCells.size(); ++k) {
    settings += std::string(names[k]) + "PosX=" + std::to_string(kCells[k].x) + "\r\n";
    settings += std::string(names[k]) + "PosY=" + std::to_string(kCells[k].y) + "\r\n";
  }
  settings += "GaugePosX=28\r\nGaugePosY=60\r\n";
  dir.Write("config.txt", settings);

  PosixFileStore files;
  IconvTextCodec codec;
  const SkinSource source{&files, &codec, dir.File("config.txt")};
  RegionStore regions;
  testing::RecordingSkinHost host(&regions);
  ClockFace face;
  TRegion region(regions);
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadSkin(face, region, 0, source, host));
    // Keeps the recorded calls from piling up over the iterations. The errors are left alone, so
    // one from any iteration is still there for the check after the loop.
    host.calls.clear();
  }
  if (!host.errors.empty()) state.SkipWithError(host.errors.front().c_str());
}
BENCHMARK(BM_LoadSkin)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horolune
