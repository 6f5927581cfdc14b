// The clock window at a zoom: which zoom it takes (the screen's scale, the
// settings, the menu, a change of screen), what it shows at it compared with
// the unzoomed clock (size, shape, pixels, hover, hint, drag, About window),
// the display choices it saves and the position it keeps across restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/image_fixtures.h"
#include "ui/clock_harness.h"

namespace horolune::testing {
namespace {

constexpr Pixel kBlack = MakePixel(0, 0, 0);
constexpr Point kWindowAt{300, 200};
// The harness skin's redraw rectangle: the six digit cells and the gauge.
constexpr Rect kDirtyRect1x{4, 4, 70, 28};

// The mask the zoomed shape and hover are checked against: the harness's mask
// (black from column kMaskBlackFrom on) with a black notch at the top-left
// corner and a black 3 x 3 hole, so the shape has edges inside rows and columns.
bool MaskWhite(int32_t x, int32_t y) {
  // Coordinates outside the mask count as black, so callers may pass any point: the hint test
  // feeds -1 for positions left of or above the window and column 120 or row 40 for positions just
  // past it, and both must read as no hint.
  if (x < 0 || y < 0 || x >= kMaskSize.width || y >= kMaskSize.height) return false;
  if (x >= kMaskBlackFrom) return false;
  // The notch takes columns 0 to 2 of rows 0 and 1, and the hole takes columns 50 to 52 of rows 10
  // to 12. Pixel (2, 1) is therefore black while (3, 0) and (2, 2) are white.
  if (x < 3 && y < 2) return false;
  return !(x >= 50 && x < 53 && y >= 10 && y < 13);
}

// Call this after WriteZoomConfig, which writes skin 0 through WriteSkin, and before Start, which
// loads the skin. The bitmap starts black and only the white pixels are set, so its content
// follows MaskWhite exactly, and the expectations computed from MaskWhite hold for the file.
void WritePatternedMask(ClockHarness& h) {
  Bitmap mask(kMaskSize.width, kMaskSize.height, kBlack);
  for (int32_t y = 0; y < mask.Height(); ++y) {
    for (int32_t x = 0; x < mask.Width(); ++x) {
      if (MaskWhite(x, y)) mask.Set(x, y, kWhite);
    }
  }
  h.dir.Write("skin0/region.bmp", EncodeBmp24(mask));
}

std::string ZoomLine(int32_t zoom) { return "Zoom=" + std::to_string(zoom) + "\r\n"; }

// config.txt with the window at position, the harness's skin 0 and, unless
// display is empty, a [Display] section of those lines.
void WriteZoomConfig(ClockHarness& h, Point position, const std::string& display = "",
                     Size mask = kMaskSize) {
  std::string text = "[Position]\r\nX=" + std::to_string(position.x) +
                     "\r\nY=" + std::to_string(position.y) +
                     "\r\n\r\n[SkinList]\r\nSkinCount=1\r\nCurrentSkin=0\r\nSkin0=Standard\r\n";
  // Each line in display brings its own line break, and the blank line before the skin's section
  // is added below whether or not there is a [Display] section. The saving tests compare whole
  // files byte for byte, so this layout has to stay stable.
  if (!display.empty()) text += "\r\n[Display]\r\n" + display;
  text += "\r\n" + h.WriteSkin(0, mask);
  h.WriteConfig(text);
}

// Expected sizes built here go through ZoomedLength, so they would follow a change in its
// rounding. The literal sizes in TheWindowSizeIsTheLimitedMaskSizeAtTheZoomRoundedUp are what fix
// the rounding itself.
Size Zoomed(Size skin, int32_t zoom) {
  return {ZoomedLength(skin.width, zoom), ZoomedLength(skin.height, zoom)};
}

Rect Times(const Rect& r, int32_t k) { return {r.left * k, r.top * k, r.right * k, r.bottom * k}; }

// "PutFrame l,t,r,b" with the rectangle times k.
std::string PutAtZoom(const std::string& put, int32_t k) {
  Rect r;
  // A log entry that doesn't parse comes back as a text no real put can equal, so the comparison
  // in the calling test fails and shows the entry.
  if (std::sscanf(put.c_str(), "PutFrame %d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom) != 4) {
    return "not a put: " + put;
  }
  return "PutFrame " + ToText(Times(r, k));
}

std::optional<std::string> Value(const std::string& config, const std::string& key) {
  // The leading line break ties the key to the start of a line, so "X" can't match the end of a
  // longer key. A key on the very first line of the file would not be found, and the first match
  // wins whatever its section.
  const std::string line = "\r\n" + key + "=";
  const size_t at = config.find(line);
  if (at == std::string::npos) return std::nullopt;
  const size_t from = at + line.size();
  // If the value ends the file without a line break, find gives npos and the count becomes huge,
  // which substr cuts to the rest of the text.
  return config.substr(from, config.find("\r\n", from) - from);
}

// Every client pixel the shape covers is white in want and no other.
::testing::AssertionResult ShapeCovers(const std::vector<Rect>& rects, Size client,
                                       const std::function<bool(int32_t, int32_t)>& want) {
  // The rectangles are painted into a grid and then every client pixel is compared, so both a
  // missing and a surplus pixel fail. Overlapping rectangles give the same grid as separate ones;
  // overlap has to be tested apart from this.
  std::vector<bool> covered(static_cast<size_t>(client.width) * client.height, false);
  for (const Rect& r : rects) {
    // Clipping to the client area keeps the index inside the grid for rectangles that reach past
    // the window.
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, client.height); ++y) {
      for (int32_t x = std::max(r.left, 0); x < std::min(r.right, client.width); ++x) {
        covered[static_cast<size_t>(y) * client.width + x] = true;
      }
    }
  }
  for (int32_t y = 0; y < client.height; ++y) {
    for (int32_t x = 0; x < client.width; ++x) {
      if (covered[static_cast<size_t>(y) * client.width + x] != want(x, y)) {
        // The message tells what the shape did, not what was wanted: a pixel that should be
        // covered and isn't is reported as outside.
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << (want(x, y) ? " outside" : " inside")
               << " the shape";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// zoomed is one with every pixel repeated k x k times.
::testing::AssertionResult Replicates(const Bitmap& zoomed, const Bitmap& one, int32_t k) {
  // The size has to match first, since only then does dividing by k keep every lookup inside the
  // smaller bitmap. At k = 3, zoomed columns 3 to 5 are all compared with column 1.
  if (zoomed.Width() != one.Width() * k || zoomed.Height() != one.Height() * k) {
    return ::testing::AssertionFailure() << "size " << zoomed.Width() << "x" << zoomed.Height();
  }
  for (int32_t y = 0; y < zoomed.Height(); ++y) {
    for (int32_t x = 0; x < zoomed.Width(); ++x) {
      if (zoomed.At(x, y) != one.At(x / k, y / k)) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Tests that need one clock use h and p; tests that go through a table build a ClockHarness per
// case, so no zoom, check mark or log entry carries over from one case to the next. p is bound to
// a member of h, so h must stay declared before it.
class MainFormZoom : public ::testing::Test {
 public:
  ClockHarness h;
  FakePlatform& p = h.platform;
  TMainForm& form() { return *h.form; }

  // The hint's state after a tick with the pointer at client (x, y).
  bool HintAt(int32_t x, int32_t y) {
    // The pointer is set in screen coordinates, so the window's position is added to the client
    // point. It is read at each call, because the window may have moved since the last one.
    const Point window = p.window_position();
    p.SetPointer({window.x + x, window.y + y}, true);
    h.Advance(50);
    return p.hint_visible();
  }
};

// --- The zoom chosen ---

TEST_F(MainFormZoom, AnAutomaticZoomFollowsTheScreensScaleAtTheShow) {
  // Scales between two steps go to the nearer one. 110 is 10 away from 100 and 15 from 125, so it
  // gives 100; 113 is 13 away from 100 and 12 from 125, so it gives 125. The two cases stand on
  // either side of the midpoint 112.5.
  struct Case {
    int32_t scale;
    int32_t zoom;
  } const cases[] = {
      {100, 100},
      {110, 100},
      {113, 125},
      {120, 125},
      {125, 125},
      {150, 150},
      {175, 175},
      {192, 200},
      {200, 200},
      {250, 250},
      {300, 300},
      // Beyond what the clock draws: the nearest limit.
      {0, 100},
      {-100, 100},
      {50, 100},
      {99, 100},
      {400, 300},
      {100000, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    ClockHarness clock;
    WriteZoomConfig(clock, kWindowAt);
    // The scale has to be in place before Start, because an automatic zoom is worked out when the
    // window is shown.
    clock.platform.SetScreenScale(c.scale);
    clock.Start();
    EXPECT_EQ(clock.form->ZoomChoice(), kZoomAutomatic);
    EXPECT_EQ(clock.form->Zoom(), c.zoom);
    EXPECT_EQ(clock.platform.client_size(), Zoomed(kMaskSize, c.zoom));
    EXPECT_EQ(clock.form->ClientSize(), Zoomed(kMaskSize, c.zoom));
    EXPECT_TRUE(clock.platform.zoom_checked(kZoomAutomatic));
  }
}

TEST_F(MainFormZoom, AZoomFromTheSettingsWinsOverTheScreensScale) {
  // Numbers above 300 or from 1 to 99 are pulled to the nearest limit and become a fixed choice,
  // while zero, a negative number or a text means automatic. 125 is accepted from the settings
  // even though ZoomMenuClick ignores it.
  struct Case {
    const char* display;
    int32_t scale;
    int32_t choice;
    int32_t zoom;
  } const cases[] = {
      {"Zoom=200\r\n", 100, 200, 200},
      {"Zoom=150\r\n", 200, 150, 150},
      {"Zoom=300\r\n", 125, 300, 300},
      {"Zoom=100\r\n", 300, 100, 100},
      {"Zoom=125\r\n", 100, 125, 125},
      {"Zoom=0\r\n", 150, kZoomAutomatic, 150},
      {"Zoom=1000\r\n", 100, 300, 300},
      {"Zoom=50\r\n", 200, 100, 100},
      {"Zoom=-5\r\n", 200, kZoomAutomatic, 200},
      {"Zoom=big\r\n", 150, kZoomAutomatic, 150},
      {"AlwaysOnTop=1\r\n", 200, kZoomAutomatic, 200},
      {"", 250, kZoomAutomatic, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[Display] ") + c.display + " at scale " + std::to_string(c.scale));
    ClockHarness clock;
    WriteZoomConfig(clock, kWindowAt, c.display);
    clock.platform.SetScreenScale(c.scale);
    clock.Start();
    EXPECT_EQ(clock.form->ZoomChoice(), c.choice);
    EXPECT_EQ(clock.form->Zoom(), c.zoom);
    EXPECT_EQ(clock.platform.client_size(), Zoomed(kMaskSize, c.zoom));
    // The item of the choice itself, not the zoom it gives.
    EXPECT_TRUE(clock.platform.zoom_checked(c.choice));
  }
}

TEST_F(MainFormZoom, EachZoomItemSetsTheChoiceAndMovesTheCheckMarkOnlyThere) {
  WriteZoomConfig(h, kWindowAt);
  p.SetScreenScale(150);
  h.Start();
  // Every item in turn, then back again, so each is left for each neighbour.
  std::vector<ValueMenuEntry> clicks(std::begin(kZoomMenu), std::end(kZoomMenu));
  // Going back in reverse also clicks the last item twice in a row, which exercises the branch
  // below where the zoom stays as it was.
  clicks.insert(clicks.end(), std::rbegin(kZoomMenu), std::rend(kZoomMenu));
  for (const ValueMenuEntry& entry : clicks) {
    SCOPED_TRACE(entry.caption);
    const int32_t before = form().Zoom();
    // The automatic item resolves to the screen's scale, set to 150 above. Choosing between it and
    // the 150 item changes the choice and the check mark but not the zoom, so the window must not
    // be resized.
    const int32_t want = entry.value == kZoomAutomatic ? 150 : entry.value;
    p.ClearLog();
    form().ZoomMenuClick(entry.value);
    EXPECT_EQ(form().ZoomChoice(), entry.value);
    EXPECT_EQ(form().Zoom(), want);
    EXPECT_EQ(p.client_size(), Zoomed(kMaskSize, want));
    ASSERT_NE(form().Face(), nullptr);
    EXPECT_EQ(form().Face()->FZoom, want);
    for (const ValueMenuEntry& other : kZoomMenu) {
      EXPECT_EQ(p.zoom_checked(other.value), other.value == entry.value) << other.caption;
    }
    // One region, the window's, however often the shape is rebuilt.
    EXPECT_EQ(form().Regions().LiveCount(), 1u);
    if (want != before) {
      // The new size is painted at once: no white left where the window grew.
      const Size client = p.client_size();
      // The bottom-right corner lies outside the redraw rectangle, which ends at 70, 28 unzoomed,
      // so only a paint of the whole client area gives it the background colour.
      EXPECT_EQ(p.screen().At(client.width - 1, client.height - 1), BackgroundColor(0));
    } else {
      EXPECT_TRUE(p.Calls("SetClientSize").empty());
    }
  }
}

TEST_F(MainFormZoom, AZoomNotOfferedByTheMenuIsIgnored) {
  WriteZoomConfig(h, kWindowAt, ZoomLine(200));
  h.Start();
  // 125, 175 and 250 are valid in the settings but not in the menu. The clock starts at 200, so a
  // click that was limited to the nearest allowed zoom instead of being ignored would show: 1000
  // would turn into 300 and 50 into 100.
  const int32_t not_offered[] = {-5,
                                 1,
                                 50,
                                 99,
                                 125,
                                 175,
                                 250,
                                 301,
                                 1000,
                                 std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::max()};
  for (const int32_t zoom : not_offered) {
    SCOPED_TRACE(zoom);
    p.ClearLog();
    form().ZoomMenuClick(zoom);
    // An empty log means that no platform call was made at all, not even one that repeats the
    // present state.
    EXPECT_EQ(p.Log(), std::vector<std::string>{});
    EXPECT_EQ(form().ZoomChoice(), 200);
    EXPECT_EQ(form().Zoom(), 200);
  }
  // Nor does a click count once the window has closed.
  form().Close();
  p.ClearLog();
  form().ZoomMenuClick(100);
  form().pmAlwaysOnTopClick();
  EXPECT_EQ(p.Log(), std::vector<std::string>{});
}

TEST_F(MainFormZoom, AScaleChangeMovesTheWindowWhereSuggestedAndOnlyAnAutomaticZoomFollows) {
  // The suggested point is expected exactly as given, negative coordinates included, and also when
  // the zoom is fixed. Without a suggestion the window stays at kWindowAt. A change from 100 to
  // 110 stays within the step of 100, so it must cause no resize.
  struct Case {
    const char* name;
    std::string display;
    int32_t before;
    int32_t after;
    std::optional<Point> suggested;
    int32_t zoom;
  } const cases[] = {
      {"automatic, no suggestion", "", 100, 200, std::nullopt, 200},
      {"automatic, suggested top-left", "", 200, 150, Point{900, 500}, 150},
      {"automatic, to the largest", "", 100, 300, Point{-1900, 40}, 300},
      {"automatic, within the same step", "", 100, 110, std::nullopt, 100},
      {"fixed 100", ZoomLine(100), 100, 200, std::nullopt, 100},
      {"fixed 300, suggested top-left", ZoomLine(300), 300, 100, Point{50, 60}, 300},
      {"fixed 150", ZoomLine(150), 150, 200, Point{10, 10}, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClockHarness clock;
    FakePlatform& platform = clock.platform;
    WriteZoomConfig(clock, kWindowAt, c.display);
    platform.SetScreenScale(c.before);
    clock.Start();
    const int32_t choice = clock.form->ZoomChoice();
    const int32_t zoom_before = clock.form->Zoom();
    platform.SetScreenScale(c.after);
    // Clearing the log after Start leaves in it only what ScreenScaleChanged causes, which the two
    // checks on calls below depend on.
    platform.ClearLog();
    clock.form->ScreenScaleChanged(c.suggested);

    EXPECT_EQ(clock.form->Zoom(), c.zoom);
    EXPECT_EQ(clock.form->ZoomChoice(), choice);
    EXPECT_EQ(platform.window_position(), c.suggested.value_or(kWindowAt));
    EXPECT_EQ(platform.client_size(), Zoomed(kMaskSize, c.zoom));
    // The check marks follow the choice, which has not changed.
    EXPECT_TRUE(platform.Calls("SetMenuItemChecked").empty());
    // The window is resized exactly when the zoom differs from the one before: a call is expected
    // if it changed and none if it didn't.
    EXPECT_EQ(platform.Calls("SetClientSize").empty(), c.zoom == zoom_before);
  }
}

TEST_F(MainFormZoom, AClockStartedMinimizedTakesTheScaleOfItsFirstShow) {
  WriteZoomConfig(h, kWindowAt);
  h.StartMinimized();
  p.SetScreenScale(200);
  p.ClearLog();
  form().ScreenScaleChanged();
  form().ZoomMenuClick(300);
  // Until the first show, both the scale change and the menu click must leave the platform
  // untouched. The click is dropped rather than kept for later: after the restore the choice is
  // still automatic, and the zoom is the 200 of the screen, not the 300 clicked.
  EXPECT_EQ(p.Log(), std::vector<std::string>{});
  p.Restore();
  EXPECT_EQ(form().Zoom(), 200);
  EXPECT_EQ(form().ZoomChoice(), kZoomAutomatic);
  EXPECT_EQ(p.client_size(), Zoomed(kMaskSize, 200));
}

TEST_F(MainFormZoom, AScaleChangeWhileAPictureErrorIsShownLoadsTheSkinAgainAtTheNewZoom) {
  WriteZoomConfig(h, kWindowAt);
  WritePatternedMask(h);
  h.dir.Write("skin0/gauge.bmp", "not a picture");
  // The broken gauge picture opens a message box during the load inside Start, so this handler has
  // to be registered first. The scale then changes in the middle of that load, while the face for
  // the old zoom is still being made.
  p.WhileNextMessageBoxIsOpen([&] {
    p.SetScreenScale(200);
    form().ScreenScaleChanged();
  });
  h.Start();
  EXPECT_EQ(form().Zoom(), 200);
  ASSERT_NE(form().Face(), nullptr);
  EXPECT_EQ(form().Face()->FZoom, 200);
  EXPECT_EQ(form().Face()->FBuffer.GetSize(), Zoomed(kMaskSize, 200));
  EXPECT_EQ(p.client_size(), Zoomed(kMaskSize, 200));
  // The last size set has to be the one for the new zoom, 120 x 40 doubled. If the interrupted
  // load finished after the new one, it would leave 120x80 or 120x40 sizes or an old shape behind,
  // which this and the next two checks would catch.
  EXPECT_EQ(p.Calls("SetClientSize").back(), "SetClientSize 240x80");
  EXPECT_TRUE(ShapeCovers(p.shape(), p.client_size(),
                          [](int32_t x, int32_t y) { return MaskWhite(x / 2, y / 2); }));
  EXPECT_EQ(form().Regions().LiveCount(), 1u);
  EXPECT_TRUE(p.timer_running());
  h.Advance(50);
  form().FormPaint();
  // The last pixel of the 240 x 80 window is background, so this shows that the whole zoomed area
  // is painted although the gauge picture failed to load.
  EXPECT_EQ(p.screen().At(239, 79), BackgroundColor(0));
}

// --- Whole zooms: the unzoomed clock with every pixel repeated ---

class MainFormWholeZoom : public MainFormZoom, public ::testing::WithParamInterface<int32_t> {
 protected:
  int32_t zoom() const { return GetParam(); }
  int32_t k() const { return GetParam() / 100; }
};

TEST_P(MainFormWholeZoom, TheSizeAndShapeAreTheUnzoomedOnesRepeated) {
  WriteZoomConfig(h, kWindowAt, ZoomLine(zoom()));
  WritePatternedMask(h);
  h.Start();
  EXPECT_EQ(p.client_size(), (Size{kMaskSize.width * k(), kMaskSize.height * k()}));
  EXPECT_EQ(form().ClientSize(), p.client_size());
  const int32_t scale = k();
  EXPECT_TRUE(ShapeCovers(p.shape(), p.client_size(), [scale](int32_t x, int32_t y) {
    return MaskWhite(x / scale, y / scale);
  }));
  // Top row first, left to right within a row.
  for (size_t i = 1; i < p.shape().size(); ++i) {
    const Rect& a = p.shape()[i - 1];
    const Rect& b = p.shape()[i];
    // Requiring a.right <= b.left within a row also rules out overlapping rectangles there, which
    // ShapeCovers would accept.
    EXPECT_TRUE(a.top < b.top || (a.top == b.top && a.right <= b.left)) << i;
  }
}

TEST_P(MainFormWholeZoom, TheWindowShowsTheUnzoomedClocksPixelsRepeated) {
  // Two clocks with the same settings apart from the zoom are advanced by equal steps, so the
  // unzoomed one supplies the expected result. Both have to get every Advance and ClearLog, or
  // their logs and times no longer correspond.
  ClockHarness one;
  WriteZoomConfig(one, kWindowAt);
  one.Start();
  WriteZoomConfig(h, kWindowAt, ZoomLine(zoom()));
  h.Start();
  // The first tick, a second later, and past a step of the gauge (one of its
  // 40 columns is 86.4 s of a world day).
  for (const int64_t step : {50, 1000, 90'000}) {
    SCOPED_TRACE(step);
    one.platform.ClearLog();
    p.ClearLog();
    one.Advance(step);
    h.Advance(step);
    // The first tick after the load redraws the whole redraw rectangle; later
    // ones what changed. Each tick puts what the unzoomed clock puts, at the zoom.
    if (step == 50) {
      ASSERT_EQ(one.platform.Calls("PutFrame").back(), "PutFrame " + ToText(kDirtyRect1x));
    }
    std::vector<std::string> expected;
    for (const std::string& put : one.platform.Calls("PutFrame")) {
      expected.push_back(PutAtZoom(put, k()));
    }
    // The lists are compared whole, so the number and the order of the puts must agree as well as
    // their rectangles.
    EXPECT_EQ(p.Calls("PutFrame"), expected);
    EXPECT_TRUE(Replicates(p.screen(), one.platform.screen(), k()));
  }
  one.form->FormPaint();
  form().FormPaint();
  EXPECT_EQ(p.Calls("PutFrame").back(),
            "PutFrame 0,0," + std::to_string(120 * k()) + "," + std::to_string(40 * k()));
  EXPECT_TRUE(Replicates(p.screen(), one.platform.screen(), k()));
  // This makes sure that the gauge was showing something, so that the comparisons above did not
  // just match two empty gauges.
  EXPECT_GT(one.GaugeShown(0), 0);
}

TEST_P(MainFormWholeZoom, TheHintShowsOverEveryScreenPixelOfAWhiteMaskPixelOnly) {
  WriteZoomConfig(h, kWindowAt, ZoomLine(zoom()));
  WritePatternedMask(h);
  h.Start();
  // Unzoomed mask pixels on both sides of each of its edges.
  const Point pixels[] = {{0, 0},   {2, 1},   {3, 0},  {2, 2},   {49, 11}, {50, 11}, {52, 12},
                          {53, 12}, {51, 13}, {99, 5}, {100, 5}, {0, 39},  {99, 39}, {119, 39}};
  for (const Point& pixel : pixels) {
    // The first and last screen pixel of each k x k block are tried. At k = 3, mask pixel 50
    // covers client columns 150 to 152, so 150 must already be in the hole and 149, the last one
    // of mask pixel 49, must not.
    for (const int32_t within : {0, k() - 1}) {
      const int32_t x = pixel.x * k() + within;
      const int32_t y = pixel.y * k() + within;
      EXPECT_EQ(HintAt(x, y), MaskWhite(pixel.x, pixel.y)) << "client " << x << "," << y;
    }
  }
  // Just beyond the window.
  EXPECT_FALSE(HintAt(kMaskSize.width * k(), 5));
  EXPECT_FALSE(HintAt(5, kMaskSize.height * k()));
}

TEST_P(MainFormWholeZoom, TheHintKeepsItsOffsetFromThePointerAtTheZoom) {
  WriteZoomConfig(h, {100, 200}, ZoomLine(zoom()));
  h.Start();
  form().FormMouseMove(10, 20);
  // The offset is 6 to the right and 1 up in unzoomed pixels, and only it is scaled; the pointer's
  // client position is already in screen pixels. At 200 the result is 100 + 10 + 12 = 122 across
  // and 200 + 20 - 2 = 218 down.
  EXPECT_EQ(p.hint_position(), (Point{100 + 10 + 6 * k(), 200 + 20 - 1 * k()}));
  // A pointer left of the window is not limited to the client area: the negative coordinate goes
  // into the sum as it is.
  form().FormMouseMove(-3, 0);
  EXPECT_EQ(p.hint_position(), (Point{100 - 3 + 6 * k(), 200 - k()}));
}

INSTANTIATE_TEST_SUITE_P(Zooms, MainFormWholeZoom, ::testing::Values(200, 300),
                         [](const auto& info) { return std::to_string(info.param); });

// --- Every zoom ---

TEST_F(MainFormZoom, TheHintShowsWhereTheMaskUnderAScreenPixelsCentreIsWhite) {
  for (const int32_t zoom : {100, 125, 150, 175, 200, 250, 300}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    ClockHarness clock;
    WriteZoomConfig(clock, kWindowAt, ZoomLine(zoom));
    WritePatternedMask(clock);
    clock.Start();
    // The unzoomed mask pixel under the centre of client pixel v.
    const auto under = [zoom](int32_t v) { return v < 0 ? -1 : (2 * v + 1) * 50 / zoom; };
    // A screen pixel whose centre lies in unzoomed pixel u.
    const auto over = [zoom](int32_t u) { return (2 * u + 1) * zoom / 200; };
    std::vector<Point> points;
    // The screen pixels around each column edge, on rows 5 and 11 (across the hole).
    for (const int32_t edge : {0, 3, 50, 53, 100, 120}) {
      // Four pixels around each edge always include both sides of it, even where the edge falls
      // inside a screen pixel. Edge 50 at 125 lies at 62.5, and columns 60 to 63 are tried: 61
      // still belongs to mask column 49, and 62 already to 50.
      for (int32_t x = edge * zoom / 100 - 2; x <= edge * zoom / 100 + 1; ++x) {
        points.push_back({x, over(5)});
        points.push_back({x, over(11)});
      }
    }
    // Around each row edge, in the notch's column and the hole's.
    for (const int32_t edge : {0, 2, 10, 13, 40}) {
      for (int32_t y = edge * zoom / 100 - 2; y <= edge * zoom / 100 + 1; ++y) {
        points.push_back({over(1), y});
        points.push_back({over(51), y});
      }
    }
    for (const Point& at : points) {
      const Point window = clock.platform.window_position();
      clock.platform.SetPointer({window.x + at.x, window.y + at.y}, true);
      clock.Advance(50);
      EXPECT_EQ(clock.platform.hint_visible(), MaskWhite(under(at.x), under(at.y)))
          << "client " << at.x << "," << at.y;
    }
  }
}

TEST_F(MainFormZoom, TheWindowSizeIsTheLimitedMaskSizeAtTheZoomRoundedUp) {
  // The mask is first limited to between 64 x 32 and 480 x 640 and only then zoomed, so a 10 x 10
  // mask at 150 gives 96 x 48. A fraction counts as a full pixel: 121 at 125 is 151.25 and becomes
  // 152, so the last mask column is not cut off.
  struct Case {
    int32_t zoom;
    Size mask;
    Size window;
  } const cases[] = {
      {150, {120, 40}, {180, 60}},
      {150, {121, 41}, {182, 62}},
      {150, {64, 32}, {96, 48}},
      {150, {10, 10}, {96, 48}},
      {125, {121, 41}, {152, 52}},
      {175, {121, 41}, {212, 72}},
      {250, {121, 41}, {303, 103}},
      {150, {480, 640}, {720, 960}},
      // The largest window there is: the limited mask at the largest zoom.
      {300, {600, 700}, {1440, 1920}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", mask " + std::to_string(c.mask.width) + "x" +
                 std::to_string(c.mask.height));
    ClockHarness clock;
    WriteZoomConfig(clock, {0, 0}, ZoomLine(c.zoom), c.mask);
    clock.Start();
    EXPECT_EQ(clock.platform.client_size(), c.window);
    EXPECT_EQ(clock.form->ClientSize(), c.window);
    clock.Advance(50);
    clock.form->FormPaint();
    // A full repaint must reach the rounded-up edge too, or the last partial column and row would
    // stay unpainted.
    EXPECT_EQ(clock.platform.Calls("PutFrame").back(),
              "PutFrame " + ToText(Rect{0, 0, c.window.width, c.window.height}));
  }
}

TEST_F(MainFormZoom, AtAFractionalZoomAUniformAreaKeepsItsExactColour) {
  // Unzoomed areas of one colour after the first tick (world 07:05:10).
  struct Area {
    const char* name;
    Rect skin;
    Pixel colour;
  } const areas[] = {
      {"background below the digits and gauge", {0, 28, 120, 40}, BackgroundColor(0)},
      {"background right of the digits", {70, 0, 120, 40}, BackgroundColor(0)},
      {"glyph 7 of the hour's second cell", {14, 4, 22, 15}, GlyphColor(7, 0)},
      {"glyph 5 of the minute's second cell", {38, 4, 46, 15}, GlyphColor(5, 0)},
  };
  for (const int32_t zoom : {125, 150, 175, 250}) {
    ClockHarness clock;
    WriteZoomConfig(clock, kWindowAt, ZoomLine(zoom));
    clock.Start();
    clock.Advance(50);
    clock.form->FormPaint();
    const Bitmap& screen = clock.platform.screen();
    for (const Area& a : areas) {
      SCOPED_TRACE("zoom " + std::to_string(zoom) + ": " + a.name);
      // The screen pixels wholly inside the area.
      const int32_t left = (a.skin.left * zoom + 99) / 100;
      const int32_t top = (a.skin.top * zoom + 99) / 100;
      const int32_t right = std::min(a.skin.right * zoom / 100, screen.Width());
      const int32_t bottom = std::min(a.skin.bottom * zoom / 100, screen.Height());
      ASSERT_LT(left, right);
      ASSERT_LT(top, bottom);
      for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
          // Pixels right at the area's edge are included, so scaling that takes in colour from
          // beyond a pixel's own extent would fail here. ASSERT stops at the first wrong pixel
          // instead of listing thousands.
          ASSERT_EQ(screen.At(x, y), a.colour) << "pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(MainFormZoom, TheAboutWindowIsCentredOnTheZoomedClock) {
  struct Case {
    int32_t zoom;
    Point want;  // the 238 x 141 window over the clock at 400, 300
  } const cases[] = {{100, {341, 250}}, {150, {371, 260}}, {200, {401, 270}}, {300, {461, 290}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    ClockHarness clock;
    WriteZoomConfig(clock, {400, 300}, ZoomLine(c.zoom));
    clock.Start();
    clock.form->pmAboutClick();
    EXPECT_EQ(clock.platform.about_position(), c.want);
  }
}

TEST_F(MainFormZoom, ADragKeepsTheGrabbedSpotUnderThePointerAlsoWhenTheZoomChanges) {
  enum class Change { kNone, kMenu, kScale, kScaleWithSuggestion };
  struct Case {
    const char* name;
    int32_t from;  // the zoom at the mouse down, from the settings (0: the screen's 100)
    Change change;
    int32_t to;  // the zoom chosen, or the screen's new scale
    Point grab;
  } const cases[] = {
      {"at 200", 200, Change::kNone, 200, {30, 10}},
      {"at 150", 150, Change::kNone, 150, {31, 11}},
      {"menu 100 to 200", 100, Change::kMenu, 200, {7, 9}},
      {"menu 200 to 100", 200, Change::kMenu, 100, {15, 9}},
      {"menu 300 to 200", 300, Change::kMenu, 200, {10, 5}},
      {"menu 200 to 300", 200, Change::kMenu, 300, {15, 77}},
      {"menu 100 to 150", 100, Change::kMenu, 150, {7, 9}},
      {"menu 150 to 100", 150, Change::kMenu, 100, {10, 11}},
      {"menu 150 to 300", 150, Change::kMenu, 300, {11, 13}},
      {"screen 100 to 200", kZoomAutomatic, Change::kScale, 200, {7, 9}},
      {"screen 100 to 300, moved", kZoomAutomatic, Change::kScaleWithSuggestion, 300, {99, 39}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClockHarness clock;
    FakePlatform& platform = clock.platform;
    TMainForm& f = *clock.form;
    WriteZoomConfig(clock, kWindowAt, c.from == kZoomAutomatic ? "" : ZoomLine(c.from));
    clock.Start();
    // The actual zoom is read here because c.from is 0 in the automatic cases and can't serve in
    // the proportion checked below.
    const int32_t from = f.Zoom();
    f.FormMouseDown(MouseButton::kLeft, c.grab.x, c.grab.y);
    // The pointer stays at this screen point while the zoom changes; only the window under it is
    // resized or moved.
    const Point pointer{kWindowAt.x + c.grab.x, kWindowAt.y + c.grab.y};
    switch (c.change) {
      case Change::kNone:
        break;
      case Change::kMenu:
        f.ZoomMenuClick(c.to);
        break;
      case Change::kScale:
        platform.SetScreenScale(c.to);
        f.ScreenScaleChanged();
        break;
      case Change::kScaleWithSuggestion:
        platform.SetScreenScale(c.to);
        f.ScreenScaleChanged(Point{700, 500});
        break;
    }
    ASSERT_EQ(f.Zoom(), c.to);
    ASSERT_TRUE(f.Dragging());

    // The pointer moves on; the shell reports it in client pixels of the
    // window where it is now.
    const Point moved{pointer.x + 7, pointer.y + 5};
    const Point window = platform.window_position();
    f.FormMouseMove(moved.x - window.x, moved.y - window.y);
    const Point grab{f.DragX(), f.DragY()};
    // The window must end up so that the pointer is on the grabbed spot, wherever a suggestion had
    // put it. In the last case the spot 99, 39 becomes 297, 117 at 300, and with the pointer at
    // 406, 244 the window belongs at 109, 127.
    EXPECT_EQ(platform.window_position(), (Point{moved.x - grab.x, moved.y - grab.y}));
    // The grabbed spot of the face, in unzoomed pixels, is where it was on
    // the face to within one screen pixel.
    const int64_t gx = int64_t{grab.x} * from - int64_t{c.grab.x} * c.to;
    const int64_t gy = int64_t{grab.y} * from - int64_t{c.grab.y} * c.to;
    EXPECT_LT(std::abs(gx), from) << "grab x " << grab.x;
    EXPECT_LT(std::abs(gy), from) << "grab y " << grab.y;
    f.FormMouseUp(MouseButton::kLeft, 0, 0);
    EXPECT_FALSE(f.Dragging());
  }
}

// --- The display choices saved ---

TEST_F(MainFormZoom, WithoutAChangedChoiceTheFileStaysAsItWas) {
  // The comparison is byte for byte, so values the clock doesn't use as written, such as big or
  // 1000, must survive too. Following the screen's scale changes the zoom but not the choice, so
  // it is no reason to write.
  struct Case {
    const char* name;
    std::string display;
    void (*act)(ClockHarness&);
  } const cases[] = {
      {"nothing done", "", [](ClockHarness&) {}},
      {"the screen's scale followed", "",
       [](ClockHarness& c) {
         c.platform.SetScreenScale(200);
         c.form->ScreenScaleChanged();
       }},
      {"a zoom not offered", "", [](ClockHarness& c) { c.form->ZoomMenuClick(125); }},
      {"the checked item chosen again", "",
       [](ClockHarness& c) { c.form->ZoomMenuClick(kZoomAutomatic); }},
      {"an unreadable zoom kept", "Zoom=big\r\nAlwaysOnTop=yes\r\n", [](ClockHarness&) {}},
      {"a limited zoom kept", "Zoom=1000\r\n", [](ClockHarness&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClockHarness clock;
    WriteZoomConfig(clock, kWindowAt, c.display);
    const std::string before = clock.ReadConfig();
    clock.Start();
    c.act(clock);
    clock.form->Close();
    ASSERT_TRUE(clock.platform.quit());
    EXPECT_EQ(clock.ReadConfig(), before);
  }
}

TEST_F(MainFormZoom, AChangedChoiceIsSavedWithEveryDisplayValueAndEveryOtherByteKept) {
  // One change writes all three values, including those that were missing from the file, and
  // automatic is written as 0. Switching on top on and off again still saves, although the value
  // ends where it began. A limited 1000 is written as 300 once anything is saved.
  struct Case {
    const char* name;
    std::string display;  // in the file before
    void (*act)(TMainForm&);
    std::string saved;  // the [Display] lines after the close
  } const cases[] = {
      {"zoom 200", "", [](TMainForm& f) { f.ZoomMenuClick(200); },
       "Zoom=200\r\nAlwaysOnTop=0\r\nOpacity=100\r\n"},
      {"on top", "", [](TMainForm& f) { f.pmAlwaysOnTopClick(); },
       "Zoom=0\r\nAlwaysOnTop=1\r\nOpacity=100\r\n"},
      {"on top and back", "",
       [](TMainForm& f) {
         f.pmAlwaysOnTopClick();
         f.pmAlwaysOnTopClick();
       },
       "Zoom=0\r\nAlwaysOnTop=0\r\nOpacity=100\r\n"},
      {"zoom 150 then on top", "",
       [](TMainForm& f) {
         f.ZoomMenuClick(150);
         f.pmAlwaysOnTopClick();
       },
       "Zoom=150\r\nAlwaysOnTop=1\r\nOpacity=100\r\n"},
      {"section there, zoom 100", "Zoom=300\r\nAlwaysOnTop=1\r\n",
       [](TMainForm& f) { f.ZoomMenuClick(100); }, "Zoom=100\r\nAlwaysOnTop=1\r\nOpacity=100\r\n"},
      {"section there without on top", "Zoom=150\r\n", [](TMainForm& f) { f.pmAlwaysOnTopClick(); },
       "Zoom=150\r\nAlwaysOnTop=1\r\nOpacity=100\r\n"},
      {"limited zoom written as chosen", "Zoom=1000\r\n",
       [](TMainForm& f) { f.pmAlwaysOnTopClick(); },
       "Zoom=300\r\nAlwaysOnTop=1\r\nOpacity=100\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClockHarness clock;
    WriteZoomConfig(clock, kWindowAt, c.display);
    // Where the section is (or would be), the rest of the file around it.
    WriteZoomConfig(clock, kWindowAt, "@");
    const std::string marked = clock.ReadConfig();
    const size_t at = marked.find("\r\n[Display]\r\n@");
    ASSERT_NE(at, std::string::npos);
    const std::string head = marked.substr(0, at);
    const std::string tail = marked.substr(at + std::string("\r\n[Display]\r\n@").size());
    // The marked file was needed only to find the split; the clock must start from the real one.
    WriteZoomConfig(clock, kWindowAt, c.display);
    clock.Start();
    c.act(*clock.form);
    clock.form->Close();
    ASSERT_TRUE(clock.platform.quit());
    const std::string after = clock.ReadConfig();
    if (c.display.empty()) {
      // A new section goes after everything else.
      EXPECT_EQ(after, head + tail + "\r\n[Display]\r\n" + c.saved);
    } else {
      EXPECT_EQ(after, head + "\r\n[Display]\r\n" + c.saved + tail);
    }
  }
}

TEST_F(MainFormZoom, TheOnTopItemSetsTheWindowAndItsCheckMarkAndAClickNeverChecksItself) {
  struct Case {
    std::string display;
    bool on;
  } const cases[] = {{"", false},
                     {"AlwaysOnTop=0\r\n", false},
                     {"AlwaysOnTop=1\r\n", true},
                     {"AlwaysOnTop=7\r\n", true},
                     {"AlwaysOnTop=x\r\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    ClockHarness clock;
    FakePlatform& platform = clock.platform;
    WriteZoomConfig(clock, kWindowAt, c.display);
    clock.Start();
    // Set at every show, off included: the platform's default is not trusted.
    EXPECT_EQ(platform.Calls("SetAlwaysOnTop"),
              std::vector<std::string>{std::string("SetAlwaysOnTop ") + (c.on ? "on" : "off")});
    EXPECT_EQ(platform.on_top_checked(), c.on);
    EXPECT_EQ(clock.form->AlwaysOnTop(), c.on);
    bool on = c.on;
    for (int click = 0; click < 2; ++click) {
      on = !on;
      platform.ClearLog();
      clock.form->pmAlwaysOnTopClick();
      const std::string state = on ? "on" : "off";
      // The whole log is compared, so the form has to set the window first and then the check
      // mark, and do nothing else. Two clicks per case cover both directions from either starting
      // state.
      EXPECT_EQ(platform.Log(), (std::vector<std::string>{"SetAlwaysOnTop " + state,
                                                          "SetMenuItemChecked on-top " + state}));
      EXPECT_EQ(platform.always_on_top(), on);
      EXPECT_EQ(platform.on_top_checked(), on);
      // The zoom is not touched.
      EXPECT_TRUE(platform.zoom_checked(clock.form->ZoomChoice()));
    }
  }
}

// --- The position across restarts ---

TEST_F(MainFormZoom, ThePositionIsSavedAsReadAtEveryZoomAndScaleAcrossRestarts) {
  const std::vector<Rect> screens = {{0, 0, 1920, 1080}, {-1920, -100, 0, 980}};
  for (const int32_t scale : {100, 125, 150, 175, 200, 250, 300}) {
    for (const int32_t choice : {kZoomAutomatic, 100, 300}) {
      // Both points must stay as they are. The first is on the left screen, and its odd negative
      // values would show any conversion to unzoomed pixels and back: -1501 at 150 is no whole
      // number. The second leaves just 20 x 10 pixels on the main screen, which is enough not to
      // be pulled.
      for (const Point start : {Point{-1501, -37}, Point{1900, 1070}}) {
        SCOPED_TRACE("scale " + std::to_string(scale) + ", choice " + std::to_string(choice) +
                     ", at " + ToText(start));
        ClockHarness clock;
        clock.platform.SetScreens(screens);
        clock.platform.SetScreenScale(scale);
        WriteZoomConfig(clock, start, choice == kZoomAutomatic ? "" : ZoomLine(choice));
        clock.Start();
        ASSERT_EQ(clock.platform.window_position(), start);
        Point expected = start;
        for (int run = 0; run < 3; ++run) {
          // The first run checks a restart without any change, the second one with a drag, and the
          // third that the dragged position then holds. Rounding that lost a pixel at each save
          // would add up over the runs.
          if (run == 1) {
            // A drag at the zoom moves the clock by what the pointer moved.
            clock.form->FormMouseDown(MouseButton::kLeft, 10, 10);
            clock.form->FormMouseMove(13, 8);
            clock.form->FormMouseUp(MouseButton::kLeft, 13, 8);
            expected = {expected.x + 3, expected.y - 2};
          }
          clock.form->Close();
          const std::string config = clock.ReadConfig();
          EXPECT_EQ(Value(config, "X"), std::to_string(expected.x)) << "run " << run;
          EXPECT_EQ(Value(config, "Y"), std::to_string(expected.y)) << "run " << run;
          clock.Restart();
          EXPECT_EQ(clock.platform.window_position(), expected) << "run " << run;
        }
      }
    }
  }
}

TEST_F(MainFormZoom, APositionOffEveryScreenIsPulledOnByTheZoomedSizeAndSavedAsRead) {
  // A window is moved only if no part of it at the zoomed size is on the screen. At 300 it is 360
  // wide, so from -300 it still shows 60 columns and stays; at 150 it is 60 high, so from -60 it
  // shows nothing and goes to 0. From 9000 it goes to 1920 - 360 = 1560 at 300.
  struct Case {
    const char* name;
    int32_t zoom;
    Point saved;
    Point shown;
  } const cases[] = {
      {"far right at 100", 100, {9000, 50}, {1800, 50}},
      {"far right at 300", 300, {9000, 50}, {1560, 50}},
      {"left of the screen at 100", 100, {-300, 10}, {0, 10}},
      {"partly on the screen by its zoomed width", 300, {-300, 10}, {-300, 10}},
      {"partly on the screen by its zoomed height", 200, {40, -79}, {40, -79}},
      {"above the screen at 150", 150, {40, -60}, {40, 0}},
      {"below at 200", 200, {50, 5000}, {50, 1000}},
      {"beyond the corner at 150", 150, {9000, 9000}, {1740, 1020}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClockHarness clock;
    clock.platform.SetScreens({Rect{0, 0, 1920, 1080}});
    WriteZoomConfig(clock, c.saved, ZoomLine(c.zoom));
    clock.Start();
    EXPECT_EQ(clock.platform.window_position(), c.shown);
    for (int run = 0; run < 2; ++run) {
      clock.form->Close();
      const std::string config = clock.ReadConfig();
      // The file keeps the position it was read with, not the one the window was pulled to, since
      // nobody moved the clock. Each restart then has to work out the same shown position again
      // from the saved one.
      EXPECT_EQ(Value(config, "X"), std::to_string(c.saved.x)) << "run " << run;
      EXPECT_EQ(Value(config, "Y"), std::to_string(c.saved.y)) << "run " << run;
      clock.Restart();
      EXPECT_EQ(clock.platform.window_position(), c.shown) << "run " << run;
    }
  }
}

}  // namespace
}  // namespace horolune::testing
