/*
 * Maps each language's place in Catalogs() to a submenu item and converts between that value and
 * the setting's text, which the main form uses to move the check mark.
 */
#include "ui/language_menu.h"

#include "settings/settings.h"

namespace horolune {

std::vector<ValueMenuEntry> LanguageMenu(const Catalog& texts) {
  std::vector<ValueMenuEntry> items;
  const std::span<const Catalog> catalogs = Catalogs();
  for (size_t i = 0; i < catalogs.size(); ++i) {
    items.push_back({static_cast<int32_t>(i), LanguageName(catalogs[i])});
  }
  items.push_back({kLanguageAutomatic, Translate(texts, kLanguageAutomaticCaption)});
  return items;
}

std::string LanguageSettingOf(int32_t value) {
  if (value == kLanguageAutomatic) return kLanguageSettingAutomatic;
  const std::span<const Catalog> catalogs = Catalogs();
  // TMainForm::LanguageMenuClick takes the empty result as the sign to ignore the click.
  if (value < 0 || static_cast<size_t>(value) >= catalogs.size()) return {};
  return catalogs[static_cast<size_t>(value)].code;
}

int32_t LanguageMenuValueOf(std::string_view setting) {
  if (setting == kLanguageSettingAutomatic) return kLanguageAutomatic;
  const Catalog* catalog = CatalogFor(setting);
  // Unmatched text still yields an item, so the form has one to check.
  return catalog != nullptr ? static_cast<int32_t>(CatalogIndex(*catalog)) : 0;
}

}  // namespace horolune
