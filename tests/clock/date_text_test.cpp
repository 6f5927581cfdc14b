/*
 * Checks the hint and title texts made from a world time, in Japanese, the default, and in
 * English. The table test goes the whole way from a local time through WorldTimeAt to both texts;
 * the later tests mostly fill in a WorldTime by hand to reach values such as a weekday out of
 * range. The last test rebuilds a title in one string and watches the heap, because
 * AssignTitleText has to work without allocating.
 */
#include "clock/date_text.h"

#include <gtest/gtest.h>

#include <string>

#include "clock/world_time.h"
#include "clock_print.h"
#include "lang/catalog.h"
#include "support/heap_watch.h"

namespace horolune {
namespace {

struct TextRow {
  const char* name;
  LocalDateTime local;
  // The initializers run second, minute, hour, day, month, year, weekday: the reverse of local's
  // order.
  WorldTime world;
  const char* hint;
  const char* title;
  // ctest lists each row by its name rather than by its bytes.
  friend void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }
};

// World time runs 25 times as fast: 29 min become 725 min, 12:05, which the Japanese title writes
// as 12:5. 28 h 48 min become 720 h, 30 days, so the second month begins, with weekday 30 mod 8 =
// 6.
constexpr TextRow kTextRows[] = {
    {"epoch",
     {2001, 10, 21, 0, 0, 0, 0},
     {0, 0, 0, 1, 1, 881, 0},
     "天晶881年 1月 1日(火)",
     "881年 1月 1日(火) 0:0"},
    {"minute_without_padding",
     {2001, 10, 21, 0, 29, 0, 0},
     {0, 5, 12, 1, 1, 881, 0},
     "天晶881年 1月 1日(火)",
     "881年 1月 1日(火) 12:5"},
    {"second_day",
     {2001, 10, 21, 1, 0, 0, 0},
     {0, 0, 1, 2, 1, 881, 1},
     "天晶881年 1月 2日(土)",
     "881年 1月 2日(土) 1:0"},
    {"second_month",
     {2001, 10, 22, 4, 48, 0, 0},
     {0, 0, 0, 1, 2, 881, 6},
     "天晶881年 2月 1日(光)",
     "881年 2月 1日(光) 0:0"},
    {"may_2024",
     {2024, 5, 17, 13, 45, 30, 123},
     {33, 57, 7, 15, 7, 1453, 2},
     "天晶1453年 7月 15日(水)",
     "1453年 7月 15日(水) 7:57"},
};

class DateTextTable : public ::testing::TestWithParam<TextRow> {};

TEST_P(DateTextTable, HintAndTitle) {
  const TextRow& row = GetParam();
  const WorldTime w = WorldTimeAt(row.local);
  // The texts are judged only once the conversion is right; a wrong world time ends the row here.
  ASSERT_EQ(w, row.world);
  EXPECT_EQ(HintText(w), row.hint);
  EXPECT_EQ(TitleText(w), row.title);
  // In place of a longer text held before.
  std::string out = "123456年 12月 30日(err) 23:59 and more";
  AssignTitleText(out, w);
  EXPECT_EQ(out, row.title);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, DateTextTable, ::testing::ValuesIn(kTextRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateText, TitleChangesOnlyWithTheWorldMinute) {
  // One world minute is 2.4 local seconds: 60 world seconds with one title.
  const WorldTime start = WorldTimeAt({2001, 10, 21, 0, 0, 2, 400});
  ASSERT_EQ(start.Second, 0);
  for (int32_t second = 0; second < 60; ++second) {
    WorldTime w = start;
    w.Second = second;
    EXPECT_EQ(TitleText(w), "881年 1月 1日(火) 0:1") << "world second " << second;
    EXPECT_EQ(HintText(w), "天晶881年 1月 1日(火)") << "world second " << second;
  }
}

TEST(DateText, LargeYearAndBadWeekday) {
  // Weekday 9 lies outside 0 to 7 and becomes "err" instead of failing; the six-digit year is
  // written in full.
  const WorldTime w{59, 59, 23, 30, 12, 123456, 9};
  EXPECT_EQ(HintText(w), "天晶123456年 12月 30日(err)");
  EXPECT_EQ(TitleText(w), "123456年 12月 30日(err) 23:59");
}

TEST(DateText, InEnglishEveryElementHasItsName) {
  const Catalog& en = *CatalogFor("en");
  const char* names[] = {"Fire", "Earth", "Water", "Wind", "Ice", "Lightning", "Light", "Dark"};
  for (int32_t weekday = 0; weekday < 8; ++weekday) {
    EXPECT_EQ(ElementName(weekday, en), names[weekday]);
    EXPECT_EQ(ElementName(weekday, JapaneseCatalog()), ElementName(weekday));
  }
  // 8 and -1 are the nearest values outside the range on either side.
  EXPECT_EQ(ElementName(8, en), "err");
  EXPECT_EQ(ElementName(-1, en), "err");
  struct Row {
    WorldTime w;
    const char* hint;
    const char* title;
  };
  // The English title pads month, day and minute to two digits but neither hour nor year, as in
  // 881-01-01 and 6:05; the hint pads nothing.
  const Row rows[] = {
      {{0, 5, 6, 9, 4, 1520, 2}, "Year 1520, Month 4, Day 9 (Water)", "1520-04-09 (Water) 6:05"},
      {{0, 0, 0, 1, 1, 881, 0}, "Year 881, Month 1, Day 1 (Fire)", "881-01-01 (Fire) 0:00"},
      {{59, 59, 23, 30, 12, 123456, 5},
       "Year 123456, Month 12, Day 30 (Lightning)",
       "123456-12-30 (Lightning) 23:59"},
      {{0, 0, 0, 1, 1, 881, 9}, "Year 881, Month 1, Day 1 (err)", "881-01-01 (err) 0:00"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(HintText(row.w, en), row.hint);
    EXPECT_EQ(TitleText(row.w, en), row.title);
  }
}

TEST(DateText, TheTitleIsBuiltInPlaceWithoutAnAllocationInEachLanguage) {
  if (!testing::HeapWatchAvailable()) GTEST_SKIP() << "needs the AddressSanitizer build";
  for (const Catalog& texts : Catalogs()) {
    std::string out;
    // Reserved before the watch begins, so a title that outgrew 64 bytes would show up as an
    // allocation.
    out.reserve(64);
    // Two-digit month, day and hour and weekday 5, Lightning, the longest English name, make for a
    // long title.
    WorldTime w{0, 0, 23, 30, 12, 1520, 5};
    const testing::HeapUse use = testing::WatchHeap([&] {
      for (int32_t minute = 0; minute < 60; ++minute) {
        w.Minute = minute;
        AssignTitleText(out, w, texts);
      }
    });
    EXPECT_EQ(use.largest_block, 0u) << texts.code;
    // The lambda changed w itself, so both sides are the title of minute 59.
    EXPECT_EQ(out, TitleText(w, texts)) << texts.code;
  }
}

}  // namespace
}  // namespace horolune
