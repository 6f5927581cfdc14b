// The clock window's tick on the fake platform: one TimerTimer while shown
// (world time, hover test, frame drawing, the copy to the window) and while
// minimized (world time, hover test, title text). The tick comes every 50 ms;
// it must stay far below that. The fake's own logging is part of the figure.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "clock/local_clock.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "skin/region.h"
#include "support/fake_platform.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"
#include "ui/main_form.h"

namespace horolune {
namespace {

using testing::EncodeBmp24;
using testing::MakeTestPattern;

// A 300 x 100 skin with 16 x 24 glyphs and a 120 x 8 gauge, as shipped skins are.
struct ShownClock {
  testing::TempDir dir;
  PosixFileStore files;
  IconvTextCodec codec;
  FixedClock clock{WorldEpoch};
  testing::FakePlatform platform;
  std::unique_ptr<TMainForm> form;

  ShownClock() {
    Bitmap mask(300, 100, kWhite);
    for (int32_t y = 0; y < 100; ++y) mask.Set(0, y, 0);
    dir.Write("region.bmp", EncodeBmp24(mask));
    dir.Write("number.bmp", EncodeBmp24(MakeTestPattern(160, 24)));
    dir.Write("gauge.bmp", EncodeBmp24(MakeTestPattern(120, 8)));
    dir.Write("back.bmp", EncodeBmp24(MakeTestPattern(300, 100)));
    dir.Write("config.txt",
              "[Position]\r\nX=100\r\nY=100\r\n[SkinList]\r\nSkinCount=1\r\n[Skin0]\r\n"
              "BackGroundImage=back.bmp\r\nNumberImage=number.bmp\r\nRegionImage=region.bmp\r\n"
              "GaugeImage=gauge.bmp\r\nHHPosX=90\r\nHHPosY=17\r\nHLPosX=112\r\nHLPosY=17\r\n"
              "MHPosX=145\r\nMHPosY=17\r\nMLPosX=167\r\nMLPosY=17\r\nSHPosX=200\r\nSHPosY=17\r\n"
              "SLPosX=222\r\nSLPosY=17\r\nGaugePosX=90\r\nGaugePosY=57\r\n");
    TMainFormServices services{&platform, &clock, &files, &codec, dir.File("horolune")};
    form = std::make_unique<TMainForm>(services);
    platform.Attach(form.get());
    form->FormCreate();
    form->FormShow();
    // The pointer rests on the face, so every tick sets up the hint too.
    platform.SetPointer({150, 150}, true);
  }
};

void RunTicks(benchmark::State& state, bool minimized) {
  ShownClock c;
  if (minimized) c.form->pmMinimizeClick();
  LocalDateTime now = WorldEpoch;
  for (auto _ : state) {
    now = AddMilliseconds(now, minimized ? 1000 : 50);
    c.clock.Set(now);
    c.form->TimerTimer();
    c.platform.ClearLog();
  }
  benchmark::DoNotOptimize(c.form->World());
}

void BM_TickShown(benchmark::State& state) { RunTicks(state, false); }
void BM_TickMinimized(benchmark::State& state) { RunTicks(state, true); }

BENCHMARK(BM_TickShown);
BENCHMARK(BM_TickMinimized);

}  // namespace
}  // namespace horolune
