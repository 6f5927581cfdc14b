// The autostart entry on disk: where it goes, what state a file there is in,
// and the writes and removals that the menu item makes.
#include "platform/posix/xdg_autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/desktop_entry.h"
#include "support/temp_dir.h"

namespace horolune {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The tests never create this file, so recognising the clock's own entry must not depend on the
// program being on disk.
constexpr char kProgram[] = "/opt/horolune/horolune-lite";

// The order is whatever the directory gives, so callers should compare only lists of one name or
// sort first. A folder that does not exist throws.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

// Only absolute values count. With neither usable the path is empty, the value that the last test
// of this file hands to XdgAutostart. These rows work on strings alone and touch no disk.
TEST(AutostartEntryPathTest, FromXdgConfigHomeElseHome) {
  const struct {
    std::string xdg, home, path;
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf/autostart/horolune-lite.desktop"},
      {"/x/conf/", "/home/u", "/x/conf/autostart/horolune-lite.desktop"},
      {"", "/home/u", "/home/u/.config/autostart/horolune-lite.desktop"},
      {"conf", "/home/u/", "/home/u/.config/autostart/horolune-lite.desktop"},  // relative: ignored
      {"", "", ""},
      {"conf", "home", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AutostartEntryPath(c.xdg, c.home), c.path) << c.xdg << " | " << c.home;
  }
}

// Every test gets a fresh temporary folder that stands in for the configuration folder, so the
// user's real autostart entry is never read or written.
class XdgAutostartTest : public ::testing::Test {
 protected:
  // The home argument is empty so that nothing can fall back to a real home folder.
  std::string EntryPath() const { return AutostartEntryPath(dir_.File("config"), ""); }
  // The relative path must stay the same as the one EntryPath produces, or the tests would write
  // one file and inspect another.
  void WriteEntry(const std::string& text) const {
    dir_.Write("config/autostart/horolune-lite.desktop", text);
  }
  // A new object for each call, so the answer comes from the disk and not from anything an earlier
  // object remembers.
  LoginEntryState StateOf(const std::string& program) const {
    return XdgAutostart(EntryPath(), program).State();
  }

  TempDir dir_;
};

TEST_F(XdgAutostartTest, TheStateOfWhatLiesThere) {
  // Ends with a line feed inside the main group, which lets the hidden row below append a key to
  // it.
  const std::string own = *AutostartEntryText(kProgram);
  const struct {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file
    // A file that names no program still counts as another program's, since something is there. A
    // hidden entry counts as none, even when it names this program.
    LoginEntry entry;
  } cases[] = {
      {"no file", std::nullopt, LoginEntry::kNone},
      {"the clock's own entry", own, LoginEntry::kThisProgram},
      {"another copy's", *AutostartEntryText("/old/horolune-lite"), LoginEntry::kOtherProgram},
      {"this program with arguments", "[Desktop Entry]\nExec=/opt/horolune/horolune-lite -x\n",
       LoginEntry::kThisProgram},
      {"hidden", own + "Hidden=true\n", LoginEntry::kNone},
      {"no Exec", "[Desktop Entry]\nType=Application\n", LoginEntry::kOtherProgram},
      {"a bare name", "[Desktop Entry]\nExec=horolune-lite\n", LoginEntry::kOtherProgram},
      {"garbage", std::string("\0\xff\xfe[[[=", 7), LoginEntry::kOtherProgram},
      {"empty", "", LoginEntry::kOtherProgram},
  };
  for (const auto& c : cases) {
    // Each row starts without the folder, or the row before would leave its file behind.
    fs::remove_all(dir_.path() / "config");
    if (c.text) WriteEntry(*c.text);
    const LoginEntryState state = StateOf(kProgram);
    EXPECT_EQ(state.entry, c.entry) << c.name;
    // Unparseable content is a state and not an error; errors are for files that cannot be read,
    // as in the test further down.
    EXPECT_EQ(state.error, "") << c.name;
  }
}

TEST_F(XdgAutostartTest, AnEntryNamingALinkToThisProgramIsThisProgram) {
  // The file has to exist here: the two paths differ as text, and only following the link on disk
  // shows that they are the same program.
  const std::string program = dir_.Write("bin/horolune-lite", "#!/bin/sh\n");
  fs::create_directory_symlink(dir_.path() / "bin", dir_.path() / "link");
  WriteEntry(*AutostartEntryText(dir_.File("link/horolune-lite")));
  EXPECT_EQ(StateOf(program).entry, LoginEntry::kThisProgram);
  // A neighbour in the same folder must not match, so comparing the folders alone would not be
  // enough.
  EXPECT_EQ(StateOf(dir_.Write("bin/other", "")).entry, LoginEntry::kOtherProgram);
}

TEST_F(XdgAutostartTest, AnEntryThatCannotBeReadIsAnErrorAndNoEntry) {
  const struct {
    const char* name;
    // A function, because the obstacle can be made only after the loop has cleared the folder.
    std::function<void()> make;
  } cases[] = {
      {"a folder", [this] { fs::create_directories(EntryPath()); }},
      {"too large",
       [this] {
         // The text begins with a valid entry for this program and goes past the limit by that
         // entry's length. Only the size can therefore be the reason for reporting no entry.
         WriteEntry(*AutostartEntryText(kProgram) + std::string(kMaxAutostartEntryBytes, '#'));
       }},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_.path() / "config");
    c.make();
    const LoginEntryState state = StateOf(kProgram);
    EXPECT_EQ(state.entry, LoginEntry::kNone) << c.name;
    EXPECT_NE(state.error.find(EntryPath()), std::string::npos) << c.name << ": " << state.error;
  }
}

