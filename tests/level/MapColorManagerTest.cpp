// The stage colour set: which set a stage gets in an app run, and where its colours go.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "level/BackgroundManager.h"
#include "level/MapColorManager.h"
#include "level/PatternSpawner.h"
#include "platform/SpriteRenderer.h"

namespace deepdrill {
namespace {

using platform::Color;

// Red encodes the set and green the part, so a colour from the wrong set or the wrong layer is
// recognised. Shade(2, 3) has red 0.2 and green 0.15.
Color Shade(int set, int part) { return Color{0.1f * static_cast<float>(set), 0.05f * static_cast<float>(part), 0.5f, 1.0f}; }

bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class MapColorManagerTest : public test::EngineFixture {
 protected:
  // A manager with `sets` distinguishable colour sets, a background with one sprite per
  // layer and a spawner to receive the block colours.
  MapColorManager* MakeRig(int sets) {
    background_ = Make("Background")->AddComponent<BackgroundManager>();
    // Each layer gets exactly one sprite, so index 0 is valid in all four lists when the tests
    // read the colours back.
    for (auto* layer : {&background_->backGrounds, &background_->backObjects_layer1, &background_->backObjects_layer2,
                        &background_->backObjects_layer3}) {
      layer->push_back(Make("Sprite")->AddComponent<platform::SpriteRenderer>());
    }
    spawner_ = Make("PatternSpawner")->AddComponent<PatternSpawner>();
    auto* colors = Make("MapColorManager")->AddComponent<MapColorManager>();
    colors->bgManager = background_;
    colors->blockSpawner = spawner_;
    for (int i = 0; i < sets; ++i) {
      ColorStorage set;
      set.mapColor = Shade(i, 0);
      set.objectColor_Layer1 = Shade(i, 1);
      set.objectColor_Layer2 = Shade(i, 2);
      set.objectColor_Layer3 = Shade(i, 3);
      // Parts 4 and 5 are the block colours and part 6 the font colour, continuing the numbering
      // after the map colour and the three layers.
      set.blockColors = {Shade(i, 4), Shade(i, 5)};
      set.blockFontColor = Shade(i, 6);
      colors->storages.push_back(set);
    }
    return colors;
  }

  BackgroundManager* background_ = nullptr;
  PatternSpawner* spawner_ = nullptr;
};

TEST_F(MapColorManagerTest, StagesAlternateBetweenTheHomeSetAndAnother) {
  struct Case {
    int sets;
    int home;
    std::set<int> others;  // sets a second stage can get
  };
  // With fewer than five sets the last one stands in as the home set.
  const Case cases[] = {{6, 4, {0, 1, 2, 3, 5}}, {3, 2, {0, 1}}, {1, 0, {0}}};
  for (const Case& c : cases) {
    RestartEngine();  // a new app run: no stage before this one
    MapColorManager* colors = MakeRig(c.sets);
    std::set<int> seenOthers;
    for (int stage = 0; stage < 60; ++stage) {
      colors->Initialize(nullptr);
      const int index = colors->CurrentColorIndex;
      if (stage % 2 == 0 || c.sets == 1) {
        ASSERT_EQ(index, c.home) << c.sets << " sets, stage " << stage;
      } else {
        ASSERT_NE(index, c.home) << c.sets << " sets, stage " << stage;
        seenOthers.insert(index);
      }
      ASSERT_EQ(MapColorManager::PastIndex, index);
    }
    if (c.sets > 1) {
      EXPECT_EQ(seenOthers, c.others) << c.sets << " sets";
    }
  }
}

// The set of the last stage is the app run's, that is the engine's: a new engine's first
// stage is the home set, whatever the last run ended on.
TEST_F(MapColorManagerTest, ANewAppRunStartsOnTheHomeSet) {
  MapColorManager* colors = MakeRig(6);
  colors->Initialize(nullptr);
  colors->Initialize(nullptr);
  ASSERT_NE(MapColorManager::PastIndex.Get(), MapColorManager::kHomeColorIndex);
  RestartEngine();
  EXPECT_EQ(MapColorManager::PastIndex.Get(), -1);
  MakeRig(6)->Initialize(nullptr);
  EXPECT_EQ(MapColorManager::PastIndex.Get(), MapColorManager::kHomeColorIndex);
}

TEST_F(MapColorManagerTest, ChosenSetTintsBackgroundAndBlocks) {
  MapColorManager* colors = MakeRig(6);
  MapColorManager::PastIndex = 4;  // a second stage: any set but the home one
  colors->Initialize(nullptr);
  // Which of the other sets is chosen is not fixed, so the expected colours are worked out from
  // the index actually taken.
  const int i = colors->CurrentColorIndex;
  ASSERT_NE(i, 4);
  EXPECT_TRUE(Same(background_->backGrounds[0]->color, Shade(i, 0)));
  EXPECT_TRUE(Same(background_->backObjects_layer1[0]->color, Shade(i, 1)));
  EXPECT_TRUE(Same(background_->backObjects_layer2[0]->color, Shade(i, 2)));
  EXPECT_TRUE(Same(background_->backObjects_layer3[0]->color, Shade(i, 3)));
  // Checked with ASSERT because the two lines below index into the list.
  ASSERT_EQ(spawner_->BlockColors.size(), 2u);
  EXPECT_TRUE(Same(spawner_->BlockColors[0], Shade(i, 4)));
  EXPECT_TRUE(Same(spawner_->BlockColors[1], Shade(i, 5)));
  EXPECT_TRUE(Same(spawner_->BlockFontColor, Shade(i, 6)));
  EXPECT_TRUE(Same(colors->GetMapColor(), Shade(i, 0)));
}

TEST_F(MapColorManagerTest, NoSetsLeaveEverythingAsItWas) {
  MapColorManager* colors = MakeRig(0);
  // A colour that MakeRig gives to no set, so any tinting would change it.
  background_->backGrounds[0]->color = Shade(9, 9);
  colors->Initialize(nullptr);
  // With no set to choose, PastIndex keeps its starting value, and the map colour falls back to
  // white.
  EXPECT_EQ(MapColorManager::PastIndex, -1);
  EXPECT_TRUE(Same(background_->backGrounds[0]->color, Shade(9, 9)));
  EXPECT_TRUE(spawner_->BlockColors.empty());
  EXPECT_TRUE(Same(colors->GetMapColor(), Color::White()));
}

}  // namespace
}  // namespace deepdrill
