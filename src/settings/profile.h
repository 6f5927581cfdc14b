// A profile (INI) file held as its bytes, read and edited with the rules of the
// Windows profile functions.
//
// Reading: a line whose first non-blank character is "[" begins a section; a
// line with "=" gives the key before it the value after it. Section and key
// names compare without regard to ASCII letter case; blanks around names and
// values are not part of them; a value in a matching pair of double or single
// quotes loses them. The first matching section and key win.
//
// Editing changes only the line of the key written; every other byte stays as
// it was. A missing key is added at the end of its section, a missing section
// at the end of the file.
//
// Text: code page 932, UTF-8 with or without a byte-order mark, or UTF-16 LE
// with one, as DetectProfileEncoding finds it; edits keep the file's encoding.
// Names and values cross this interface as UTF-8.
//
// A file without a byte-order mark that mixes encodings has no one right
// reading, and an edit of one value can change what the bytes show: a file
// read as code page 932 only because of one value's bytes reads as UTF-8 once
// that value is ASCII digits. So an owner that rewrites some keys with ASCII
// text names them, and their values do not count: the encoding is decided by
// the lines its saves never write; when those hold nothing beyond ASCII, by
// them and the values only some saves write; when those do not either, by the
// whole file. Neither kind of save then changes how a line it leaves alone
// reads, and a file whose reading no save can change reads as before.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_codec.h"
#include "settings/profile_encoding.h"

namespace horolune {

// A value longer than this (in the file's bytes; for a UTF-16 file, in its
// UTF-8 form) reads cut to its first
// kMaxProfileValueBytes bytes, as a 2048-byte profile buffer does.
inline constexpr size_t kMaxProfileValueBytes = 2047;

// A key by its section's and its own ASCII name.
struct ProfileKeyName {
  std::string_view section;
  std::string_view key;
};

// The keys an owner's saves write: with ASCII text, or with text in the
// encoding the file already reads in (which cannot change the reading of a
// line the save leaves alone: a some_saves value decides only a file whose
// other lines are all ASCII).
struct RewrittenKeys {
  std::span<const ProfileKeyName> every_save;
  std::span<const ProfileKeyName> some_saves;
};

class ProfileDocument {
 public:
  // An empty document (a missing file). New files are written in code page 932.
  explicit ProfileDocument(const TextCodec& codec);
  ProfileDocument(const TextCodec& codec, std::string bytes, const RewrittenKeys& rewritten = {});

  // The key's value, or nullopt when the section or the key does not exist.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // The key's value, or def when the section or the key does not exist. A key
  // present with an empty value gives "".
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;

  // ReadString followed by StrToIntDef: missing, empty and unreadable all give def.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;

  // Sets the key's value, creating the key or the section when missing. Returns
  // false, and changes nothing, when the text cannot be stored in the file's
  // encoding.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // True when the file has a section of this name, with or without keys.
  bool HasSection(std::string_view section) const;
  // Removes every line that gives key in the first section of this name (the
  // one the reader uses, a repeat of the key in it included). Every other
  // byte stays. False when there is no such section.
  bool RemoveKey(std::string_view section, std::string_view key);
  // Removes the header of the first section of this name when nothing but
  // blank lines follows it there and the header line is ASCII, so that no
  // line whose bytes could decide the file's encoding goes. False, and
  // nothing changes, otherwise.
  bool RemoveSection(std::string_view section);

  // What the reader never sees, for the skin tools: a section whose name came
  // before (only the first section of a name counts), and a key given again
  // within the first section of its name (only its first value counts). In
  // the order of the file.
  struct Repeat {
    std::string section;            // UTF-8, as written
    std::string key;                // as written; empty for a repeated section
    size_t line = 0;                // the repeat's line, from 1
    size_t first_line = 0;          // the line of the section header or key that counts
    std::vector<std::string> keys;  // a repeated section's keys, as written
  };
  // At most max_repeats of them, and of as many keys per repeated section.
  std::vector<Repeat> Repeats(size_t max_repeats = 100) const;

  // A line that reads differently in the file's encoding from what its own
  // bytes show: in a code page 932 file, a line of UTF-8 (by the rules of
  // DetectProfileEncoding); in a UTF-8 one, a line that is not UTF-8.
  struct MixedLine {
    size_t line = 0;            // from 1
    std::string reading;        // in the file's encoding, UTF-8
    ProfileEncoding other{};    // kCp932 or kUtf8
    std::string other_reading;  // in that one, UTF-8
  };
  // At most max_lines of them, in the order of the file; none for UTF-16.
  std::vector<MixedLine> MixedLines(size_t max_lines = 20) const;

  // The file's bytes, with every edit applied, in the file's encoding.
  std::string Bytes() const;
  ProfileEncoding Encoding() const { return encoding_; }
  // True when the text is some form of UTF-8 or UTF-16, not code page 932.
  bool IsUtf8() const { return encoding_ != ProfileEncoding::kCp932; }

 private:
  // The index keeps only what lookups and edits use: the first section of each
  // name and, in it, the first line of each key (later ones are never read).
  // A file of a million repeated lines therefore indexes as one entry.
  struct Entry {
    size_t name = 0;  // folded key (UTF-8, ASCII lowered) in names_
    size_t name_size = 0;
    size_t value_begin = 0;  // byte offset just after the "="
    size_t value_end = 0;    // end of the line's text
  };
  struct Section {
    size_t name = 0;  // folded section name in names_
    size_t name_size = 0;
    size_t header_begin = 0;  // where its header line begins
    size_t header_end = 0;    // where the line after its header begins
    // Where a new key goes: after the section's last non-blank line (its header
    // when it has none), so blank lines that part it from the next stay below.
    size_t insert_at = 0;
    size_t insert_eol_size = 0;  // that line's ending, just before insert_at (0: none)
    size_t first_entry = 0;      // its entries in entries_, sorted by name
    size_t entry_count = 0;
  };

  void Index();
  // The encoding with the values of rewritten left out, as the file's
  // header comment says; the index must be built.
  ProfileEncoding EncodingBesides(const RewrittenKeys& rewritten) const;
  // Where the first line begins: after a UTF-8 byte-order mark, if any.
  size_t TextStart() const;
  std::string Decode(std::string_view bytes) const;
  std::optional<std::string> Encode(std::string_view utf8) const;
  std::string_view Name(size_t offset, size_t size) const { return {names_.data() + offset, size}; }
  const Section* FindSection(std::string_view folded_name) const;
  const Entry* FindEntry(const Section& section, std::string_view folded_key) const;
  std::string_view LineEnding() const;
  // The ending for lines added at offset, after a line whose ending is the
  // eol_size bytes before it: LineEnding(), unless that would join with a
  // neighbouring CR or LF into one CRLF; then the preceding line's own.
  std::string_view EndingAfter(size_t offset, size_t eol_size) const;

  const TextCodec* codec_;
  // The file's bytes; for a UTF-16 file, its text as UTF-8 without the mark
  // (and without an odd last byte, kept in odd_byte_ for the save).
  std::string bytes_;
  ProfileEncoding encoding_ = ProfileEncoding::kCp932;
  std::string odd_byte_;
  std::string names_;
  std::vector<Section> sections_;  // sorted by name
  std::vector<Entry> entries_;
  // The file's last line: whether there is one, whether it is blank, and its
  // ending (a new section is appended after it).
  bool has_lines_ = false;
  bool last_line_blank_ = false;
  size_t last_eol_size_ = 0;
  std::string line_ending_;  // the file's first line ending, "" when none
};

}  // namespace horolune
