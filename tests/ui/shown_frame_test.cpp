// Which pixels a tick must send: only those of the redraw rectangle that
// differ from what the window shows.
#include <gtest/gtest.h>

#include <functional>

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

// A face with alpha holds opaque white as 0xFFFFFFFF: no pixel value may stand
// for "never shown". After the window's content is lost, or at a new size,
// sending part of the frame leaves the rest unshown, and the whole is sent
// when asked for, whatever its pixels.
TEST(ShownFrame, NeverShownPixelsCountAsChangedWhateverTheirValue) {
  constexpr Pixel kOpaqueWhite = 0xFFFFFFFF;
  const Rect whole{0, 0, 40, 20};
  const Rect part{10, 5, 30, 15};
  struct Case {
    const char* name;
    std::function<void(ShownFrame&, const Bitmap&)> lose;  // then part, then whole
    Rect whole_sends;
  };
  const Case cases[] = {
      {"at the first update", [](ShownFrame&, const Bitmap&) {}, whole},
      {"after Forget",
       [&](ShownFrame& shown, const Bitmap& frame) {
         shown.Painted(frame, whole);
         shown.Forget();
       },
       whole},
      {"at a new size",
       [&](ShownFrame& shown, const Bitmap&) {
         const Bitmap smaller(30, 10, kOpaqueWhite);
         shown.Painted(smaller, Rect{0, 0, 30, 10});
       },
       whole},
      {"after a paint of the part only",
       [&](ShownFrame& shown, const Bitmap& frame) {
         shown.Forget();
         shown.Painted(frame, Rect{0, 0, 40, 5});
       },
       Rect{0, 5, 40, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap frame(40, 20, kOpaqueWhite);
    ShownFrame shown;
    c.lose(shown, frame);
    EXPECT_EQ(shown.Update(frame, part), part);
    EXPECT_EQ(shown.Update(frame, whole), c.whole_sends);
    EXPECT_EQ(shown.Update(frame, whole), Rect{});  // now all of it is shown
  }
}

// Rows shown only in part: their unshown columns are sent, the shown ones only
// when they changed.
TEST(ShownFrame, PartlyShownRowsSendTheirUnshownColumns) {
  Bitmap frame(40, 20, kGrey);
  ShownFrame shown;
  EXPECT_EQ(shown.Update(frame, Rect{10, 5, 20, 15}), (Rect{10, 5, 20, 15}));
  EXPECT_EQ(shown.Update(frame, Rect{10, 5, 25, 15}), (Rect{20, 5, 25, 15}));
  EXPECT_EQ(shown.Update(frame, Rect{5, 5, 25, 15}), (Rect{5, 5, 10, 15}));
  frame.Set(12, 7, kGreen);
  EXPECT_EQ(shown.Update(frame, Rect{5, 5, 25, 15}), (Rect{12, 7, 13, 8}));
  // Two shown stretches of a row apart: what lies between is sent.
  shown.Forget();
  shown.Painted(frame, Rect{0, 0, 10, 20});
  shown.Painted(frame, Rect{30, 0, 40, 20});
  const Rect sent = shown.Update(frame, Rect{0, 0, 40, 20});
  EXPECT_LE(sent.left, 10);
  EXPECT_GE(sent.right, 30);
  EXPECT_EQ(sent.top, 0);
  EXPECT_EQ(sent.bottom, 20);
  EXPECT_EQ(shown.Update(frame, Rect{0, 0, 40, 20}), Rect{});
}

}  // namespace
}  // namespace horolune::testing
