// The Windows services against the same contracts as the POSIX ones (files,
// code page 932), what only Windows files do, and the local clock. Runs on
// Windows and under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/win_services.h"
#include "settings/settings.h"
#include "support/file_store_contract.h"
#include "support/text_codec_contract.h"

namespace horolune::win32 {
namespace {

// What FileStoreContract is instantiated with for Windows: the store, the names of its temporaries
// and a way to hold one open.
struct WindowsPlatform {
  using Store = WinFileStore;

  // "." + file + "." + process id + "." + ticks + ".tmp"; this process's id,
  // and a different name at each call.
  static std::string TemporaryName(const std::string& file) {
    // A counter takes the place of the ticks, so two calls in the same instant still differ, as in
    // ".config.txt.1234.1.tmp" and ".config.txt.1234.2.tmp".
    static int serial = 0;
    return "." + file + "." + std::to_string(GetCurrentProcessId()) + "." +
           std::to_string(++serial) + ".tmp";
  }

  // Each name departs from the temporary's pattern in one place only, so each part of the pattern
  // is tried separately.
  static std::vector<std::string> LookAlikeNames(const std::string& file) {
    const std::string pid = std::to_string(GetCurrentProcessId());
    return {
        "." + file + "." + pid + ".7.tmp.bak",
        "." + file + "." + pid + ".7",       // no ".tmp"
        "." + file + "." + pid + "..tmp",    // no ticks
        "." + file + "..7.tmp",              // no process id
        "." + file + ".x" + pid + ".7.tmp",  // not a number
        "." + file + ".99999999999.7.tmp",   // more than 32 bits
        "_" + file + "." + pid + ".7.tmp",   // no dot before the name
        file + "." + pid + ".7.tmp",         // no dot at all
    };
  }

  // A save holds its temporary open without sharing while writing it.
  class Holder {
   public:
    // A share mode of 0 makes other attempts to open the file fail while the handle lives.
    // OPEN_EXISTING means that the file must already be there.
    explicit Holder(const std::string& path)
        : file_(CreateFileW(Widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
      // EXPECT, as ASSERT returns from the function and cannot be used in a constructor.
      EXPECT_NE(file_, INVALID_HANDLE_VALUE) << path;
    }
    ~Holder() {
      if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    // A copy would close the same handle a second time.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

   private:
    HANDLE file_;
  };
};

INSTANTIATE_TYPED_TEST_SUITE_P(Windows, FileStoreContract, WindowsPlatform);

TEST(WinFileStoreTest, ReplaceJudgesATemporaryByTheProcessThatWroteIt) {
  // A temporary that this running process has just closed, in the moment
  // before its replace, stays; one whose process has ended goes.
  ScratchFolder dir;
  WinFileStore files;
  const std::string running = WindowsPlatform::TemporaryName("config.txt");
  // The name bears this process's own id, so its writer is still running when the replace looks at
  // it.
  dir.Write(running, "[Position]\r\nX=");

  // A process that ends without saving, and a file bearing its id written
  // while it existed.
  wchar_t exe[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  // The child is this test program itself, which is sure to exist. The command is a std::wstring
  // because CreateProcessW may write into the buffer it is given.
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_list_tests";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  // Started suspended, the child runs none of its code, yet its id is taken until it is ended
  // below.
  ASSERT_TRUE(CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                             nullptr, nullptr, &startup, &child));
  const std::string ended = ".config.txt." + std::to_string(child.dwProcessId) + ".1.tmp";
  dir.Write(ended, "[Position]\r\nX=");
  TerminateProcess(child.hProcess, 0);
  // TerminateProcess only starts the ending, so the test waits until the process is really gone.
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  // An open handle would keep the ended process's object, and with it the id, in existence. Both
  // handles are closed before the replace judges the file.
  CloseHandle(child.hProcess);

  std::string error;
  ASSERT_TRUE(files.ReplaceAtomically(dir.File("config.txt"), "new", &error)) << error;
  // Only the ended process's temporary has gone; the one of the running process is still there
  // beside the new file.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{running, "config.txt"}));
}

TEST(WinFileStoreTest, ReplaceKeepsTheFilesAttributes) {
  ScratchFolder dir;
  WinFileStore files;
  dir.Write("config.txt", "old");
  const std::wstring path = Widen(dir.File("config.txt"));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  std::string error;
  ASSERT_TRUE(files.ReplaceAtomically(dir.File("config.txt"), "new", &error)) << error;
  EXPECT_EQ(dir.Read("config.txt"), "new");
  // The replace puts a new content in place, yet the hidden attribute set on the old file must
  // still be there.
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"config.txt"});
}

TEST(WinFileStoreTest, ReplaceRefusesAReadOnlyFile) {
  ScratchFolder dir;
  WinFileStore files;
  dir.Write("config.txt", "kept");
  const std::wstring path = Widen(dir.File("config.txt"));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  std::string error;
  // A refusal must be complete: an error text is given, the old content stays and no temporary is
  // left in the folder.
  EXPECT_FALSE(files.ReplaceAtomically(dir.File("config.txt"), "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.Read("config.txt"), "kept");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"config.txt"});
}

// FolderOf keeps the final separator, or the bare drive of "C:x.exe", so its result can go
// straight into Join. Join adds a separator only where one is lacking, and an absolute second part
// replaces the folder altogether.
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
}

TEST(WinFileStoreTest, SaveChangesOnlyTheThreeKeys) {
  ScratchFolder dir;
  WinFileStore files;
  WinTextCodec codec;
  // The skin names are raw code page 932 bytes. Together with the comment, the blank line and the
  // CRLF ends they show whether a save leaves the rest of the file byte for byte.
  const std::string before =
      "; settings\r\n[Position]\r\nX=120\r\nY=64\r\n\r\n[SkinList]\r\nSkinCount=2\r\n"
      "CurrentSkin=0\r\nSkin0=\x92\x8B\r\nSkin1=\x96\xE9\r\n";
  dir.Write("config.txt", before);
  // The numbers go to X, Y and CurrentSkin in this order; the negative X must be written with its
  // sign.
  EXPECT_EQ(SaveWindowSettings(files, codec, dir.File("config.txt"), -5, 300, 1), std::nullopt);
  const std::string after =
      "; settings\r\n[Position]\r\nX=-5\r\nY=300\r\n\r\n[SkinList]\r\nSkinCount=2\r\n"
      "CurrentSkin=1\r\nSkin0=\x92\x8B\r\nSkin1=\x96\xE9\r\n";
  EXPECT_EQ(dir.Read("config.txt"), after);

  // Read-only makes the next save fail. Its error must name the file, and none of the values 1, 2
  // and 0 may reach it.
  SetFileAttributesW(Widen(dir.File("config.txt")).c_str(), FILE_ATTRIBUTE_READONLY);
  const auto error = SaveWindowSettings(files, codec, dir.File("config.txt"), 1, 2, 0);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("config.txt"), std::string::npos) << *error;
  EXPECT_EQ(dir.Read("config.txt"), after);
}

INSTANTIATE_TYPED_TEST_SUITE_P(Windows, TextCodecContract, WinTextCodec);

// The service's time is enclosed between two direct readings, which avoids guessing a tolerance.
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
  // Equality is allowed, since all three readings may fall within the same millisecond.
  EXPECT_LE(WallClockMilliseconds(low), WallClockMilliseconds(now));
  EXPECT_LE(WallClockMilliseconds(now), WallClockMilliseconds(high));
}

}  // namespace
}  // namespace horolune::win32