TEST_F(XdgAutostartTest, EnableMakesTheFoldersAndTheEntryOfThisProgram) {
  XdgAutostart login(EntryPath(), kProgram);
  ASSERT_EQ(login.Enable(), std::nullopt);
  EXPECT_EQ(dir_.Read("config/autostart/horolune-lite.desktop"), *AutostartEntryText(kProgram));
  EXPECT_EQ(login.State().entry, LoginEntry::kThisProgram);
  // Neither folder existed before Enable, so both levels show the mode it creates them with: open
  // to the owner alone.
  for (const char* folder : {"config", "config/autostart"}) {
    struct stat st {};
    ASSERT_EQ(stat(dir_.File(folder).c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode holds next to the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  struct stat st {};
  ASSERT_EQ(stat(EntryPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(FolderNames(dir_.path() / "config/autostart"),
            std::vector<std::string>{"horolune-lite.desktop"})
      << "no temporary left behind";
  ASSERT_EQ(login.Enable(), std::nullopt) << "again, over its own";
  EXPECT_EQ(login.State().entry, LoginEntry::kThisProgram);
}

TEST_F(XdgAutostartTest, AwkwardProgramPathsRoundTripThroughTheFile) {
  for (const std::string program :
       {"/home/a b/horolune-lite", "/x/say \"hi\"/h", "/x/a\\b/h", "/x/$HOME/h", "/x/100%/h",
        "/x/`id`/h", "/home/太郎/時計/horolune-lite", "/x/a\nb/h", "/x/it's/h"}) {
    XdgAutostart login(EntryPath(), program);
    ASSERT_EQ(login.Enable(), std::nullopt) << program;
    EXPECT_EQ(login.State().entry, LoginEntry::kThisProgram) << program;
    // One letter more makes another program, so a comparison by prefix would fail here.
    EXPECT_EQ(StateOf(program + "x").entry, LoginEntry::kOtherProgram) << program;
  }
}

TEST_F(XdgAutostartTest, EnablePointsAnotherEntryHereAndReplacesALinkNotItsFile) {
  const std::string menu_entry =
      dir_.Write("share/horolune-lite.desktop", "[Desktop Entry]\nExec=horolune-lite\n");
  fs::create_directories(dir_.path() / "config/autostart");
  // The link sits where the entry belongs and leads to a file outside the autostart folder.
  // Writing through it would change that file, so Enable has to replace the link itself.
  fs::create_symlink(menu_entry, EntryPath());
  XdgAutostart login(EntryPath(), kProgram);
  EXPECT_EQ(login.State().entry, LoginEntry::kOtherProgram);
  ASSERT_EQ(login.Enable(), std::nullopt);
  EXPECT_EQ(login.State().entry, LoginEntry::kThisProgram);
  EXPECT_FALSE(fs::is_symlink(EntryPath()));
  EXPECT_EQ(dir_.Read("share/horolune-lite.desktop"), "[Desktop Entry]\nExec=horolune-lite\n");
}

TEST_F(XdgAutostartTest, FailuresNameWhatFailedAndLeaveTheEntryAsItWas) {
  // The autostart folder is a file: nothing can be made there.
  dir_.Write("config/autostart", "not a folder");
  XdgAutostart login(EntryPath(), kProgram);
  const std::optional<std::string> error = login.Enable();
  ASSERT_TRUE(error.has_value());
  // The entry's own path begins with this folder, so a message naming either one passes.
  EXPECT_NE(error->find(dir_.File("config/autostart")), std::string::npos) << *error;
  EXPECT_EQ(dir_.Read("config/autostart"), "not a folder");

  // A path the entry cannot carry.
  fs::remove(dir_.path() / "config/autostart");
  // The byte 0xFF is not UTF-8, so no entry text can be made, and Enable must fail without leaving
  // a file. The blocking file was removed first, so that the path is the only obstacle.
  const std::optional<std::string> bad = XdgAutostart(EntryPath(), "/x/\xff").Enable();
  ASSERT_TRUE(bad.has_value());
  EXPECT_FALSE(fs::exists(EntryPath()));

  // A folder where the entry would be cannot be removed as a file.
  fs::create_directories(EntryPath() + "/inside");
  const std::optional<std::string> removal = login.Disable();
  ASSERT_TRUE(removal.has_value());
  EXPECT_NE(removal->find(EntryPath()), std::string::npos) << *removal;
  EXPECT_TRUE(fs::is_directory(EntryPath()));
}

TEST_F(XdgAutostartTest, DisableRemovesOnlyTheClocksEntry) {
  XdgAutostart login(EntryPath(), kProgram);
  ASSERT_EQ(login.Enable(), std::nullopt);
  // A second program's entry shows that Disable deletes one file and neither clears nor removes
  // the folder.
  dir_.Write("config/autostart/other.desktop", "[Desktop Entry]\nExec=/usr/bin/other\n");
  ASSERT_EQ(login.Disable(), std::nullopt);
  EXPECT_EQ(login.State().entry, LoginEntry::kNone);
  EXPECT_EQ(FolderNames(dir_.path() / "config/autostart"),
            std::vector<std::string>{"other.desktop"});
  EXPECT_EQ(login.Disable(), std::nullopt) << "none there is no failure";
}

// An empty entry path is what AutostartEntryPath returns when neither variable is usable. State
// then reports no entry together with an error that mentions HOME, and both Enable and Disable
// fail instead of passing silently.
TEST(XdgAutostartWithoutFolder, EveryCallSaysWhy) {
  XdgAutostart login("", kProgram);
  const LoginEntryState state = login.State();
  EXPECT_EQ(state.entry, LoginEntry::kNone);
  EXPECT_NE(state.error.find("HOME"), std::string::npos);
  EXPECT_NE(login.Enable(), std::nullopt);
  EXPECT_NE(login.Disable(), std::nullopt);
}

}  // namespace
}  // namespace horolune
