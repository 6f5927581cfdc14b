// The clock window's pure rules: About placement, pulling a lost window onto a
// screen, drag and hint arithmetic, the hover decision and the tick timer.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "ui/about_placement.h"
#include "ui/pointer_hint.h"
#include "ui/screen_fit.h"
#include "ui/tick_timer.h"

namespace horolune {
namespace {

// The ends of the coordinate range, used below where a plain int32 sum or difference would
// overflow.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Each axis is clock + (clock size - about size) / 2, then raised to at least 0. For the first
// case x is 400 + (120 - 238) / 2 = 341 and y is 300 + (-101 / 2) = 250. Rounding down instead of
// toward zero would turn the 99 of the negative odd case into 98. There is no upper limit but the
// int32 range, where the result stays at kMax.
TEST(AboutPlacementTest, CentresOverTheClockTruncatingTowardZeroAndRaisingNegativesToZero) {
  struct Case {
    const char* name;
    Point clock;
    Size clock_size;
    Size about;
    Point want;
  } const cases[] = {
      {"larger about window", {400, 300}, {120, 40}, {238, 141}, {341, 250}},
      {"odd difference truncates toward zero", {400, 300}, {121, 41}, {238, 141}, {342, 250}},
      {"negative odd difference", {100, 100}, {64, 32}, {67, 35}, {99, 99}},
      {"smaller about window", {0, 0}, {480, 640}, {238, 141}, {121, 249}},
      {"clock at the top of the screen", {500, 0}, {120, 40}, {238, 141}, {441, 0}},
      {"clock left of the screen", {-300, 20}, {120, 40}, {238, 141}, {0, 0}},
      {"no limit at the right or bottom", {5000, 4000}, {120, 40}, {238, 141}, {4941, 3950}},
      {"int32 end", {kMax, kMax}, {480, 640}, {100, 100}, {kMax, kMax}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CenteredAboutPosition(c.clock, c.clock_size, c.about), c.want) << c.name;
  }
}

// The object remembers that it has answered once: a later call gets nullopt even though the clock
// has moved, so no new position replaces the first.
TEST(AboutPlacementTest, PlacesOnlyTheFirstShowing) {
  AboutPlacement placement;
  EXPECT_FALSE(placement.Placed());
  EXPECT_EQ(placement.ForShowing({400, 300}, {120, 40}, {238, 141}), (Point{341, 250}));
  EXPECT_TRUE(placement.Placed());
  EXPECT_EQ(placement.ForShowing({0, 0}, {120, 40}, {238, 141}), std::nullopt);
}

// A window sharing even one pixel with a screen is left alone, which nullopt reports. Right and
// bottom edges are exclusive, so a window at x -120 with width 120 only touches the screen at 0
// and is pulled in. In the gap case the window spans x 140 to 204, 40 from the first screen and 96
// from the second; the first wins, and the position is clamped to 100 - 64 = 36 and 100 - 32 = 68.
// When the window is larger than the screen, the top-left corner takes precedence over the far
// edges.
TEST(ScreenFitTest, PullsAWindowOffEveryScreenOntoTheNearestOne) {
  const std::vector<Rect> two = {{0, 0, 1920, 1040}, {1920, -200, 3200, 824}};
  struct Case {
    const char* name;
    std::vector<Rect> screens;
    Point window;
    Size size;
    std::optional<Point> want;
  } const cases[] = {
      {"fully on screen", two, {10, 10}, {120, 40}, std::nullopt},
      {"partly off the left edge", two, {-100, 10}, {120, 40}, std::nullopt},
      {"one pixel on the second screen", two, {3199, 823}, {120, 40}, std::nullopt},
      {"right edge touching the screen", two, {-120, 10}, {120, 40}, Point{0, 10}},
      {"far left", two, {-8000, 500}, {120, 40}, Point{0, 500}},
      {"above the first screen", two, {100, -900}, {120, 40}, Point{100, 0}},
      {"above the second screen", two, {2500, -900}, {120, 40}, Point{2500, -200}},
      {"right of the second", two, {5000, 0}, {120, 40}, Point{3080, 0}},
      {"below and right of all", two, {9000, 9000}, {120, 40}, Point{3080, 784}},
      {"gap between screens",
       {{0, 0, 100, 100}, {300, 0, 400, 100}},
       {140, 200},
       {64, 32},
       Point{36, 68}},
      {"larger than the screen keeps its top-left on it",
       {{0, 0, 100, 100}},
       {500, 500},
       {480, 640},
       Point{0, 0}},
      {"int32 corner", two, {kMax, kMin}, {480, 640}, Point{2720, -200}},
      {"no screens known", {}, {-8000, 0}, {120, 40}, std::nullopt},
      {"empty screens are ignored",
       {{0, 0, 0, 0}, {0, 0, 100, 100}},
       {-500, 0},
       {64, 32},
       Point{0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PullOntoNearestScreen(c.window, c.size, c.screens), c.want) << c.name;
  }
}

TEST(ScreenFitTest, APlannerOpensBesideTheClockAndWithinItsScreen) {
  const std::vector<Rect> one{{0, 0, 1280, 800}};
  const std::vector<Rect> two{{0, 0, 1280, 800}, {1280, 0, 2560, 1024}};
  const Size clock{256, 77};
  const Size planner{390, 546};
  struct Case {
    const char* name;
    Point clock;
    Size window;
    std::vector<Rect> screens;
    Point want;
  } const cases[] = {
      // Room below: just under the clock, centred on it across.
      {"below", {120, 64}, planner, one, {53, 141}},
      // No room below, room above.
      {"above", {500, 700}, planner, one, {433, 154}},
      // Neither: centred on the screen, never above its top edge.
      {"neither", {500, 300}, {390, 700}, one, {433, 50}},
      // Near the left edge: pulled in, not half off the screen.
      {"left edge", {-100, 64}, planner, one, {0, 141}},
      // Taller than the screen: its top edge (the title bar) stays on it.
      {"taller than the screen", {120, 64}, {390, 900}, one, {53, 0}},
      // The clock's centre decides the screen: the second one here.
      {"second screen", {1300, 100}, planner, two, {1280, 177}},
      // A clock off every screen: the nearest screen.
      {"off every screen", {3000, 2000}, planner, two, {2170, 478}},
      {"no screen known", {120, 64}, planner, {}, {120, 64}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlacementBesideClock(c.clock, clock, c.window, c.screens), c.want) << c.name;
  }
}

// A dragged coordinate is the first argument plus the second minus the third: 25 + 300 - 10 = 315.
// The hint lies 6 right of and 1 above the sum of point and offset: 100 + 10 + 6 = 116 and 200 +
// 20 - 1 = 219.
TEST(PointerRulesTest, DragAndHintArithmeticSaturatesAtTheInt32Range) {
  EXPECT_EQ(DraggedCoordinate(25, 300, 10), 315);
  EXPECT_EQ(DraggedCoordinate(-3, 400, 5), 392);
  EXPECT_EQ(DraggedCoordinate(100, kMax, 0), kMax);
  EXPECT_EQ(DraggedCoordinate(-100, kMin, 0), kMin);
  EXPECT_EQ(HintPositionFor({100, 200}, 10, 20), (Point{116, 219}));
  EXPECT_EQ(HintPositionFor({-50, 0}, -3, 0), (Point{-47, -1}));
  EXPECT_EQ(HintPositionFor({kMax, kMin}, 5, -5), (Point{kMax, kMin}));
}

// The mask is read at pointer minus window position, here (105, 205) - (100, 200) = (5, 5). That
// offset must lie inside both the window size and the mask, since either can be the smaller:
// offset 10 fits a width of 64 but not the 10-pixel mask, and offset 8 fits the mask but not a
// width of 8.
TEST(PointerRulesTest, HoverNeedsAShownUncoveredWhitePixelInsideTheWindow) {
  Bitmap mask(10, 10, kWhite);
  mask.Set(3, 3, MakePixel(255, 255, 254));  // near-white does not count
  struct Case {
    const char* name;
    HoverProbe probe;
    bool want;
  } const cases[] = {
      {"white", {false, true, {105, 205}, {100, 200}, {10, 10}}, true},
      {"near white", {false, true, {103, 203}, {100, 200}, {10, 10}}, false},
      {"minimized", {true, true, {105, 205}, {100, 200}, {10, 10}}, false},
      {"covered", {false, false, {105, 205}, {100, 200}, {10, 10}}, false},
      {"left of the window", {false, true, {99, 205}, {100, 200}, {10, 10}}, false},
      {"beyond the mask", {false, true, {110, 205}, {100, 200}, {64, 32}}, false},
      {"beyond the window's edge", {false, true, {108, 205}, {100, 200}, {8, 10}}, false},
      {"far away, no overflow", {false, true, {kMin, kMax}, {kMax, kMin}, {10, 10}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(HoverShowsHint(c.probe, mask), c.want) << c.name;
}

class TickTimerTest : public ::testing::Test {
 public:
  testing::FakePlatform platform;
  // Must stay declared after the platform, because members are built in declaration order and the
  // timer takes the platform in its constructor.
  TickTimer timer{platform};
};

TEST_F(TickTimerTest, AsksThePlatformOnlyForRealChanges) {
  timer.SetInterval(1000);  // disabled: only kept
  timer.SetEnabled(false);
  EXPECT_TRUE(platform.Log().empty());
  timer.SetEnabled(true);
  // Neither this repeated enabling nor the unchanged interval after it reaches the log.
  timer.SetEnabled(true);
  timer.SetInterval(1000);
  // A new interval on a running timer restarts it directly, with no StopTimer first.
  timer.SetInterval(50);
  timer.SetEnabled(false);
  EXPECT_EQ(platform.Log(),
            (std::vector<std::string>{"StartTimer 1000", "StartTimer 50", "StopTimer"}));
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 50);
}

TEST_F(TickTimerTest, ExactWakesRestartEvenAtTheSameDelayAndTheCoarseTickComesBack) {
  timer.NextTickIn(700);  // disabled: kept for the enabling
  EXPECT_TRUE(platform.Log().empty());
  // Enabling starts the kept delay as an exact one, which gives the first log entry.
  timer.SetEnabled(true);
  timer.NextTickIn(700);
  // The periodic tick after exact wakes restarts coarse, even at their value.
  timer.SetInterval(700);
  // Already coarse at 700 by now, so this repeat asks for nothing.
  timer.SetInterval(700);
  timer.NextTickIn(50);
  timer.SetInterval(50);
  EXPECT_EQ(platform.Log(),
            (std::vector<std::string>{"StartTimer 700 exact", "StartTimer 700 exact",
                                      "StartTimer 700", "StartTimer 50 exact", "StartTimer 50"}));
  EXPECT_EQ(timer.Interval(), 50);
  EXPECT_EQ(timer.Accuracy(), TickAccuracy::kCoarse);
}

// A tick asks for its next one at some delay, to recur every 2400 ms: the
// timer goes on untouched only when it already runs exact at that period and
// the delay is the period or at most the slack short of it.
TEST_F(TickTimerTest, APeriodicWakeKeepsARunningTimerWithinTheSlack) {
  constexpr int32_t kPeriod = 2'400;
  struct Case {
    const char* name;
    int32_t running;  // the exact interval the timer runs at; 0: the coarse 50 ms tick
    int32_t delay;
    std::vector<std::string> want;
  } const cases[] = {
      {"on time", kPeriod, kPeriod, {}},
      {"late within the slack", kPeriod, kPeriod - kPeriodicTickSlack, {}},
      {"later than the slack",
       kPeriod,
       kPeriod - kPeriodicTickSlack - 1,
       {"StartTimer 2389 exact"}},
      {"early: the period would tick before the delay",
       kPeriod,
       kPeriod + 1,
       {"StartTimer 2401 exact"}},
      {"a first wake's delay gives way to the period",
       1'230,
       kPeriod - 3,
       {"StartTimer 2400 exact"}},
      {"the coarse tick gives way to the period", 0, kPeriod, {"StartTimer 2400 exact"}},
      {"a jump far off the period", kPeriod, 700, {"StartTimer 700 exact"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickTimer t{platform};
    t.SetEnabled(true);
    if (c.running != 0) t.NextTickIn(c.running);
    platform.ClearLog();
    t.NextPeriodicTickIn(c.delay, kPeriod);
    EXPECT_EQ(platform.Log(), c.want);
    EXPECT_EQ(t.Accuracy(), TickAccuracy::kExact);
  }
}

TEST_F(TickTimerTest, APeriodicWakeWhileDisabledOnlyKeepsTheValue) {
  timer.NextPeriodicTickIn(2'395, 2'400);
  EXPECT_TRUE(platform.Log().empty());
  EXPECT_EQ(timer.Interval(), 2'400);
  timer.SetEnabled(true);
  EXPECT_EQ(platform.Log(), std::vector<std::string>{"StartTimer 2400 exact"});
}

// One local millisecond is 25 world milliseconds, so a world minute lasts 60000 / 25 = 2400 local
// ones. At 2.399 s past the epoch 1 ms is left, and at 2.400 s a full 2400. The margin is added on
// top so that the wake falls after the change, not on it.
TEST(MinimizedTickDelay, WakesJustAfterTheTitleChanges) {
  // A world minute's last millisecond, then its first.
  EXPECT_EQ(MinimizedTickDelay({2001, 10, 21, 0, 0, 2, 399}), 1 + kTitleWakeMargin);
  EXPECT_EQ(MinimizedTickDelay({2001, 10, 21, 0, 0, 2, 400}), 2'400 + kTitleWakeMargin);
  // Measured from the epoch given: 2400 ms before it, the minute changes 1 ms on.
  EXPECT_EQ(MinimizedTickDelay({2001, 10, 21, 1, 0, 0, 0}, {2001, 10, 21, 1, 0, 2, 400}),
            1 + kTitleWakeMargin);
}

}  // namespace
}  // namespace horolune
