// Which pixels a tick must send: only those of the redraw rectangle that
// differ from what the window shows.
#include <gtest/gtest.h>

#include "ui/shown_frame.h"

namespace horolune::testing {
namespace {

constexpr Pixel kGrey = MakePixel(128, 128, 128);
constexpr Pixel kGreen = MakePixel(10, 200, 60);

TEST(ShownFrame, SendsOnlyWhatChangedInsideTheRectangle) {
  Bitmap frame(40, 20, kGrey);
  ShownFrame shown;
  const Rect dirty{10, 5, 30, 15};
  EXPECT_EQ(shown.Update(frame, dirty), dirty);  // nothing known yet
  EXPECT_EQ(shown.Update(frame, dirty), Rect{});
  shown.Painted(frame, Rect{0, 0, 40, 20});  // the first paint shows it all

  struct Case {
    const char* name;
    std::vector<Point> changed;
    Rect expected;
  };
  const Case cases[] = {
      {"one pixel", {{12, 6}}, Rect{12, 6, 13, 7}},
      {"two corners span their box", {{10, 5}, {29, 14}}, Rect{10, 5, 30, 15}},
      {"a column", {{20, 7}, {20, 9}}, Rect{20, 7, 21, 10}},
      {"later rows widen the box on either side, or not",
       {{20, 6}, {22, 7}, {15, 8}, {25, 9}, {19, 11}},
       Rect{15, 6, 26, 12}},
      {"outside the rectangle is not sent", {{35, 2}}, Rect{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Point& p : c.changed) frame.Set(p.x, p.y, frame.At(p.x, p.y) ^ 0xFF);
    EXPECT_EQ(shown.Update(frame, dirty), c.expected);
    EXPECT_EQ(shown.Update(frame, dirty), Rect{});  // sent once
  }
  // The pixel left outside is sent when a rectangle covers it.
  EXPECT_EQ(shown.Update(frame, Rect{0, 0, 40, 20}), (Rect{35, 2, 36, 3}));
}

TEST(ShownFrame, PaintsSizesAndForgettingResetWhatIsKnown) {
  Bitmap frame(40, 20, kGrey);
  ShownFrame shown;
  shown.Painted(frame, Rect{0, 0, 40, 20});
  EXPECT_EQ(shown.Update(frame, Rect{10, 5, 30, 15}), Rect{});

  frame.Set(15, 8, kGreen);
  shown.Painted(frame, Rect{15, 8, 16, 9});
  EXPECT_EQ(shown.Update(frame, Rect{10, 5, 30, 15}), Rect{});

  shown.Forget();
  EXPECT_EQ(shown.Update(frame, Rect{10, 5, 30, 15}), (Rect{10, 5, 30, 15}));

  Bitmap other_skin(30, 10, kGrey);
  EXPECT_EQ(shown.Update(other_skin, Rect{0, 0, 30, 10}), (Rect{0, 0, 30, 10}));
  // A rectangle reaching past the frame is clipped to it.
  other_skin.Set(29, 9, kGreen);
  EXPECT_EQ(shown.Update(other_skin, Rect{-5, -5, 50, 50}), (Rect{29, 9, 30, 10}));
  EXPECT_EQ(shown.Update(other_skin, Rect{40, 40, 50, 50}), Rect{});
}

}  // namespace
}  // namespace horolune::testing
