// The clock window's tick on the fake platform: one TimerTimer while shown
// (world time, hover test, frame drawing, the copy to the window) and while
// minimized (world time, hover test, title text). Shown also with skins whose
// pictures have alpha (digits and gauge blended into a premultiplied frame):
// a synthetic one whose every pixel is translucent, and the default day skin
// with its mask and with its pictures with alpha; an alpha skin's tick must
// stay within twice the same skin's tick without alpha. And shown with 32
// alarms saved, which cost the tick one comparison until one fires (each
// fires once a world day, 69,120 ticks). The tick comes every
// 50 ms; it must stay far below that. The fake's own logging is part of the
// figure.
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
using testing::EncodePng;
using testing::MakeTestPattern;

// The cells and the gauge of the shipped skins.
constexpr char kLayout[] =
    "HHPosX=90\r\nHHPosY=17\r\nHLPosX=112\r\nHLPosY=17\r\nMHPosX=145\r\nMHPosY=17\r\n"
    "MLPosX=167\r\nMLPosY=17\r\nSHPosX=200\r\nSHPosY=17\r\nSLPosX=222\r\nSLPosY=17\r\n"
    "GaugePosX=90\r\nGaugePosY=57\r\n";

// A shown clock of one skin, whose four picture keys (each "Key=file\r\n")
// are given.
struct ShownClock {
  testing::TempDir dir;
  PosixFileStore files;
  IconvTextCodec codec;
  FixedClock clock{WorldEpoch};
  testing::FakePlatform platform;
  std::unique_ptr<TMainForm> form;

  // Writes the settings (and more sections after the skin's) and shows the
  // clock; the pictures must be there.
  std::string more_sections;
  void Show(const std::string& pictures) {
    dir.Write("config.txt",
              "[Position]\r\nX=100\r\nY=100\r\n[SkinList]\r\nSkinCount=1\r\n[Skin0]\r\n" +
                  pictures + kLayout + more_sections);
    TMainFormServices services{&platform, &clock, &files, &codec, dir.File("horolune")};
    form = std::make_unique<TMainForm>(services);
    platform.Attach(form.get());
    form->FormCreate();
    form->FormShow();
    // The pointer rests on the face, so every tick sets up the hint too.
    platform.SetPointer({150, 150}, true);
  }
};

// A 300 x 100 skin with 16 x 24 glyphs and a 120 x 8 gauge, as shipped skins
// are. With alpha every picture is a PNG of the same pixels with a ramp of
// alpha (no pixel wholly in or out), and the skin has no mask.
void ShowTestSkin(ShownClock& c, bool alpha) {
  const auto picture = [alpha](int32_t width, int32_t height) {
    Bitmap p = MakeTestPattern(width, height);
    if (!alpha) return EncodeBmp24(p);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        p.Set(x, y, (p.At(x, y) & 0x00FFFFFF) | static_cast<Pixel>(1 + x * 253 / width) << 24);
      }
    }
    p.SetHasAlpha(true);
    return EncodePng(p);
  };
  Bitmap mask(300, 100, kWhite);
  for (int32_t y = 0; y < 100; ++y) mask.Set(0, y, 0);
  if (!alpha) c.dir.Write("region.bmp", EncodeBmp24(mask));
  c.dir.Write("number.bmp", picture(160, 24));
  c.dir.Write("gauge.bmp", picture(120, 8));
  c.dir.Write("back.bmp", picture(300, 100));
  c.Show(std::string(
             "BackGroundImage=back.bmp\r\nNumberImage=number.bmp\r\nGaugeImage=gauge.bmp\r\n") +
         (alpha ? "" : "RegionImage=region.bmp\r\n"));
}

// The default day skin as it ships: with its mask, or with its pictures with
// alpha (back.png, number.png, gauge.png) and no mask.
void ShowDaySkin(ShownClock& c, bool alpha) {
  const std::string day = std::string(HOROLUNE_SOURCE_DIR) + "/resources/skins/day/";
  c.Show(alpha ? "BackGroundImage=" + day + "back.png\r\nNumberImage=" + day +
                     "number.png\r\nGaugeImage=" + day + "gauge.png\r\n"
               : "BackGroundImage=" + day + "back.jpg\r\nNumberImage=" + day +
                     "number.bmp\r\nRegionImage=" + day + "region.bmp\r\nGaugeImage=" + day +
                     "gauge.bmp\r\n");
}

void RunTicks(benchmark::State& state, ShownClock& c, bool minimized) {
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

void BM_TickShown(benchmark::State& state) {
  ShownClock c;
  ShowTestSkin(c, false);
  RunTicks(state, c, false);
}
void BM_TickShownWithAlarms(benchmark::State& state) {
  ShownClock c;
  c.more_sections = "[AlarmList]\r\nAlarmCount=32\r\n";
  for (int i = 1; i <= 32; ++i) {
    c.more_sections += "[Alarm" + std::to_string(i) + "]\r\nTime=" + std::to_string(i % 24) + ":" +
                       std::to_string(10 + i) + "\r\nLead=" + std::to_string(i) + "\r\n";
  }
  ShowTestSkin(c, false);
  RunTicks(state, c, false);
}
void BM_TickMinimized(benchmark::State& state) {
  ShownClock c;
  ShowTestSkin(c, false);
  RunTicks(state, c, true);
}
void BM_TickShownAllTranslucent(benchmark::State& state) {
  ShownClock c;
  ShowTestSkin(c, true);
  RunTicks(state, c, false);
}
void BM_TickShownDaySkin(benchmark::State& state) {
  ShownClock c;
  ShowDaySkin(c, false);
  RunTicks(state, c, false);
}
void BM_TickShownDaySkinAlpha(benchmark::State& state) {
  ShownClock c;
  ShowDaySkin(c, true);
  RunTicks(state, c, false);
}

BENCHMARK(BM_TickShown);
BENCHMARK(BM_TickShownWithAlarms);
BENCHMARK(BM_TickMinimized);
BENCHMARK(BM_TickShownAllTranslucent);
BENCHMARK(BM_TickShownDaySkin);
BENCHMARK(BM_TickShownDaySkinAlpha);

}  // namespace
}  // namespace horolune
