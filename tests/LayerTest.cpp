// The line between the engine and the game, as the sources draw it: src/platform/ includes
// only itself, the standard library and the system's libraries; no game file includes SDL,
// not even through an engine header. Above the line the game's folders lie in layers, and
// a file includes only its own layer and those below.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace deepdrill {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceFolder = fs::path(DEEPDRILL_SOURCE_DATA_DIR).parent_path() / "src";

struct Include {
  std::string header;  // as written between the quotes or the angle brackets
  bool quoted = false;
  int line = 0;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  std::ifstream in(file);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch match;
    if (std::regex_search(line, match, directive)) includes.push_back({match[2], match[1] == "\"", number});
  }
  return includes;
}

bool IsEngineFile(const std::string& file) { return file.rfind("platform/", 0) == 0; }

bool NamesSdl(const std::string& header) { return header.rfind("SDL", 0) == 0; }

// The game's folders from the bottom up. The subsystems of the third layer call one
// another (the controller, the screens, the field, the recording it reports to), so no
// order holds among them; what builds the scenes sits on all of them, the program and the
// ranking server on top. A new folder takes its place here.
const std::map<std::string, int> kGameLayers = {
    {"services", 1}, {"online", 2},    {"screen", 2}, {"audio", 3},  {"boot", 3},
    {"catalogue", 3}, {"game", 3},     {"level", 3},  {"playfield", 3}, {"replay", 3},
    {"ui", 3},       {"scenes", 4},    {"app", 5},    {"server", 6},
};

std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// Why an include in file (relative to src/) crosses the line, or nullopt when it does not.
// gameFolders are the folders of src/ beside platform/; sdlHeaders the engine headers that
// include SDL themselves or through other engine headers; layers the game folders' layers.
std::optional<std::string> Crossing(const std::string& file, const Include& include,
                                    const std::set<std::string>& gameFolders,
                                    const std::set<std::string>& sdlHeaders,
                                    const std::map<std::string, int>& layers) {
  const std::string& header = include.header;
  const std::string top = TopFolder(header);
  if (IsEngineFile(file)) {
    if (gameFolders.count(top) != 0 && top != header) return "the engine includes the game's " + header;
    if (include.quoted && !IsEngineFile(header)) return "the engine includes " + header + ", not one of its own";
    return std::nullopt;
  }
  if (NamesSdl(header)) return "a game file includes SDL (" + header + ")";
  if (sdlHeaders.count(header) != 0) return "a game file includes SDL through " + header;
  const auto own = layers.find(TopFolder(file));
  const auto theirs = layers.find(top);
  if (include.quoted && top != header && own != layers.end() && theirs != layers.end() &&
      theirs->second > own->second) {
    return own->first + "/ reaches up to " + header + " in a layer above it";
  }
  return std::nullopt;
}

// Every engine header whose includes, followed through the engine, reach SDL.
std::set<std::string> EngineHeadersReachingSdl(const std::map<std::string, std::vector<Include>>& includes) {
  std::set<std::string> reaching;
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [file, list] : includes) {
      if (!IsEngineFile(file) || file.size() < 2 || file.substr(file.size() - 2) != ".h") continue;
      if (reaching.count(file) != 0) continue;
      for (const Include& include : list) {
        if (NamesSdl(include.header) || reaching.count(include.header) != 0) {
          reaching.insert(file);
          grew = true;
          break;
        }
      }
    }
  }
  return reaching;
}

