#include "clock/date_text.h"

#include <charconv>

namespace horolune {
namespace {

void AppendInt(std::string& out, int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendDate(std::string& out, const WorldTime& w) {
  AppendInt(out, w.Year);
  out += "年 ";
  AppendInt(out, w.Month);
  out += "月 ";
  AppendInt(out, w.Day);
  out += "日(";
  out += ElementName(w.Weekday);
  out += ')';
}

}  // namespace

std::string HintText(const WorldTime& w) {
  std::string out = "天晶";
  AppendDate(out, w);
  return out;
}

std::string TitleText(const WorldTime& w) {
  std::string out;
  AssignTitleText(out, w);
  return out;
}

void AssignTitleText(std::string& out, const WorldTime& w) {
  out.clear();
  AppendDate(out, w);
  out += ' ';
  AppendInt(out, w.Hour);
  out += ':';
  AppendInt(out, w.Minute);
}

}  // namespace horolune
