#include "clock/world_time.h"

#include <gtest/gtest.h>

namespace horolune {
namespace {

TEST(WorldTime, EpochIsYear881) {
  EXPECT_EQ(WorldTimeAt(WorldEpoch), (WorldTime{0, 0, 0, 1, 1, 881, 0}));
}

}  // namespace
}  // namespace horolune
