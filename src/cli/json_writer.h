// A small writer of compact JSON text (one line, no blanks), enough for the
// tool's reports. Strings are UTF-8; bytes that are not valid UTF-8 are written
// as U+FFFD so the output is always valid JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace horolune::cli {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The next member's name; only inside an object.
  JsonWriter& Key(std::string_view name);
  JsonWriter& String(std::string_view value);
  JsonWriter& Int(int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  // Key followed by the value.
  JsonWriter& IntField(std::string_view name, int64_t value) { return Key(name).Int(value); }
  JsonWriter& StringField(std::string_view name, std::string_view value) {
    return Key(name).String(value);
  }

  const std::string& Text() const { return out_; }

 private:
  void BeforeValue();

  std::string out_;
  // One entry per open object or array: true until its first element is written.
  std::vector<bool> first_;
  bool after_key_ = false;
};

// value as a JSON string literal, quotes included.
std::string JsonQuote(std::string_view value);

}  // namespace horolune::cli
