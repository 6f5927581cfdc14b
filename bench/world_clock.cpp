#include <benchmark/benchmark.h>

#include "clock/world_time.h"

namespace {

// One tick's conversion: wall-clock fields to world time and gauge fill.
void BM_WorldTimeConversion(benchmark::State& state) {
  horolune::LocalDateTime t{2024, 5, 17, 13, 45, 30, 123};
  for (auto _ : state) {
    benchmark::DoNotOptimize(t);
    const horolune::WorldTime w = horolune::WorldTimeAt(t);
    benchmark::DoNotOptimize(horolune::GaugeFill(w, 256));
    t.millisecond = (t.millisecond + 50) % 1000;
  }
}
BENCHMARK(BM_WorldTimeConversion);

}  // namespace
