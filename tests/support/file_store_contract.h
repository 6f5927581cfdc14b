// What every FileStore must do, whatever system it runs on: one typed test
// suite that each platform instantiates with
// INSTANTIATE_TYPED_TEST_SUITE_P(Name, FileStoreContract, ItsPlatform). Header
// only, so the cross-built Windows tests can use it without the POSIX support.
//
// The platform type gives the store and what differs between systems, the
// names of a save's temporaries and how a running save holds one:
//
//   struct ItsPlatform {
//     using Store = ...;  // the FileStore, default-constructible
//     // The name a save of file leaves behind when it is killed before its
//     // rename, in the folder of file.
//     static std::string TemporaryName(const std::string& file);
//     // Names that only look like file's temporaries.
//     static std::vector<std::string> LookAlikeNames(const std::string& file);
//     // Holds the file at a UTF-8 path as a save holds its temporary while
//     // writing it, until destroyed.
//     class Holder { public: explicit Holder(const std::string& path); };
//   };
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "io/file_store.h"

namespace horolune {

// UTF-8 text to a path and back, the same on every system.
inline std::filesystem::path PathOfUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8OfPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A fresh folder with a Japanese name under the system's temporary folder,
// removed with its content.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() /
              PathOfUtf8("horolune-contract-" + std::to_string(random()) + "-日本");
    } while (!std::filesystem::create_directory(path_));
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // A read-only file would stop the removal on Windows.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The UTF-8 path of name (which may hold either separator) in the folder.
  std::string File(const std::string& name) const {
    return Utf8OfPath(path_) + static_cast<char>(std::filesystem::path::preferred_separator) + name;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = PathOfUtf8(File(name));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOfUtf8(File(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void MakeFolder(const std::string& name) const {
    std::filesystem::create_directories(PathOfUtf8(File(name)));
  }
  // The names in the folder (or in its subfolder sub), sorted.
  std::vector<std::string> Names(const std::string& sub = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PathOfUtf8(File(sub)))) {
      names.push_back(Utf8OfPath(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Makes name look a day old, as what a save killed yesterday left.
  void Age(const std::string& name) const {
    const std::filesystem::path file = PathOfUtf8(File(name));
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) - std::chrono::hours(24));
  }

 private:
  std::filesystem::path path_;
};

template <typename Platform>
class FileStoreContract : public ::testing::Test {
 protected:
  // Replaces config.txt in the folder, which must succeed.
  void Replace(const std::string& bytes) {
    std::string error;
    ASSERT_TRUE(files_.ReplaceAtomically(dir_.File("config.txt"), bytes, &error)) << error;
    EXPECT_EQ(dir_.Read("config.txt"), bytes);
  }
  // Writes a file as a save killed before its rename leaves it, a day old:
  // older than any process running now, this one included.
  void WriteLeftover(const std::string& name) {
    dir_.Write(name, "[Position]\r\nX=");
    dir_.Age(name);
  }

  typename Platform::Store files_;
  ScratchFolder dir_;
};

TYPED_TEST_SUITE_P(FileStoreContract);

TYPED_TEST_P(FileStoreContract, ReadAllReportsMissingErrorsAndLimits) {
  using Status = FileReadResult::Status;
  auto& files = this->files_;
  const ScratchFolder& dir = this->dir_;
  dir.Write("sub/file.txt", "hello");
  dir.MakeFolder("folder");

  const FileReadResult ok = files.ReadAll(dir.File("sub/file.txt"), 5);
  EXPECT_EQ(ok.status, Status::kOk);
  EXPECT_EQ(ok.bytes, "hello");
  const FileReadResult backslash = files.ReadAll(dir.File("sub\\file.txt"), 100);
  EXPECT_EQ(backslash.status, Status::kOk);
  EXPECT_EQ(backslash.bytes, "hello");

  EXPECT_EQ(files.ReadAll(dir.File("none.txt"), 100).status, Status::kMissing);
  EXPECT_EQ(files.ReadAll(dir.File("none/at/all.txt"), 100).status, Status::kMissing);

  const FileReadResult too_big = files.ReadAll(dir.File("sub/file.txt"), 4);
  EXPECT_EQ(too_big.status, Status::kError);
  EXPECT_FALSE(too_big.error.empty());
  const FileReadResult folder = files.ReadAll(dir.File("folder"), 100);
  EXPECT_EQ(folder.status, Status::kError);
  EXPECT_FALSE(folder.error.empty());

  EXPECT_TRUE(files.IsFile(dir.File("sub\\file.txt")));
  EXPECT_FALSE(files.IsFile(dir.File("folder")));
  EXPECT_FALSE(files.IsFile(dir.File("none.txt")));
}

TYPED_TEST_P(FileStoreContract, ReplaceCreatesAndReplacesWithoutLeavingTemporaries) {
  auto& files = this->files_;
  const ScratchFolder& dir = this->dir_;
  std::string error;
  dir.MakeFolder("sub");

  ASSERT_TRUE(files.ReplaceAtomically(dir.File("sub\\config.txt"), "first", &error)) << error;
  EXPECT_EQ(dir.Read("sub/config.txt"), "first");
  const std::string big(3 << 20, '\x81');  // larger than one write
  ASSERT_TRUE(files.ReplaceAtomically(dir.File("sub/config.txt"), big, &error)) << error;
  EXPECT_EQ(dir.Read("sub/config.txt"), big);
  ASSERT_TRUE(files.ReplaceAtomically(dir.File("sub/config.txt"), "", &error)) << error;
  EXPECT_EQ(dir.Read("sub/config.txt"), "");
  EXPECT_EQ(dir.Names("sub"), std::vector<std::string>{"config.txt"});
}

TYPED_TEST_P(FileStoreContract, ReplaceRefusesAMissingFolderAndAFolderInTheFilesPlace) {
  auto& files = this->files_;
  const ScratchFolder& dir = this->dir_;
  std::string error;
  EXPECT_FALSE(files.ReplaceAtomically(dir.File("gone/config.txt"), "new", &error));
  EXPECT_FALSE(error.empty());

  error.clear();
  dir.MakeFolder("config.txt");
  EXPECT_FALSE(files.ReplaceAtomically(dir.File("config.txt"), "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(PathOfUtf8(dir.File("config.txt"))));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"config.txt"});
}

TYPED_TEST_P(FileStoreContract, PathHelpersAgreeWithEachOther) {
  auto& files = this->files_;
  const std::string settings = this->dir_.File("config.txt");
  const std::string folder = files.FolderOf(settings);
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(files.IsAbsolute(folder));
  EXPECT_EQ(files.Join(folder, "config.txt"), settings);
  EXPECT_EQ(files.FolderOf(files.Join(folder, "skin0\\back.jpg")), files.Join(folder, "skin0\\"));
  EXPECT_EQ(files.Join(folder, settings), settings);
  EXPECT_EQ(files.Absolute(settings), settings);
  EXPECT_FALSE(files.IsAbsolute("config.txt"));
  EXPECT_TRUE(files.IsAbsolute(files.Absolute("config.txt")));
  EXPECT_EQ(files.FolderOf("config.txt"), "");
}

TYPED_TEST_P(FileStoreContract, ReplaceRemovesTheTemporariesOfKilledSavesOnly) {
  using Platform = TypeParam;
  const ScratchFolder& dir = this->dir_;
  for (int killed = 0; killed < 2; ++killed) {
    this->WriteLeftover(Platform::TemporaryName("config.txt"));
  }
  // Kept: names that only look like one, the temporaries of other files, and
  // those of a config.txt in another folder.
  std::vector<std::string> kept = Platform::LookAlikeNames("config.txt");
  kept.push_back(Platform::TemporaryName("other.txt"));
  kept.push_back(Platform::TemporaryName("config.txt.bak"));
  for (const std::string& name : kept) this->WriteLeftover(name);
  const std::string elsewhere = Platform::TemporaryName("config.txt");
  this->WriteLeftover("sub/" + elsewhere);
  // A folder bearing a temporary's name is not a leftover of a save.
  const std::string folder = Platform::TemporaryName("config.txt");
  dir.Write(folder + "/inside.txt", "kept");
  kept.push_back(folder);

  this->Replace("[Position]\r\nX=1\r\n");

  kept.push_back("config.txt");
  kept.push_back("sub");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(dir.Names(), kept);
  EXPECT_EQ(dir.Names("sub"), std::vector<std::string>{elsewhere});
  EXPECT_EQ(dir.Read(folder + "/inside.txt"), "kept");
}

TYPED_TEST_P(FileStoreContract, ReplaceKeepsATemporaryThatIsStillBeingWritten) {
  using Platform = TypeParam;
  const ScratchFolder& dir = this->dir_;
  const std::string busy = Platform::TemporaryName("config.txt");
  this->WriteLeftover(busy);
  {
    const typename Platform::Holder writer(dir.File(busy));
    this->Replace("[Position]\r\nX=1\r\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{busy, "config.txt"}));
  }
  // Its writer gone, it is a leftover like any other.
  this->Replace("[Position]\r\nX=2\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"config.txt"});
}

REGISTER_TYPED_TEST_SUITE_P(FileStoreContract, ReadAllReportsMissingErrorsAndLimits,
                            ReplaceCreatesAndReplacesWithoutLeavingTemporaries,
                            ReplaceRefusesAMissingFolderAndAFolderInTheFilesPlace,
                            PathHelpersAgreeWithEachOther,
                            ReplaceRemovesTheTemporariesOfKilledSavesOnly,
                            ReplaceKeepsATemporaryThatIsStillBeingWritten);

}  // namespace horolune
