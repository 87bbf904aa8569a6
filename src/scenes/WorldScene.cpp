// The world of the game scene and the numbers that hold it together.
//
// The start screen's camera is centred at y 3.3 with size 3 and sees 0.3..6.3: the ground's
// surface at 2.58 just under the middle (clear of the start button), the drill standing on
// it, the sky above. The camera manager keeps the drill 0.25 x (3.3 + 3) = 1.575 above the
// camera's centre while following, which at the play size of 5 puts the drill two thirds
// up the screen with about six rows of shaft below it. The shaft's first row lies at y 0,
// two units under the surface.
//
// Index
//   [SECTION] Cameras and the celebration burst
//   [SECTION] The start-HP sign
//   [SECTION] BuildWorld

#include "scenes/WorldScene.h"

#include <string>
#include <vector>

#include "level/BackgroundManager.h"
#include "level/MapColorManager.h"
#include "level/PatternSpawner.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Gradient.h"
#include "platform/ParticleSystem.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "playfield/CameraManager.h"
#include "playfield/CameraShake.h"
#include "playfield/Character.h"
#include "playfield/TailManager.h"
#include "scenes/ArtKit.h"
#include "scenes/BackgroundArt.h"
#include "scenes/ColorSets.h"
#include "scenes/DrillCharacter.h"
#include "scenes/DrillRig.h"
#include "scenes/FieldTemplates.h"
#include "screen/ResolutionManager.h"
#include "screen/ResolutionObject.h"
#include "screen/ResolutionPosition.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::GameObject;
using platform::ParticleSystem;
using platform::ShapeKind;
using platform::Vector3;

constexpr Color Hex(unsigned rgb, float alpha = 1.0f) { return Color::FromHex(rgb, alpha); }

// [SECTION] Cameras and the celebration burst

// Confetti from both lower corners of the view, thrown up and inward.
void BuildConfetti(ParticleSystem& confetti, float tiltDeg) {
  confetti.main.looping = false;
  confetti.main.durationSec = 0.3f;
  confetti.main.playOnAwake = true;
  confetti.main.startLifetimeSec = {1.6f, 2.4f};
  confetti.main.startSpeed = {5.0f, 7.5f};
  confetti.main.startSize3D = true;
  confetti.main.startSizeX = {0.05f, 0.08f};
  confetti.main.startSizeY = {0.09f, 0.14f};
  confetti.main.startRotationDeg = {0.0f, 360.0f};
  confetti.main.gravityModifier = 4.5f;
  confetti.main.simulationSpace = ParticleSystem::SimulationSpace::World;
  platform::Gradient colours({{0.0f, Hex(0xFF4D6D)},
                              {0.2f, Hex(0xFFC93C)},
                              {0.4f, Hex(0x4CD964)},
                              {0.6f, Hex(0x3FA9F5)},
                              {0.8f, Hex(0xA66BFF)},
                              {1.0f, Hex(0xFF8A3D)}},
                             {});
  confetti.main.startColor = ParticleSystem::MinMaxGradient(colours);
  confetti.main.startColor.mode = ParticleSystem::GradientMode::RandomColor;
  confetti.emission.rateOverTime = 0.0f;
  confetti.emission.bursts = {{0.0f, 45, 1, 0.01f}, {0.12f, 25, 1, 0.01f}};
  confetti.shape.shapeType = ParticleSystem::ShapeType::Cone;
  confetti.shape.angleDeg = 22.0f;
  confetti.shape.radius = 0.1f;
  confetti.shape.rotationDeg = tiltDeg;
  confetti.limitVelocityOverLifetime.enabled = true;
  confetti.limitVelocityOverLifetime.drag = 0.6f;
  confetti.rotationOverLifetime.enabled = true;
  confetti.rotationOverLifetime.angularVelocityDeg = {-400.0f, 400.0f};
  confetti.colorOverLifetime.enabled = true;
  confetti.colorOverLifetime.color = platform::Gradient({}, {{0.0f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}});
  confetti.particleStyle = art::Fill(ShapeKind::Rectangle, Color::White());
}

