// The save's promise shown by breaking it: a child process saves the settings
// file in a loop, alternating between two contents, and is killed with SIGKILL
// at random moments; after every kill the file is exactly one of the two, and
// the next save removes the temporary files that the killed ones left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "settings/settings.h"
#include "support/temp_dir.h"

namespace horolune::testing {
namespace {

struct Position {
  int32_t left;
  int32_t top;
  int32_t skin;
};
constexpr Position kFirst{120, 64, 0};
constexpr Position kSecond{-5, 1080, 31};

// A settings file as large as a full one: 32 skins of twenty lines.
std::string FullSettings() {
  std::string text =
      "[Position]\r\nX=1\r\nY=2\r\n\r\n[SkinList]\r\nSkinCount=32\r\nCurrentSkin=3\r\n";
  for (int i = 0; i < 32; ++i)
    text += "Skin" + std::to_string(i) + "=Skin number " + std::to_string(i) + "\r\n";
  for (int i = 0; i < 32; ++i) {
    text += "\r\n[Skin" + std::to_string(i) + "]\r\n";
    for (const char* key : {"BackGroundImage", "NumberImage", "RegionImage", "GaugeImage"}) {
      text += std::string(key) + "=skins\\skin" + std::to_string(i) + "\\" + key + ".bmp\r\n";
    }
    for (const char* cell : {"HH", "HL", "MH", "ML", "SH", "SL", "Gauge"}) {
      text += std::string(cell) + "PosX=" + std::to_string(i * 3) + "\r\n";
      text += std::string(cell) + "PosY=" + std::to_string(i * 5) + "\r\n";
    }
  }
  return text;
}

std::vector<std::string> FolderNames(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool Save(FileStore& files, const TextCodec& codec, const std::string& path, Position p) {
  return !SaveWindowSettings(files, codec, path, p.left, p.top, p.skin).has_value();
}

TEST(KillSafeSaveTest, AKilledSaveLeavesExactlyTheOldOrTheNewFile) {
  TempDir dir;
  PosixFileStore files;
  const IconvTextCodec codec;
  const std::string path = dir.File("config.txt");
  dir.Write("config.txt", FullSettings());
  // The two contents the loop alternates between, each the save of one
  // position into the other.
  ASSERT_TRUE(Save(files, codec, path, kFirst));
  ASSERT_TRUE(Save(files, codec, path, kSecond));
  const std::string second = dir.Read("config.txt");
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(Save(files, codec, path, kFirst));
  const auto one_save = std::chrono::steady_clock::now() - started;
  const std::string first = dir.Read("config.txt");
  ASSERT_NE(first, second);

  // Kills fall anywhere in the child's first save and a half: inside the
  // first save (the old file must remain) or after it (the new one).
  const auto spread =
      std::chrono::duration_cast<std::chrono::microseconds>(one_save * 3 / 2).count();
  std::mt19937 random(20261216);
  std::uniform_int_distribution<long> delay_us(0, std::max<long>(spread, 200));
  int saw_first = 0;
  int saw_second = 0;
  constexpr int kKills = 220;
  // On a busy machine a child may start so slowly that every kill lands
  // before its first save ends: then the kills go on, later and later, until
  // both contents have come out.
  constexpr int kMostKills = kKills + 200;
  for (int kill_number = 0;
       kill_number < kKills || ((saw_first == 0 || saw_second == 0) && kill_number < kMostKills);
       ++kill_number) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves for ever, through the real file store, until killed.
      close(ready[0]);
      PosixFileStore child_files;
      const IconvTextCodec child_codec;
      const char go = 'g';
      if (write(ready[1], &go, 1) != 1) _exit(3);
      for (unsigned n = 0;; ++n) {
        if (!Save(child_files, child_codec, path, n % 2 == 0 ? kSecond : kFirst)) _exit(4);
      }
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    const long later =
        kill_number < kKills ? 0 : spread << std::min(8, (kill_number - kKills) / 20);
    usleep(static_cast<useconds_t>(delay_us(random) + later));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped saving on its own (status " << status << ")";

    const std::string now = dir.Read("config.txt");
    ASSERT_TRUE(now == first || now == second)
        << "after kill " << kill_number << " the file holds " << now.size() << " bytes";
    (now == first ? saw_first : saw_second)++;
  }
  // Both contents came out: the children did save, in both directions.
  EXPECT_GT(saw_first, 0);
  EXPECT_GT(saw_second, 0);
  RecordProperty("kills_inside_a_save", static_cast<int>(FolderNames(dir).size()) - 1);

  // What the killed saves left behind goes with the next save.
  ASSERT_TRUE(Save(files, codec, path, kSecond));
  EXPECT_EQ(dir.Read("config.txt"), second);
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"config.txt"});
}

TEST(KillSafeSaveTest, CopiesSavingAtOnceLeaveEachOthersTemporariesAlone) {
  // Each save first removes the temporaries that killed saves left; one that
  // the other copy is writing at that moment must stay, or its rename fails.
  TempDir dir;
  const std::string path = dir.Write("config.txt", FullSettings());
  constexpr int kSaves = 30;
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PosixFileStore child_files;
      const IconvTextCodec child_codec;
      for (int n = 0; n < kSaves; ++n) {
        if (!Save(child_files, child_codec, path, n % 2 == 0 ? kSecond : kFirst)) _exit(4);
      }
      _exit(0);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a save failed while the other copy saved (status " << status << ")";
  }
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"config.txt"});
}

}  // namespace
}  // namespace horolune::testing
