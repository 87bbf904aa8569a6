// The shaft's objects. Colours that the stage paints (block ramp, earth) are authored as
// white or grey shapes that the tint colours; everything else keeps its own colours.
//
// Index
//   [SECTION] Blocks
//   [SECTION] Heals
//   [SECTION] Wall segments
//   [SECTION] Goal
//   [SECTION] Tail and coins

#include "scenes/FieldTemplates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/GameLayers.h"
#include "platform/BoxCollider.h"
#include "platform/CircleCollider.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "playfield/GoalLine.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"
#include "scenes/ArtKit.h"
#include "scenes/DrillRig.h"
#include "screen/ResolutionObject.h"
#include "ui/SpriteSwitcher.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::GameObject;
using platform::ShapeKind;
using platform::ShapeStyle;
using platform::Vector2;
using platform::Vector3;

constexpr Color Hex(unsigned rgb, float alpha = 1.0f) { return Color::FromHex(rgb, alpha); }
constexpr Color kGrey(float v) { return Color{v, v, v, 1.0f}; }

// Drawing order inside one object (all its parts share its depth).
constexpr int kBodyOrder = 0;
constexpr int kShineOrder = 1;
constexpr int kNumberOrder = 2;
constexpr int kBadgeOrder = 3;

// [SECTION] Blocks

// Rows are one unit apart and columns a little more, so a block of 0.94 leaves a seam of
// earth around it; the collider is the whole cell so that the drill's sweeps meet its edge.
constexpr float kBlockSide = 0.94f;

void BuildBlock(GameObject& root) {
  root.AddComponent<ResolutionObject>();
  root.SetLayer(kBlockLayer);
  root.AddComponent<platform::BoxCollider>()->SetSize(Vector3{1.0f, 1.0f, 1.0f});
  auto* block = root.AddComponent<Obstacle>();

  // The body: white shaded to a grey foot with a darker rim, all tinted by the ramp.
  ShapeStyle body =
      art::Outlined(art::Shaded(ShapeKind::RoundedRectangle, kGrey(0.8f), Color::White()), 0.035f, kGrey(0.62f));
  body.cornerRadius = 0.16f;
  block->myRenderer = art::SpriteOn(root, body, {kBlockSide, kBlockSide}, kBodyOrder);
  art::Sprite(root, "Shine", art::Rounded(Color{1, 1, 1, 0.22f}, 0.07f), {0.74f, 0.14f}, {0.0f, 0.3f, 0.0f},
              kShineOrder);
  art::Sprite(root, "Foot", art::Rounded(Color{0, 0, 0, 0.12f}, 0.05f), {0.78f, 0.08f}, {0.0f, -0.38f, 0.0f},
              kShineOrder);
  block->Text_HP = art::Label(root, "Text_HP", "", 0.48f, Color::White(), {0.0f, -0.02f, 0.0f}, kNumberOrder);

  // The star marker: a gold badge on the corner and sparkles around the block.
  GameObject* star = art::Child(root, "Go_Star");
  art::Sprite(*star, "Glow", art::Outlined(art::Rounded(Color{1, 1, 1, 0.0f}, 0.2f), 0.05f, Hex(0xFFE066, 0.9f)),
              {1.04f, 1.04f}, {}, kShineOrder);
  art::Sprite(*star, "Badge",
              art::Outlined(art::Shaded(ShapeKind::Polygon, Hex(0xFFB300), Hex(0xFFE766)), 0.03f, Hex(0xB36B00)),
              {0.42f, 0.42f}, {0.3f, 0.3f, 0.0f}, kBadgeOrder)
      ->shape.points = art::StarPoints(5, 0.46f);
  for (const Vector3& at : {Vector3{-0.42f, 0.4f, 0.0f}, Vector3{-0.36f, -0.42f, 0.0f}, Vector3{0.44f, -0.32f, 0.0f}}) {
    art::Sprite(*star, "Sparkle", art::Poly(Hex(0xFFF6C2), art::StarPoints(4, 0.3f)), {0.16f, 0.16f}, at, kBadgeOrder);
  }
  block->Go_Star = star;
  star->SetActive(false);
}

