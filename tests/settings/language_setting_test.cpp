// "Display"/"Language": read with the display choices, saved with them once
// the file has it or the player chose one, and otherwise never written.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "settings/settings.h"
#include "support/temp_dir.h"

namespace horolune {
namespace {

using testing::TempDir;

// Takes the path a real settings text takes, through SettingsDocument, but without a file. Callers
// that don't care about notes leave the pointer null.
DisplaySettings Read(const std::string& text, SettingsNotes* notes = nullptr) {
  IconvTextCodec codec;
  return ReadDisplaySettings(SettingsDocument(codec, text), notes);
}

TEST(LanguageSetting, ReadsACompiledInLanguageOrAutomaticAndNothingElse) {
  struct Case {
    const char* file;
    const char* language;
    bool noted;
  };
  // A missing key, an empty value and a key in another section all give "" without a note; an
  // unknown language gives "" with one. Case counts, so "EN" is unknown. "auto" is kept as text
  // and so stays distinct from no choice at all.
  const Case cases[] = {
      {"", "", false},
      {"[Display]\r\nZoom=200\r\n", "", false},
      {"[Display]\r\nLanguage=ja\r\n", "ja", false},
      {"[Display]\r\nLanguage=en\r\n", "en", false},
      {"[Display]\r\nLanguage=auto\r\n", "auto", false},
      {"[Display]\r\nLanguage=\r\n", "", false},
      {"[Display]\r\nLanguage=fr\r\n", "", true},
      {"[Display]\r\nLanguage=EN\r\n", "", true},
      {"[Display]\r\nLanguage=en \r\n", "en", false},  // the reader trims values
      {"[Other]\r\nLanguage=en\r\n", "", false},
  };
  for (const Case& c : cases) {
    // Fresh for each row, or a note from an earlier row would count for the later ones.
    SettingsNotes notes;
    EXPECT_EQ(Read(c.file, &notes).language, c.language) << c.file;
    EXPECT_EQ(!notes.empty(), c.noted) << c.file;
    // EXPECT doesn't stop the test, so the emptiness is checked again before notes[0] is touched.
    if (c.noted && !notes.empty()) {
      EXPECT_EQ(notes[0].code, "value-limited");
      EXPECT_EQ(notes[0].key, "Language");
    }
  }
}

TEST(LanguageSetting, SavedWithTheDisplayChoicesOnlyWhenThereIsOne) {
  TempDir dir;
  PosixFileStore files;
  IconvTextCodec codec;
  const std::string path = dir.File("config.txt");
  struct Case {
    const char* name;
    std::string before;
    std::string language;
    std::string after;
  };
  // Holds the same position and skin that the save below passes (1, 2, 0), so those keys come out
  // unchanged and any difference lies in [Display].
  const std::string head = "[Position]\r\nX=1\r\nY=2\r\n[SkinList]\r\nCurrentSkin=0\r\n";
  // A new section goes to the end after a blank line, with Language last. In an existing section
  // keys keep their places and the missing ones follow: Language stays ahead of Zoom, whose 100
  // becomes the default 0.
  const Case cases[] = {
      {"none chosen", head, "",
       head + "\r\n[Display]\r\nZoom=0\r\nAlwaysOnTop=0\r\nOpacity=100\r\n"},
      {"chosen", head, "en",
       head + "\r\n[Display]\r\nZoom=0\r\nAlwaysOnTop=0\r\nOpacity=100\r\nLanguage=en\r\n"},
      {"replaced in place", head + "[Display]\r\nLanguage=ja\r\nZoom=100\r\n", "auto",
       head + "[Display]\r\nLanguage=auto\r\nZoom=0\r\nAlwaysOnTop=0\r\nOpacity=100\r\n"},
  };
  for (const Case& c : cases) {
    // Each row starts from its own file, since the previous save changed the one on disk.
    dir.Write("config.txt", c.before);
    DisplaySettings display;
    display.language = c.language;
    EXPECT_EQ(SaveWindowSettings(files, codec, path, 1, 2, 0, display), std::nullopt) << c.name;
    EXPECT_EQ(dir.Read("config.txt"), c.after) << c.name;
    // Reading c.after is as good as reading the file, which the line above compared with it.
    EXPECT_EQ(Read(c.after).language, c.language) << c.name;
  }
}

// The folder doesn't exist, so the save fails and returns its message. The two texts put the path
// in different places, so the whole sentence must come from the language, not a prefix joined to
// the path.
TEST(LanguageSetting, TheSavesFailureIsToldInTheLanguageAsked) {
  PosixFileStore files;
  IconvTextCodec codec;
  const std::string path = "/nonexistent-folder/config.txt";
  EXPECT_EQ(SaveWindowSettings(files, codec, path, 1, 2, 0, {}, *CatalogFor("en")),
            "Cannot write to " + path);
  // With no catalogue passed, the message is in Japanese.
  EXPECT_EQ(SaveWindowSettings(files, codec, path, 1, 2, 0), path + " に書き込めません");
}

}  // namespace
}  // namespace horolune
