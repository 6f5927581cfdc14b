// The language submenu: each compiled-in language under its own name, then
// the automatic choice, which follows the desktop's language. One of them is
// checked (radio style); a choice goes to TMainForm::LanguageMenuClick(value).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lang/catalog.h"
#include "ui/window_texts.h"

namespace horolune {

// The automatic item's value; the others' are their language's place in
// Catalogs() (0 Japanese).
inline constexpr int32_t kLanguageAutomatic = -1;

// Translators: the language submenu's last item, which follows the
// desktop's language; its English word stays beside this language's own.
inline constexpr char kLanguageAutomaticCaption[] = N_("自動 (Automatic)");

// The submenu's items, top to bottom, their captions in texts' language
// (each language's own name is the same in every language).
std::vector<ValueMenuEntry> LanguageMenu(const Catalog& texts);

// The setting's text of an item's value ("ja", "en", "auto"); "" for a value
// that is no item.
std::string LanguageSettingOf(int32_t value);
// The item of a setting's text; "" (no setting) is Japanese's, and so is any
// text that is none of the items'.
int32_t LanguageMenuValueOf(std::string_view setting);

}  // namespace horolune
