#include "platform/posix/posix_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "support/file_store_contract.h"
#include "support/temp_dir.h"

namespace horolune {
namespace {

using testing::TempDir;
using Status = FileReadResult::Status;

struct PosixPlatform {
  using Store = PosixFileStore;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Posix, FileStoreContract, PosixPlatform);

TEST(PosixFileStoreTest, ReadAllRefusesAPipeWithoutWaitingForAWriter) {
  // A settings file or picture name may point at a named pipe; opening one for
  // reading would wait for a writer that never comes, and the clock would hang.
  TempDir dir;
  const std::string fifo = dir.File("pipe.bmp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const testing::ChildResult child =
      testing::RunInChild([&fifo](const std::function<void(const std::string&)>& report) {
        alarm(5);  // ends a child stuck in open()
        const FileReadResult read = PosixFileStore().ReadAll(fifo, 100);
        report(read.error);
        return read.status == Status::kError ? 0 : 1;
      });
  ASSERT_TRUE(child.exited) << "ReadAll waited on the pipe";
  EXPECT_EQ(child.status, 0);
  EXPECT_FALSE(child.output.empty());
}

struct PathCase {
  const char* name;
  std::string path;
  std::string folder;
  bool absolute;
};

TEST(PosixFileStoreTest, PathHelpers) {
  const PathCase cases[] = {
      {"absolute", "/opt/horolune/config.txt", "/opt/horolune/", true},
      {"relative with backslashes", "skin0\\back.jpg", "skin0\\", false},
      {"mixed separators", "a/b\\c.bmp", "a/b\\", false},
      {"bare name", "back.jpg", "", false},
      {"root file", "/config.txt", "/", true},
      {"backslash root", "\\config.txt", "\\", true},
      {"empty", "", "", false},
  };
  PosixFileStore files;
  for (const PathCase& c : cases) {
    EXPECT_EQ(files.FolderOf(c.path), c.folder) << c.name;
    EXPECT_EQ(files.IsAbsolute(c.path), c.absolute) << c.name;
  }
  EXPECT_EQ(files.Join("/opt/h/", "skin0\\back.jpg"), "/opt/h/skin0\\back.jpg");
  EXPECT_EQ(files.Join("/opt/h", "back.jpg"), "/opt/h/back.jpg");
  EXPECT_EQ(files.Join("", "back.jpg"), "back.jpg");
  EXPECT_EQ(files.Join("/opt/h/", "/etc/x.jpg"), "/etc/x.jpg");

  EXPECT_EQ(files.Absolute("/a\\b.txt"), "/a/b.txt");
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(files.Absolute("config.txt"), cwd + "/config.txt");
  EXPECT_EQ(files.Absolute("./sub\\config.txt"), cwd + "/sub/config.txt");
}

}  // namespace
}  // namespace horolune
