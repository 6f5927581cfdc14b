// Lines of a profile document written in another encoding than the file's, for
// the skin tools: an editor that saved one line as UTF-8 into a Shift-JIS
// file, or the other way round.
#include "settings/profile.h"
#include "settings/profile_text.h"

namespace horolune {

std::vector<ProfileDocument::MixedLine> ProfileDocument::MixedLines(size_t max_lines) const {
  std::vector<MixedLine> mixed;
  // A UTF-16 file's text was converted whole: it cannot mix.
  if (encoding_ == ProfileEncoding::kUtf16LeBom) return mixed;
  size_t pos = TextStart();
  for (size_t line = 1; pos < bytes_.size() && mixed.size() < max_lines; ++line) {
    const profile_text::Line span = profile_text::LineAt(bytes_, pos);
    pos = span.end;
    const std::string_view raw(bytes_.data() + span.begin, span.text_end - span.begin);
    bool ascii = true;
    for (const char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) continue;
    if (encoding_ == ProfileEncoding::kCp932) {
      // A line of half-width katakana that happens to be valid UTF-8 reads
      // as code page 932 on its own too.
      if (DetectProfileEncoding(raw) != ProfileEncoding::kUtf8) continue;
      mixed.push_back({line, Decode(raw), ProfileEncoding::kUtf8, std::string(raw)});
    } else {
      if (profile_text::IsValidUtf8(raw)) continue;
      mixed.push_back({line, Decode(raw), ProfileEncoding::kCp932, codec_->Cp932ToUtf8(raw)});
    }
  }
  return mixed;
}

}  // namespace horolune