struct Cameras {
  platform::Camera* main = nullptr;
  CameraManager* manager = nullptr;
  CameraShake* shake = nullptr;
  platform::Camera* screen = nullptr;
  ParticleSystem* firecracker = nullptr;
};

Cameras BuildCameras(float aspect) {
  platform::Engine& engine = platform::Engine::Current();
  Cameras cameras;
  GameObject* holder = engine.CreateGameObject("CameraHolder");
  holder->GetTransform().SetPosition({0.0f, kCameraHolderY, 0.0f});
  GameObject* cameraObject = art::Child(*holder, "Main Camera", {0.0f, kCameraPlayLocalY, -10.0f});
  cameraObject->SetTag(platform::Camera::kMainCameraTag);
  cameras.main = cameraObject->AddComponent<platform::Camera>();
  cameras.main->orthographicSize = kCameraStartSize;
  cameras.main->backgroundColor = Hex(0x5AB4EE);
  cameras.manager = cameraObject->AddComponent<CameraManager>();
  cameras.shake = cameraObject->AddComponent<CameraShake>();

  // In front of everything, at the bottom corners of the close-up the goal zooms to
  // (size 2); the right half is a child the burst plays with.
  const float cornerX = 2.0f * aspect * 0.75f;
  GameObject* burst = art::Child(*cameraObject, "Firecracker", {-cornerX, -2.2f, 1.0f});
  cameras.firecracker = burst->AddComponent<ParticleSystem>();
  BuildConfetti(*cameras.firecracker, -24.0f);
  auto* right = art::Child(*burst, "Right", {cornerX * 2.0f, 0.0f, 0.0f})->AddComponent<ParticleSystem>();
  // The corners are the view's: a resized screen moves them out or in, also before the
  // burst first shows.
  const ResolutionManager* resolution = ResolutionManager::Instance();
  const float laidOutFor = resolution != nullptr ? resolution->sizeRateY() : 0.0f;
  burst->AddComponent<ResolutionPosition>()->laidOutForRate = laidOutFor;
  right->GetGameObject().AddComponent<ResolutionPosition>()->laidOutForRate = laidOutFor;
  BuildConfetti(*right, 24.0f);
  burst->SetActive(false);

  // The shaft's columns and the drill's free room follow the play size, whatever the
  // main camera shows at the moment, so they are measured on a camera of their own that
  // draws nothing (the main camera is the one tagged).
  GameObject* screenObject = engine.CreateGameObject("ScreenCamera");
  screenObject->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  cameras.screen = screenObject->AddComponent<platform::Camera>();
  cameras.screen->orthographicSize = kCameraPlaySize;
  return cameras;
}

// [SECTION] The start-HP sign

// A signpost on the surface right of the drill, showing the hit points the next run
// starts with (or an infinity sign). The number has the board right of the heart to
// itself and shrinks to fit it there, so the heart never covers a digit however long the
// number grows.
constexpr float kSignBoardWidth = 0.72f;
constexpr float kSignHeartX = -0.2f;
constexpr float kSignHeartWidth = 0.16f;
// The number's room: from a gap after the heart to a margin inside the board's rim.
constexpr float kSignNumberLeft = kSignHeartX + kSignHeartWidth * 0.5f + 0.03f;
constexpr float kSignNumberRight = kSignBoardWidth * 0.5f - 0.05f;

