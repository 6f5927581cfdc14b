// The two world date texts, UTF-8, in a language of the catalog (Japanese
// unless told). Each platform shell converts for its own API.
#pragma once

#include <string>
#include <string_view>

#include "clock/world_time.h"
#include "lang/catalog.h"

namespace horolune {

// The weekday's element name in texts' language; "err" outside 0..7.
std::string_view ElementName(int32_t weekday, const Catalog& texts);

// "天晶%d年 %d月 %d日(%s)": year, month, day, element name. Shown in the hover hint.
std::string HintText(const WorldTime& w, const Catalog& texts = JapaneseCatalog());

// "%d年 %d月 %d日(%s) %d:%d": year, month, day, element, hour, minute.
// The application title while minimized. Numbers have no padding ("12:5").
std::string TitleText(const WorldTime& w, const Catalog& texts = JapaneseCatalog());
// The same into out, in place of what it held: once out has grown to a
// title's length, no allocation.
void AssignTitleText(std::string& out, const WorldTime& w,
                     const Catalog& texts = JapaneseCatalog());

}  // namespace horolune
