// The shaft's templates as the drill's queries and the field objects' rules meet them:
// layers and colliders, the references each component works through, wall pieces that
// start at the block's corner, and the goal's floor and marker.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "game/GameRegistration.h"
#include "platform/BoxCollider.h"
#include "platform/CircleCollider.h"
#include "platform/GameObject.h"
#include "platform/LayerMask.h"
#include "platform/SpriteRenderer.h"
#include "platform/Template.h"
#include "platform/TextMesh.h"
#include "playfield/GoalLine.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"
#include "scenes/DrillRig.h"
#include "scenes/FieldTemplates.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::GameObject;
using platform::LayerMask;

class FieldTemplatesTest : public test::EngineFixture {
 protected:
  // The layers go by the names the game gives its engine.
  void SetUp() override { RegisterGameWithEngine(); }
  GameObject* Build(const platform::Template& made) { return platform::Instantiate(made); }
  static std::vector<GameObject*> Descendants(GameObject& root) {
    std::vector<GameObject*> all{&root};
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (platform::Transform* child : all[i]->GetTransform().Children()) all.push_back(&child->GetGameObject());
    }
    return all;
  }
  static GameObject* OnLayer(GameObject& root, const char* layer) {
    for (GameObject* object : Descendants(root)) {
      if (object->Layer() == LayerMask::NameToLayer(layer)) return object;
    }
    return nullptr;
  }
};

TEST_F(FieldTemplatesTest, PooledObjectsCarryTheirLayersAndColliders) {
  GameObject* block = Build(BlockTemplate());
  EXPECT_EQ(block->Layer(), LayerMask::NameToLayer("Block"));
  auto* blockBox = block->GetComponent<platform::BoxCollider>();
  ASSERT_NE(blockBox, nullptr);
  // A whole cell: the drill's wall limits add half a block to the block's centre.
  EXPECT_FLOAT_EQ(blockBox->WorldHalfExtents().x, 0.5f);
  EXPECT_FLOAT_EQ(blockBox->WorldHalfExtents().y, 0.5f);

  GameObject* heal = Build(HealTemplate());
  EXPECT_EQ(heal->Layer(), LayerMask::NameToLayer("healObj"));
  EXPECT_NE(heal->GetComponent<platform::CircleCollider>(), nullptr);

  GameObject* wall = Build(WallSegmentTemplate());
  auto* segment = wall->GetComponent<LineObject>();
  ASSERT_NE(segment, nullptr);
  for (GameObject* piece : {segment->line.Get(), segment->line_short.Get()}) {
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->Layer(), LayerMask::NameToLayer("Line"));
    auto* box = piece->GetComponent<platform::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->WorldHalfExtents().x, 0.1f) << "the drill's lineHalfWidth";
  }
}

TEST_F(FieldTemplatesTest, ABlockShowsItsNumberColourAndStar) {
  GameObject* object = Build(BlockTemplate());
  auto* block = object->GetComponent<Obstacle>();
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(block->myRenderer && block->Text_HP && block->Go_Star);
  EXPECT_FALSE(block->Go_Star->ActiveSelf()) << "plain blocks show no star";
  const std::vector<Color> ramp{Color::FromHex(0x204080), Color::FromHex(0x80C040), Color::FromHex(0xC02020)};
  const Color font = Color::FromHex(0xFAFAFA);
  block->Initialize(GameMode::Normal, 15, 50, true, ramp, font, {}, {});
  EXPECT_EQ(block->Text_HP->GetText(), "15");
  EXPECT_EQ(block->Text_HP->GetColor(), font);
  const Color shown = block->myRenderer->color;
  EXPECT_NEAR(shown.g, (ramp[1].g + ramp[2].g) * 0.5f, 1e-4f) << "the body is the sprite the ramp tints";
  EXPECT_TRUE(block->Go_Star->ActiveSelf());
}

TEST_F(FieldTemplatesTest, HealShowsItsValue) {
  auto* heal = Build(HealTemplate())->GetComponent<HealObject>();
  ASSERT_NE(heal, nullptr);
  ASSERT_TRUE(heal->Text_Value);
  heal->Initialize(4, {});
  EXPECT_EQ(heal->Text_Value->GetText(), "4");
}

