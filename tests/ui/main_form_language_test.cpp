// The clock in another language, as a player meets it: started with each
// saved choice, switched from the menu, and every text the form decides
// (hint, title, error boxes, planner rows, notifications) in that language.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lang/catalog.h"
#include "ui/clock_harness.h"
#include "ui/language_menu.h"

namespace horolune {
namespace {

using testing::ClockHarness;
using testing::FakeNotifier;

constexpr int32_t kJapaneseItem = 0;
constexpr int32_t kEnglishItem = 1;

// The harness starts at world 881-01-01 07:05:09 (a day of fire); world 7:06
// begins 2040 ms later.
constexpr char kHintEn[] = "Year 881, Month 1, Day 1 (Fire)";
constexpr char kHintJa[] = "天晶881年 1月 1日(火)";

class MainFormLanguage : public ::testing::Test {
 public:
  // The standard config with [Display] lines after it ("" for no section).
  void WriteConfig(const std::string& display, int skins = 1) {
    h.WriteStandardConfig(120, 64, skins, 0);
    if (!display.empty()) h.WriteConfig(h.ReadConfig() + "\r\n[Display]\r\n" + display);
  }
  std::string HintShown() {
    h.platform.SetPointer({130, 74}, true);
    h.Advance(100);
    return h.platform.hint_text();
  }
  ClockHarness h;
};

TEST_F(MainFormLanguage, EachSavedChoiceStartsInItsLanguageBeforeTheWindowShows) {
  struct Case {
    const char* name;
    std::string display;
    std::string desktop;
    const char* language;  // the texts' language
    int32_t checked;       // the language item checked
  };
  const Case cases[] = {
      {"no key", "", "en_US.UTF-8", "ja", kJapaneseItem},
      {"ja", "Language=ja\r\n", "en_US.UTF-8", "ja", kJapaneseItem},
      {"en", "Language=en\r\n", "ja_JP.UTF-8", "en", kEnglishItem},
      {"auto, Japanese desktop", "Language=auto\r\n", "ja_JP.UTF-8", "ja", kLanguageAutomatic},
      {"auto, German desktop", "Language=auto\r\n", "de_DE.UTF-8", "en", kLanguageAutomatic},
      {"auto, no locale", "Language=auto\r\n", "", "en", kLanguageAutomatic},
      {"unknown value", "Language=fr\r\n", "fr_FR", "ja", kJapaneseItem},
  };
  for (const Case& c : cases) {
    ClockHarness fresh;
    fresh.desktop_locale = c.desktop;
    fresh.WriteStandardConfig(120, 64, 2, 0);
    if (!c.display.empty()) fresh.WriteConfig(fresh.ReadConfig() + "\r\n[Display]\r\n" + c.display);
    fresh.RemakeForm();
    fresh.Start();
    EXPECT_STREQ(fresh.form->Texts().code, c.language) << c.name;
    EXPECT_EQ(fresh.platform.language(), c.language) << c.name;
    EXPECT_EQ(fresh.planner.language, c.language) << c.name;
    const auto told = fresh.platform.Calls("SetLanguage");
    if (std::string(c.language) == "ja") {
      // The shells' windows are built in Japanese: nothing to tell.
      EXPECT_TRUE(told.empty()) << c.name;
    } else {
      ASSERT_EQ(told.size(), 1u) << c.name;
      // Told before any mark or skin item, so the rebuilt menu has them all.
      const auto& log = fresh.platform.Log();
      const auto at = std::find(log.begin(), log.end(), told[0]);
      EXPECT_TRUE(std::none_of(log.begin(), at, [](const std::string& line) {
        return line.starts_with("SetMenuItemChecked") || line.starts_with("AddSkinMenuItem");
      })) << c.name;
    }
    EXPECT_TRUE(fresh.platform.language_checked(c.checked)) << c.name;
    EXPECT_EQ(fresh.platform.skin_menu().size(), 2u) << c.name;
  }
}

TEST_F(MainFormLanguage, WithoutTheKeyTheTextsAreTodaysJapaneseAndNothingIsWrittenForIt) {
  WriteConfig("Zoom=0\r\n");
  h.RemakeForm();
  h.Start();
  EXPECT_EQ(HintShown(), kHintJa);
  h.form->ZoomMenuClick(200);
  h.form->pmExitClick();
  EXPECT_EQ(h.ReadConfig().find("Language"), std::string::npos) << h.ReadConfig();
}

TEST_F(MainFormLanguage, TheHintAndTheMinimizedTitleAreEnglish) {
  WriteConfig("Language=en\r\n");
  h.RemakeForm();
  h.Start();
  EXPECT_EQ(HintShown(), kHintEn);
  h.form->pmMinimizeClick();
  h.Advance(2'400);
  EXPECT_EQ(h.platform.title(), "881-01-01 (Fire) 7:06");
  h.platform.Restore();
  EXPECT_EQ(h.platform.title(), "Horolune Lite");
}

TEST_F(MainFormLanguage, AFailedSaveIsToldInEnglish) {
  WriteConfig("Language=en\r\n");
  h.RemakeForm();
  h.Start();
  h.files.FailWrites(true);
  h.form->pmExitClick();
  const std::string path = h.dir.File("config.txt");
  EXPECT_EQ(h.platform.Calls("ShowMessageBox"),
            std::vector<std::string>{"ShowMessageBox Cannot write to " + path +
                                     ". | Horolune Lite | stop"});
}

TEST_F(MainFormLanguage, APictureThatFailsToLoadIsToldInEnglish) {
  h.WriteConfig(
      "[SkinList]\r\nSkinCount=1\r\n[Skin0]\r\nBackGroundImage=none\\back.jpg\r\n"
      "[Display]\r\nLanguage=en\r\n");
  h.RemakeForm();
  h.Start();
  // The skin names no mask, digits or gauge: those boxes name no file.
  const auto boxes = h.platform.Calls("ShowMessageBox");
  EXPECT_NE(
      std::find(boxes.begin(), boxes.end(), "ShowMessageBox Could not read none\\back.jpg | Error"),
      boxes.end())
      << ::testing::PrintToString(boxes);
}

TEST_F(MainFormLanguage, ThePlannersRowsTheAlarmListsAndTheNotificationAreEnglish) {
  WriteConfig("Language=en\r\n");
  h.WriteConfig(h.ReadConfig() +
                "\r\n[AlarmList]\r\nAlarmCount=2\r\n[Alarm1]\r\nTime=7:06\r\n"
                "[Alarm2]\r\nTime=12:30\r\nDay=\x90\x85\r\nLead=5\r\nOn=0\r\n");  // 水
  h.RemakeForm();
  h.Start();
  h.form->MenuClick(ClockMenuCommand::kPlanner);
  ASSERT_EQ(h.planner.days.size(), 16u);
  EXPECT_EQ(h.planner.days[0].element, "Fire");
  EXPECT_EQ(h.planner.days[0].world_date, "881-01-01");
  EXPECT_EQ(h.planner.days[1].element, "Earth");
  EXPECT_EQ(h.planner.days[15].element, "Dark");
  EXPECT_EQ(h.planner.countdown, "in 41 min");
  ASSERT_EQ(h.planner.alarms.size(), 2u);
  EXPECT_EQ(h.planner.alarms[0].day, "Every day");
  EXPECT_EQ(h.planner.alarms[0].lead, "None");
  EXPECT_EQ(h.planner.alarms[1].day, "Water");
  EXPECT_EQ(h.planner.alarms[1].lead, "5 min before");

  h.Advance(2'100);
  EXPECT_EQ(h.notifier.shown,
            (std::vector<FakeNotifier::Shown>{{"Alarm", std::string(kHintEn) + " 7:06"}}));
}

TEST_F(MainFormLanguage, AFullAlarmListIsToldInEnglish) {
  std::string sections = "\r\n[AlarmList]\r\nAlarmCount=32\r\n";
  for (int i = 1; i <= 32; ++i) sections += "[Alarm" + std::to_string(i) + "]\r\nTime=1:00\r\n";
  WriteConfig("Language=en\r\n");
  h.WriteConfig(h.ReadConfig() + sections);
  h.RemakeForm();
  h.Start();
  h.form->MenuClick(ClockMenuCommand::kPlanner);
  h.form->PlannerAddClick();
  EXPECT_EQ(h.platform.Calls("ShowMessageBox"),
            std::vector<std::string>{
                "ShowMessageBox No more than 32 alarms can be set. | Horolune Lite | stop"});
}

TEST_F(MainFormLanguage, AChoiceInTheMenuChangesEveryTextAtOnceAndStaysAtTheNextStart) {
  WriteConfig("", 2);
  h.RemakeForm();
  h.Start();
  h.form->SkinMenuClick(1);
  h.form->OpacityMenuClick(80);
  h.form->MenuClick(ClockMenuCommand::kPlanner);
  EXPECT_EQ(HintShown(), kHintJa);
  h.platform.ClearLog();
  h.planner.log.clear();

  h.form->MenuClick(ClockMenuCommand::kLanguageItem, kEnglishItem);
  EXPECT_EQ(h.platform.language(), "en");
  // The rebuilt menu is filled again: both skins, the current one checked,
  // and every mark.
  ASSERT_EQ(h.platform.skin_menu().size(), 2u);
  EXPECT_FALSE(h.platform.skin_menu()[0].checked);
  EXPECT_TRUE(h.platform.skin_menu()[1].checked);
  EXPECT_TRUE(h.platform.zoom_checked(kZoomAutomatic));
  EXPECT_TRUE(h.platform.opacity_checked(80));
  EXPECT_TRUE(h.platform.language_checked(kEnglishItem));
  EXPECT_FALSE(h.platform.language_checked(kJapaneseItem));
  // The hint shown changes with the menu, not at the next tick.
  EXPECT_EQ(h.platform.hint_text(), kHintEn);
  // The open planner's rows come again in English.
  EXPECT_EQ(h.planner.log,
            (std::vector<std::string>{"SetPlannerLanguage en", "SetPlannerDays 16",
                                      "SetPlannerCountdown in 41 min", "SetPlannerAlarms 0"}));
  EXPECT_EQ(h.planner.days[0].element, "Fire");

  // The item already checked changes nothing.
  h.platform.ClearLog();
  h.form->LanguageMenuClick(kEnglishItem);
  h.form->LanguageMenuClick(7);  // no such item
  EXPECT_TRUE(h.platform.Log().empty());

  h.form->pmExitClick();
  EXPECT_NE(h.ReadConfig().find("Language=en\r\n"), std::string::npos) << h.ReadConfig();
  h.Restart();
  EXPECT_STREQ(h.form->Texts().code, "en");
  EXPECT_EQ(h.platform.Calls("SetLanguage").size(), 1u);
  EXPECT_TRUE(h.platform.language_checked(kEnglishItem));

  // Back to Japanese, then automatic on a Japanese desktop: no text changes
  // for the second, but the choice is saved.
  h.form->LanguageMenuClick(kJapaneseItem);
  EXPECT_EQ(h.platform.language(), "ja");
  EXPECT_STREQ(h.form->Texts().code, "ja");
  h.platform.ClearLog();
  h.desktop_locale = "ja_JP.UTF-8";
  h.form->pmExitClick();
  h.Restart();
  h.form->LanguageMenuClick(kLanguageAutomatic);
  EXPECT_TRUE(h.platform.Calls("SetLanguage").empty());
  EXPECT_TRUE(h.platform.language_checked(kLanguageAutomatic));
  h.form->pmExitClick();
  EXPECT_NE(h.ReadConfig().find("Language=auto\r\n"), std::string::npos) << h.ReadConfig();
}

}  // namespace
}  // namespace horolune