// [SECTION] Heals

void BuildHeal(GameObject& root) {
  root.AddComponent<ResolutionObject>();
  root.SetLayer(kHealLayer);
  root.AddComponent<platform::CircleCollider>()->SetRadius(0.3f);
  auto* heal = root.AddComponent<HealObject>();
  art::Sprite(root, "Halo", art::Fill(ShapeKind::Circle, Hex(0xFFE3EA, 0.16f)), {0.74f, 0.74f}, {}, kBodyOrder);
  art::Heart(root, "Heart", Hex(0xE83A5F), Hex(0xFF7A96), Color::White(), {0.56f, 0.5f}, 0.035f, {}, kShineOrder);
  art::Sprite(root, "Shine", art::Fill(ShapeKind::Circle, Color{1, 1, 1, 0.45f}), {0.1f, 0.07f}, {-0.13f, 0.11f, 0.0f},
              kNumberOrder);
  heal->Text_Value = art::Label(root, "Text_Value", "", 0.28f, Color::White(), {0.0f, 0.03f, 0.0f}, kBadgeOrder);
}

// [SECTION] Wall segments

// The pieces rise from the block's corner: the long one a little over two rows, the
// short one a little over one; the segment places each at half its length.
constexpr float kLongPieceLength = 2.14f;
constexpr float kShortPieceLength = 1.058f;
constexpr float kWallThickness = 0.2f;  // twice the drill's lineHalfWidth

// Three materials of wall: riveted steel, a wooden post and a crystal column.
std::vector<SpriteSwitcher::Frame> WallLooks(float length) {
  std::vector<SpriteSwitcher::Frame> looks;
  ShapeStyle steel =
      art::Outlined(art::Shaded(ShapeKind::RoundedRectangle, Hex(0x7C8794), Hex(0xC9D2DB)), 0.025f, Hex(0x4A535E));
  steel.cornerRadius = 0.06f;
  looks.push_back({steel, {kWallThickness, length}});
  ShapeStyle wood =
      art::Outlined(art::Shaded(ShapeKind::RoundedRectangle, Hex(0x8A5A32), Hex(0xC58A52)), 0.025f, Hex(0x5A3519));
  wood.cornerRadius = 0.03f;
  looks.push_back({wood, {kWallThickness, length}});
  // A column with pointed ends; the points are a fixed height whatever the length.
  const float tip = 0.09f / length;
  ShapeStyle crystal =
      art::Outlined(art::Shaded(ShapeKind::Polygon, Hex(0x3FA7C9), Hex(0xA8ECFF)), 0.02f, Hex(0x1F6F8C));
  crystal.points = {{0.5f, 0.0f}, {1.0f, tip}, {1.0f, 1.0f - tip}, {0.5f, 1.0f}, {0.0f, 1.0f - tip}, {0.0f, tip}};
  looks.push_back({crystal, {kWallThickness, length}});
  return looks;
}

GameObject* BuildWallPiece(GameObject& root, const char* name, float length, SpriteSwitcher*& switcher) {
  GameObject* piece = art::Child(root, name);
  piece->SetLayer(kLineLayer);
  piece->AddComponent<platform::BoxCollider>()->SetSize(Vector3{kWallThickness, length, 1.0f});
  std::vector<SpriteSwitcher::Frame> looks = WallLooks(length);
  art::SpriteOn(*piece, looks.front().shape, looks.front().size, kBodyOrder);
  switcher = piece->AddComponent<SpriteSwitcher>();
  switcher->SpriteFrames = std::move(looks);
  return piece;
}

void BuildWallSegment(GameObject& root) {
  root.AddComponent<ResolutionObject>();
  auto* segment = root.AddComponent<LineObject>();
  SpriteSwitcher* longSwitcher = nullptr;
  SpriteSwitcher* shortSwitcher = nullptr;
  segment->line = BuildWallPiece(root, "line", kLongPieceLength, longSwitcher);
  segment->line_short = BuildWallPiece(root, "line_short", kShortPieceLength, shortSwitcher);
  segment->switcher_long = longSwitcher;
  segment->switcher_short = shortSwitcher;
  segment->line->SetActive(false);
}

