// Where a program finds the files it carries: beside it in a build tree, where the install
// put them otherwise, and nowhere else (least of all the working folder).

#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace deepdrill::platform {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolderTest, DataBesideTheProgramElseWhereTheInstallPutIt) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // made under the root
    std::vector<const char*> files;    // made under the root, empty
    const char* expected;              // under the root; "" for none
  };
  const Case cases[] = {
      {"build tree", {"bin/data"}, {}, "bin/data"},
      {"install", {"bin", "share/game"}, {}, "share/game"},
      {"both: the build tree's wins", {"bin/data", "share/game"}, {}, "bin/data"},
      {"a file named data is no folder", {"bin", "share/game"}, {"bin/data"}, "share/game"},
      {"a file where the install goes", {"bin"}, {"share/game"}, ""},
      {"neither", {"bin", "share"}, {}, ""},
  };
  for (const Case& c : cases) {
    test::TempFolder root("deepdrill-program-folder-");
    for (const char* folder : c.folders) fs::create_directories(root.Path() / folder);
    for (const char* file : c.files) std::ofstream(root.Path() / file).put('x');
    const fs::path expected = *c.expected == '\0' ? fs::path() : root.Path() / c.expected;
    EXPECT_EQ(ProgramDataFolder(root.Path() / "bin", "../share/game"), expected) << c.name;
    // The system's base path ends in a separator; it names the same folder.
    EXPECT_EQ(ProgramDataFolder(root.Path() / "bin/", "../share/game"), expected) << c.name << ", trailing '/'";
  }
}

TEST(ProgramFolderTest, NoProgramFolderOrInstallPlaceFindsNothing) {
  test::TempFolder root("deepdrill-program-folder-");
  fs::create_directories(root.Path() / "share" / "game");
  EXPECT_EQ(ProgramDataFolder(fs::path(), "../share/game"), fs::path());
  EXPECT_EQ(ProgramDataFolder(root.Path() / "bin", fs::path()), fs::path());
}

TEST(ProgramFolderTest, TheRunningProgramsFolderHoldsItsFile) {
  const fs::path folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_TRUE(fs::exists(folder / "deepdrill_tests")) << folder;
}

}  // namespace
}  // namespace deepdrill::platform