// Whichever piece and place a segment draws, the piece starts exactly at the block's corner
// (the segment's origin) and runs away from the block.
TEST_F(FieldTemplatesTest, WallPiecesStartAtTheBlocksCorner) {
  auto* segment = Build(WallSegmentTemplate())->GetComponent<LineObject>();
  ASSERT_NE(segment, nullptr);
  int longSeen = 0, shortSeen = 0;
  for (int i = 0; i < 40; ++i) {
    const bool upper = i % 2 == 0;
    segment->Initialize(upper, {});
    GameObject* shown = segment->line->ActiveSelf() ? segment->line.Get() : segment->line_short.Get();
    ASSERT_NE(segment->line->ActiveSelf(), segment->line_short->ActiveSelf()) << "exactly one piece shows";
    (shown == segment->line.Get() ? longSeen : shortSeen) += 1;
    auto* box = shown->GetComponent<platform::BoxCollider>();
    const float nearEnd =
        upper ? box->WorldCenter().y - box->WorldHalfExtents().y : box->WorldCenter().y + box->WorldHalfExtents().y;
    EXPECT_NEAR(nearEnd, 0.0f, 0.01f) << shown->Name() << (upper ? " above" : " below");
    EXPECT_GT(box->WorldHalfExtents().y, 0.45f) << "a piece reaches at least half a row";
  }
  EXPECT_GT(longSeen, 0);
  EXPECT_GT(shortSeen, 0);
}

TEST_F(FieldTemplatesTest, GoalHasLineFloorAndTheFootMarkerAboveTheFloor) {
  GameObject* goalObject = Build(GoalLineTemplate());
  goalObject->GetTransform().SetPosition({0.0f, -30.0f, -4.9f});
  GameObject* line = OnLayer(*goalObject, "GoalLine");
  GameObject* floor = OnLayer(*goalObject, "GoalEffectLine");
  ASSERT_NE(line, nullptr);
  ASSERT_NE(floor, nullptr);
  auto* lineBox = line->GetComponent<platform::BoxCollider>();
  auto* landingBox = floor->GetComponent<platform::BoxCollider>();
  ASSERT_TRUE(lineBox != nullptr && landingBox != nullptr);
  const float floorTop = -30.0f - kGoalFloorDepthWorld;
  const float landingTop = landingBox->WorldCenter().y + landingBox->WorldHalfExtents().y;
  EXPECT_GT(lineBox->WorldCenter().y - lineBox->WorldHalfExtents().y, floorTop + 1.0f)
      << "the drill needs room to go through the line before it lands";
  // Both reach across the shaft's five columns wherever the drill is.
  EXPECT_GT(lineBox->WorldHalfExtents().x, 4.0f);
  EXPECT_GT(landingBox->WorldHalfExtents().x, 4.0f);

  // The finish stops the drill resting on the landing line; standing there, its soles
  // must be on the floor's top, and the landing keeps its origin at the marker.
  const float restingOriginY = landingTop + kDrillRestHeightWorld;
  EXPECT_NEAR(restingOriginY - kDrillStandingSoleWorld, floorTop, 1e-4f);
  GameObject* marker = platform::FindWithTag("goal_floor");
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(marker->GetTransform().Position().y, restingOriginY, 1e-4f);
  // Drawn in front of the drill (which stands at -6), so that its bit sinks in.
  EXPECT_LT(floor->GetTransform().Position().z, -6.0f);

  auto* goal = goalObject->GetComponent<GoalLine>();
  ASSERT_NE(goal, nullptr);
  ASSERT_FALSE(goal->bottomCover.empty());
  const Color earth = Color::FromHex(0x6A4A3B);
  goal->Initialize(earth);
  for (const auto& cover : goal->bottomCover) {
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->color, earth);
  }
}

TEST_F(FieldTemplatesTest, TailNarrowsSegmentBySegment) {
  const platform::Template tail = TailSegmentTemplate();
  float previous = 1e9f;
  for (int i = 0; i < 5; ++i) {
    auto* sprite = Build(tail)->GetComponent<platform::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_LT(sprite->size.x, previous) << "segment " << i;
    EXPECT_LT(sprite->size.x, kDrillWidthWorld) << "hidden behind the drill when it stands still";
    previous = sprite->size.x;
  }
}

}  // namespace
}  // namespace deepdrill
