// The menus in each language: the whole menu's order, the language submenu's
// items, and access keys that never collide within one menu.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "lang/catalog.h"
#include "settings/settings.h"
#include "ui/language_menu.h"
#include "ui/window_texts.h"

namespace horolune {
namespace {

// The access key of a caption ("E&xit" -> 'x', "&&" is a plain "&"), lower
// case; 0 for none.
char AccessKeyOf(const std::string& caption) {
  // Stopping one short of the end keeps caption[i + 1] in range, so a lone "&" at the end names no
  // key. An empty caption skips the loop.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      // Steps over the second "&" of the pair, so that it cannot start a key itself: "A&&B" has
      // none, while "A&&&B" gives 'b'.
      ++i;
      continue;
    }
    // Captions hold UTF-8, whose bytes may be negative as char, and std::tolower is defined only
    // for unsigned char values and EOF.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

// The captions of one menu in texts' language.
std::vector<std::string> Translated(const Catalog& texts,
                                    const std::vector<const char*>& captions) {
  std::vector<std::string> out;
  for (const char* caption : captions) out.emplace_back(Translate(texts, caption));
  return out;
}

// Each caption that had an access key in Japanese has one, and no two share one.
void ExpectDistinctKeys(const Catalog& texts, const std::string& menu,
                        const std::vector<const char*>& captions) {
  const std::vector<std::string> shown = Translated(texts, captions);
  for (size_t i = 0; i < shown.size(); ++i) {
    const char key = AccessKeyOf(shown[i]);
    // The untranslated caption decides whether a key is required. A translation may add a key
    // where the original had none, and that key then takes part in the comparison below.
    if (AccessKeyOf(captions[i]) != 0) {
      EXPECT_NE(key, 0) << texts.code << " " << menu << ": " << shown[i] << " has no access key";
    }
    if (key == 0) continue;
    // Starting at i + 1 compares each pair once and never a caption with itself.
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_NE(key, AccessKeyOf(shown[j]))
          << texts.code << " " << menu << ": " << shown[i] << " and " << shown[j];
    }
  }
}

TEST(LanguageMenu, EveryLanguagesMenusHaveAccessKeysThatDoNotCollide) {
  std::vector<const char*> top;
  for (const ClockMenuEntry& entry : kClockMenu) {
    // Separators have a null caption and must not reach Translate.
    if (entry.caption != nullptr) top.push_back(entry.caption);
  }
  std::vector<const char*> zoom;
  for (const ValueMenuEntry& entry : kZoomMenu) zoom.push_back(entry.caption);
  // Each menu is checked by itself, as the same key may serve in two menus that are not open
  // together.
  for (const Catalog& texts : Catalogs()) {
    ExpectDistinctKeys(texts, "the clock's menu", top);
    ExpectDistinctKeys(texts, "the zoom submenu", zoom);
    ExpectDistinctKeys(texts, "the planner's buttons",
                       {kPlannerAddCaption, kPlannerChangeCaption, kPlannerRemoveCaption});
    ExpectDistinctKeys(
        texts, "the alarm editor",
        {kAlarmTimeLabel, kAlarmDayLabel, kAlarmLeadLabel, kAlarmTextLabel, kAlarmOnCaption});
    ExpectDistinctKeys(texts, "the link's menu", {kLinkOpenCaption, kLinkCopyCaption});
  }
}

TEST(LanguageMenu, TheEnglishMenuReadsAsAPlayerExpects) {
  const Catalog& en = *CatalogFor("en");
  std::vector<std::string> shown;
  for (const ClockMenuEntry& entry : kClockMenu) {
    // A "-" stands for each separator, so the comparison also fixes where the groups begin and
    // end.
    shown.push_back(entry.caption != nullptr ? Translate(en, entry.caption) : "-");
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{"&Skin", "&Zoom", "&Opacity", "Lan&guage (言語)",
                                      "Always on &Top", "Start at &Login", "-", "&Planner...",
                                      "&About", "-", "Mi&nimize", "-", "E&xit"}));
}

TEST(LanguageMenu, TheLanguageSubmenuComesAfterTheOpacityOne) {
  EXPECT_EQ(kClockMenu[2].command, ClockMenuCommand::kOpacitySubmenu);
  EXPECT_EQ(kClockMenu[3].command, ClockMenuCommand::kLanguageSubmenu);
  EXPECT_STREQ(kClockMenu[3].caption, "言語 (Language)(&G)");
}

TEST(LanguageMenu, ItsItemsAreEachLanguageUnderItsOwnNameThenAutomatic) {
  for (const Catalog& texts : Catalogs()) {
    const std::vector<ValueMenuEntry> items = LanguageMenu(texts);
    // An assertion, because the lines below index the items and would read past the end of a
    // shorter list.
    ASSERT_EQ(items.size(), Catalogs().size() + 1) << texts.code;
    EXPECT_STREQ(items[0].caption, "日本語");
    EXPECT_STREQ(items[1].caption, "English");
    EXPECT_EQ(items.back().value, kLanguageAutomatic);
  }
  EXPECT_STREQ(LanguageMenu(JapaneseCatalog()).back().caption, "自動 (Automatic)");
  EXPECT_STREQ(LanguageMenu(*CatalogFor("en")).back().caption, "Automatic");
}

TEST(LanguageMenu, AnItemsValueAndItsSettingGoBothWays) {
  for (const ValueMenuEntry& item : LanguageMenu(JapaneseCatalog())) {
    // The trip from value to setting and back includes the automatic item, which has no catalog of
    // its own.
    EXPECT_EQ(LanguageMenuValueOf(LanguageSettingOf(item.value)), item.value) << item.caption;
  }
  EXPECT_EQ(LanguageSettingOf(kLanguageAutomatic), kLanguageSettingAutomatic);
  EXPECT_EQ(LanguageSettingOf(1), "en");
  EXPECT_EQ(LanguageSettingOf(-2), "");
  // The catalogs' size is the first index past the last language, the nearest value that must give
  // no setting.
  EXPECT_EQ(LanguageSettingOf(static_cast<int32_t>(Catalogs().size())), "");
  // No setting, or one that is no language, checks Japanese.
  EXPECT_EQ(LanguageMenuValueOf(""), 0);
  EXPECT_EQ(LanguageMenuValueOf("fr"), 0);
}

}  // namespace
}  // namespace horolune
