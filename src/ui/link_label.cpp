/*
 * Turns stored anchor settings into a link's colour and underline, and a link into a shell call or
 * a command line. LinkLabelModel holds the hover flag and the font state: Paint refreshes the font
 * through PaintForLink, while Click sets the visited colour and returns the kind that OpenLink
 * takes. When OpenLink needs a registered command, BuildCommandLine puts the link into it, quoted
 * by QuoteArgument.
 */
#include "ui/link_label.h"

#include <utility>

#include "settings/int_text.h"

namespace horolune {
namespace {

// Folds only text, and only A to Z, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Removes the placeholder at index at together with the character before it;
// one at the very start has no such character and stays.
void RemovePlaceholder(std::string& command, size_t at, size_t length) {
  if (at == 0) return;
  command.erase(at - 1, length + 1);
}

}  // namespace

TSettings LoadAnchorColors(
    const std::function<std::optional<std::string>(std::string_view name)>& read_value) {
  TSettings s;
  const std::pair<const char*, std::string*> values[] = {
      {"Anchor Color", &s.AnchorColor},
      {"Anchor Color Hover", &s.AnchorColorHover},
      {"Anchor Color Visited", &s.AnchorColorVisited},
      {"Use Anchor Hover Color", &s.UseAnchorHoverColor},
  };
  for (const auto& [name, member] : values) {
    // A missing value keeps the member's default; an existing one replaces it unchecked, and
    // AnchorColorFor deals with text that is no colour.
    if (auto value = read_value(name)) *member = std::move(*value);
  }
  return s;
}

// For example, "0,0,255" gives 0x02FF0000, and "256,0,0" gives 0x02000100, where the red part has
// spilled into green.
std::optional<LinkColor> ColorFromRGBText(std::string_view text) {
  const size_t first = text.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = text.find(',', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto red = ParseIntText(text.substr(0, first));
  const auto green = ParseIntText(text.substr(first + 1, second - first - 1));
  // The blue part runs to the end of the text, so a further comma lands in it and is left to
  // ParseIntText.
  const auto blue = ParseIntText(text.substr(second + 1));
  if (!red || !green || !blue) return std::nullopt;
  // Unsigned shifts: negative parts spill their high bits as the 32-bit
  // pattern would, without undefined behaviour.
  return LinkColor{0x02000000} | static_cast<LinkColor>(*red) |
         (static_cast<LinkColor>(*green) << 8) | (static_cast<LinkColor>(*blue) << 16);
}

LinkColor AnchorColorFor(const TSettings& settings, AnchorRole role) {
  static const TSettings kDefaults;
  const std::string TSettings::*member = role == AnchorRole::kHover ? &TSettings::AnchorColorHover
                                         : role == AnchorRole::kVisited
                                             ? &TSettings::AnchorColorVisited
                                             : &TSettings::AnchorColor;
  if (const auto color = ColorFromRGBText(settings.*member)) return *color;
  // Dereferenced without a test: the colour defaults in TSettings must stay valid "R,G,B" texts,
  // or this is undefined behaviour.
  return *ColorFromRGBText(kDefaults.*member);
}

LinkPaint PaintForLink(const TSettings& settings, bool hovered) {
  const bool hover_colour_mode = settings.UseAnchorHoverColor == "yes";
  LinkPaint paint;
  if (hovered) {
    paint.color = AnchorColorFor(settings, AnchorRole::kHover);
    if (hover_colour_mode) paint.underline = true;
  } else {
    paint.color = AnchorColorFor(settings, AnchorRole::kNormal);
    paint.underline = !hover_colour_mode;
  }
  return paint;
}

LinkKind LinkKindOf(std::string_view link) {
  return StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://") ? LinkKind::kWeb
                                                                                 : LinkKind::kMail;
}

std::string QuoteArgument(std::string_view link) {
  std::string out = "\"";
  // Backslashes seen but not yet written; how many to write depends on what follows them. In a\b
  // the one stays single, while a\"b becomes a\\\"b: one doubled, plus one for the quote.
  size_t backslashes = 0;
  for (const char c : link) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote are doubled, and the quote escaped.
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes are doubled so that the closing quote stays a quote.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::string BuildCommandLine(std::string_view command, std::string_view link) {
  std::string c(command);
  // The quoted form is looked for first: the bare search would also match inside it and leave a
  // stray quote behind. With link x, app "%1" loses the blank and all four characters, then ends
  // as app "x".
  if (const size_t quoted = c.find("\"%1\""); quoted != std::string::npos) {
    RemovePlaceholder(c, quoted, 4);
  } else if (const size_t bare = c.find("%1"); bare != std::string::npos) {
    RemovePlaceholder(c, bare, 2);
  }
  return c + " " + QuoteArgument(link);
}

void OpenLink(LinkOpener& opener, const std::string& link, LinkKind kind) {
  std::optional<std::string> command;
  if (kind == LinkKind::kWeb) {
    if (opener.OpenWithShell(link)) return;
    // Two lookups: the extension's default value names a class, and that class's key holds the
    // open command.
    const auto html_class = opener.ReadClassCommand(".htm");
    if (!html_class) return;
    command = opener.ReadClassCommand(*html_class + "\\shell\\open\\command");
  } else {
    command = opener.ReadClassCommand("mailto\\shell\\open\\command");
  }
  if (command) opener.RunCommandLine(BuildCommandLine(*command, link));
}

// The colour is read from settings_, not from the moved-from parameter; this relies on settings_
// being declared before color_.
LinkLabelModel::LinkLabelModel(TSettings settings)
    : settings_(std::move(settings)), color_(AnchorColorFor(settings_, AnchorRole::kNormal)) {}

void LinkLabelModel::Paint() {
  const LinkPaint paint = PaintForLink(settings_, hovered_);
  color_ = paint.color;
  if (paint.underline) underline_ = *paint.underline;
}

LinkKind LinkLabelModel::Click(std::string_view caption) {
  color_ = AnchorColorFor(settings_, AnchorRole::kVisited);
  // The caption itself is classified, so it must carry its scheme to count as a web link.
  return LinkKindOf(caption);
}

}  // namespace horolune
