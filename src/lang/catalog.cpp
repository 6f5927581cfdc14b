/*
 * Finds a compiled-in language by its code and a text by its msgid. An unknown code yields null,
 * while an untranslated text yields the msgid itself.
 */
#include "lang/catalog.h"

#include <algorithm>
#include <cstring>

namespace horolune {

const Catalog& JapaneseCatalog() { return Catalogs()[0]; }

const Catalog* CatalogFor(std::string_view code) {
  for (const Catalog& catalog : Catalogs()) {
    if (code == catalog.code) return &catalog;
  }
  return nullptr;
}

size_t CatalogIndex(const Catalog& catalog) {
  // The index is a pointer difference, so catalog must be an element of Catalogs() itself, not a
  // copy.
  return static_cast<size_t>(&catalog - Catalogs().data());
}

const char* Translate(const Catalog& catalog, const char* msgid) {
  if (&catalog == &JapaneseCatalog()) return msgid;
  const auto found = std::lower_bound(
      catalog.entries.begin(), catalog.entries.end(), msgid,
      [](const CatalogEntry& entry, const char* id) { return std::strcmp(entry.msgid, id) < 0; });
  // lower_bound stops at the first entry not below msgid, which may be a later text or the end.
  if (found == catalog.entries.end() || std::strcmp(found->msgid, msgid) != 0) return msgid;
  return found->msgstr;
}

const char* LanguageName(const Catalog& catalog) {
  // Translators: this language's own name, as its speakers write it (the
  // language menu lists each language so).
  return Translate(catalog, N_("日本語"));
}

}  // namespace horolune
