// cmake --install into a fresh prefix, then the installed program started as a desktop
// menu would start it: from another working folder, with nothing of the build tree to
// lean on. And what the menus read: the desktop entry and the icon the game drew.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "scenes/AppIcon.h"

#if defined(DEEPDRILL_BUILD_DIR) && defined(DEEPDRILL_CMAKE)

namespace {

namespace fs = std::filesystem;

using deepdrill::test::ProgramRun;
using deepdrill::test::RunProcess;
using deepdrill::test::RunHeadless;
using deepdrill::test::RunOptions;
using deepdrill::test::TempFolder;
using deepdrill::test::Words;

std::optional<std::string> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// cmake --install writes its list of installed files into the build folder; the one a
// developer's own install left there is put back, so the test changes nothing in the build.
class KeptFile {
 public:
  explicit KeptFile(fs::path file) : file_(std::move(file)), content_(ReadAll(file_)) {}
  ~KeptFile() {
    std::error_code ignored;
    if (content_) {
      std::ofstream(file_, std::ios::binary | std::ios::trunc) << *content_;
    } else {
      fs::remove(file_, ignored);
    }
  }
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

 private:
  fs::path file_;
  std::optional<std::string> content_;
};

// The keys of a desktop entry's [Desktop Entry] group; nullopt when the file does not
// open with that group or a line is neither a comment, a group, nor key=value.
std::optional<std::map<std::string, std::string>> DesktopEntryKeys(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(text);
  bool inEntry = false;
  bool sawGroup = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      if (!sawGroup && line != "[Desktop Entry]") return std::nullopt;
      inEntry = line == "[Desktop Entry]";
      sawGroup = true;
      continue;
    }
    const auto equals = line.find('=');
    if (!sawGroup || equals == std::string::npos || equals == 0) return std::nullopt;
    if (inEntry && !keys.emplace(line.substr(0, equals), line.substr(equals + 1)).second) return std::nullopt;
  }
  if (!sawGroup) return std::nullopt;
  return keys;
}

// A desktop entry's string value as text: two backslashes stand for one.
std::string Unescaped(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') ++i;
    text += value[i];
  }
  return text;
}

// An Exec line that is one argument quoted whole, as that argument: inside the quotes a
// backslash escapes the character after it.
std::string ExecArgument(const std::string& exec) {
  const std::string line = Unescaped(exec);
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return line;
  std::string argument;
  for (size_t i = 1; i + 1 < line.size(); ++i) {
    if (line[i] == '\\' && i + 2 < line.size()) ++i;
    argument += line[i];
  }
  return argument;
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_.Path());
    const ProgramRun install =
        RunProcess(DEEPDRILL_CMAKE, {"--install", DEEPDRILL_BUILD_DIR, "--prefix", Prefix().string()});
    ASSERT_EQ(install.status, 0) << install.output;
  }

  fs::path Prefix() const { return root_.Path() / "prefix"; }
  fs::path Program(const fs::path& prefix) const { return prefix / DEEPDRILL_INSTALL_BINDIR / "deepdrill"; }
  fs::path Share(const fs::path& prefix) const { return prefix / DEEPDRILL_INSTALL_DATADIR; }

  // The installed program, run from a working folder of its own with its store there too.
  ProgramRun RunInstalled(const fs::path& prefix) const {
    const fs::path elsewhere = root_.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    RunOptions options;
    options.folder = elsewhere;
    return RunHeadless(Program(prefix).string(),
                       Words("--headless --frames 30 --seed 1 --offline --clock 2026-12-22T09:30:00 --data-dir store"),
                       options);
  }

  KeptFile manifest_{fs::path(DEEPDRILL_BUILD_DIR) / "install_manifest.txt"};
  TempFolder root_{"deepdrill-install-"};
};

TEST_F(InstallTest, TheInstalledProgramFindsItsDataBesideItselfWhereverThePrefixGoes) {
  struct stat info {};
  ASSERT_EQ(::stat(Program(Prefix()).c_str(), &info), 0) << Program(Prefix());
  EXPECT_TRUE(info.st_mode & S_IXUSR) << "the installed program is not executable";
  EXPECT_EQ(ReadAll(Share(Prefix()) / "deepdrill" / "terms.json"),
            ReadAll(fs::path(DEEPDRILL_SOURCE_DATA_DIR) / "terms.json"));

  const ProgramRun played = RunInstalled(Prefix());
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_TRUE(fs::is_directory(root_.Path() / "elsewhere" / "store")) << "the store goes where --data-dir says";

  // Nothing of the first prefix is built in: the whole tree moved still runs.
  const fs::path moved = root_.Path() / "moved";
  fs::rename(Prefix(), moved);
  const ProgramRun movedRun = RunInstalled(moved);
  EXPECT_EQ(movedRun.status, 0) << movedRun.output;

  // Without its data folder it stops at once and says where it looked.
  fs::remove_all(Share(moved) / "deepdrill");
  const ProgramRun bare = RunInstalled(moved);
  EXPECT_EQ(bare.status, 1) << bare.output;
  EXPECT_NE(bare.output.find((Share(moved) / "deepdrill").lexically_normal().string()), std::string::npos)
      << bare.output;
}

TEST_F(InstallTest, TheDesktopEntryStartsTheInstalledProgramWithTheIconTheGameDrew) {
  const std::optional<std::string> text = ReadAll(Share(Prefix()) / "applications" / "deepdrill.desktop");
  ASSERT_TRUE(text) << "no desktop entry in share/applications";
  const auto keys = DesktopEntryKeys(*text);
  ASSERT_TRUE(keys) << "not a desktop entry:\n" << *text;
  const auto key = [&](const std::string& name) {
    const auto found = keys->find(name);
    return found == keys->end() ? std::string() : found->second;
  };
  EXPECT_EQ(key("Type"), "Application");
  EXPECT_EQ(key("Name"), "Deepdrill");
  EXPECT_EQ(key("Icon"), "deepdrill");
  EXPECT_EQ(key("Terminal"), "false");
  EXPECT_EQ(key("Categories"), "Game;ArcadeGame;");
  EXPECT_EQ(ExecArgument(key("Exec")), Program(Prefix()).string());
  EXPECT_EQ(Unescaped(key("TryExec")), Program(Prefix()).string());

  const fs::path icon = Share(Prefix()) / "icons" / "hicolor" / "256x256" / "apps" / "deepdrill.png";
  SDL_Surface* loaded = IMG_Load(icon.c_str());
  ASSERT_NE(loaded, nullptr) << icon << ": " << IMG_GetError();
  SDL_Surface* installed = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(installed, nullptr) << SDL_GetError();
  EXPECT_EQ(installed->w, deepdrill::kAppIconSizePx);
  EXPECT_EQ(installed->h, deepdrill::kAppIconSizePx);
  const auto alpha = [&](int x, int y) {
    return static_cast<const Uint8*>(installed->pixels)[y * installed->pitch + x * 4 + 3];
  };
  const int last = installed->w - 1;
  EXPECT_EQ(alpha(0, 0), 0) << "the corners are rounded off";
  EXPECT_EQ(alpha(last, last), 0) << "the corners are rounded off";
  EXPECT_EQ(alpha(last / 2, last / 2), 255);
  EXPECT_EQ(alpha(last / 2, 2), 255) << "the square reaches the edges";

  // The very picture the game draws now, not a file copied in.
  const fs::path drawn = root_.Path() / "drawn.png";
  ASSERT_TRUE(deepdrill::DrawAppIcon(drawn));
  EXPECT_EQ(ReadAll(drawn), ReadAll(icon));
  SDL_FreeSurface(installed);
}

}  // namespace

#endif
