/*
 * Builds the JSON by appending to one string as calls arrive; nothing already written is changed
 * later. Values and keys pass through BeforeValue, which uses the stack of open containers to
 * decide whether a comma is due, and text passes through JsonQuote. Nesting is not checked, so the
 * caller must match each Begin with its End and follow each Key with one value.
 */
#include "cli/json_writer.h"

#include <cstdio>

namespace horolune::cli {
namespace {

// Length of the valid UTF-8 sequence at text[pos], or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF are not valid).
size_t Utf8SequenceLength(std::string_view text, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint32_t code = 0;
  // C0 and C1 fall through to the refusal at the end, since they could only begin overlong
  // two-byte forms; that is why length 2 needs no range check below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(pos + i) & 0x3F);
  }
  // For example, ED A0 80 decodes to 0xD800, a surrogate, and is refused although each byte has
  // the right form.
  if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return 0;
  if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return 0;
  return length;
}

}  // namespace

std::string JsonQuote(std::string_view value) {
  std::string out = "\"";
  for (size_t pos = 0; pos < value.size();) {
    const unsigned char c = static_cast<unsigned char>(value[pos]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++pos;
    } else if (c == '\n') {
      out += "\\n";
      ++pos;
    } else if (c == '\t') {
      out += "\\t";
      ++pos;
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++pos;
    } else {
      const size_t length = Utf8SequenceLength(value, pos);
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD
        // Only one byte is skipped, so the next one gets its own chance: E2 82 followed by A gives
        // two U+FFFD and then A.
        ++pos;
      } else {
        out.append(value, pos, length);
        pos += length;
      }
    }
  }
  out += '"';
  return out;
}

void JsonWriter::BeforeValue() {
  // The comma was settled when the key was written, so the value after it must not add another or
  // touch the container's flag.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out_ += '}';
  // The parent's flag was cleared when this object began, so the next sibling gets its comma.
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  BeforeValue();
  out_ += JsonQuote(name);
  out_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  BeforeValue();
  out_ += JsonQuote(value);
  return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

}  // namespace horolune::cli
