// The window's shape over GDI: the core's rectangles become one region that
// covers exactly them, and the clock window keeps it as its own. Runs on
// Windows and under Wine (a display for the clock window).
#include "platform/win32/window_region.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "alpha_skin_config.h"
#include "platform/win32/gdi_handles.h"
#include "running_clock.h"

namespace horolune::win32 {
namespace {

// The union of rects made one rectangle at a time: what the shape must equal.
UniqueRegion UnionOf(const std::vector<Rect>& rects) {
  UniqueRegion all(CreateRectRgn(0, 0, 0, 0));
  for (const Rect& r : rects) {
    UniqueRegion one(CreateRectRgn(r.left, r.top, r.right, r.bottom));
    CombineRgn(all.get(), all.get(), one.get(), RGN_OR);
  }
  return all;
}

TEST(WindowRegionTest, CoversExactlyTheRectangles) {
  struct Case {
    const char* name;
    std::vector<Rect> rects;
    RECT bounds;
  };
  const Case cases[] = {
      {"one pixel", {{3, 2, 4, 3}}, {3, 2, 4, 3}},
      {"a mask's cut corners", {{6, 0, 42, 1}, {0, 1, 42, 2}, {0, 2, 40, 3}}, {0, 0, 42, 3}},
      {"two runs in a row, then a row without any",
       {{0, 0, 2, 1}, {5, 0, 9, 1}, {1, 2, 8, 3}},
       {0, 0, 9, 3}},
      {"equal rows, which the system joins", {{0, 0, 5, 1}, {0, 1, 5, 2}}, {0, 0, 5, 2}},
  };
  for (const Case& c : cases) {
    const UniqueRegion made = RegionFromRects(c.rects);
    ASSERT_TRUE(made) << c.name;
    EXPECT_TRUE(EqualRgn(made.get(), UnionOf(c.rects).get())) << c.name;
    RECT box{};
    GetRgnBox(made.get(), &box);
    EXPECT_TRUE(EqualRect(&box, &c.bounds)) << c.name;
  }
  EXPECT_FALSE(RegionFromRects({})) << "no rectangles: no region";
}

// An ordinary window, as the mask skins make it.
TEST(WindowRegionTest, TheClockWindowKeepsTheShapeItTakes) {
  testing::RunningClock clock(testing::UseMaskSkins);
  const std::vector<Rect> rects = {{2, 0, 30, 1}, {0, 1, 32, 20}};
  const int64_t regions_before = LiveHandles(HandleKind::kRegion);
  ASSERT_TRUE(clock.window().SetWindowShape(rects));
  EXPECT_EQ(LiveHandles(HandleKind::kRegion), regions_before) << "the system owns it now";
  {
    const UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(clock.hwnd(), shape.get()), ERROR);
    EXPECT_TRUE(EqualRgn(shape.get(), UnionOf(rects).get()));
  }

  // No rectangles: the window loses its shape and shows whole.
  ASSERT_TRUE(clock.window().SetWindowShape({}));
  EXPECT_EQ(LiveHandles(HandleKind::kRegion), regions_before);
  const UniqueRegion none(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(GetWindowRgn(clock.hwnd(), none.get()), ERROR);
}

}  // namespace
}  // namespace horolune::win32
