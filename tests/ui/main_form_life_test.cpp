// The clock window's whole life on the fake platform: start, ticks, hover,
// drag, skin switch, minimize, restore and close, with the settings file and
// skin pictures on disk.
#include <gtest/gtest.h>

#include "clock/date_text.h"
#include "settings/settings.h"
#include "ui/clock_harness.h"

namespace horolune::testing {
namespace {

using ::testing::Test;

// True when want appears in log in this order (other lines may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& log,
                                   const std::vector<std::string>& want) {
  size_t at = 0;
  for (const auto& line : log) {
    if (at < want.size() && line == want[at]) ++at;
  }
  if (at == want.size()) return ::testing::AssertionSuccess();
  std::string text = "missing \"" + want[at] + "\" (in order) in:";
  for (const auto& line : log) text += "\n  " + line;
  return ::testing::AssertionFailure() << text;
}

size_t Count(const std::vector<std::string>& log, const std::string& prefix) {
  size_t n = 0;
  for (const auto& line : log) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

const std::string kHint0 = "天晶881年 1月 1日(火)";

class MainFormLife : public Test {
 public:
  ClockHarness h;
  FakePlatform& p = h.platform;
  TMainForm& form() { return *h.form; }
};

TEST_F(MainFormLife, StartShowsTheSavedPositionAndSkinAndTicksFiftyMillisecondsLater) {
  h.WriteStandardConfig(120, 64, 2, 1);
  h.Start();

  EXPECT_TRUE(InOrder(
      p.Log(), {"SetApplicationTitle Horolune Lite", "RegisterHotKey 123 3 83",
                "SetApplicationTitle Horolune Lite", "MoveWindow 120,64", "SetClientSize 120x40",
                "SetWindowShape 40 rects", "StartTimer 50", "AddSkinMenuItem 0 Standard",
                "SetSkinMenuChecked 0 off", "AddSkinMenuItem 1 Night", "SetSkinMenuChecked 1 on"}));
  EXPECT_EQ(form().SkinCount(), 2);
  EXPECT_EQ(form().SkinIndex(), 1);
  // One reading of the settings gives the start and the skin's section.
  EXPECT_EQ(h.files.ReadsOf(kSettingsFileName), 1);
  EXPECT_EQ(form().AppDir(), h.dir.path().string() + "/");
  EXPECT_EQ(p.window_position(), (Point{120, 64}));
  // The mask's white part, one run per row: its left 100 of 120 columns.
  std::vector<Rect> white_runs;
  for (int32_t y = 0; y < kMaskSize.height; ++y)
    white_runs.push_back({0, y, kMaskBlackFrom, y + 1});
  EXPECT_EQ(p.shape(), white_runs);
  EXPECT_FALSE(form().Minimized());
  EXPECT_FALSE(form().Dragging());

  // Nothing is computed or drawn before the first tick.
  h.Advance(49);
  EXPECT_EQ(h.ticks(), 0);
  EXPECT_EQ(Count(p.Log(), "PutFrame"), 0u);
  EXPECT_EQ(form().World(), WorldTime{});

  h.Advance(1);
  ASSERT_EQ(h.ticks(), 1);
  EXPECT_EQ(p.Calls("PutFrame"), std::vector<std::string>{"PutFrame 4,4,70,28"});
  // 50 ms after world 07:05:09.000 is 07:05:10.250.
  EXPECT_EQ(form().World(), (WorldTime{10, 5, 7, 1, 1, 881, 0}));
  const int want[6] = {0, 7, 0, 5, 1, 0};
  for (int cell = 0; cell < 6; ++cell) EXPECT_EQ(h.DigitShown(cell, 1), want[cell]) << cell;
  EXPECT_EQ(form().GaugeFill(), GaugeFill(form().World(), kGaugeSize.width));
  EXPECT_EQ(h.GaugeShown(1), form().GaugeFill());
  EXPECT_GT(form().GaugeFill(), 0);

  // Outside the redraw rectangle the window shows what a paint put there.
  form().FormPaint();
  EXPECT_EQ(p.screen().At(100, 35), BackgroundColor(1));
  EXPECT_EQ(p.Calls("PutFrame").back(), "PutFrame 0,0,120,40");
}

TEST_F(MainFormLife, HoverShowsTheDateHintAtTicksAndTheHintFollowsThePointer) {
  h.WriteStandardConfig(100, 200, 1, 0);
  h.Start();
  h.Advance(50);

  // Moves over the face move the hint only; the tick decides whether it shows.
  form().FormMouseMove(10, 20);
  EXPECT_EQ(p.hint_position(), (Point{116, 219}));
  p.SetPointer({110, 220}, true);
  EXPECT_FALSE(p.hint_visible());
  h.Advance(50);
  EXPECT_TRUE(p.hint_visible());
  EXPECT_EQ(p.hint_text(), kHint0);
  EXPECT_EQ(form().Hint().Text(), kHint0);

  // Unchanged text is not set again while the hint stays shown.
  p.ClearLog();
  h.Advance(200);
  EXPECT_EQ(Count(p.Log(), "SetHintText"), 0u);
  EXPECT_EQ(Count(p.Log(), "ShowHint"), 0u);

  // A black mask pixel hides it, once.
  p.SetPointer({100 + kMaskBlackFrom + 2, 210}, true);
  h.Advance(100);
  EXPECT_FALSE(p.hint_visible());
  EXPECT_EQ(Count(p.Log(), "HideHint"), 1u);
}

TEST_F(MainFormLife, APointerReportedAwayCostsTheTicksNoHoverTest) {
  h.WriteStandardConfig(100, 200, 1, 0);
  h.Start();
  // A shell that reports no leaves: every tick looks.
  int asked = p.pointer_queries();
  h.Advance(100);
  EXPECT_GT(p.pointer_queries(), asked);

  // Reported away: the ticks ask nothing, even if the pointer is in fact
  // over the face (the shell's report wins until the next move).
  form().FormMouseLeave();
  EXPECT_EQ(form().Pointer(), PointerPresence::kAway);
  p.SetPointer({110, 220}, true);
  asked = p.pointer_queries();
  h.Advance(500);
  EXPECT_EQ(p.pointer_queries(), asked);
  EXPECT_FALSE(p.hint_visible());

  // A move over the window: the next tick shows the hint.
  form().FormMouseMove(10, 20);
  EXPECT_EQ(form().Pointer(), PointerPresence::kOver);
  h.Advance(50);
  EXPECT_TRUE(p.hint_visible());

  // Leaving with the hint up: the next tick still looks, and hides it; the
  // ticks after it look no more.
  form().FormMouseLeave();
  p.SetPointer({500, 500}, false);
  h.Advance(50);
  EXPECT_FALSE(p.hint_visible());
  asked = p.pointer_queries();
  h.Advance(500);
  EXPECT_EQ(p.pointer_queries(), asked);

  // Minimized, with the hint down, nothing is looked for even when the pointer
  // is not known to be away.
  form().FormMouseMove(10, 20);
  form().pmMinimizeClick();
  asked = p.pointer_queries();
  h.Advance(5'000);
  EXPECT_EQ(p.pointer_queries(), asked);
}

TEST_F(MainFormLife, TheDateChangeAtMidnightChangesTheHintText) {
  h.WriteStandardConfig(0, 0, 1, 0);
  h.Start();
  p.SetPointer({5, 5}, true);
  h.Advance(50);
  EXPECT_EQ(p.hint_text(), kHint0);
  // The next tick (at 100 ms) shows world 23:59:59.5, the one after it midnight.
  h.ShiftLocalClock(int64_t{60'888} * 40);
  h.Advance(50);
  EXPECT_EQ(form().World(), (WorldTime{59, 59, 23, 1, 1, 881, 0}));
  EXPECT_EQ(p.hint_text(), kHint0);
  h.Advance(50);
  EXPECT_EQ(form().World(), (WorldTime{0, 0, 0, 2, 1, 881, 1}));
  EXPECT_EQ(p.hint_text(), "天晶881年 1月 2日(土)");
  EXPECT_TRUE(p.hint_visible());
  EXPECT_EQ(h.GaugeShown(0), form().GaugeFill());
}

TEST_F(MainFormLife, DragMovesTheWindowInTwoStepsAndLeavesTheHintBehind) {
  h.WriteStandardConfig(300, 400, 1, 0);
  h.Start();
  form().FormMouseMove(10, 5);
  const Point hint_before = p.hint_position();

  form().FormMouseDown(MouseButton::kLeft, 10, 5);
  EXPECT_TRUE(form().Dragging());
  EXPECT_EQ(form().DragX(), 10);
  EXPECT_EQ(form().DragY(), 5);
  p.ClearLog();
  form().FormMouseMove(25, -3);
  EXPECT_EQ(p.TakeLog(), (std::vector<std::string>{"MoveWindow 315,400", "MoveWindow 315,392"}));
  EXPECT_EQ(p.hint_position(), hint_before);
  // The move the window's own movement causes changes nothing.
  form().FormMouseMove(10, 5);
  EXPECT_EQ(p.window_position(), (Point{315, 392}));

  form().FormMouseUp(MouseButton::kLeft, 10, 5);
  EXPECT_FALSE(form().Dragging());
  form().FormMouseMove(12, 7);
  EXPECT_EQ(p.window_position(), (Point{315, 392}));
  EXPECT_EQ(p.hint_position(), (Point{315 + 12 + 6, 392 + 7 - 1}));
}

TEST_F(MainFormLife, OnlyTheLeftButtonStartsOrEndsADrag) {
  h.WriteStandardConfig(0, 0, 1, 0);
  h.Start();
  for (const MouseButton b : {MouseButton::kRight, MouseButton::kMiddle}) {
    form().FormMouseDown(b, 3, 3);
    EXPECT_FALSE(form().Dragging()) << static_cast<int>(b);
  }
  form().FormMouseDown(MouseButton::kLeft, 3, 3);
  for (const MouseButton b : {MouseButton::kRight, MouseButton::kMiddle}) {
    form().FormMouseUp(b, 3, 3);
    EXPECT_TRUE(form().Dragging()) << static_cast<int>(b);
  }
  form().FormMouseUp(MouseButton::kLeft, 3, 3);
  EXPECT_FALSE(form().Dragging());
}

TEST_F(MainFormLife, SkinSwitchMovesTheCheckReloadsAndPaintsAtOnce) {
  h.WriteStandardConfig(0, 0, 3, 0);
  h.Start();
  h.Advance(50);
  p.ClearLog();

  const int settings_reads = h.files.ReadsOf(kSettingsFileName);
  form().SkinMenuClick(2);
  EXPECT_TRUE(InOrder(p.Log(), {"SetSkinMenuChecked 0 off", "SetSkinMenuChecked 2 on", "StopTimer",
                                "StartTimer 50", "PutFrame 0,0,120,40"}));
  EXPECT_EQ(form().SkinIndex(), 2);
  // A switch reads the skin's section afresh.
  EXPECT_EQ(h.files.ReadsOf(kSettingsFileName), settings_reads + 1);
  for (const auto& item : p.skin_menu()) EXPECT_EQ(item.checked, item.index == 2) << item.index;
  // The paint shows the bare new background; the digits come with the next tick.
  EXPECT_EQ(p.screen().At(kCellPos[0].x + 1, kCellPos[0].y + 1), BackgroundColor(2));
  h.Advance(50);
  EXPECT_EQ(h.DigitShown(0, 2), 0);
  EXPECT_EQ(h.DigitShown(1, 2), 7);

  // The current skin again: reloaded and repainted, the check stays.
  p.ClearLog();
  form().SkinMenuClick(2);
  EXPECT_TRUE(InOrder(p.Log(), {"SetSkinMenuChecked 2 off", "SetSkinMenuChecked 2 on", "StopTimer",
                                "StartTimer 50", "PutFrame 0,0,120,40"}));
  EXPECT_TRUE(p.skin_menu()[2].checked);

  // Nothing is written until the close.
  EXPECT_EQ(h.files.writes(), 0);
  // A tag that names no skin changes nothing.
  p.ClearLog();
  form().SkinMenuClick(3);
  form().SkinMenuClick(-1);
  EXPECT_TRUE(p.Log().empty());
  EXPECT_EQ(form().SkinIndex(), 2);
}

TEST_F(MainFormLife, TheSkinSubmenuListsTheNamesInIndexOrder) {
  const std::string night = h.codec.Utf8ToCp932("夜").value();
  h.WriteConfig("[SkinList]\r\nSkinCount=4\r\nCurrentSkin=9\r\nSkin0=-\r\nSkin1=A&B\r\nSkin2=" +
                night + "\r\n" + h.WriteSkin(3));
  h.Start();
  struct Want {
    const char* caption;
    bool separator;
    bool checked;
  } const want[] = {
      {"-", true, false}, {"A&B", false, false}, {"夜", false, false}, {"3", false, true}};
  ASSERT_EQ(p.skin_menu().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const FakeMenuItem& item = p.skin_menu()[static_cast<size_t>(i)];
    EXPECT_EQ(item.index, i);
    EXPECT_EQ(item.caption, want[i].caption) << i;
    EXPECT_EQ(item.separator, want[i].separator) << i;
    EXPECT_EQ(item.checked, want[i].checked) << i;
  }
  EXPECT_EQ(form().SkinIndex(), 3);
  EXPECT_EQ(p.client_size(), (Size{120, 40}));  // skin 3 was loaded
}

TEST_F(MainFormLife, MinimizeSwitchesToTitleModeAndRestoreBack) {
  h.WriteStandardConfig(0, 0, 1, 0);
  h.Start();
  h.Advance(50);
  p.SetPointer({5, 5}, true);
  h.Advance(50);
  ASSERT_TRUE(p.hint_visible());
  p.ClearLog();

  form().pmMinimizeClick();
  // 100 ms after world 07:05:09.000: 460 ms into the minute, 1940 ms to 07:06.
  const std::string first_delay =
      "StartTimer " + std::to_string(1'940 + kTitleWakeMargin) + " exact";
  EXPECT_TRUE(InOrder(p.Log(), {"MinimizeApplication", first_delay, "HideHint"}));
  EXPECT_TRUE(form().Minimized());
  EXPECT_EQ(form().Timer().Interval(), 1'940 + kTitleWakeMargin);
  // Until the first tick, just after the world minute changes, the title stays.
  h.Advance(1'940 + kTitleWakeMargin - 1);
  EXPECT_EQ(p.title(), "Horolune Lite");
  p.ClearLog();
  h.Advance(1);
  EXPECT_EQ(p.title(), TitleText(form().World()));
  EXPECT_EQ(p.title(), "881年 1月 1日(火) 7:6");
  EXPECT_EQ(Count(p.Log(), "PutFrame"), 0u);
  // The hidden clock shows no hint, even with the pointer where it was.
  EXPECT_FALSE(p.hint_visible());

  p.ClearLog();
  p.Restore();
  EXPECT_EQ(p.TakeLog(),
            (std::vector<std::string>{"event Restore", "SetApplicationTitle Horolune Lite",
                                      "StartTimer 50"}));
  EXPECT_FALSE(form().Minimized());
  h.Advance(49);
  EXPECT_EQ(Count(p.Log(), "PutFrame"), 0u);
  h.Advance(1);
  EXPECT_EQ(Count(p.Log(), "PutFrame"), 1u);
  EXPECT_TRUE(p.hint_visible());
}

TEST_F(MainFormLife, CloseSavesPositionAndSkinThenFreesEverything) {
  h.WriteStandardConfig(120, 64, 2, 0);
  h.Start();
  form().FormMouseDown(MouseButton::kLeft, 0, 0);
  form().FormMouseMove(-130, 6);
  form().FormMouseUp(MouseButton::kLeft, 0, 0);
  form().SkinMenuClick(1);
  h.Advance(100);
  p.ClearLog();

  form().pmExitClick();
  EXPECT_EQ(p.TakeLog(),
            (std::vector<std::string>{"StopTimer", "RemoveSkinMenuItems", "QuitApplication"}));
  const std::string config = h.ReadConfig();
  EXPECT_NE(config.find("X=-10\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("Y=70\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("CurrentSkin=1\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("Skin1=Night"), std::string::npos) << config;
  EXPECT_EQ(form().Face(), nullptr);
  EXPECT_EQ(form().Region(), nullptr);
  EXPECT_TRUE(p.skin_menu().empty());

  // Late messages after the close find nothing to draw with.
  form().TimerTimer();
  form().FormPaint();
  EXPECT_TRUE(p.Log().empty());

  form().FormDestroy();
  EXPECT_EQ(p.TakeLog(), std::vector<std::string>{"UnregisterHotKey 123"});
  EXPECT_FALSE(p.hot_key_registered());
  EXPECT_EQ(form().Regions().LiveCount(), 1u);  // the window's own shape only
}

TEST_F(MainFormLife, HotKeyBeepsAndEveryMessageGoesOnToItsDispatch) {
  h.WriteStandardConfig(0, 0, 1, 0);
  h.Start();
  struct Case {
    const char* name;
    AppMessage msg;
    int beeps;
  } const cases[] = {
      {"hot key 123", {AppMessage::Kind::kHotKey, 123}, 1},
      {"other hot key", {AppMessage::Kind::kHotKey, 124}, 0},
      {"other message with id 123", {AppMessage::Kind::kOther, 123}, 0},
  };
  for (const auto& c : cases) {
    const int before = p.beeps();
    bool handled = true;
    form().AppEventsMessage(c.msg, handled);
    EXPECT_FALSE(handled) << c.name;
    EXPECT_EQ(p.beeps() - before, c.beeps) << c.name;
  }
  // Minimized too, and nothing else happens.
  form().pmMinimizeClick();
  p.ClearLog();
  bool handled = true;
  form().AppEventsMessage({AppMessage::Kind::kHotKey, kHotKeyId}, handled);
  EXPECT_EQ(p.TakeLog(), std::vector<std::string>{"Beep"});
}

TEST_F(MainFormLife, AboutShowsTheVersionCentredFirstThenWhereTheUserLeftIt) {
  h.WriteStandardConfig(500, 10, 1, 0);
  h.Start();
  p.about_size = {238, 141};

  form().pmAboutClick();
  EXPECT_EQ(p.about_version_text(), "Version 1.02");
  // Centred over 500,10 .. 620,50: 500 + (120 - 238) / 2 = 441; 10 + (40 - 141) / 2 = -40 -> 0.
  EXPECT_EQ(p.Calls("ShowAboutModal"), std::vector<std::string>{"ShowAboutModal 441,0"});

  p.MoveAboutWindow({7, 8});
  form().FormMouseDown(MouseButton::kLeft, 0, 0);
  form().FormMouseMove(50, 50);
  form().FormMouseUp(MouseButton::kLeft, 0, 0);
  form().pmAboutClick();
  EXPECT_EQ(p.Calls("ShowAboutModal").back(), "ShowAboutModal where it was");
  EXPECT_EQ(p.about_position(), (Point{7, 8}));
  EXPECT_EQ(p.Calls("SetAboutVersionText").size(), 2u);
}

}  // namespace
}  // namespace horolune::testing
