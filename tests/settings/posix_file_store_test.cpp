#include "platform/posix/posix_file_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/file_store_contract.h"
#include "support/temp_dir.h"

namespace horolune {
namespace {

using testing::TempDir;
using Status = FileReadResult::Status;

struct PosixPlatform {
  using Store = PosixFileStore;

  // "." + file + "." + six letters or digits, as mkostemp fills them in; a
  // different one at each call.
  static std::string TemporaryName(const std::string& file) {
    static int serial = 0;
    char random[8];
    std::snprintf(random, sizeof(random), "Kq%04d", ++serial % 10000);
    return "." + file + "." + random;
  }

  static std::vector<std::string> LookAlikeNames(const std::string& file) {
    return {
        "." + file + ".Kq001",    // five random characters
        "." + file + ".Kq00001",  // seven
        "." + file + ".Kq-001",   // not a letter or digit
        "." + file + "XKq0001",   // no dot before them
        "_" + file + ".Kq0001",   // no dot before the name
        file + ".Kq0001",         // no dot at all
        "." + file + "~",
    };
  }

  // A save holds an flock on its temporary while writing it.
  class Holder {
   public:
    explicit Holder(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
      EXPECT_GE(fd_, 0) << path;
      EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~Holder() {
      if (fd_ >= 0) close(fd_);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

   private:
    int fd_;
  };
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

TEST(PosixFileStoreTest, ReplaceRemovesOnlyRegularFilesOfItsOwnUserAsLeftovers) {
  // Each entry bears the name of a killed save's temporary but is no
  // leftover of this user's saves.
  TempDir dir;
  const std::string target = dir.Write("target.txt", "kept");
  const std::string link = dir.File(PosixPlatform::TemporaryName("config.txt"));
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string fifo = dir.File(PosixPlatform::TemporaryName("config.txt"));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> kept = {"config.txt", "target.txt",
                                   std::filesystem::path(link).filename(),
                                   std::filesystem::path(fifo).filename()};
  if (geteuid() == 0) {
    const std::string name = PosixPlatform::TemporaryName("config.txt");
    dir.Write(name, "another user's");
    ASSERT_EQ(chown(dir.File(name).c_str(), 65534, 65534), 0);
    kept.push_back(name);
  }

  const testing::ChildResult child =
      testing::RunInChild([&dir](const std::function<void(const std::string&)>& report) {
        alarm(5);  // ends a child stuck opening the pipe
        std::string error;
        PosixFileStore files;
        if (files.ReplaceAtomically(dir.File("config.txt"), "new", &error)) return 0;
        report(error);
        return 1;
      });
  ASSERT_TRUE(child.exited) << "the save waited on the pipe";
  EXPECT_EQ(child.status, 0) << child.output;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names, kept);
  EXPECT_EQ(dir.Read("target.txt"), "kept");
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
