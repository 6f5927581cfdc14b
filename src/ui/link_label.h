// The About window's link label, free of any platform: its colours from the
// browser's anchor settings, what each paint sets, and how a click opens the
// link. The shells read the settings, draw, and run what this decides.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace horolune {

// A palette-relative RGB colour: 0x02BBGGRR.
using LinkColor = uint32_t;

// Where the anchor settings live (HKEY_CURRENT_USER, or a shell's own store).
inline constexpr char kAnchorSettingsKey[] = "Software\\Microsoft\\Internet Explorer";
inline constexpr char kAnchorSettingsSection[] = "Settings";

// The browser's anchor settings, as stored; a value that exists is kept as it
// is, even when empty.
struct TSettings {
  std::string AnchorColor = "0,0,255";           // "Anchor Color"
  std::string AnchorColorHover = "255,0,0";      // "Anchor Color Hover"
  std::string AnchorColorVisited = "255,0,255";  // "Anchor Color Visited"
  std::string UseAnchorHoverColor = "no";        // "Use Anchor Hover Color"

  friend bool operator==(const TSettings&, const TSettings&) = default;
};

// Fills the settings from a store: read_value gives a value by its name
// ("Anchor Color", ...) or nullopt when it does not exist.
TSettings LoadAnchorColors(
    const std::function<std::optional<std::string>(std::string_view name)>& read_value);

// "R,G,B", each part an integer text: $02000000 or R or G shl 8 or B shl 16,
// nothing masked, so a part beyond 0..255 spills into its neighbours. nullopt
// when the text is not three integers separated by two commas.
std::optional<LinkColor> ColorFromRGBText(std::string_view text);

enum class AnchorRole { kNormal, kHover, kVisited };

// The role's colour from settings; the role's default colour when the stored
// text is not a colour text.
LinkColor AnchorColorFor(const TSettings& settings, AnchorRole role);

// What one paint sets on the label's font.
struct LinkPaint {
  LinkColor color = 0;
  std::optional<bool> underline;  // nullopt: left as it was

  friend bool operator==(const LinkPaint&, const LinkPaint&) = default;
};

// The hover colour whenever the pointer is over the label. "Use Anchor Hover
// Color" exactly "yes": underlined only under the pointer; anything else:
// underlined all the time (the hovered paint then leaves the style alone).
LinkPaint PaintForLink(const TSettings& settings, bool hovered);

enum class LinkKind { kWeb, kMail };

// Web for "http://" and "https://" (the scheme in any letter case); anything
// else is handed to the mail client.
LinkKind LinkKindOf(std::string_view link);

// The command line that runs a registered open command for link: the first
// " \"%1\"" (or else the first "%1") loses itself and the character before it,
// unless it stands at the very start; then a blank and the link, quoted so
// that CommandLineToArgvW gives it back as one argument unchanged.
std::string BuildCommandLine(std::string_view command, std::string_view link);

// link as one double-quoted argument for CommandLineToArgvW.
std::string QuoteArgument(std::string_view link);

// What opening a link needs of the system.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Opens a web address with the system's handler; false when that failed.
  virtual bool OpenWithShell(const std::string& link) = 0;
  // The default value of a key under the file classes ("mailto\shell\open\command"
  // gives the mail client's command, ".htm" the class name of HTML files), or
  // nullopt when the key or its value cannot be read.
  virtual std::optional<std::string> ReadClassCommand(const std::string& path) = 0;
  // Starts a command line; failures go unreported.
  virtual void RunCommandLine(const std::string& command_line) = 0;
};

// Web: the shell's open, else the command registered for HTML files. Mail: the
// command registered for mailto. Fails silently.
void OpenLink(LinkOpener& opener, const std::string& link, LinkKind kind);

// The label's state between paints: the pointer over it, and its font.
class LinkLabelModel {
 public:
  // The form gives the label an underlined font in the normal colour.
  explicit LinkLabelModel(TSettings settings);

  const TSettings& Settings() const { return settings_; }
  bool Hovered() const { return hovered_; }
  LinkColor FontColor() const { return color_; }
  bool Underlined() const { return underline_; }

  void MouseEnter() { hovered_ = true; }
  void MouseLeave() { hovered_ = false; }
  // Sets colour and style for this paint; the label then draws with them.
  void Paint();
  // A left click, or "開く(&O)": the visited colour until the next paint, and
  // the way the caption opens.
  LinkKind Click(std::string_view caption);

 private:
  TSettings settings_;
  bool hovered_ = false;
  LinkColor color_;
  bool underline_ = true;
};

}  // namespace horolune
