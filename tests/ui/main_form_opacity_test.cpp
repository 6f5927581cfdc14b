// The clock window's opacity: the menu that offers it, the value the settings
// give at the show, a choice from the menu, and what is saved of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "ui/clock_harness.h"

namespace horolune::testing {
namespace {

// The items OnlyChecked looks at. An opacity outside this list would make it demand that none of
// them is checked.
constexpr int32_t kOpacities[] = {100, 80, 60};

// config.txt with skins 0 and 1 and, unless display is empty, a [Display]
// section of those lines.
void WriteOpacityConfig(ClockHarness& h, const std::string& display) {
  std::string text =
      "[Position]\r\nX=300\r\nY=200\r\n\r\n[SkinList]\r\nSkinCount=2\r\nCurrentSkin=0\r\n"
      "Skin0=One\r\nSkin1=Two\r\n";
  // The caller ends each display line with \r\n itself. The \r\n added next then makes the blank
  // line at which DisplayLines stops.
  if (!display.empty()) text += "\r\n[Display]\r\n" + display;
  text += "\r\n" + h.WriteSkin(0) + "\r\n" + h.WriteSkin(1);
  h.WriteConfig(text);
}

// The [Display] section's lines as the file has them, "" without one.
std::string DisplayLines(const std::string& config) {
  const std::string head = "[Display]\r\n";
  const size_t at = config.find(head);
  if (at == std::string::npos) return "";
  const size_t from = at + head.size();
  const size_t end = config.find("\r\n\r\n", from);
  // The search stops at the last line's own \r\n, and the + 2 keeps it: for "Zoom=0\r\n\r\n" after
  // the heading, end is from + 6 and 8 characters come back, "Zoom=0\r\n". A section that runs to
  // the end of the file is taken whole.
  return config.substr(from, end == std::string::npos ? std::string::npos : end + 2 - from);
}

// Exactly the item of opacity carries a check mark.
::testing::AssertionResult OnlyChecked(const FakePlatform& p, int32_t opacity) {
  for (const int32_t other : kOpacities) {
    // Compares both ways, so a missing mark on the wanted item fails just like a stray one on
    // another; the first mismatch is named.
    if (p.opacity_checked(other) != (other == opacity)) {
      return ::testing::AssertionFailure()
             << "item " << other << (p.opacity_checked(other) ? " checked" : " unchecked");
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(OpacityMenuLayout, TheSubmenuFollowsTheZoomSubmenuWithItsThreeItems) {
  std::vector<ClockMenuCommand> commands;
  for (const ClockMenuEntry& entry : kClockMenu) commands.push_back(entry.command);
  const auto zoom = std::find(commands.begin(), commands.end(), ClockMenuCommand::kZoomSubmenu);
  ASSERT_NE(zoom, commands.end());
  ASSERT_NE(zoom + 1, commands.end());
  EXPECT_EQ(zoom[1], ClockMenuCommand::kOpacitySubmenu);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), ClockMenuCommand::kOpacitySubmenu), 1);
  // commands was filled from kClockMenu in order, so an offset in it is also the index of the
  // entry.
  const ClockMenuEntry& entry = kClockMenu[zoom + 1 - commands.begin()];
  EXPECT_STREQ(entry.caption, "不透明度(&O)");
  EXPECT_EQ(entry.shortcut, 0);
  // The language submenu after it, then the items that followed it before.
  ASSERT_NE(zoom + 3, commands.end());
  EXPECT_EQ(zoom[2], ClockMenuCommand::kLanguageSubmenu);
  EXPECT_EQ(zoom[3], ClockMenuCommand::kAlwaysOnTop);

  struct Item {
    int32_t opacity;
    const char* caption;
  } const want[] = {{100, "100 %"}, {80, "80 %"}, {60, "60 %"}};
  // Fatal on a mismatch, since the loop below indexes both arrays by the length of want.
  ASSERT_EQ(std::size(kOpacityMenu), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kOpacityMenu[i].value, want[i].opacity);
    EXPECT_STREQ(kOpacityMenu[i].caption, want[i].caption);
    // Every choice the menu offers is one the settings keep.
    EXPECT_NE(
        std::find(std::begin(kOpacitySettings), std::end(kOpacitySettings), kOpacityMenu[i].value),
        std::end(kOpacitySettings));
  }
}

// An opacity that is missing, malformed or not on offer reads as 100, never as the nearest choice:
// 70 gives 100, not 60 or 80, and "80%" is not cut down to 80.
TEST(MainFormOpacity, TheSettingsOpacityIsSetAndCheckedBeforeTheWindowFirstShows) {
  struct Case {
    std::string display;
    int32_t opacity;
  } const cases[] = {
      {"", 100},
      {"Zoom=200\r\n", 100},
      {"Opacity=100\r\n", 100},
      {"Opacity=80\r\n", 80},
      {"Opacity=60\r\n", 60},
      {"Opacity=$3C\r\n", 60},  // the settings' hexadecimal
      {"Opacity=70\r\n", 100},
      {"Opacity=0\r\n", 100},
      {"Opacity=-80\r\n", 100},
      {"Opacity=255\r\n", 100},
      {"Opacity=80%\r\n", 100},
      {"Opacity=\r\n", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[Display] " + c.display);
    ClockHarness clock;
    WriteOpacityConfig(clock, c.display);
    clock.Start();
    EXPECT_EQ(clock.form->Opacity(), c.opacity);
    EXPECT_EQ(clock.platform.window_opacity(), c.opacity);
    EXPECT_TRUE(OnlyChecked(clock.platform, c.opacity));
    // Once, opaque included, and before the first pixels reach the window.
    clock.Advance(50);
    const std::vector<std::string> log = clock.platform.Log();
    const std::string set = "SetWindowOpacity " + std::to_string(c.opacity);
    // Comparing the whole list of calls also proves that there was just one, even where the value
    // is the default 100.
    EXPECT_EQ(clock.platform.Calls("SetWindowOpacity"), std::vector<std::string>{set});
    const auto first_put = std::find_if(log.begin(), log.end(), [](const std::string& line) {
      return line.starts_with("PutFrame");
    });
    // Without a frame first_put would be the end of the log, and the order check below would pass
    // without proving anything.
    ASSERT_NE(first_put, log.end());
    // Both positions are in the same log, so the smaller one came first. If the opacity call were
    // missing, find would give the end and this would fail.
    EXPECT_LT(std::find(log.begin(), log.end(), set), first_put);
  }
}

TEST(MainFormOpacity, AClockStartedMinimizedTakesItsOpacityAtTheFirstRestore) {
  ClockHarness clock;
  WriteOpacityConfig(clock, "Opacity=60\r\n");
  clock.StartMinimized();
  // Before the first show a click is dropped, not kept for later: the restore sets the 60 from the
  // settings, not this 80.
  clock.form->OpacityMenuClick(80);
  EXPECT_TRUE(clock.platform.Calls("SetWindowOpacity").empty());
  clock.platform.Restore();
  EXPECT_EQ(clock.platform.Calls("SetWindowOpacity"),
            std::vector<std::string>{"SetWindowOpacity 60"});
  EXPECT_TRUE(OnlyChecked(clock.platform, 60));
}

TEST(MainFormOpacity, EachItemAppliesItsOpacityAtOnceAndMovesTheCheckMarkThere) {
  ClockHarness clock;
  FakePlatform& p = clock.platform;
  WriteOpacityConfig(clock, "");
  clock.Start();
  // Every item in turn, then back again, so each is left for each neighbour.
  const int32_t clicks[] = {80, 60, 100, 60, 80, 100};
  int32_t before = 100;
  for (const int32_t opacity : clicks) {
    SCOPED_TRACE(opacity);
    p.ClearLog();
    clock.form->OpacityMenuClick(opacity);
    // The whole log is compared, so the order is fixed (old mark off, new mark on, then the
    // window) and a click may cause no other platform call, such as a resize or a frame.
    EXPECT_EQ(p.Log(), (std::vector<std::string>{
                           "SetMenuItemChecked opacity " + std::to_string(before) + " off",
                           "SetMenuItemChecked opacity " + std::to_string(opacity) + " on",
                           "SetWindowOpacity " + std::to_string(opacity)}));
    EXPECT_EQ(clock.form->Opacity(), opacity);
    EXPECT_EQ(p.window_opacity(), opacity);
    EXPECT_TRUE(OnlyChecked(p, opacity));
    before = opacity;
  }
}

TEST(MainFormOpacity, TheCheckedItemAndValuesNotOfferedChangeNothing) {
  ClockHarness clock;
  FakePlatform& p = clock.platform;
  WriteOpacityConfig(clock, "Opacity=80\r\n");
  clock.Start();
  // 80 is the opacity already in force; the rest are values the menu lacks, with the int32_t
  // limits among them.
  const int32_t ignored[] = {80,
                             0,
                             1,
                             50,
                             70,
                             99,
                             101,
                             255,
                             -60,
                             std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max()};
  for (const int32_t opacity : ignored) {
    SCOPED_TRACE(opacity);
    p.ClearLog();
    clock.form->OpacityMenuClick(opacity);
    EXPECT_EQ(p.Log(), std::vector<std::string>{});
    EXPECT_EQ(clock.form->Opacity(), 80);
  }
  // Nor does a click count once the window has closed.
  const std::string before = clock.ReadConfig();
  clock.form->Close();
  ASSERT_TRUE(p.quit());
  EXPECT_EQ(DisplayLines(clock.ReadConfig()), DisplayLines(before));
  p.ClearLog();
  clock.form->OpacityMenuClick(60);
  EXPECT_EQ(p.Log(), std::vector<std::string>{});
}

TEST(MainFormOpacity, TheOpacityStaysThroughSkinAndZoomChanges) {
  ClockHarness clock;
  FakePlatform& p = clock.platform;
  WriteOpacityConfig(clock, "");
  clock.Start();
  clock.form->OpacityMenuClick(60);
  // Drops the calls of the start and of the click on 60, so any SetWindowOpacity found below would
  // come from the skin, zoom or scale changes.
  p.ClearLog();
  clock.form->SkinMenuClick(1);
  clock.form->ZoomMenuClick(200);
  p.SetScreenScale(150);
  clock.form->ScreenScaleChanged();
  clock.form->SkinMenuClick(0);
  clock.Advance(200);
  // The skin and zoom really changed; the opacity was left alone.
  EXPECT_EQ(clock.form->Zoom(), 200);
  // Guards against an empty pass: the window was resized, so the changes did reach the platform.
  EXPECT_FALSE(p.Calls("SetClientSize").empty());
  EXPECT_TRUE(p.Calls("SetWindowOpacity").empty());
  EXPECT_EQ(p.window_opacity(), 60);
  EXPECT_TRUE(OnlyChecked(p, 60));
  EXPECT_EQ(clock.form->Opacity(), 60);
}

// A choice writes all three display values. Keys already in the file keep their place and get the
// new value; missing ones follow in the order Zoom, AlwaysOnTop, Opacity. So "Opacity=75,
// AlwaysOnTop=1" becomes Opacity, AlwaysOnTop, Zoom. Without a change the section stays as it was,
// bad value included.
TEST(MainFormOpacity, AChosenOpacityIsSavedWithTheOtherDisplayChoicesAndReadAtTheNextStart) {
  struct Case {
    const char* name;
    std::string display;  // in the file before
    void (*act)(TMainForm&);
    std::string saved;  // the [Display] lines after the close
    int32_t restarted;  // the opacity at the next start
  } const cases[] = {
      {"80", "", [](TMainForm& f) { f.OpacityMenuClick(80); },
       "Zoom=0\r\nAlwaysOnTop=0\r\nOpacity=80\r\n", 80},
      {"60 then 100", "Opacity=80\r\n",
       [](TMainForm& f) {
         f.OpacityMenuClick(60);
         // Going back to opaque is written out as Opacity=100; the line is not removed, although a
         // missing one would read the same.
         f.OpacityMenuClick(100);
       },
       "Opacity=100\r\nZoom=0\r\nAlwaysOnTop=0\r\n", 100},
      {"kept by a zoom choice", "Zoom=150\r\nOpacity=60\r\n",
       [](TMainForm& f) { f.ZoomMenuClick(200); }, "Zoom=200\r\nOpacity=60\r\nAlwaysOnTop=0\r\n",
       60},
      {"a bad value replaced by the opacity it read as", "Opacity=75\r\nAlwaysOnTop=1\r\n",
       [](TMainForm& f) { f.pmAlwaysOnTopClick(); }, "Opacity=100\r\nAlwaysOnTop=0\r\nZoom=0\r\n",
       100},
      {"nothing chosen: a bad value left as it is", "Opacity=75\r\n", [](TMainForm&) {},
       "Opacity=75\r\n", 100},
      {"the checked item again: nothing written", "Opacity=60\r\n",
       [](TMainForm& f) { f.OpacityMenuClick(60); }, "Opacity=60\r\n", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClockHarness clock;
    WriteOpacityConfig(clock, c.display);
    clock.Start();
    c.act(*clock.form);
    clock.form->Close();
    ASSERT_TRUE(clock.platform.quit());
    EXPECT_EQ(DisplayLines(clock.ReadConfig()), c.saved);
    clock.platform.ClearLog();
    // Starts again on the files just saved, so the value checked below has gone through the file.
    // With the untouched 75 the file and the clock differ: the line stays, and the opacity is 100.
    clock.Restart();
    EXPECT_EQ(clock.form->Opacity(), c.restarted);
    EXPECT_EQ(clock.platform.window_opacity(), c.restarted);
    EXPECT_TRUE(OnlyChecked(clock.platform, c.restarted));
  }
}

}  // namespace
}  // namespace horolune::testing