// [SECTION] Goal

// Wide enough for the widest screen at the widest zoom.
constexpr float kGoalWidth = 14.0f;
constexpr float kCheckerSide = 0.17f;
constexpr float kFloorThickness = 0.7f;
constexpr float kLandingDepth = kDrillRestHeightWorld - kDrillStandingSoleWorld;
// In front of the drill (-6) and everything it carries.
constexpr float kFloorDepthZ = -1.4f;
constexpr float kCoverDepth = 40.0f;

void BuildGoal(GameObject& root) {
  root.AddComponent<ResolutionObject>();
  auto* goal = root.AddComponent<GoalLine>();

  // The chamber under the line, a shade darker than the earth; the bedrock under the
  // floor darker still. Both take the stage's earth colour.
  const float chamberTop = -kCheckerSide;
  const float chamberHeight = kGoalFloorDepthWorld + chamberTop;
  goal->bottomCover.emplace_back(art::Sprite(root, "Chamber", art::Fill(ShapeKind::Rectangle, kGrey(0.78f)),
                                             {kGoalWidth, chamberHeight},
                                             {0.0f, chamberTop - chamberHeight * 0.5f, 0.01f}, -2));
  goal->bottomCover.emplace_back(art::Sprite(root, "Bedrock", art::Fill(ShapeKind::Rectangle, kGrey(0.6f)),
                                             {kGoalWidth, kCoverDepth},
                                             {0.0f, -kGoalFloorDepthWorld - kCoverDepth * 0.5f, 0.01f}, -2));

  // The finish line the digging drill reaches: two rows of checks.
  GameObject* line = art::Child(root, "GoalLine");
  line->SetLayer(kGoalLineLayer);
  line->AddComponent<platform::BoxCollider>()->SetSize(Vector3{kGoalWidth, kCheckerSide * 2.0f, 1.0f});
  art::SpriteOn(*line, art::Fill(ShapeKind::Rectangle, Hex(0xF7F7F2)), {kGoalWidth, kCheckerSide * 2.0f}, 0);
  const int columns = static_cast<int>(kGoalWidth / kCheckerSide);
  for (int row = 0; row < 2; ++row) {
    for (int column = row; column < columns; column += 2) {
      const float x = -kGoalWidth * 0.5f + kCheckerSide * (static_cast<float>(column) + 0.5f);
      const float y = (row == 0 ? 0.5f : -0.5f) * kCheckerSide;
      art::Sprite(*line, "Check", art::Fill(ShapeKind::Rectangle, Hex(0x26262E)), {kCheckerSide, kCheckerSide},
                  {x, y, 0.0f}, 1);
    }
  }
  art::Sprite(*line, "Edge", art::Fill(ShapeKind::Rectangle, Hex(0xFFD23F)), {kGoalWidth, 0.04f},
              {0.0f, kCheckerSide + 0.02f, 0.0f}, 1);
  art::Sprite(*line, "Edge", art::Fill(ShapeKind::Rectangle, Hex(0xFFD23F)), {kGoalWidth, 0.04f},
              {0.0f, -kCheckerSide - 0.02f, 0.0f}, 1);

  // The golden floor the finish lands on, in front of the drill so that the bit's tip
  // sinks into it. The landing line is as far under the floor as the drill's tip reaches
  // below its soles.
  GameObject* floor =
      art::Child(root, "GoalEffectLine", {0.0f, -kGoalFloorDepthWorld - kFloorThickness * 0.5f, kFloorDepthZ});
  floor->SetLayer(kGoalEffectLineLayer);
  auto* landing = floor->AddComponent<platform::BoxCollider>();
  landing->SetSize(Vector3{kGoalWidth, 0.1f, 1.0f});
  landing->SetCenter(Vector3{0.0f, kFloorThickness * 0.5f - kLandingDepth - 0.05f, 0.0f});
  art::SpriteOn(*floor,
                art::Outlined(art::Shaded(ShapeKind::Rectangle, Hex(0xD99A00), Hex(0xFFD84D)), 0.03f, Hex(0x9A6200)),
                {kGoalWidth, kFloorThickness}, 0);
  art::Sprite(*floor, "Shine", art::Fill(ShapeKind::Rectangle, Color{1, 1, 1, 0.35f}), {kGoalWidth, 0.05f},
              {0.0f, kFloorThickness * 0.5f - 0.06f, 0.0f}, 1);
  // Studs along the floor's face.
  for (float x = -kGoalWidth * 0.5f + 0.35f; x < kGoalWidth * 0.5f; x += 0.7f) {
    art::Sprite(*floor, "Stud", art::Fill(ShapeKind::Circle, Hex(0xFFF0A8)), {0.08f, 0.08f}, {x, -0.04f, 0.0f}, 1);
  }
  // Piles of coins on the floor at the chamber's sides, behind a drill landing there.
  for (float side : {-1.0f, 1.0f}) {
    for (int i = 0; i < 5; ++i) {
      const float x = side * (2.35f + 0.14f * static_cast<float>(i % 3));
      const float y = -kGoalFloorDepthWorld + 0.06f + 0.09f * static_cast<float>(i / 3) + 0.02f * (i % 2);
      art::Sprite(root, "Coin", art::Outlined(art::Fill(ShapeKind::Circle, Hex(0xFFC83A)), 0.015f, Hex(0xB37A00)),
                  {0.17f, 0.1f}, {x, y, -0.01f}, 1);
    }
  }

  GameObject* marker = art::Child(root, "FootPoint", {0.0f, -kGoalFloorDepthWorld + kDrillStandingSoleWorld, 0.0f});
  marker->SetTag("goal_floor");
}

