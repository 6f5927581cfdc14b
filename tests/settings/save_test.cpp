/*
 * Checks that saving the window position, current skin and display choices changes only those
 * values, and that a failed save leaves the old file alone. Most tests write a fixture into a
 * temporary folder, call SaveWindowSettings and compare whole files, with the expected bytes made
 * from the fixture by Replaced. Tests that change process-wide state, such as the umask, working
 * directory, user or file size limit, do so in a child, which reports text and an exit status
 * before the parent inspects the folder. Folder listings also show whether a temporary file was
 * left behind. The last test covers how LoadProfile treats files it cannot use.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "settings/settings.h"
#include "skin/skin_settings.h"
#include "support/temp_dir.h"

namespace horolune {
namespace {

using testing::ChildResult;
using testing::DropRootInChild;
using testing::RunInChild;
using testing::TempDir;

// Follows the full path in the message of a failed save; the leading space belongs to it. A save
// that succeeds returns std::nullopt instead.
const char kFailure[] = " に書き込めません";

// A complete two-skin file as a skin author writes it on Windows.
// Saves path in a child process running as an ordinary user, since root
// ignores permission bits. The output is the failure message or "saved"; exit
// status 3 means the privileges could not be dropped.
ChildResult SaveAsOrdinaryUser(const std::string& path) {
  return RunInChild([&](const auto& report) {
    // Comes first so that all file access below runs with ordinary rights.
    if (!DropRootInChild()) return 3;
    IconvTextCodec codec;
    PosixFileStore files;
    // A failed save still exits with 0: the status tells only whether the setup worked, and the
    // output tells how the save went.
    report(SaveWindowSettings(files, codec, path, 1, 2, 0).value_or("saved"));
    return 0;
  });
}

// Ends each line, the last included, with eol. The bytes 96 E9 and 95 5C are not valid UTF-8, so
// without a byte-order mark the file reads as code page 932.
std::string ExampleFile(const std::string& eol) {
  const char* lines[] = {"; Horolune Lite settings",
                         "[Position]",
                         "X=120",
                         "Y=64",
                         "",
                         "[SkinList]",
                         "SkinCount=2",
                         "CurrentSkin=1",
                         "Skin0=Standard",
                         "Skin1=\x96\xE9",  // 夜 in code page 932
                         "Unknown=kept",
                         "",
                         "[Skin0]",
                         "BackGroundImage=skin0\\back.jpg",
                         "NumberImage=skin0\\number.bmp",
                         "RegionImage=skin0\\region.bmp",
                         "GaugeImage=skin0\\gauge.bmp",
                         "HHPosX=40",
                         "HHPosY=16",
                         "GaugePosX=16",
                         "GaugePosY=56",
                         "",
                         "[Skin1]",
                         "BackGroundImage=\x95\x5C\\back.jpg",  // 表 ends in a backslash byte
                         "HHPosX=10",
                         "GaugePosY=40"};
  std::string out;
  for (const char* line : lines) out += std::string(line) + eol;
  return out;
}

// Changes the first match in its own copy. Throwing when there is none keeps an edited fixture
// from silently making the expected text equal to the input.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("fixture lacks " + from);
  return text.replace(at, from.size(), to);
}

// The iterator leaves out only "." and "..", so a temporary whose name starts with a dot is listed
// too. Sorting is needed because the iteration order is unspecified.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Drops the file type and keeps the permission bits: 0100640 gives 0640. A file that cannot be
// examined gives 0, which matches none of the modes expected here. stat follows symbolic links.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

struct RoundTripCase {
  const char* name;
  std::string before;
  std::string after;  // with X=-20, Y=300, CurrentSkin=0
};

TEST(SaveWindowSettingsTest, KeepsEveryOtherByte) {
  const std::string bom = "\xEF\xBB\xBF";
  // The line ending is part of each match, so the whole value is replaced and the fixture is known
  // to use that ending.
  auto saved = [](const std::string& file, const std::string& eol) {
    std::string out = Replaced(file, "X=120" + eol, "X=-20" + eol);
    out = Replaced(out, "Y=64" + eol, "Y=300" + eol);
    return Replaced(out, "CurrentSkin=1" + eol, "CurrentSkin=0" + eol);
  };
  const std::string crlf = ExampleFile("\r\n");
  const std::string lf = ExampleFile("\n");
  // Cuts the last CR LF, so GaugePosY=40 ends the file. The expected text is cut the same way: a
  // save must not add a final newline.
  const std::string no_final_newline = crlf.substr(0, crlf.size() - 2);
  // The case with a byte-order mark still holds code page 932 bytes that are invalid as UTF-8, and
  // they must survive. With missing sections, the unfinished last line is ended first, then each
  // new section follows a blank line, using the file's own CR LF. With missing keys, Y is replaced
  // where it stands and X goes after it, before the blank line that closes the section.
  const RoundTripCase cases[] = {
      {"CRLF file", crlf, saved(crlf, "\r\n")},
      {"LF file", lf, saved(lf, "\n")},
      {"lone CR file", ExampleFile("\r"), saved(ExampleFile("\r"), "\r")},
      {"no final newline", no_final_newline,
       saved(crlf, "\r\n").substr(0, saved(crlf, "\r\n").size() - 2)},
      {"UTF-8 file with BOM", bom + lf, bom + saved(lf, "\n")},
      {"missing sections", "; only a comment\r\n[Skin0]\r\nHHPosX=1",
       "; only a comment\r\n[Skin0]\r\nHHPosX=1\r\n\r\n[Position]\r\nX=-20\r\nY=300\r\n\r\n"
       "[SkinList]\r\nCurrentSkin=0\r\n"},
      {"missing keys", "[SkinList]\nSkinCount=2\n\n[Position]\nY=1\n\n[Skin0]\n",
       "[SkinList]\nSkinCount=2\nCurrentSkin=0\n\n[Position]\nY=300\nX=-20\n\n[Skin0]\n"},
  };
  IconvTextCodec codec;
  PosixFileStore files;
  for (const RoundTripCase& c : cases) {
    TempDir dir;
    const std::string path = dir.Write(kSettingsFileName, c.before);
    EXPECT_EQ(SaveWindowSettings(files, codec, path, -20, 300, 0), std::nullopt) << c.name;
    EXPECT_EQ(dir.Read(kSettingsFileName), c.after) << c.name;
    // The settings file must be the only entry, so no temporary remains.
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{kSettingsFileName}) << c.name;
  }
}

TEST(SaveWindowSettingsTest, SavedValuesReadBackAtTheNextStart) {
  IconvTextCodec codec;
  PosixFileStore files;
  TempDir dir;
  const std::string path = dir.Write(kSettingsFileName, ExampleFile("\r\n"));
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  // Both extremes must survive being written and parsed again.
  ASSERT_EQ(SaveWindowSettings(files, codec, path, -2147483647 - 1, 2147483647, 1), std::nullopt);
  const ProfileDocument doc = LoadProfile(files, codec, path);
  const StartSettings s = ReadStartSettings(doc);
  EXPECT_EQ(s.left, -2147483647 - 1);
  EXPECT_EQ(s.top, 2147483647);
  EXPECT_EQ(s.skin_index, 1);
  // The names come back as UTF-8, so the file's 96 E9 reads as 夜.
  EXPECT_EQ(s.skin_names, (std::vector<std::string>{"Standard", "夜"}));
  // The file holds 95 5C 5C here: the first 5C is the second half of 表 and only the next one is
  // the separator.
  EXPECT_EQ(ReadSkinLayout(doc, 1).BackGroundImage, "表\\back.jpg");
}

TEST(SaveWindowSettingsTest, MissingFileIsCreatedWithOnlyTheThreeValues) {
  IconvTextCodec codec;
  PosixFileStore files;
  TempDir dir;
  const std::string path = dir.File(kSettingsFileName);
  ASSERT_EQ(SaveWindowSettings(files, codec, path, 16, 16, 0), std::nullopt);
  // With no earlier lines to follow, the save uses CR LF. It adds no SkinCount or other key.
  EXPECT_EQ(dir.Read(kSettingsFileName),
            "[Position]\r\nX=16\r\nY=16\r\n\r\n[SkinList]\r\nCurrentSkin=0\r\n");
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{kSettingsFileName});
}

TEST(SaveWindowSettingsTest, KeepsPermissionBitsAndFollowsSymbolicLinks) {
  IconvTextCodec codec;
  PosixFileStore files;
  TempDir dir;
  const std::string real = dir.Write("real.txt", "[Position]\nX=1\n");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  const std::string link = dir.File(kSettingsFileName);
  // The target is relative, so it is resolved from the link's folder and not from the working
  // directory.
  ASSERT_EQ(symlink("real.txt", link.c_str()), 0);
  ASSERT_EQ(SaveWindowSettings(files, codec, link, 5, 6, 0), std::nullopt);
  // A rename onto the link's own path would have put a regular file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(dir.Read("real.txt"), "[Position]\nX=5\nY=6\n\n[SkinList]\nCurrentSkin=0\n");
  EXPECT_EQ(ModeOf(real), 0640u);
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{kSettingsFileName, "real.txt"}));
}

TEST(SaveWindowSettingsTest, NewFileGetsTheUmaskMode) {
  TempDir dir;
  const std::string path = dir.File(kSettingsFileName);
  const ChildResult child = RunInChild([&](const auto& report) {
    // The umask belongs to the whole process, so it is changed in the child only. 0666 without the
    // bits of 027 is 0640, while a file made by mkostemp starts as 0600, so the save has to set
    // the mode itself.
    umask(027);
    IconvTextCodec codec;
    PosixFileStore files;
    const auto error = SaveWindowSettings(files, codec, path, 1, 2, 0);
    report(error.value_or(""));
    return error ? 1 : 0;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_EQ(ModeOf(path), 0640u);
}

TEST(SaveWindowSettingsTest, MissingFolderIsNotCreated) {
  IconvTextCodec codec;
  PosixFileStore files;
  TempDir dir;
  const std::string path = dir.File("gone/" + std::string(kSettingsFileName));
  // The path is already absolute, so the message repeats it unchanged.
  EXPECT_EQ(SaveWindowSettings(files, codec, path, 1, 2, 0), path + kFailure);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "gone"));
}

TEST(SaveWindowSettingsTest, RelativePathsSaveAndFailInFull) {
  TempDir dir;
  const ChildResult child = RunInChild([&](const auto& report) {
    // The working directory is shared by the whole process, hence the child.
    if (chdir(dir.path().c_str()) != 0) return 2;
    IconvTextCodec codec;
    PosixFileStore files;
    report(SaveWindowSettings(files, codec, "gone\\config.txt", 1, 2, 0).value_or("saved"));
    report("|");
    report(SaveWindowSettings(files, codec, kSettingsFileName, 1, 2, 0).value_or("saved"));
    return 0;
  });
  ASSERT_TRUE(child.exited);
  ASSERT_EQ(child.status, 0);
  // The message for "gone\\config.txt" names the full path with forward slashes. The bare file
  // name then saves into the working directory, which gives the "saved" after the bar.
  EXPECT_EQ(child.output, dir.File("gone/config.txt") + kFailure + "|saved");
  EXPECT_EQ(dir.Read(kSettingsFileName),
            "[Position]\r\nX=1\r\nY=2\r\n\r\n[SkinList]\r\nCurrentSkin=0\r\n");
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{kSettingsFileName});
}

TEST(SaveWindowSettingsTest, UnreadableFileIsNeverOverwritten) {
  IconvTextCodec codec;
  PosixFileStore files;
  TempDir dir;
  // A folder where the file should be cannot be read as a file.
  std::filesystem::create_directory(dir.path() / kSettingsFileName);
  const std::string path = dir.File(kSettingsFileName);
  // LoadProfile gives an empty document for a folder, but a save may not take that as an empty
  // file: it would put three values in place of settings it could not read.
  EXPECT_EQ(SaveWindowSettings(files, codec, path, 1, 2, 0), path + kFailure);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_TRUE(std::filesystem::is_empty(path));
}

TEST(SaveWindowSettingsTest, ReadOnlyFolderLeavesTheFileAsItWas) {
  TempDir dir;
  const std::filesystem::path folder = dir.path() / "ro";
  const std::string before = ExampleFile("\r\n");
  const std::string path = dir.Write("ro/config.txt", before);
  // Readable by everyone, writable by nobody: the save can read the file but
  // cannot create its temporary file beside it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  // Without write permission on the folder no entry can be created, renamed or removed in it,
  // though the file can still be opened by its path.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);

  const ChildResult child = SaveAsOrdinaryUser(path);
  // Restored before the first assertion on the child, since a failed ASSERT leaves the test at
  // once and the folder's contents could not then be removed by an ordinary user.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_TRUE(child.exited);
  ASSERT_EQ(child.status, 0) << "could not drop privileges";
  EXPECT_EQ(child.output, path + kFailure);
  EXPECT_EQ(dir.Read("ro/config.txt"), before);
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kSettingsFileName});
}

TEST(SaveWindowSettingsTest, ReadOnlyFileIsNotReplaced) {
  TempDir dir;
  const std::string before = ExampleFile("\r\n");
  const std::string path = dir.Write(kSettingsFileName, before);
  // The folder is writable, so a replacement by rename would go through; the
  // file itself says it must not be written.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0777));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);

  // Rename asks for write access to the folder alone, so the refusal has to come from a check of
  // the file's own permissions. Root would pass such a check, hence the ordinary user.
  const ChildResult child = SaveAsOrdinaryUser(path);
  ASSERT_TRUE(child.exited);
  ASSERT_EQ(child.status, 0) << "could not drop privileges";
  EXPECT_EQ(child.output, path + kFailure);
  EXPECT_EQ(dir.Read(kSettingsFileName), before);
  // The old mode must remain along with the old bytes.
  EXPECT_EQ(ModeOf(path), 0444u);
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{kSettingsFileName});
}

TEST(SaveWindowSettingsTest, FullDiskLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const std::string before = ExampleFile("\r\n");
  const std::string path = dir.Write(kSettingsFileName, before);
  const ChildResult child = RunInChild([&](const auto& report) {
    // Writes past the limit fail with EFBIG instead of killing the process.
    signal(SIGXFSZ, SIG_IGN);
    // The new text is only three bytes shorter than the old, as X=120 becomes X=1 and Y=64 becomes
    // Y=2, so writing it is sure to cross half the old size.
    const rlim_t limit = before.size() / 2;
    const rlimit fsize{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &fsize) != 0) return 3;
    IconvTextCodec codec;
    PosixFileStore files;
    report(SaveWindowSettings(files, codec, path, 1, 2, 0).value_or("saved"));
    return 0;
  });
  ASSERT_TRUE(child.exited);
  ASSERT_EQ(child.status, 0);
  EXPECT_EQ(child.output, path + kFailure);
  // The limit strikes while the new text is being written, so the old file must not have been
  // opened for truncation before that.
  EXPECT_EQ(dir.Read(kSettingsFileName), before);
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{kSettingsFileName});
}

TEST(SaveWindowSettingsTest, DisplayChoicesAreWrittenOnlyWhenGivenAndReadBackAsWritten) {
  struct Case {
    const char* name;
    std::string before;
    std::optional<DisplaySettings> display;
    std::string after;  // with X=-20, Y=300, CurrentSkin=0
  };
  const std::string crlf = ExampleFile("\r\n");
  const auto saved = [](std::string text) {
    text = Replaced(text, "X=120\r\n", "X=-20\r\n");
    text = Replaced(text, "Y=64\r\n", "Y=300\r\n");
    return Replaced(text, "CurrentSkin=1\r\n", "CurrentSkin=0\r\n");
  };
  // The example with a [Display] section of these lines between [SkinList] and [Skin0].
  const auto with_display = [&crlf](const std::string& lines) {
    // The match starts at the line break of the blank line before [Skin0], so the new section gets
    // a blank line on either side. The lines passed in must end in CR LF themselves.
    return Replaced(crlf, "\r\n[Skin0]\r\n", "\r\n[Display]\r\n" + lines + "\r\n[Skin0]\r\n");
  };
  // Without display choices the section stays as it is, even with values such as Zoom=big. A new
  // section lists Zoom, AlwaysOnTop, Opacity; existing keys keep the file's order, and missing
  // ones are added in that same sequence. Automatic zoom is written as 0, and a DisplaySettings
  // given without an opacity writes 100.
  const Case cases[] = {
      {"not given, no section", crlf, std::nullopt, saved(crlf)},
      {"not given, section kept as it is", with_display("Zoom=big\r\nAlwaysOnTop=7\r\n"),
       std::nullopt, saved(with_display("Zoom=big\r\nAlwaysOnTop=7\r\n"))},
      {"new section at the end", crlf, DisplaySettings{200, false, 80},
       saved(crlf) + "\r\n[Display]\r\nZoom=200\r\nAlwaysOnTop=0\r\nOpacity=80\r\n"},
      {"values replaced in place", with_display("Zoom=300\r\nOpacity=x\r\nAlwaysOnTop=1\r\n"),
       DisplaySettings{kZoomSettingAutomatic, false, 60},
       saved(with_display("Zoom=0\r\nOpacity=60\r\nAlwaysOnTop=0\r\n"))},
      {"missing keys added to the section", with_display("Zoom=150\r\n"),
       DisplaySettings{150, true},
       saved(with_display("Zoom=150\r\nAlwaysOnTop=1\r\nOpacity=100\r\n"))},
  };
  IconvTextCodec codec;
  PosixFileStore files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Write(kSettingsFileName, c.before);
    ASSERT_EQ(SaveWindowSettings(files, codec, path, -20, 300, 0, c.display), std::nullopt);
    EXPECT_EQ(dir.Read(kSettingsFileName), c.after);
    // Only given choices can be compared, since an untouched section may hold text that is no
    // valid setting.
    if (c.display) {
      EXPECT_EQ(ReadDisplaySettings(LoadProfile(files, codec, path)), *c.display);
    }
  }
}

TEST(LoadProfileTest, MissingUnreadableAndOversizedFilesReadAsEmpty) {
  IconvTextCodec codec;
  PosixFileStore files;
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  const std::string big = dir.File("big.txt");
  {
    // A sparse file just over the limit, holding a valid section at its start.
    dir.Write("big.txt", "[Position]\nX=5\n");
    // One byte past the limit is the smallest size that must be refused. If the start of the file
    // were read anyway, X=5 would show up below.
    std::filesystem::resize_file(big, kMaxSettingsFileBytes + 1);
  }
  for (const std::string& path : {dir.File("none.txt"), dir.File("folder"), big}) {
    const ProfileDocument doc = LoadProfile(files, codec, path);
    EXPECT_EQ(doc.Bytes(), "") << path;
    EXPECT_EQ(ReadStartSettings(doc).left, kDefaultLeft) << path;
  }
  // The same section in a small file does give 5, so the big file above is turned down for its
  // size and not for its text.
  dir.Write("ok.txt", "[Position]\nX=5\n");
  EXPECT_EQ(ReadStartSettings(LoadProfile(files, codec, dir.File("ok.txt"))).left, 5);
}

}  // namespace
}  // namespace horolune
