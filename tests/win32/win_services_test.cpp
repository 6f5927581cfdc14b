// The Windows services against the same contract as the POSIX ones: reads
// with their limits, the atomic replace, code page 932 both ways and the
// local clock. Runs on Windows and under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/win32/wide_text.h"
#include "platform/win32/win_services.h"
#include "settings/settings.h"
#include "support/text_codec_contract.h"

namespace horolune::win32 {
namespace {

using Status = FileReadResult::Status;
namespace fs = std::filesystem;

// A fresh folder under the user's temporary folder, removed with its content.
class TempFolder {
 public:
  TempFolder() {
    static int serial = 0;
    path_ =
        fs::temp_directory_path() / (L"horolune-test-" + std::to_wstring(GetCurrentProcessId()) +
                                     L"-" + std::to_wstring(++serial) + L"-日本");
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(path_, ec);
  }
  // UTF-8 path of name inside the folder.
  std::string File(const std::string& name) const { return Narrow(path_.wstring()) + "\\" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(fs::path(Widen(File(name))), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(fs::path(Widen(File(name))), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  size_t Count() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(path_), {}));
  }

 private:
  fs::path path_;
};

TEST(WinFileStoreTest, ReadAllReportsMissingErrorsAndLimits) {
  TempFolder dir;
  WinFileStore files;
  dir.Write("file.txt", "hello");
  fs::create_directory(Widen(dir.File("folder")));

  const FileReadResult ok = files.ReadAll(dir.File("file.txt"), 5);
  EXPECT_EQ(ok.status, Status::kOk);
  EXPECT_EQ(ok.bytes, "hello");
  EXPECT_EQ(files.ReadAll(dir.File("none.txt"), 100).status, Status::kMissing);
  EXPECT_EQ(files.ReadAll(dir.File("none\\at\\all.txt"), 100).status, Status::kMissing);

  const FileReadResult too_big = files.ReadAll(dir.File("file.txt"), 4);
  EXPECT_EQ(too_big.status, Status::kError);
  EXPECT_FALSE(too_big.error.empty());
  const FileReadResult folder = files.ReadAll(dir.File("folder"), 100);
  EXPECT_EQ(folder.status, Status::kError);
  EXPECT_FALSE(folder.error.empty());

  EXPECT_TRUE(files.IsFile(dir.File("file.txt")));
  EXPECT_FALSE(files.IsFile(dir.File("folder")));
  EXPECT_FALSE(files.IsFile(dir.File("none.txt")));
}

TEST(WinFileStoreTest, ReplaceCreatesAndReplacesWithoutLeavingTemporaries) {
  TempFolder dir;
  WinFileStore files;
  std::string error;
  ASSERT_TRUE(files.ReplaceAtomically(dir.File("config.txt"), "first", &error)) << error;
  EXPECT_EQ(dir.Read("config.txt"), "first");
  const std::string big(3 << 20, '\x81');  // larger than one write
  ASSERT_TRUE(files.ReplaceAtomically(dir.File("config.txt"), big, &error)) << error;
  EXPECT_EQ(dir.Read("config.txt"), big);
  ASSERT_TRUE(files.ReplaceAtomically(dir.File("config.txt"), "", &error)) << error;
  EXPECT_EQ(dir.Read("config.txt"), "");
  EXPECT_EQ(dir.Count(), 1u);
}

TEST(WinFileStoreTest, ReplaceKeepsTheFilesAttributes) {
  TempFolder dir;
  WinFileStore files;
  dir.Write("config.txt", "old");
  const std::wstring path = Widen(dir.File("config.txt"));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  std::string error;
  ASSERT_TRUE(files.ReplaceAtomically(dir.File("config.txt"), "new", &error)) << error;
  EXPECT_EQ(dir.Read("config.txt"), "new");
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(dir.Count(), 1u);
}

TEST(WinFileStoreTest, ReplaceRefusesAReadOnlyFileAndAMissingFolder) {
  TempFolder dir;
  WinFileStore files;
  dir.Write("config.txt", "kept");
  const std::wstring path = Widen(dir.File("config.txt"));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  std::string error;
  EXPECT_FALSE(files.ReplaceAtomically(dir.File("config.txt"), "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.Read("config.txt"), "kept");
  EXPECT_EQ(dir.Count(), 1u);

  error.clear();
  EXPECT_FALSE(files.ReplaceAtomically(dir.File("none\\config.txt"), "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.Count(), 1u);
}

TEST(WinFileStoreTest, PathsJoinSplitAndResolve) {
  WinFileStore files;
  EXPECT_EQ(files.FolderOf("C:\\clock\\horolune-lite.exe"), "C:\\clock\\");
  EXPECT_EQ(files.FolderOf("C:x.exe"), "C:");
  EXPECT_EQ(files.FolderOf("x.exe"), "");
  EXPECT_EQ(files.Join("C:\\clock\\", "skins\\day\\back.jpg"), "C:\\clock\\skins\\day\\back.jpg");
  EXPECT_EQ(files.Join("C:\\clock", "config.txt"), "C:\\clock\\config.txt");
  EXPECT_EQ(files.Join("C:\\clock\\", "D:\\other.jpg"), "D:\\other.jpg");
  EXPECT_TRUE(files.IsAbsolute("C:\\x"));
  EXPECT_TRUE(files.IsAbsolute("\\\\server\\share\\x"));
  EXPECT_FALSE(files.IsAbsolute("skins\\x"));
  EXPECT_TRUE(files.IsAbsolute(files.Absolute("config.txt")));
}

TEST(WinFileStoreTest, SaveChangesOnlyTheThreeKeys) {
  TempFolder dir;
  WinFileStore files;
  WinTextCodec codec;
  const std::string before =
      "; settings\r\n[Position]\r\nX=120\r\nY=64\r\n\r\n[SkinList]\r\nSkinCount=2\r\n"
      "CurrentSkin=0\r\nSkin0=\x92\x8B\r\nSkin1=\x96\xE9\r\n";
  dir.Write("config.txt", before);
  EXPECT_EQ(SaveWindowSettings(files, codec, dir.File("config.txt"), -5, 300, 1), std::nullopt);
  const std::string after =
      "; settings\r\n[Position]\r\nX=-5\r\nY=300\r\n\r\n[SkinList]\r\nSkinCount=2\r\n"
      "CurrentSkin=1\r\nSkin0=\x92\x8B\r\nSkin1=\x96\xE9\r\n";
  EXPECT_EQ(dir.Read("config.txt"), after);

  SetFileAttributesW(Widen(dir.File("config.txt")).c_str(), FILE_ATTRIBUTE_READONLY);
  const auto error = SaveWindowSettings(files, codec, dir.File("config.txt"), 1, 2, 0);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("config.txt"), std::string::npos) << *error;
  EXPECT_EQ(dir.Read("config.txt"), after);
}

INSTANTIATE_TYPED_TEST_SUITE_P(Windows, TextCodecContract, WinTextCodec);

TEST(WinLocalClockTest, ReadsTheSystemsLocalTime) {
  WinLocalClock clock;
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const LocalDateTime now = clock.Now();
  SYSTEMTIME after{};
  GetLocalTime(&after);
  const LocalDateTime low{before.wYear,   before.wMonth,  before.wDay,         before.wHour,
                          before.wMinute, before.wSecond, before.wMilliseconds};
  const LocalDateTime high{after.wYear,   after.wMonth,  after.wDay,         after.wHour,
                           after.wMinute, after.wSecond, after.wMilliseconds};
  EXPECT_LE(WallClockMilliseconds(low), WallClockMilliseconds(now));
  EXPECT_LE(WallClockMilliseconds(now), WallClockMilliseconds(high));
}

}  // namespace
}  // namespace horolune::win32
