#include "clock/date_text.h"

#include "lang/text_format.h"

namespace horolune {
namespace {

// Translators: the hover hint's world date: year, month, day, the day's
// element. 天晶 is the world's era. English: "Year 1520, Month 4, Day 9 (Water)".
constexpr char kHintFormat[] = N_("天晶%d年 %d月 %d日(%s)");
// Translators: the minimized clock's title: year, month, day, element, then
// the world's hour and minute. English: "1520-04-09 (Water) 6:05".
constexpr char kTitleFormat[] = N_("%d年 %d月 %d日(%s) %d:%d");

}  // namespace

std::string_view ElementName(int32_t weekday, const Catalog& texts) {
  if (static_cast<uint32_t>(weekday) >= 8) return ElementName(weekday);
  return Translate(texts, kElementNames[weekday]);
}

std::string HintText(const WorldTime& w, const Catalog& texts) {
  return Formatted(Translate(texts, kHintFormat),
                   {w.Year, w.Month, w.Day, ElementName(w.Weekday, texts)});
}

std::string TitleText(const WorldTime& w, const Catalog& texts) {
  std::string out;
  AssignTitleText(out, w, texts);
  return out;
}

void AssignTitleText(std::string& out, const WorldTime& w, const Catalog& texts) {
  out.clear();
  AppendFormatted(out, Translate(texts, kTitleFormat),
                  {w.Year, w.Month, w.Day, ElementName(w.Weekday, texts), w.Hour, w.Minute});
}

}  // namespace horolune