GameObject* BuildStartSign(float resolution, platform::TextMesh*& startHP) {
  GameObject* sign = platform::Engine::Current().CreateGameObject("StartHPSign");
  sign->GetTransform().SetPosition({1.0f * resolution, kSurfaceY - 0.05f, 0.0f});
  sign->AddComponent<ResolutionObject>();
  // Beside the drill at a share of the view's width, as the drill's own size is.
  sign->AddComponent<ResolutionPosition>();
  art::Sprite(*sign, "Post", art::Outlined(art::Fill(ShapeKind::Rectangle, Hex(0x9A6236)), 0.012f, Hex(0x5E3A1E)),
              {0.07f, 0.5f}, {0.0f, 0.25f, 0.02f});
  art::Sprite(
      *sign, "Board",
      art::Outlined(art::Shaded(ShapeKind::RoundedRectangle, Hex(0xD9A066), Hex(0xF2C48D)), 0.025f, Hex(0x7A4A25)),
      {kSignBoardWidth, 0.32f}, {0.0f, 0.6f, 0.01f})
      ->shape.cornerRadius = 0.07f;
  art::Sprite(*sign, "Heart", art::Poly(Hex(0xE8344E), art::HeartPoints()), {kSignHeartWidth, 0.145f},
              {kSignHeartX, 0.6f, 0.0f});
  const float numberX = (kSignNumberLeft + kSignNumberRight) * 0.5f;
  startHP = art::Label(*sign, "Text_StartHP", "", 0.2f, Color::White(), {numberX, 0.6f, 0.0f});
  startHP->maxWidth = kSignNumberRight - kSignNumberLeft;
  GameObject* infinity = art::Child(*sign, "Go_InfinityHPIcon", {numberX, 0.6f, 0.0f});
  for (float side : {-1.0f, 1.0f}) {
    art::Sprite(*infinity, "Loop", art::Outlined(art::Fill(ShapeKind::Circle, Color::Clear()), 0.03f, Color::White()),
                {0.13f, 0.11f}, {side * 0.055f, 0.0f, 0.0f});
  }
  infinity->SetActive(false);
  return infinity;
}

}  // namespace

// [SECTION] BuildWorld

WorldParts BuildWorld() {
  platform::Engine& engine = platform::Engine::Current();
  const ResolutionManager* resolution = ResolutionManager::Instance();
  const float f = resolution != nullptr ? resolution->GetResolutionValue(ResolutionType::deltaY, 1.0f) : 1.0f;
  const bool pad = resolution != nullptr && resolution->IsPadSize();
  WorldParts world;

  const float aspect = static_cast<float>(platform::Screen::Width()) / static_cast<float>(platform::Screen::Height());
  const Cameras cameras = BuildCameras(aspect);
  world.camManager = cameras.manager;
  world.firecracker = cameras.firecracker;

  BackgroundManager* background = BuildBackground(*cameras.main, pad);

  // On its tip on the surface; the drill is scaled to the screen, and so is its reach.
  Character* character =
      BuildDrillCharacter({0.0f, kSurfaceY + kDrillRestHeightWorld * f, kDrillDepthZ}, *cameras.screen, cameras.shake);
  world.character = character;
  cameras.manager->followingTarget = &character->GetGameObject();

  GameObject* tailObject = engine.CreateGameObject("Tail");
  auto* tail = tailObject->AddComponent<TailManager>();
  tail->StartLevel = 5;
  tail->TailPrefab = TailSegmentTemplate();
  tail->Tf_character = &character->GetGameObject();

  GameObject* spawnerObject = engine.CreateGameObject("PatternSpawner");
  auto* spawner = spawnerObject->AddComponent<PatternSpawner>();
  spawner->ScreenCamera = cameras.screen;
  spawner->obstaclePrefab = BlockTemplate();
  spawner->healPrefab = HealTemplate();
  spawner->linePrefab = WallSegmentTemplate();
  spawner->goalPrefab = GoalLineTemplate();
  spawner->character = character;
  world.spawner = spawner;

  GameObject* colorObject = engine.CreateGameObject("MapColorManager");
  auto* colors = colorObject->AddComponent<MapColorManager>();
  colors->bgManager = background;
  colors->blockSpawner = spawner;
  colors->storages = StageColorSets();
  world.colorManager = colors;

  world.infinityHPIcon = BuildStartSign(f, world.startHPText);
  return world;
}

}  // namespace deepdrill
