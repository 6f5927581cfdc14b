// The two world date texts, UTF-8. Each platform shell converts for its own API.
#pragma once

#include <string>

#include "clock/world_time.h"

namespace horolune {

// "天晶%d年 %d月 %d日(%s)": year, month, day, element name. Shown in the hover hint.
std::string HintText(const WorldTime& w);

// "%d年 %d月 %d日(%s) %d:%d": year, month, day, element, hour, minute.
// The application title while minimized. Numbers have no padding ("12:5").
std::string TitleText(const WorldTime& w);
// The same into out, in place of what it held: once out has grown to a
// title's length, no allocation.
void AssignTitleText(std::string& out, const WorldTime& w);

}  // namespace horolune
