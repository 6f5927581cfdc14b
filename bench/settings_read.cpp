// Reading a full 32-skin settings file from bytes in memory, as the clock does
// at start: parse, the start settings, then every skin section.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/posix/iconv_codec.h"
#include "settings/int_text.h"
#include "settings/settings.h"
#include "skin/skin_settings.h"

namespace horolune {
namespace {

// Every skin section gets the same eighteen keys, four pictures and fourteen positions, so each
// layout read does similar work. CurrentSkin=31 is the last index, since skins count from 0.
std::string ThirtyTwoSkinFile() {
  const std::string eol = "\r\n";
  std::string file = "[Position]" + eol + "X=120" + eol + "Y=64" + eol + eol;
  file += "[SkinList]" + eol + "SkinCount=32" + eol + "CurrentSkin=31" + eol;
  for (int i = 0; i < 32; ++i) {
    // Half the names in code page 932 (昼 / 夜 + number), half ASCII.
    const std::string name = i % 2 == 0 ? "\x92\x8B" + IntToStr(i) : "Night " + IntToStr(i);
    file += "Skin" + IntToStr(i) + "=" + name + eol;
  }
  const char* positions[] = {"HHPosX", "HHPosY", "HLPosX",    "HLPosY",   "MHPosX",
                             "MHPosY", "MLPosX", "MLPosY",    "SHPosX",   "SHPosY",
                             "SLPosX", "SLPosY", "GaugePosX", "GaugePosY"};
  for (int i = 0; i < 32; ++i) {
    const std::string folder = "skin" + IntToStr(i) + "\\";
    file += eol + "[Skin" + IntToStr(i) + "]" + eol;
    file += "BackGroundImage=" + folder + "back.jpg" + eol;
    file += "NumberImage=" + folder + "number.bmp" + eol;
    file += "RegionImage=" + folder + "region.bmp" + eol;
    file += "GaugeImage=" + folder + "gauge.jpg" + eol;
    int value = 8;
    // The value rises before it is written: HHPosX is 24, HHPosY 40, and GaugePosY, the
    // fourteenth, 8 + 14 * 16 = 232.
    for (const char* key : positions) file += std::string(key) + "=" + IntToStr(value += 16) + eol;
  }
  return file;
}

// The codec and the file's bytes are made once, outside the timed loop, so only the parse and the
// reads are measured.
void BM_ReadThirtyTwoSkinSettings(benchmark::State& state) {
  const IconvTextCodec codec;
  const std::string bytes = ThirtyTwoSkinFile();
  for (auto _ : state) {
    const ProfileDocument doc(codec, bytes);
    StartSettings start = ReadStartSettings(doc);
    benchmark::DoNotOptimize(start);
    // The file's own count drives the loop, as read back from the parsed document.
    for (int32_t i = 0; i < start.skin_count; ++i) {
      SkinLayout layout = ReadSkinLayout(doc, i);
      benchmark::DoNotOptimize(layout);
    }
  }
  // Counts the whole file once for each pass, which lets the report give bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadThirtyTwoSkinSettings);

// The same input without the reads: what the benchmark above takes beyond this one is the cost of
// the start settings and the layouts.
void BM_ParseThirtyTwoSkinSettings(benchmark::State& state) {
  const IconvTextCodec codec;
  const std::string bytes = ThirtyTwoSkinFile();
  for (auto _ : state) {
    ProfileDocument doc(codec, bytes);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseThirtyTwoSkinSettings);

}  // namespace
}  // namespace horolune
