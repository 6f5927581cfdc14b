// Where the clock's settings file lives on a POSIX system: beside the program
// when a config.txt is there, else in the user's configuration folder, first
// copied from the installed default.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/posix/posix_file_store.h"
#include "platform/posix/settings_location.h"
#include "support/temp_dir.h"

namespace horolune::testing {
namespace {

// Each test gets a new fixture and with it a new TempDir, so it must call Install() or write its
// own tree first.
class SettingsLocationTest : public ::testing::Test {
 protected:
  std::string Root() const { return dir_.path().string(); }
  // An installed tree: <root>/usr/bin/horolune-lite and the shipped settings.
  void Install() {
    dir_.Write("usr/bin/horolune-lite", "");
    // The first-start test compares the copy with these exact bytes, so a copy that changed the CR
    // LF line ends would fail there.
    dir_.Write("usr/share/horolune-lite/config.txt", "[SkinList]\r\nSkinCount=2\r\n");
  }
  SettingsEnvironment Env(std::string xdg, std::string home) const {
    return {Root() + "/usr/bin/horolune-lite", std::move(xdg), std::move(home)};
  }

  PosixFileStore files_;
  TempDir dir_;
};

TEST_F(SettingsLocationTest, TableOfPlaces) {
  Install();
  struct Row {
    const char* name;
    std::string xdg;
    std::string home;
    std::string settings;
    bool beside;
  };
  // The order of preference: an absolute xdg folder is used even with a home given, a relative one
  // counts as none, home gets .config added, and with neither the settings go beside the program
  // although no config.txt is there yet.
  const Row rows[] = {
      {"xdg", Root() + "/xdg", Root() + "/home", Root() + "/xdg/horolune-lite/config.txt", false},
      {"home when xdg unset", "", Root() + "/home",
       Root() + "/home/.config/horolune-lite/config.txt", false},
      {"relative xdg is ignored", "rel/xdg", Root() + "/home",
       Root() + "/home/.config/horolune-lite/config.txt", false},
      {"neither: the program's folder", "", "", Root() + "/usr/bin/config.txt", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SettingsPlace place = LocateSettings(files_, Env(row.xdg, row.home));
    EXPECT_EQ(place.settings_path, row.settings);
    EXPECT_EQ(place.beside_program, row.beside);
    if (!row.beside) {
      EXPECT_EQ(place.installed_default, Root() + "/usr/share/horolune-lite/config.txt");
      EXPECT_EQ(place.defaults_folder, Root() + "/usr/share/horolune-lite/");
    }
  }
}

TEST_F(SettingsLocationTest, AConfigBesideTheProgramWinsOverTheUsersOne) {
  Install();
  dir_.Write("usr/bin/config.txt", "portable");
  dir_.Write("xdg/horolune-lite/config.txt", "user");
  const SettingsPlace place = LocateSettings(files_, Env(Root() + "/xdg", ""));
  EXPECT_TRUE(place.beside_program);
  EXPECT_EQ(place.settings_path, Root() + "/usr/bin/config.txt");
  EXPECT_EQ(place.defaults_folder, "");
  // nullopt means no error. Nothing may be copied for a place beside the program, or the installed
  // default would replace the portable file.
  EXPECT_EQ(PrepareUserSettings(files_, place), std::nullopt);
  EXPECT_EQ(dir_.Read("usr/bin/config.txt"), "portable");
}

TEST_F(SettingsLocationTest, FirstStartCopiesTheInstalledDefaultIntoAPrivateFolder) {
  Install();
  // Neither xdg nor deep exists yet, so the preparation has to make three levels of folders,
  // horolune-lite included.
  const SettingsPlace place = LocateSettings(files_, Env(Root() + "/xdg/deep", ""));
  // Until the copy is made the default itself is read; the same place answers with the user's path
  // afterwards, hence a check on both sides of PrepareUserSettings.
  EXPECT_EQ(SettingsFileToRead(files_, place), place.installed_default);
  EXPECT_EQ(PrepareUserSettings(files_, place), std::nullopt);
  EXPECT_EQ(dir_.Read("xdg/deep/horolune-lite/config.txt"), "[SkinList]\r\nSkinCount=2\r\n");
  EXPECT_EQ(SettingsFileToRead(files_, place), place.settings_path);
  struct stat st {};
  ASSERT_EQ(stat((Root() + "/xdg/deep/horolune-lite").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: all for the owner, none for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Later starts keep what the clock saved.
  dir_.Write("xdg/deep/horolune-lite/config.txt", "saved");
  EXPECT_EQ(PrepareUserSettings(files_, place), std::nullopt);
  EXPECT_EQ(dir_.Read("xdg/deep/horolune-lite/config.txt"), "saved");
}

TEST_F(SettingsLocationTest, WithoutAnInstalledDefaultTheFolderIsStillMadeForTheSave) {
  dir_.Write("opt/clock/horolune-lite", "");
  const SettingsPlace place =
      LocateSettings(files_, {Root() + "/opt/clock/horolune-lite", Root() + "/xdg", ""});
  EXPECT_EQ(place.installed_default, "");
  EXPECT_EQ(place.defaults_folder, "");
  EXPECT_EQ(PrepareUserSettings(files_, place), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(Root() + "/xdg/horolune-lite"));
  // No empty file is left behind. The path to read is still the user's, so whoever reads it must
  // cope with a missing file.
  EXPECT_FALSE(std::filesystem::exists(place.settings_path));
  EXPECT_EQ(SettingsFileToRead(files_, place), place.settings_path);
}

TEST_F(SettingsLocationTest, AFolderThatCannotBeMadeIsReported) {
  Install();
  // A plain file at this path stops the folder from being made whatever rights the tests run with,
  // unlike a folder without write permission, which does not stop root.
  dir_.Write("xdg", "a file where the folder should be");
  const SettingsPlace place = LocateSettings(files_, Env(Root() + "/xdg", ""));
  const auto error = PrepareUserSettings(files_, place);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(Root() + "/xdg"), std::string::npos) << *error;
}

}  // namespace
}  // namespace horolune::testing
