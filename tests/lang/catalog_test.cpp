// The compiled-in texts: the lookups, the formats they fill and the rule that
// picks a desktop's language.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lang/catalog.h"
#include "lang/language_choice.h"
#include "lang/text_format.h"

namespace horolune {
namespace {

// EXPECT records a missing English table without ending the test, and ASSERT cannot be used in a
// function that returns a value. The Japanese catalog therefore stands in, so that callers always
// get a valid reference.
const Catalog& English() {
  const Catalog* english = CatalogFor("en");
  EXPECT_NE(english, nullptr);
  return english != nullptr ? *english : JapaneseCatalog();
}

TEST(Catalog, JapaneseComesFirstAndEachLanguageIsFoundByItsCode) {
  // Must stop the test on failure, since the lines below index the list.
  ASSERT_GE(Catalogs().size(), 2u);
  EXPECT_STREQ(Catalogs()[0].code, "ja");
  EXPECT_EQ(&JapaneseCatalog(), &Catalogs()[0]);
  EXPECT_EQ(CatalogFor("ja"), &Catalogs()[0]);
  EXPECT_EQ(CatalogIndex(English()), 1u);
  // A code must match exactly: another case, a region suffix or the setting "auto" finds nothing
  // here. Mapping those to a language is left to LanguageForLocale and ChosenLanguage.
  for (const char* none : {"", "fr", "EN", "en_US", "auto"}) {
    EXPECT_EQ(CatalogFor(none), nullptr) << none;
  }
}

TEST(Catalog, LookupsFindTheTranslationOrGiveTheMsgidBack) {
  // Japanese is the msgids' language: the very same text, whatever it is.
  const char* text = "スキン(&S)";
  // EXPECT_EQ on two char pointers compares addresses, so this asks for the caller's own pointer
  // back, not an equal copy. EXPECT_STREQ below compares the characters.
  EXPECT_EQ(Translate(JapaneseCatalog(), text), text);
  EXPECT_STREQ(Translate(English(), "スキン(&S)"), "&Skin");
  EXPECT_STREQ(Translate(English(), "闇"), "Dark");
  // A text no table holds (a skin's name, a text not marked) stays as it is.
  const char* unknown = "ボス";
  EXPECT_EQ(Translate(English(), unknown), unknown);
  EXPECT_STREQ(Translate(English(), ""), "");
  EXPECT_STREQ(LanguageName(JapaneseCatalog()), "日本語");
  EXPECT_STREQ(LanguageName(English()), "English");
}

TEST(Catalog, EachTableIsSortedForItsBinarySearchAndHoldsNoEmptyText) {
  for (const Catalog& catalog : Catalogs()) {
    for (size_t i = 0; i < catalog.entries.size(); ++i) {
      EXPECT_STRNE(catalog.entries[i].msgstr, "")
          << catalog.code << " " << catalog.entries[i].msgid;
      if (i > 0) {
        // Strictly less, so a duplicate msgid fails as well as a misplaced one. The order is
        // strcmp's, byte by byte over the encoded text, not a dictionary order.
        EXPECT_LT(std::strcmp(catalog.entries[i - 1].msgid, catalog.entries[i].msgid), 0)
            << catalog.code << " " << catalog.entries[i].msgid;
      }
      // Every entry is found through the search.
      EXPECT_EQ(Translate(catalog, catalog.entries[i].msgid), catalog.entries[i].msgstr);
    }
  }
  // An empty table would pass the loop above without a single check.
  EXPECT_FALSE(English().entries.empty());
}

TEST(TextFormat, FillsTheProgramsConversionsInOrderOrByPosition) {
  struct Case {
    const char* format;
    std::string want;
  };
  const std::string_view water = "Water";
  // Every case gets the arguments 1520, 4, 9 and "Water". Plain conversions take them in turn,
  // while %2$02d takes the second wherever it stands, giving 04. %% uses up no argument, so the %d
  // after it still prints 1520.
  const Case cases[] = {
      {"Year %d, Month %d, Day %d (%s)", "Year 1520, Month 4, Day 9 (Water)"},
      {"%d-%02d-%02d (%s)", "1520-04-09 (Water)"},
      {"%3$d.%2$d.%1$d %4$s", "9.4.1520 Water"},
      {"%2$02d/%3$02d %4$s %1$d", "04/09 Water 1520"},
      {"100%% %d", "100% 1520"},
      {"no conversion", "no conversion"},
      {"%s", ""},                             // a number where a text is asked: nothing
      {"%d %d %d %s %d", "1520 4 9 Water "},  // a conversion without its argument
      {"%x %5d %", "%x %5d %"},               // not the program's: as written
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Formatted(c.format, {1520, 4, 9, water}), c.want) << c.format;
  }
  // The width counts the minus sign, so -5 already fills %02d. The smallest int is written as a
  // subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(Formatted("%02d|%03d|%d", {-5, 7, -2147483647 - 1}), "-5|007|-2147483648");
}

TEST(TextFormat, AppendingAgainTakesNoNewStorageOnceTheTextFits) {
  std::string out;
  // Each pass writes 28 characters, well within the 64 reserved. An unchanged data pointer at the
  // end shows that the buffer was not replaced.
  out.reserve(64);
  const char* before = out.data();
  for (int minute = 0; minute < 60; ++minute) {
    out.clear();
    AppendFormatted(out, "%d-%02d-%02d (%s) %d:%02d", {1520, 4, 9, "Lightning", 23, minute});
  }
  EXPECT_EQ(out, "1520-04-09 (Lightning) 23:59");
  EXPECT_EQ(out.data(), before);
}

TEST(LanguageChoice, ADesktopsLocalePicksItsLanguageAndAnyOtherGetsEnglish) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // The whole language part decides, in either case, up to the first separator: "jav_ID" begins
  // with ja yet gets English.
  const Case cases[] = {
      {"ja_JP.UTF-8", "ja"}, {"ja_JP.eucJP", "ja"}, {"ja", "ja"},
      {"ja-JP", "ja"},       {"JA_jp", "ja"},       {"ja@cjknarrow", "ja"},
      {"en_US.UTF-8", "en"}, {"en-GB", "en"},       {"de_DE.UTF-8", "en"},
      {"fr-FR", "en"},       {"zh-Hans-CN", "en"},  {"C", "en"},
      {"C.UTF-8", "en"},     {"POSIX", "en"},       {"", "en"},
      {"jav_ID", "en"},      {"_JP", "en"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(LanguageForLocale(c.locale).code, c.language) << c.locale;
  }
}

TEST(LanguageChoice, TheMessagesLocaleIsTheFirstSetOfLcAllLcMessagesAndLang) {
  EXPECT_EQ(MessagesLocale("de_DE", "ja_JP", "en_US"), "de_DE");
  // An empty value counts as unset and passes the choice on to the next one.
  EXPECT_EQ(MessagesLocale("", "ja_JP", "en_US"), "ja_JP");
  EXPECT_EQ(MessagesLocale("", "", "en_US"), "en_US");
  EXPECT_EQ(MessagesLocale("", "", ""), "");
}

TEST(LanguageChoice, AChoiceIsALanguageOrTheDesktopsOrElseJapanese) {
  struct Case {
    const char* choice;
    const char* desktop;
    const char* language;
  };
  // Only the exact word "auto" consults the desktop, where an unsupported locale gives English. An
  // unknown choice gives Japanese instead, whatever the desktop says: "fr" on fr_FR is "ja", but
  // "auto" on de_DE is "en".
  const Case cases[] = {
      {"ja", "en_US", "ja"},   {"en", "ja_JP", "en"}, {"auto", "ja_JP.UTF-8", "ja"},
      {"auto", "de_DE", "en"}, {"", "en_US", "ja"},   {"fr", "fr_FR", "ja"},
      {"AUTO", "en_US", "ja"}, {"auto", "", "en"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ChosenLanguage(c.choice, c.desktop).code, c.language)
        << c.choice << " " << c.desktop;
  }
}

}  // namespace
}  // namespace horolune
