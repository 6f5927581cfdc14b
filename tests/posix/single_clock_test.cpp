// One clock per settings file on POSIX: the lock, the socket beside it and
// the request that brings the running clock to the front.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/posix/single_clock.h"
#include "support/temp_dir.h"

namespace horolune::testing {
namespace {

// Pits SingleClock objects against each other over one temporary folder and checks which becomes
// first and whether activation requests reach it. Objects with the same folder and name compete
// even inside one process, and the role can be read right after construction, so the order in
// which a test creates and destroys them is the scenario itself. One test forks, to let a holder
// die without its destructor running. The last two tests cover the free functions that pick the
// folder and reduce a settings path to one spelling.
class SingleClockTest : public ::testing::Test {
 protected:
  // The trailing slash is needed because callers append names directly, as in Folder() +
  // "missing/".
  std::string Folder() const { return dir_.path().string() + "/"; }
  TempDir dir_;
};

TEST_F(SingleClockTest, TheSecondFindsTheFirstAndItsRequestsReachIt) {
  SingleClock first(Folder(), "horolune-lite-0123");
  ASSERT_EQ(first.role(), SingleClock::Role::kFirst) << first.error();
  ASSERT_GE(first.listen_fd(), 0) << first.error();
  EXPECT_EQ(first.TakeRequests(), 0);

  // Each round builds and destroys its own second clock. Everything runs on one thread, so
  // RequestActivation must succeed before the first clock takes anything, and the two requests
  // wait to be counted together.
  for (int start = 1; start <= 2; ++start) {
    SingleClock second(Folder(), "horolune-lite-0123");
    EXPECT_EQ(second.role(), SingleClock::Role::kRunning);
    EXPECT_EQ(second.listen_fd(), -1);
    EXPECT_TRUE(second.RequestActivation(1000));
    EXPECT_EQ(second.role(), SingleClock::Role::kRunning);
  }
  EXPECT_EQ(first.TakeRequests(), 2);
  // Taking the requests uses them up, so an immediate second call finds none.
  EXPECT_EQ(first.TakeRequests(), 0);

  // Another settings file's clock is a clock of its own.
  SingleClock other(Folder(), "horolune-lite-4567");
  EXPECT_EQ(other.role(), SingleClock::Role::kFirst);
}

TEST_F(SingleClockTest, ASocketLeftBehindDoesNotStopTheNextStart) {
  // A socket file nobody listens on, as a clock killed with -9 leaves it.
  const std::string stale = Folder() + "horolune-lite-0123.sock";
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, stale.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Closing the descriptor does not unlink the path that bind created, which is what leaves the
    // stale file.
    close(fd);
  }
  ASSERT_TRUE(std::filesystem::exists(stale));
  SingleClock first(Folder(), "horolune-lite-0123");
  ASSERT_EQ(first.role(), SingleClock::Role::kFirst);
  EXPECT_GE(first.listen_fd(), 0) << first.error();
  SingleClock second(Folder(), "horolune-lite-0123");
  // A valid descriptor alone would not prove that the new socket is reachable at the old path; a
  // delivered request does.
  EXPECT_TRUE(second.RequestActivation(1000));
  EXPECT_EQ(first.TakeRequests(), 1);
}

TEST_F(SingleClockTest, AClockKilledWithSigkillLeavesNoLockBehind) {
  // The child writes its role only after its clock is constructed, so the parent's read doubles as
  // the signal that the name is taken.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleClock held(Folder(), "horolune-lite-0123");
    const char role = held.role() == SingleClock::Role::kFirst ? 'f' : 'x';
    if (write(ready[1], &role, 1) != 1) _exit(1);
    while (true) pause();
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 instead of
  // blocking forever.
  close(ready[1]);
  char role = 0;
  ASSERT_EQ(read(ready[0], &role, 1), 1);
  close(ready[0]);
  EXPECT_EQ(role, 'f');
  {
    SingleClock while_alive(Folder(), "horolune-lite-0123");
    EXPECT_EQ(while_alive.role(), SingleClock::Role::kRunning);
  }
  kill(child, SIGKILL);
  int status = 0;
  // kill only sends the signal; waiting makes sure the child has ended and its descriptors are
  // closed before the next clock tries.
  waitpid(child, &status, 0);
  SingleClock after(Folder(), "horolune-lite-0123");
  EXPECT_EQ(after.role(), SingleClock::Role::kFirst);
  EXPECT_GE(after.listen_fd(), 0) << after.error();
}

TEST_F(SingleClockTest, ARequestWaitingWhenTheFirstEndsTakesOver) {
  // Held by pointer so that it can end while the second clock lives on.
  auto first = std::make_unique<SingleClock>(Folder(), "horolune-lite-0123");
  ASSERT_EQ(first->role(), SingleClock::Role::kFirst);
  SingleClock second(Folder(), "horolune-lite-0123");
  ASSERT_EQ(second.role(), SingleClock::Role::kRunning);
  first.reset();
  EXPECT_TRUE(second.RequestActivation(1000));
  // True from RequestActivation covers both outcomes, so the role afterwards tells a delivered
  // request (kRunning) from a takeover (kFirst).
  EXPECT_EQ(second.role(), SingleClock::Role::kFirst);
  EXPECT_GE(second.listen_fd(), 0);
}

TEST_F(SingleClockTest, AFolderThatCannotHoldTheLockLeavesTheRoleUnknown) {
  SingleClock nowhere(Folder() + "missing/", "horolune-lite-0123");
  EXPECT_EQ(nowhere.role(), SingleClock::Role::kUnknown);
  EXPECT_NE(nowhere.error().find("missing"), std::string::npos) << nowhere.error();
  EXPECT_FALSE(nowhere.RequestActivation(0));
}

TEST_F(SingleClockTest, TheRuntimeFolderIsTheUsersOwn) {
  std::string error;
  EXPECT_EQ(SingleClockFolder("/run/user/1000", &error), "/run/user/1000/");
  EXPECT_EQ(SingleClockFolder("/run/user/1000/", &error), "/run/user/1000/");
  // Unset or relative: a folder of this user's alone under /tmp.
  for (const char* unset : {"", "relative/dir"}) {
    const std::string folder = SingleClockFolder(unset, &error);
    ASSERT_EQ(folder, "/tmp/horolune-lite-" + std::to_string(getuid()) + "/") << error;
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    // The mask drops the file type bits, leaving 0700: access for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

TEST_F(SingleClockTest, CanonicalPathResolvesLinksAndWhatDoesNotExistYet) {
  const std::string real = dir_.Write("clock/config.txt", "");
  std::filesystem::create_directory_symlink(dir_.path() / "clock", dir_.path() / "link");
  const std::string canonical = std::filesystem::canonical(real).string();
  EXPECT_EQ(CanonicalSettingsPath(Folder() + "link/config.txt"), canonical);
  EXPECT_EQ(CanonicalSettingsPath(Folder() + "clock/../link/./config.txt"), canonical);
  // The first start, before the user's folder is made: the part that exists
  // is resolved, the rest kept.
  const std::string base = std::filesystem::canonical(dir_.path()).string();
  // The link resolves to clock, then new/config.txt is appended unchanged. The expected value is
  // built from base because std::filesystem::canonical fails on a path that does not exist.
  EXPECT_EQ(CanonicalSettingsPath(Folder() + "link/new/config.txt"),
            base + "/clock/new/config.txt");
  EXPECT_EQ(CanonicalSettingsPath(Folder() + "none/config.txt"), base + "/none/config.txt");
}

}  // namespace
}  // namespace horolune::testing
