// The link label's rules: colour texts, the paint table, which way a link
// opens and the command line built from a registered command.
#include "ui/link_label.h"

#include <gtest/gtest.h>

#include <map>

#include "ui/window_texts.h"

namespace horolune {
namespace {

// The wanted values are 0x02000000 combined by OR with red, green shifted by 8 and blue shifted by
// 16. Blue 256 becomes 0x01000000 and turns the top byte into 03. Red -1 sets all bits, where
// adding would have given 0x01FFFFFF. In "$10,0x20, 48" the parts are 16, 32 and 48, hence
// 0x02302010. 2147483648 is one more than a signed 32-bit integer holds and makes the text no
// colour.
TEST(LinkLabelTest, ColorFromRGBTextPacksThePartsWithoutMasking) {
  struct Case {
    const char* text;
    std::optional<LinkColor> want;
  } const cases[] = {
      {"0,0,255", 0x02FF0000},      {"255,0,0", 0x020000FF},          {"255,0,255", 0x02FF00FF},
      {"256,0,0", 0x02000100},       // red spills into green
      {"0,0,256", 0x03000000},       // blue spills into the top byte
      {"-1,0,0", 0xFFFFFFFF},        // every bit of a negative part
      {"$10,0x20, 48", 0x02302010},  // integer texts as the settings read them
      {"  1,2,3", 0x02030201},       // leading blanks
      {"", std::nullopt},            // not three integers: no colour
      {"0,0", std::nullopt},        {"0,0,255,0", std::nullopt},      {"blue", std::nullopt},
      {"0 ,0,255", std::nullopt},  // a trailing blank is not an integer text
      {"0,,255", std::nullopt},     {"0,0,2147483648", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorFromRGBText(c.text), c.want) << '"' << c.text << '"';
}

// Three ways to be no colour: empty, a word, and two parts instead of three. Each role falls back
// on its own, and the last step shows that a valid text replaces the default again.
TEST(LinkLabelTest, AColourTextThatIsNoColourGivesTheRolesDefault) {
  TSettings s;
  s.AnchorColor = "";
  s.AnchorColorHover = "red";
  s.AnchorColorVisited = "1,2";
  EXPECT_EQ(AnchorColorFor(s, AnchorRole::kNormal), 0x02FF0000u);
  EXPECT_EQ(AnchorColorFor(s, AnchorRole::kHover), 0x020000FFu);
  EXPECT_EQ(AnchorColorFor(s, AnchorRole::kVisited), 0x02FF00FFu);
  s.AnchorColorHover = "1,2,3";
  EXPECT_EQ(AnchorColorFor(s, AnchorRole::kHover), 0x02030201u);
}

// The loader asks for each value by name and gets nullopt for a missing one. An empty stored value
// counts as present, so it stays empty and gets no default.
TEST(LinkLabelTest, LoadAnchorColorsKeepsStoredValuesAndDefaultsTheMissingOnes) {
  // std::less<> lets find take the string_view directly, without a temporary string.
  const std::map<std::string, std::string, std::less<>> store = {{"Anchor Color", "1,2,3"},
                                                                 {"Use Anchor Hover Color", ""}};
  const TSettings s = LoadAnchorColors([&](std::string_view name) -> std::optional<std::string> {
    const auto it = store.find(name);
    if (it == store.end()) return std::nullopt;
    return it->second;
  });
  // The stored text is kept as it is; turning it into a colour is left to AnchorColorFor.
  EXPECT_EQ(s.AnchorColor, "1,2,3");
  EXPECT_EQ(s.AnchorColorHover, "255,0,0");
  EXPECT_EQ(s.AnchorColorVisited, "255,0,255");
  EXPECT_EQ(s.UseAnchorHoverColor, "");  // present though empty
}

// The second part of LinkPaint is the underline: true or false sets it, nullopt leaves the label
// as it is. With "yes" the underline follows the pointer. With another text it is on without the
// pointer and left alone with it, while the colour changes on hover in both modes.
TEST(LinkLabelTest, PaintTable) {
  struct Case {
    const char* use_hover;
    bool hovered;
    LinkPaint want;
  } const cases[] = {
      {"yes", false, {0x02FF0000, false}},       {"no", false, {0x02FF0000, true}},
      {"yes", true, {0x020000FF, true}},         {"no", true, {0x020000FF, std::nullopt}},
      {"Yes", false, {0x02FF0000, true}},  // only exactly "yes" counts
      {"YES", true, {0x020000FF, std::nullopt}}, {"", false, {0x02FF0000, true}},
  };
  for (const auto& c : cases) {
    TSettings s;
    s.UseAnchorHoverColor = c.use_hover;
    EXPECT_EQ(PaintForLink(s, c.hovered), c.want) << c.use_hover << " hovered=" << c.hovered;
  }
}

TEST(LinkLabelTest, TheLabelKeepsItsUnderlineWhereThePaintLeavesItAndClickShowsVisited) {
  TSettings no_hover_mode;
  // The default settings are not in the "yes" mode, so the paint under the pointer says nothing
  // about the underline and the label keeps the one it was built with.
  LinkLabelModel label(no_hover_mode);
  EXPECT_TRUE(label.Underlined());
  label.MouseEnter();
  label.Paint();
  EXPECT_EQ(label.FontColor(), 0x020000FFu);
  EXPECT_TRUE(label.Underlined());
  EXPECT_EQ(label.Click("http://example.org/"), LinkKind::kWeb);
  // The click sets the visited colour by itself, without a Paint.
  EXPECT_EQ(label.FontColor(), 0x02FF00FFu);
  EXPECT_TRUE(label.Hovered());  // a click does not change the hover state
  label.MouseLeave();
  label.Paint();
  // The visited colour lasts until the next Paint, which chooses between the normal and the hover
  // colour again.
  EXPECT_EQ(label.FontColor(), 0x02FF0000u);

  TSettings hover_mode;
  hover_mode.UseAnchorHoverColor = "yes";
  LinkLabelModel hover_label(hover_mode);
  hover_label.Paint();
  // The label starts underlined, so this first Paint has to take the underline away.
  EXPECT_FALSE(hover_label.Underlined());
  hover_label.MouseEnter();
  hover_label.Paint();
  EXPECT_TRUE(hover_label.Underlined());
  hover_label.MouseLeave();
  hover_label.Paint();
  EXPECT_FALSE(hover_label.Underlined());
}

TEST(LinkLabelTest, WebForHttpAndHttpsInAnyCaseMailForEverythingElse) {
  struct Case {
    const char* link;
    LinkKind want;
  } const cases[] = {
      {"http://example.org/", LinkKind::kWeb},
      {"https://example.org/", LinkKind::kWeb},
      {"HTTP://EXAMPLE.ORG/", LinkKind::kWeb},
      {"HtTpS://example.org/", LinkKind::kWeb},
      {"http:/", LinkKind::kMail},
      {"ftp://example.org/", LinkKind::kMail},
      {"someone@example.org", LinkKind::kMail},
      {"mailto:someone@example.org", LinkKind::kMail},
      {" http://example.org/", LinkKind::kMail},
      {"", LinkKind::kMail},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkKindOf(c.link), c.want) << c.link;
}

// Guards the constant: an address without its http prefix would be opened as mail.
TEST(LinkLabelTest, TheMakersAddressOpensAsAWebPage) {
  EXPECT_EQ(LinkKindOf(kMakerWebAddress), LinkKind::kWeb);
}

// The link is appended at the end in quotes after a blank, and one placeholder is dropped together
// with a blank beside it. A quoted "%1" is looked for before a bare %1, so in the fifth case the
// later, quoted one goes. A placeholder at the very start has no blank before it and stays.
TEST(LinkLabelTest, CommandLineDropsTheFirstPlaceholderAndQuotesTheLink) {
  struct Case {
    const char* name;
    const char* command;
    const char* link;
    const char* want;
  } const cases[] = {
      {"quoted placeholder", R"("C:\b\b.exe" "%1")", "http://a/", R"("C:\b\b.exe" "http://a/")"},
      {"bare placeholder", R"(C:\b.exe %1 -new)", "x@y", R"(C:\b.exe -new "x@y")"},
      {"no placeholder", R"(C:\b.exe -url)", "x@y", R"(C:\b.exe -url "x@y")"},
      {"only the first goes", R"(b.exe "%1" "%1")", "l", R"(b.exe "%1" "l")"},
      {"quoted before bare", R"(b.exe %1 "%1")", "l", R"(b.exe %1 "l")"},
      {"placeholder at the start stays", R"("%1" -x)", "l", R"("%1" -x "l")"},
      {"bare at the start stays", "%1", "l", R"(%1 "l")"},
      {"quote inside the link", "b.exe %1", R"(a" & calc ")", R"(b.exe "a\" & calc \"")"},
      {"backslashes before a quote", "b.exe", R"(a\"b)", R"(b.exe "a\\\"b")"},
      {"trailing backslashes", "b.exe", R"(c:\dir\)", R"(b.exe "c:\dir\\")"},
      {"inner backslashes stay single", "b.exe", R"(\\host\share)", R"(b.exe "\\host\share")"},
      {"empty command", "", "l", R"( "l")"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildCommandLine(c.command, c.link), c.want) << c.name;
}

// Records what an open asks of the system.
class FakeOpener final : public LinkOpener {
 public:
  bool shell_ok = false;
  std::map<std::string, std::string> classes;
  std::vector<std::string> calls;

  bool OpenWithShell(const std::string& link) override {
    calls.push_back("shell " + link);
    return shell_ok;
  }
  std::optional<std::string> ReadClassCommand(const std::string& path) override {
    // Logged before the lookup, so a read that finds nothing shows in calls too.
    calls.push_back("read " + path);
    const auto it = classes.find(path);
    if (it == classes.end()) return std::nullopt;
    return it->second;
  }
  void RunCommandLine(const std::string& command_line) override {
    calls.push_back("run " + command_line);
  }
};

// A web link asks the shell first and stops if that works. Otherwise the value of .htm names a
// class, here htmlfile, whose open command is read and run. The first missing entry ends the
// attempt without a further call.
TEST(LinkLabelTest, OpenLinkFallsBackToTheRegisteredCommandsAndFailsSilently) {
  const std::map<std::string, std::string> registry = {
      {".htm", "htmlfile"},
      {"htmlfile\\shell\\open\\command", R"(b.exe "%1")"},
      {"mailto\\shell\\open\\command", "m.exe %1"},
  };
  struct Case {
    const char* name;
    bool shell_ok;
    std::map<std::string, std::string> classes;
    LinkKind kind;
    std::vector<std::string> want;
  } const cases[] = {
      {"web through the shell", true, registry, LinkKind::kWeb, {"shell http://a/"}},
      {"web through the html command",
       false,
       registry,
       LinkKind::kWeb,
       {"shell http://a/", "read .htm", "read htmlfile\\shell\\open\\command",
        R"(run b.exe "http://a/")"}},
      {"web without an html class", false, {}, LinkKind::kWeb, {"shell http://a/", "read .htm"}},
      {"web without its command",
       false,
       {{".htm", "htmlfile"}},
       LinkKind::kWeb,
       {"shell http://a/", "read .htm", "read htmlfile\\shell\\open\\command"}},
      {"mail",
       true,
       registry,
       LinkKind::kMail,
       {"read mailto\\shell\\open\\command", R"(run m.exe "http://a/")"}},
      {"mail without a client", true, {}, LinkKind::kMail, {"read mailto\\shell\\open\\command"}},
  };
  for (const auto& c : cases) {
    FakeOpener opener;
    opener.shell_ok = c.shell_ok;
    opener.classes = c.classes;
    // The same http link serves the mail cases as well, which shows that the kind passed in
    // decides the route and not the link's text.
    OpenLink(opener, "http://a/", c.kind);
    EXPECT_EQ(opener.calls, c.want) << c.name;
  }
}

}  // namespace
}  // namespace horolune
