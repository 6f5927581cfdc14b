// The program's texts in each language it speaks. The texts are written in
// the source in Japanese, the clock's first language, and marked with N_()
// so that xgettext finds them (po/horolune-lite.pot); each language's
// translations come from its PO file (po/<code>.po), turned into a table
// compiled into the program at build time (tools/po-table.py). No file is
// read at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Marks a text for translation where it is defined; the text itself stays
// the Japanese one, and Translate finds it in another language's table.
#define N_(text) text

namespace horolune {

// One translated text. The table is sorted by msgid, byte by byte.
struct CatalogEntry {
  const char* msgid;
  const char* msgstr;
};

// One language's texts, compiled in from its PO file.
struct Catalog {
  const char* code;  // the PO file's name: "ja", "en"
  std::span<const CatalogEntry> entries;
};

// Every compiled-in language, in po/LINGUAS's order; Japanese, the language
// of the msgids, first.
std::span<const Catalog> Catalogs();
const Catalog& JapaneseCatalog();
// The language of a code ("ja", "en"), or null for none compiled in.
const Catalog* CatalogFor(std::string_view code);
// The place of catalog in Catalogs().
size_t CatalogIndex(const Catalog& catalog);

// msgid in catalog's language: its translation, or msgid itself where the
// table has none (and always in Japanese). A binary search with no
// allocation: the minimized title asks for its format each world minute.
const char* Translate(const Catalog& catalog, const char* msgid);

// A language's own name, as its speakers write it ("日本語", "English"): the
// translation of the text N_("日本語") in that language.
const char* LanguageName(const Catalog& catalog);

}  // namespace horolune
