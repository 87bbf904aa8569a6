/*
 * Checks where a program's data folder is made, the lock that allows one holder of a folder at a
 * time, and the making of files only their owner can open. Each test works in a fresh folder under
 * the temporary directory, removed again afterwards. The lock is tried within one process, by a
 * second acquire and a move, and across processes, with a forked child killed while it holds the
 * folder.
 */
#include "platform/DataFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ScopedEnvironment.h"

namespace deepdrill::platform {
namespace {

class DataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id keep test runs going on side by side out of each other's
    // folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("deepdrill-folder-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  bool FolderIsEmpty() const { return std::filesystem::is_empty(folder_); }
  std::filesystem::path folder_;
};

// The folder is named by the program that asks: the engine names none of its own.
TEST_F(DataFolderTest, TheDefaultFolderIsTheAskingProgramsOwn) {
  const test::ScopedEnvironment dataHome("XDG_DATA_HOME", folder_.string());
  const std::filesystem::path made = DefaultDataFolder("some-program");
  // The empty last part gives the expected path a trailing separator, which normalising keeps, so
  // the returned path must end in one too.
  EXPECT_EQ(made.lexically_normal(), (folder_ / "some-program" / "").lexically_normal());
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "some-program"));
}

TEST_F(DataFolderTest, OneHolderAtATimeAndTheLockWritesNothing) {
  std::string error;
  std::optional<DataFolderLock> first = DataFolderLock::Acquire(folder_, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(FolderIsEmpty());

  std::optional<DataFolderLock> second = DataFolderLock::Acquire(folder_, &error);
  EXPECT_FALSE(second);
  EXPECT_EQ(error, "another game is already running on the data folder \"" + folder_.string() + "\"");

  // A moved lock still holds the folder; the last holder's going frees it.
  std::optional<DataFolderLock> moved = std::move(first);
  // The moved-from optional still contains a lock object; destroying that must not release the
  // folder.
  first.reset();
  EXPECT_FALSE(DataFolderLock::Acquire(folder_, &error));
  moved.reset();
  EXPECT_TRUE(DataFolderLock::Acquire(folder_, &error)) << error;
  EXPECT_TRUE(FolderIsEmpty());

  EXPECT_FALSE(DataFolderLock::Acquire(folder_ / "missing", &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

// The lock is the system's: another process holding it turns this one away, and its death,
// however sudden, frees the folder without anything left to clear.
TEST_F(DataFolderTest, AProcessThatDiesFreesTheFolder) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(ready[0]);
    std::string error;
    const std::optional<DataFolderLock> lock = DataFolderLock::Acquire(folder_, &error);
    const char held = lock ? 'y' : 'n';
    // Leaves by _exit, so the child never runs the fixture's TearDown, which would delete the
    // parent's folder.
    if (::write(ready[1], &held, 1) != 1) ::_exit(1);
    // Holds the folder until it is killed.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char held = 0;
  // Blocks until the child has tried the lock. With the parent's write end closed, a child that
  // dies early gives 0 bytes instead of a hang.
  const ssize_t got = ::read(ready[0], &held, 1);
  ::close(ready[0]);
  std::string error;
  // Only noted here: an ASSERT before the kill would return and leave the child paused for good.
  const bool turnedAway = !DataFolderLock::Acquire(folder_, &error);
  ::kill(holder, SIGKILL);
  int status = 0;
  // The kill only sends the signal; waiting makes sure the child is gone before the folder is
  // tried again.
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  ASSERT_EQ(got, 1);
  ASSERT_EQ(held, 'y');
  EXPECT_TRUE(turnedAway) << "the other process holds the folder";
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(DataFolderLock::Acquire(folder_, &error)) << error;
  EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(DataFolderTest, OwnerOnlyFileIsMadeOnceAndAnExistingOneIsLeftAlone) {
  const std::filesystem::path made = folder_ / "made";
  ASSERT_TRUE(CreateOwnerOnlyFile(made));
  struct stat info {};
  ASSERT_EQ(::stat(made.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(std::filesystem::file_size(made), 0u);

  const std::filesystem::path existing = folder_ / "existing";
  std::ofstream(existing) << "kept";
  EXPECT_TRUE(CreateOwnerOnlyFile(existing));
  EXPECT_EQ(std::filesystem::file_size(existing), 4u);

  EXPECT_FALSE(CreateOwnerOnlyFile(folder_ / "missing" / "file"));
}

}  // namespace
}  // namespace deepdrill::platform
