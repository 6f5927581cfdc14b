// The clock window where things go wrong or the situation is unusual: started
// minimized, closed before it was shown, a save that fails, unreadable
// pictures, the session ending, a position off every screen, hover limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>

#include "ui/clock_harness.h"

namespace horolune::testing {
namespace {

// Counts the log lines that begin with prefix, so a call is found whatever its arguments are.
size_t Count(const std::vector<std::string>& log, const std::string& prefix) {
  size_t n = 0;
  for (const auto& line : log) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// p refers into h, so h has to be declared first. form() looks the form up at each call, because
// the harness can put another one in its place.
class MainFormEdge : public ::testing::Test {
 public:
  ClockHarness h;
  FakePlatform& p = h.platform;
  TMainForm& form() { return *h.form; }
};

TEST_F(MainFormEdge, StartedMinimizedWaitsForTheFirstRestoreToShow) {
  h.WriteStandardConfig(120, 64, 1, 0);
  h.StartMinimized();
  EXPECT_TRUE(form().Minimized());
  // World 07:05:09.000: 360 ms into the minute, the title's next change 2040 ms away.
  EXPECT_EQ(form().Timer().Interval(), 2'040 + kTitleWakeMargin);
  EXPECT_FALSE(form().Shown());

  // No settings read, no skin, no tick, no title text: the taskbar shows the
  // application's name from the start.
  h.Advance(5000);
  // The interval is already set, but the timer has not been started, so 5000 ms pass without a
  // tick although the interval is shorter.
  EXPECT_EQ(h.ticks(), 0);
  EXPECT_EQ(p.Calls("SetApplicationTitle"),
            std::vector<std::string>{"SetApplicationTitle Horolune Lite"});
  EXPECT_EQ(p.title(), "Horolune Lite");
  EXPECT_EQ(Count(p.Log(), "MoveWindow"), 0u);
  EXPECT_EQ(Count(p.Log(), "StartTimer"), 0u);

  p.ClearLog();
  p.Restore();
  const auto log = p.TakeLog();
  // The show (which starts the timer at the minimized delay measured now, 5 s
  // later: 560 ms into the minute) comes before the restore's 50.
  std::vector<std::string> timer_and_title;
  // Keeps only the calls whose order matters here, so other calls made during the restore do not
  // disturb the comparison.
  for (const auto& line : log) {
    if (line.rfind("StartTimer", 0) == 0 || line.rfind("SetApplicationTitle", 0) == 0 ||
        line.rfind("MoveWindow", 0) == 0) {
      timer_and_title.push_back(line);
    }
  }
  EXPECT_EQ(
      timer_and_title,
      (std::vector<std::string>{"SetApplicationTitle Horolune Lite", "MoveWindow 120,64",
                                "StartTimer " + std::to_string(1'840 + kTitleWakeMargin) + " exact",
                                "SetApplicationTitle Horolune Lite", "StartTimer 50"}));
  EXPECT_FALSE(form().Minimized());
  EXPECT_TRUE(form().Shown());
  // The restore's 50 ms start replaced the longer minimized delay, so the first tick and its
  // single frame come after 50 ms.
  h.Advance(50);
  EXPECT_EQ(h.ticks(), 1);
  EXPECT_EQ(Count(p.Log(), "PutFrame"), 1u);

  // Later restores and a second show do not build the window again.
  p.ClearLog();
  form().FormShow();
  EXPECT_TRUE(p.Log().empty());
}

TEST_F(MainFormEdge, ACloseBeforeTheFirstShowWritesNothing) {
  h.WriteStandardConfig(-777, 3333, 3, 2);
  // The position lies far off and the third skin is current, so a save made from defaults or from
  // a corrected position would change the text.
  const std::string before = h.ReadConfig();
  h.StartMinimized();
  p.ClearLog();
  form().Close();
  // Comparing the whole log also shows that the close opened no message box.
  EXPECT_EQ(p.TakeLog(), std::vector<std::string>{"QuitApplication"});
  EXPECT_EQ(h.ReadConfig(), before);
  EXPECT_EQ(h.files.writes(), 0);
  // A restore that still arrives does not bring the closed window up.
  p.Restore();
  EXPECT_FALSE(form().Shown());
  form().FormDestroy();
  EXPECT_FALSE(p.hot_key_registered());
}

TEST_F(MainFormEdge, AShapeTheWindowRefusesStaysWithTheHolderAndGoesAtTheClose) {
  h.WriteStandardConfig(0, 0, 2, 0);
  // Set before the start, so both the first skin's shape and the one from the switch are refused.
  p.RefuseShapes(true);
  h.Start();
  form().SkinMenuClick(1);
  EXPECT_TRUE(p.shape().empty());
  // Two shapes were made but one is alive, so the switch released the first. The window took
  // neither, which leaves the release of the last to the close.
  EXPECT_EQ(form().Regions().LiveCount(), 1u);  // the last one made, still in the holder
  form().Close();
  EXPECT_EQ(form().Regions().LiveCount(), 0u);
}

TEST_F(MainFormEdge, AFailedSaveShowsTheErrorKeepsTheClockRunningAndALaterCloseRetries) {
  h.WriteStandardConfig(120, 64, 2, 0);
  h.Start();
  form().SkinMenuClick(1);
  h.Advance(50);
  h.files.FailWrites(true);
  p.ClearLog();

  form().pmExitClick();
  const std::string path = h.dir.File("config.txt");
  // The box is the only call logged by the failed exit. The checks below show that the face, the
  // skin menu and the timer outlived it.
  EXPECT_EQ(p.TakeLog(), std::vector<std::string>{"ShowMessageBox " + path +
                                                  " に書き込めません. | Horolune Lite | stop"});
  EXPECT_FALSE(p.quit());
  EXPECT_TRUE(p.timer_running());
  ASSERT_NE(form().Face(), nullptr);
  EXPECT_EQ(p.skin_menu().size(), 2u);
  const int ticks = h.ticks();
  h.Advance(100);
  // 100 ms hold two ticks of the 50 ms timer, and each one draws a frame.
  EXPECT_EQ(h.ticks(), ticks + 2);
  EXPECT_EQ(Count(p.Log(), "PutFrame"), 2u);

  h.files.FailWrites(false);
  form().pmExitClick();
  EXPECT_TRUE(p.quit());
  // The skin chosen before the failed save is still the one that the second attempt writes.
  EXPECT_NE(h.ReadConfig().find("CurrentSkin=1\r\n"), std::string::npos);
}

TEST_F(MainFormEdge, TheErrorBoxCaptionIsTheTitleShownAtThatMoment) {
  h.WriteStandardConfig(0, 0, 1, 0);
  h.Start();
  form().pmMinimizeClick();
  // A world minute lasts 60 x 40 = 2400 ms, the longest wait between two changes of the title.
  h.Advance(2'400 + kTitleWakeMargin);  // one minimized tick at least
  h.files.FailWrites(true);
  p.ClearLog();
  form().Close();
  const auto boxes = p.Calls("ShowMessageBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("| " + p.title() + " | stop"), std::string::npos) << boxes[0];
  // Without this the check above would also pass for a box that always used the application's
  // name.
  EXPECT_NE(p.title(), "Horolune Lite");
}

// Something a handler may throw that is not a std::exception.
struct NotAStdException {
  int code = 7;
};

// Gives back what thrower threw, or null if it returned normally. The exception_ptr keeps the
// exception alive after the catch block ends, so it can be handed to HandlerFailed later.
std::exception_ptr Thrown(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

TEST_F(MainFormEdge, AnErrorEscapingAHandlerGoesToTheStandardErrorBoxAndTheClockGoesOn) {
  h.WriteStandardConfig(0, 0, 1, 0);
  h.Start();
  // The rows fix when a full stop is added: after "full" and after the Japanese ending, but not
  // after "." or "!", nor to an empty message.
  const struct {
    const char* name;
    std::function<void()> thrower;
    const char* text;
  } cases[] = {
      {"message without a full stop", [] { throw std::runtime_error("disk full"); }, "disk full."},
      {"message ending in a full stop", [] { throw std::runtime_error("disk full."); },
       "disk full."},
      {"message ending before the full stop", [] { throw std::runtime_error("stop!"); }, "stop!"},
      {"message ending in Japanese", [] { throw std::runtime_error("書き込めません"); },
       "書き込めません."},
      {"empty message", [] { throw std::runtime_error(""); }, ""},
      {"not a std::exception", [] { throw NotAStdException{}; }, "unknown error."},
      {"not even a class", [] { throw 42; }, "unknown error."},
  };
  for (const auto& c : cases) {
    p.ClearLog();
    form().HandlerFailed(Thrown(c.thrower));
    EXPECT_EQ(p.TakeLog(), std::vector<std::string>{"ShowMessageBox " + std::string(c.text) +
                                                    " | Horolune Lite | stop"})
        << c.name;
  }
  // The clock has not noticed: it ticks and draws on.
  const int ticks = h.ticks();
  h.Advance(100);
  EXPECT_EQ(h.ticks(), ticks + 2);
  EXPECT_EQ(Count(p.Log(), "PutFrame"), 2u);
  EXPECT_FALSE(p.quit());
}

TEST_F(MainFormEdge, AFailureReportThatCannotShowItsBoxEndsQuietly) {
  h.WriteStandardConfig(0, 0, 1, 0);
  h.Start();
  p.ClearLog();
  form().HandlerFailed(nullptr);  // nothing was caught
  EXPECT_TRUE(p.Log().empty());
  // The throw comes from inside the box that reports the first error. That box is already in the
  // log by then, and no second one may follow for the new failure.
  p.WhileNextMessageBoxIsOpen([] { throw std::bad_alloc(); });
  // HandlerFailed is noexcept: a throw leaving it would end the test program.
  form().HandlerFailed(Thrown([] { throw std::runtime_error("first"); }));
  EXPECT_EQ(p.Calls("ShowMessageBox"),
            std::vector<std::string>{"ShowMessageBox first. | Horolune Lite | stop"});
}

TEST_F(MainFormEdge, UnreadablePicturesAreReportedInLoadingOrderAndTheClockGoesOn) {
  // The settings list the background first and the region third, so the order of the boxes below
  // comes from the loading and not from the file.
  h.WriteConfig(
      "[SkinList]\r\nSkinCount=1\r\n[Skin0]\r\nBackGroundImage=none\\back.jpg\r\n"
      "NumberImage=none\\number.bmp\r\nRegionImage=none\\region.bmp\r\n"
      "GaugeImage=none\\gauge.bmp\r\n");
  h.Start();
  EXPECT_EQ(
      p.Calls("ShowMessageBox"),
      (std::vector<std::string>{"ShowMessageBox none\\region.bmpの読込に失敗しました | エラー",
                                "ShowMessageBox none\\number.bmpの読込に失敗しました | エラー",
                                "ShowMessageBox none\\gauge.bmpの読込に失敗しました | エラー",
                                "ShowMessageBox none\\back.jpgの読込に失敗しました | エラー"}));
  // The boxes come while the timer is off; it starts after the last one.
  const auto& log = p.Log();
  size_t last_box = 0;
  size_t start = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind("ShowMessageBox", 0) == 0) last_box = i;
    if (log[i] == "StartTimer 50") start = i;
  }
  // If the timer was never started, start stays 0 and this fails too, because four boxes put
  // last_box at 3 or higher.
  EXPECT_GT(start, last_box);
  // With no picture to measure and no saved position, the window takes a fixed size and place. The
  // skin has no name in the list, so its menu item shows its number.
  EXPECT_EQ(p.client_size(), (Size{64, 32}));
  EXPECT_EQ(p.window_position(), (Point{16, 16}));
  ASSERT_EQ(p.skin_menu().size(), 1u);
  EXPECT_EQ(p.skin_menu()[0].caption, "0");

  // No mask, so never a hint; the tick still runs.
  p.SetPointer({20, 20}, true);
  h.Advance(100);
  EXPECT_EQ(h.ticks(), 2);
  EXPECT_FALSE(p.hint_visible());
}

TEST(MainFormCloseDuringLoad, AClosingRequestWhileAPictureErrorIsShownWaitsForTheLoadToEnd) {
  struct Case {
    const char* name;
    bool at_switch;  // the load of a skin switch, else the load of the first show
  } const cases[] = {{"first show", false}, {"skin switch", true}};
  for (const auto& c : cases) {
    ClockHarness h;
    FakePlatform& p = h.platform;
    // Skin 0 has all its pictures and skin 1 lacks its mask. Starting on skin 1 brings the error
    // at the first show, starting on skin 0 puts it off until the switch.
    h.WriteConfig("[Position]\r\nX=33\r\nY=44\r\n[SkinList]\r\nSkinCount=2\r\nCurrentSkin=" +
                  std::string(c.at_switch ? "0" : "1") + "\r\n" + h.WriteSkin(0) +
                  "[Skin1]\r\nRegionImage=none\\region.bmp\r\n");
    if (c.at_switch) h.Start();
    // The close arrives from within the load, while the box is open and the loading code is still
    // on the stack.
    p.WhileNextMessageBoxIsOpen([&] { h.form->Close(); });
    if (c.at_switch) {
      h.form->SkinMenuClick(1);
    } else {
      h.Start();
    }
    // The load ran to its end on pictures that stayed alive, then the close.
    const auto& log = p.Log();
    const auto box = std::find(log.begin(), log.end(),
                               "ShowMessageBox none\\region.bmpの読込に失敗しました | エラー");
    const auto quit = std::find(log.begin(), log.end(), "QuitApplication");
    ASSERT_NE(box, log.end()) << c.name;
    ASSERT_NE(quit, log.end()) << c.name;
    // The search ends at quit and returns it when nothing is found, so this requires the timer's
    // start to lie between the box and the quit.
    EXPECT_NE(std::find(box, quit, "StartTimer 50"), quit) << c.name;
    EXPECT_EQ(std::count(log.begin(), log.end(), "QuitApplication"), 1) << c.name;
    EXPECT_TRUE(h.form->Closed()) << c.name;
    EXPECT_FALSE(p.timer_running()) << c.name;
    EXPECT_EQ(h.form->Face(), nullptr) << c.name;
    const std::string config = h.ReadConfig();
    // In the switch case the file began with skin 0, so the save must have come after the switch
    // was complete.
    EXPECT_NE(config.find("CurrentSkin=1\r\n"), std::string::npos) << c.name << config;
  }
}

TEST_F(MainFormEdge, TheSessionEndSavesWithoutAskingAndAFailureStaysSilent) {
  h.WriteStandardConfig(120, 64, 2, 0);
  h.Start();
  form().SkinMenuClick(1);
  form().FormMouseDown(MouseButton::kLeft, 0, 0);
  // Dragging from client x 0 to 5 moves the window from 120 to 125, the X expected in the file
  // below.
  form().FormMouseMove(5, 0);
  form().FormMouseUp(MouseButton::kLeft, 0, 0);

  h.files.FailWrites(true);
  p.ClearLog();
  form().SessionEnding();
  EXPECT_TRUE(p.Log().empty());
  // The refused attempt is counted, so the silence above does not come from a save that was never
  // tried.
  EXPECT_EQ(h.files.writes(), 1);

  h.files.FailWrites(false);
  form().SessionEnding();
  const std::string config = h.ReadConfig();
  EXPECT_NE(config.find("X=125\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("CurrentSkin=1\r\n"), std::string::npos) << config;
  EXPECT_TRUE(p.Log().empty());
  // The clock is not closed by it.
  EXPECT_TRUE(p.timer_running());
}

TEST_F(MainFormEdge, TheSessionEndBeforeTheFirstShowWritesNothing) {
  h.WriteStandardConfig(1, 2, 1, 0);
  const std::string before = h.ReadConfig();
  h.StartMinimized();
  form().SessionEnding();
  // The settings are not read before the first show, so a save here would replace the user's
  // values with ones that never came from the file.
  EXPECT_EQ(h.files.writes(), 0);
  EXPECT_EQ(h.ReadConfig(), before);
}

// saved goes into the settings and shown is where the window must appear. PrintTo lets GoogleTest
// print the row's name in place of its raw bytes.
struct PlacementCase {
  const char* name;
  Point saved;
  Point shown;
  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class MainFormPlacement : public MainFormEdge,
                          public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(MainFormPlacement, APositionOffEveryScreenShowsOnTheNearestButIsSavedAsRead) {
  const PlacementCase& c = GetParam();
  h.WriteStandardConfig(c.saved.x, c.saved.y, 1, 0);
  // The second screen stands to the right of the first and starts 200 pixels lower, so the nearest
  // place can need a change in both x and y.
  p.SetScreens({Rect{0, 0, 1920, 1080}, Rect{1920, 200, 3200, 1224}});
  h.Start();
  EXPECT_EQ(p.window_position(), c.shown);

  form().Close();
  const std::string config = h.ReadConfig();
  EXPECT_NE(config.find("X=" + std::to_string(c.saved.x) + "\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("Y=" + std::to_string(c.saved.y) + "\r\n"), std::string::npos) << config;
}

// The window is 120 x 40 and one visible pixel is enough: at -119, -39 its last pixel is on 0, 0,
// while at x -120 it ends at -1 and is pulled to 0. On the second screen the limits are 3200 - 120
// = 3080 and 1224 - 40 = 1184. The extreme row would overflow 32 bits if the width were simply
// added to x.
INSTANTIATE_TEST_SUITE_P(
    Screens, MainFormPlacement,
    ::testing::Values(PlacementCase{"on_screen", {100, 100}, {100, 100}},
                      PlacementCase{"partly_left_of_the_screen", {-20, 5}, {-20, 5}},
                      PlacementCase{"one_pixel_on_screen", {-119, -39}, {-119, -39}},
                      PlacementCase{"far_left", {-5000, 300}, {0, 300}},
                      PlacementCase{"just_left", {-120, 300}, {0, 300}},
                      PlacementCase{"far_right_of_the_second_screen", {9000, 50}, {3080, 200}},
                      PlacementCase{"below_everything", {2500, 99999}, {2500, 1184}},
                      PlacementCase{"int32_extremes", {2147483647, -2147483647 - 1}, {3080, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormEdge, AfterTheUserDragsAPulledInClockItsNewPositionIsSaved) {
  h.WriteStandardConfig(-5000, 300, 1, 0);
  h.Start();
  ASSERT_EQ(p.window_position(), (Point{0, 300}));
  form().FormMouseDown(MouseButton::kLeft, 10, 10);
  // The drag moves the window 20 to the right of where it is shown, from 0 to 20. Counted from the
  // saved -5000 it would give -4980.
  form().FormMouseMove(30, 10);
  form().FormMouseUp(MouseButton::kLeft, 30, 10);
  form().Close();
  const std::string config = h.ReadConfig();
  EXPECT_NE(config.find("X=20\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("Y=300\r\n"), std::string::npos) << config;
}

// over_window is set apart from the coordinates, so a row can place the pointer within the clock's
// area while another window covers it.
struct HoverCase {
  const char* name;
  bool minimized;
  bool over_window;
  Point client;  // pointer, client coordinates of the window at 200, 100
  bool large_mask;
  bool shown;
  friend void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.name; }
};

class MainFormHover : public MainFormEdge, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(MainFormHover, TheHintShowsOnlyOverTheVisibleFaceItself) {
  const HoverCase& c = GetParam();
  const std::string skin = h.WriteSkin(0, c.large_mask ? Size{600, 700} : kMaskSize);
  h.WriteConfig("[Position]\r\nX=200\r\nY=100\r\n[SkinList]\r\nSkinCount=1\r\n" + skin);
  // One screen large enough for the big mask's window, so the position 200, 100 is kept and the
  // pointer sums below hold.
  p.SetScreens({Rect{0, 0, 4000, 4000}});
  h.Start();
  if (c.minimized) form().pmMinimizeClick();
  p.SetPointer({200 + c.client.x, 100 + c.client.y}, c.over_window);
  h.Advance(2'400 + kTitleWakeMargin);  // a minimized tick comes within this
  // The window's hint and the form's own record of it must agree.
  EXPECT_EQ(p.hint_visible(), c.shown);
  EXPECT_EQ(form().Hint().Visible(), c.shown);
}

// The small mask has rows 0 to 39, so y 40 is just below it. The large one is 600 x 700 and black
// only from column 580, so 500, 10 and 10, 650 are white in the mask. They give no hint because
// the window ends before them, while 470, 630 is still inside.
INSTANTIATE_TEST_SUITE_P(
    Pointer, MainFormHover,
    ::testing::Values(
        HoverCase{"white_pixel", false, true, {5, 5}, false, true},
        HoverCase{"top_left_pixel", false, true, {0, 0}, false, true},
        HoverCase{"black_pixel", false, true, {kMaskBlackFrom, 5}, false, false},
        HoverCase{"left_of_the_window", false, true, {-1, 5}, false, false},
        HoverCase{"below_the_mask", false, true, {5, 40}, false, false},
        HoverCase{"covered_by_another_window", false, false, {5, 5}, false, false},
        HoverCase{"minimized", true, true, {5, 5}, false, false},
        HoverCase{"large_mask_inside_the_window", false, true, {470, 630}, true, true},
        HoverCase{"large_mask_beyond_the_right_edge", false, true, {500, 10}, true, false},
        HoverCase{"large_mask_beyond_the_bottom_edge", false, true, {10, 650}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horolune::testing
