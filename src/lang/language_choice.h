// Which language the clock speaks: the player's choice ("ja", "en", or
// automatic), and for automatic the desktop's own language.
#pragma once

#include <string_view>

#include "lang/catalog.h"

namespace horolune {

// The language for a desktop locale: a POSIX locale name ("ja_JP.UTF-8",
// "en_GB", "C") or a Windows UI language name ("ja-JP"). The language part
// (before "_", "-", "." or "@"), letter case ignored, picks a compiled-in
// language of that code; any other desktop, "C" and "" included, gets
// English.
const Catalog& LanguageForLocale(std::string_view locale);

// The locale that decides the messages' language on a POSIX desktop: the
// first that is set and not empty of LC_ALL, LC_MESSAGES and LANG, or "".
std::string_view MessagesLocale(std::string_view lc_all, std::string_view lc_messages,
                                std::string_view lang);

// The language of a choice: a compiled-in language's code; "auto" for the
// desktop's (desktop_locale as above); anything else ("" included) Japanese.
const Catalog& ChosenLanguage(std::string_view choice, std::string_view desktop_locale);

}  // namespace horolune
