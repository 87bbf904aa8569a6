// Every test draws and measures text in the game's typeface, named once for the whole
// suite as the program names it when it starts.

#include <gtest/gtest.h>

#include "game/GameFiles.h"

namespace {

class GameFilesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { deepdrill::UseGameFonts(); }
};

[[maybe_unused]] ::testing::Environment* const kGameFiles =
    ::testing::AddGlobalTestEnvironment(new GameFilesEnvironment);

}  // namespace
