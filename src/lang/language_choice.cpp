/*
 * Turns a language setting or a desktop locale into a compiled-in catalog, always ending in a
 * fallback rather than null.
 */
#include "lang/language_choice.h"

#include <string>

namespace horolune {
namespace {

constexpr char kAutomatic[] = "auto";
constexpr char kFallbackCode[] = "en";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const Catalog& LanguageForLocale(std::string_view locale) {
  // "ja_JP.UTF-8" is cut at 2 to give "ja"; "C" has no separator, so end is npos and the whole
  // name is kept.
  const size_t end = locale.find_first_of("_-.@");
  std::string code(locale.substr(0, end));
  for (char& c : code) c = LowerAscii(c);
  if (const Catalog* catalog = CatalogFor(code); catalog != nullptr && !code.empty()) {
    return *catalog;
  }
  const Catalog* english = CatalogFor(kFallbackCode);
  return english != nullptr ? *english : JapaneseCatalog();
}

std::string_view MessagesLocale(std::string_view lc_all, std::string_view lc_messages,
                                std::string_view lang) {
  // The order of the list is the precedence. The view returned still points into the caller's
  // text.
  for (const std::string_view value : {lc_all, lc_messages, lang}) {
    if (!value.empty()) return value;
  }
  return {};
}

const Catalog& ChosenLanguage(std::string_view choice, std::string_view desktop_locale) {
  if (choice == kAutomatic) return LanguageForLocale(desktop_locale);
  // Unlike a locale, a choice is compared as written, without lowering its case.
  const Catalog* catalog = choice.empty() ? nullptr : CatalogFor(choice);
  return catalog != nullptr ? *catalog : JapaneseCatalog();
}

}  // namespace horolune