// [SECTION] Tail and coins

constexpr float kTailFirstWidth = 0.42f;
constexpr float kTailNarrowing = 0.045f;

platform::ShapeStyle CoinStyle() { return art::Shaded(ShapeKind::Circle, Hex(0xF2A900), Hex(0xFFE36B)); }

void BuildCoinBurst(GameObject& root, int coinCount) {
  auto* coins = root.AddComponent<platform::ParticleSystem>();
  coins->main.looping = false;
  coins->main.durationSec = 0.2f;
  coins->main.startLifetimeSec = {0.9f, 1.3f};
  coins->main.startSpeed = {2.6f, 4.0f};
  coins->main.startSize = {0.08f, 0.12f};
  coins->main.startRotationDeg = {0.0f, 360.0f};
  coins->main.gravityModifier = 8.0f;
  coins->main.simulationSpace = platform::ParticleSystem::SimulationSpace::World;
  coins->emission.rateOverTime = 0.0f;
  coins->emission.bursts = {{0.0f, coinCount, 1, 0.01f}};
  coins->shape.shapeType = platform::ParticleSystem::ShapeType::Cone;
  coins->shape.angleDeg = 28.0f;
  coins->shape.radius = 0.08f;
  coins->colorOverLifetime.enabled = true;
  coins->colorOverLifetime.color = platform::Gradient({}, {{0.0f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.0f}});
  coins->particleStyle = CoinStyle();
}

}  // namespace

platform::Template BlockTemplate() { return BuildBlock; }
platform::Template HealTemplate() { return BuildHeal; }
platform::Template WallSegmentTemplate() { return BuildWallSegment; }
platform::Template GoalLineTemplate() { return BuildGoal; }

platform::Template TailSegmentTemplate() {
  // Each scene's tail is built from its own copy of the template: the count starts over.
  auto made = std::make_shared<int>(0);
  return [made](GameObject& root) {
    root.AddComponent<ResolutionObject>();
    const float width = std::max(0.2f, kTailFirstWidth - kTailNarrowing * static_cast<float>((*made)++));
    art::SpriteOn(root, art::Fill(ShapeKind::Circle, Color{0.0f, 0.0f, 0.0f, 0.16f}), {width, width}, 0);
  };
}

platform::Template CoinBurstTemplate(int coinCount) {
  return [coinCount](GameObject& root) { BuildCoinBurst(root, coinCount); };
}

}  // namespace deepdrill