TEST(LayerTest, AnIncludeCrossesTheLineOnlyWhereTheRulesSay) {
  const std::set<std::string> gameFolders = {"game", "scenes", "ui"};
  const std::set<std::string> sdlHeaders = {"platform/SdlInside.h"};
  struct Case {
    const char* file;
    const char* header;
    bool quoted;
    bool crosses;
  };
  const Case cases[] = {
      {"platform/Engine.cpp", "platform/Engine.h", true, false},
      {"platform/services/Kit.cpp", "platform/Log.h", true, false},
      {"platform/Engine.cpp", "vector", false, false},
      {"platform/Font.cpp", "SDL_ttf.h", false, false},
      {"platform/Json.cpp", "nlohmann/json.hpp", false, false},
      {"platform/Store.cpp", "game/StoredKeys.h", true, true},
      {"platform/Store.cpp", "scenes/GameScenes.h", false, true},
      {"platform/Store.cpp", "Helper.h", true, true},
      {"platform/Store.cpp", "../ui/UIManager.h", true, true},
      {"game/DigGameManager.cpp", "platform/Engine.h", true, false},
      {"game/DigGameManager.cpp", "ui/UIManager.h", true, false},
      {"app/main.cpp", "iostream", false, false},
      {"app/GameApp.cpp", "SDL.h", false, true},
      {"app/GameApp.cpp", "SDL2/SDL_image.h", false, true},
      {"app/GameApp.cpp", "SDL_mixer.h", true, true},
      {"app/GameApp.cpp", "platform/SdlInside.h", true, true},
      // The game's layers.
      {"services/Utilities.cpp", "game/DigGameManager.h", true, true},
      {"screen/ResolutionManager.cpp", "services/ExternalFunctions.h", true, false},
      {"screen/ResolutionManager.cpp", "game/DigGameManager.h", true, true},
      {"online/BackendManager.cpp", "screen/ResolutionManager.h", true, false},
      {"game/DigGameManager.cpp", "replay/RunObserver.h", true, false},
      {"replay/ReplaySession.cpp", "scenes/GameScenes.h", true, true},
      {"scenes/GameScenes.cpp", "boot/SplashScene.h", true, false},
      {"app/GameApp.cpp", "scenes/GameScenes.h", true, false},
      {"app/GameApp.cpp", "server/RunVerifier.h", true, true},
      {"server/RunVerifier.cpp", "replay/ReplayVerifier.h", true, false},
      {"game/DigGameManager.cpp", "Helper.h", true, false},
  };
  for (const Case& c : cases) {
    const auto crossing = Crossing(c.file, {c.header, c.quoted, 1}, gameFolders, sdlHeaders, kGameLayers);
    EXPECT_EQ(crossing.has_value(), c.crosses) << c.file << " including " << c.header << ": "
                                               << crossing.value_or("no crossing");
  }

  const std::map<std::string, std::vector<Include>> chain = {
      {"platform/A.h", {{"platform/B.h", true, 1}}},
      {"platform/B.h", {{"SDL.h", false, 1}}},
      {"platform/C.h", {{"vector", false, 1}}},
      {"platform/D.cpp", {{"SDL.h", false, 1}}},
  };
  EXPECT_EQ(EngineHeadersReachingSdl(chain), (std::set<std::string>{"platform/A.h", "platform/B.h"}));
}

TEST(LayerTest, NoIncludeInTheSourcesCrossesTheLine) {
  std::set<std::string> gameFolders;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSourceFolder)) {
    if (entry.is_directory() && entry.path().filename() != "platform") gameFolders.insert(entry.path().filename());
  }
  std::map<std::string, std::vector<Include>> includes;
  int engineFiles = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSourceFolder)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string file = entry.path().lexically_relative(kSourceFolder).generic_string();
    engineFiles += IsEngineFile(file) ? 1 : 0;
    includes[file] = IncludesOf(entry.path());
  }
  ASSERT_GT(engineFiles, 0) << "no engine sources under " << kSourceFolder;
  ASSERT_GT(includes.size(), static_cast<std::size_t>(engineFiles)) << "no game sources under " << kSourceFolder;
  ASSERT_FALSE(gameFolders.empty());
  for (const std::string& folder : gameFolders) {
    EXPECT_EQ(kGameLayers.count(folder), 1u) << "src/" << folder << "/ has no place among the game's layers";
  }

  const std::set<std::string> sdlHeaders = EngineHeadersReachingSdl(includes);
  std::string crossings;
  for (const auto& [file, list] : includes) {
    for (const Include& include : list) {
      if (auto why = Crossing(file, include, gameFolders, sdlHeaders, kGameLayers)) {
        crossings += "src/" + file + ":" + std::to_string(include.line) + ": " + *why + "\n";
      }
    }
  }
  EXPECT_EQ(crossings, "");
}

}  // namespace
}  // namespace deepdrill
