// One software-rendered frame of a busy screen at 720×1280: the shaft's blocks, pickups
// and debris as procedural sprites, numbers on the blocks, the HUD's labels and a burst
// of sparks, drawn through the engine's render pass.
// Goal: the whole frame within 1.0 ms on one core (the bare SDL floor of a clear, 300
// rectangles and 200 text blits is 2.4 ms).
//
// The screen is built from layers, each a function adding its objects to the live
// engine; kBusyScreen lists them. Text textures are made on the first frame drawn, so
// the frames timed are the steady ones the game shows while playing.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include <string>

#include "game/GameFiles.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Gradient.h"
#include "platform/Math.h"
#include "platform/ParticleSystem.h"
#include "platform/RectTransform.h"
#include "platform/RenderSystem.h"
#include "platform/SeededRandom.h"
#include "platform/Shape.h"
#include "platform/SoftwareRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "platform/TextMesh.h"
#include "platform/Transform.h"

namespace {

using namespace deepdrill::platform;

constexpr int kWidthPx = 720;
constexpr int kHeightPx = 1280;
// Half the visible height in world units: 100 pixels a unit.
constexpr float kCameraSize = 6.4f;
constexpr float kHalfWidthWorld = kCameraSize * kWidthPx / kHeightPx;

using Layer = void (*)(Engine&, SeededRandom&);

SpriteRenderer* AddSprite(Engine& engine, const char* name, Vector3 position, Vector2 size, float turnDeg) {
  GameObject* object = engine.CreateGameObject(name);
  object->GetTransform().SetPosition(position);
  object->GetTransform().SetRotation(Quaternion::Euler(0, 0, turnDeg));
  auto* sprite = object->AddComponent<SpriteRenderer>();
  sprite->size = size;
  return sprite;
}

// Sixty numbered blocks in rows across the shaft: rounded, shaded top to bottom, outlined.
void AddBlocks(Engine& engine, SeededRandom& random) {
  for (int i = 0; i < 60; ++i) {
    const float x = -kHalfWidthWorld + 0.6f + static_cast<float>(i % 6) * 1.2f;
    const float y = kCameraSize - 0.7f - static_cast<float>(i / 6) * 1.25f;
    SpriteRenderer* block = AddSprite(engine, "Block", {x, y, 1.0f}, {1.1f, 1.1f}, 0.0f);
    block->shape.kind = ShapeKind::RoundedRectangle;
    block->shape.cornerRadius = 0.18f;
    block->shape.fill = Color::FromHex(0xE05A3A);
    block->shape.gradient = true;
    block->shape.gradientTop = Color::FromHex(0xFFB060);
    block->shape.outlineWidth = 0.05f;
    block->shape.outline = Color::FromHex(0x402018);
    block->color = Color{random.Range(0.7f, 1.0f), random.Range(0.7f, 1.0f), random.Range(0.7f, 1.0f), 1.0f};
  }
}

// Twenty-five pickups: plain and half-transparent circles of several sizes.
void AddPickups(Engine& engine, SeededRandom& random) {
  for (int i = 0; i < 25; ++i) {
    const Vector3 at{random.Range(-kHalfWidthWorld, kHalfWidthWorld), random.Range(-kCameraSize, kCameraSize), 0.5f};
    const float diameter = random.Range(0.2f, 0.9f);
    SpriteRenderer* pickup = AddSprite(engine, "Pickup", at, {diameter, diameter}, 0.0f);
    pickup->shape.kind = ShapeKind::Circle;
    pickup->shape.fill = Color::FromHex(0x60D0FF, i % 3 == 0 ? 0.6f : 1.0f);
  }
}

// Fifteen turned shards and panels: polygons and flat rectangles, some glowing.
void AddDebris(Engine& engine, SeededRandom& random) {
  for (int i = 0; i < 15; ++i) {
    const Vector3 at{random.Range(-kHalfWidthWorld, kHalfWidthWorld), random.Range(-kCameraSize, kCameraSize), 0.2f};
    const Vector2 size{random.Range(0.3f, 2.5f), random.Range(0.3f, 1.5f)};
    SpriteRenderer* piece = AddSprite(engine, "Debris", at, size, random.Range(0.0f, 360.0f));
    if (i % 2 == 0) {
      piece->shape.kind = ShapeKind::Polygon;
      piece->shape.points = {{0.0f, 0.0f}, {1.0f, 0.2f}, {0.7f, 1.0f}, {0.4f, 0.5f}, {0.1f, 0.9f}};
      piece->shape.fill = Color::FromHex(0x8A7060);
    } else {
      piece->shape.fill = Color::FromHex(0xFFD040, 0.5f);
      piece->shape.blend = BlendMode::Additive;
    }
  }
}

// Numbers on 27 of the blocks, bold white over a dark outline, one to three digits.
void AddBlockNumbers(Engine& engine, SeededRandom& random) {
  for (int i = 0; i < 27; ++i) {
    const int block = i * 2 + (i % 3 == 0 ? 1 : 0);
    const float x = -kHalfWidthWorld + 0.6f + static_cast<float>(block % 6) * 1.2f;
    const float y = kCameraSize - 0.7f - static_cast<float>(block / 6) * 1.25f;
    GameObject* object = engine.CreateGameObject("BlockNumber");
    object->GetTransform().SetPosition({x, y, 0.9f});
    auto* number = object->AddComponent<TextMesh>();
    number->text = std::to_string(random.Range(1, 400));
    number->fontSize = 0.42f;
    number->bold = true;
    number->outlineWidth = 0.03f;
    number->outlineColor = Color::FromHex(0x301810);
  }
}

// The HUD over the shaft: score, hit points and level, on a canvas across the top.
void AddHud(Engine& engine, SeededRandom&) {
  GameObject* canvasObject = engine.CreateGameObject("Canvas");
  canvasObject->AddComponent<Canvas>();
  struct Label {
    const char* text;
    Vector2 anchoredUnits;
    Vector2 sizeUnits;
    float fontSize;
    bool bold;
    float outlineWidth;
  };
  const Label labels[] = {
      {"점수 12,340", {-180.0f, -50.0f}, {320.0f, 60.0f}, 44.0f, true, 3.0f},
      {"HP 87 / 100", {200.0f, -50.0f}, {260.0f, 50.0f}, 34.0f, false, 0.0f},
      {"레벨 7 · 깊이 152m", {0.0f, -110.0f}, {420.0f, 44.0f}, 30.0f, false, 0.0f},
  };
  for (const Label& label : labels) {
    GameObject* object = engine.CreateGameObject("Label", &canvasObject->GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
    rect->sizeDelta = label.sizeUnits;
    rect->SetAnchoredPosition(label.anchoredUnits);
    auto* text = object->AddComponent<Text>();
    text->text = label.text;
    text->fontSize = label.fontSize;
    text->bold = label.bold;
    text->outlineWidth = label.outlineWidth;
    text->color = Color::FromHex(0xFFF0D0);
  }
}

// Sparks of a block breaking, mid-burst: 150 dots thrown out of one point, falling,
// shrinking and cooling from yellow to red as they go.
void AddSparks(Engine& engine, SeededRandom&) {
  GameObject* object = engine.CreateGameObject("Sparks");
  object->GetTransform().SetPosition({0.6f, -0.5f, 0.1f});
  auto* sparks = object->AddComponent<ParticleSystem>();
  sparks->main.looping = false;
  sparks->main.startLifetimeSec = ParticleSystem::MinMaxCurve(1.2f, 1.8f);
  sparks->main.startSpeed = ParticleSystem::MinMaxCurve(1.5f, 5.0f);
  sparks->main.startSize = ParticleSystem::MinMaxCurve(0.06f, 0.26f);
  sparks->main.gravityModifier = 3.0f;
  sparks->main.startColor = ParticleSystem::MinMaxGradient(Color::FromHex(0xFFE080), Color::FromHex(0xFFA040));
  sparks->emission.enabled = false;
  sparks->shape.shapeType = ParticleSystem::ShapeType::Circle;
  sparks->shape.radius = 0.2f;
  sparks->colorOverLifetime.enabled = true;
  sparks->colorOverLifetime.color = Gradient::Between(Color::White(), Color{1.0f, 0.4f, 0.3f, 0.0f});
  sparks->sizeOverLifetime.enabled = true;
  sparks->Emit(150);
}

constexpr std::array<Layer, 6> kBusyScreen = {AddBlocks, AddPickups, AddDebris, AddBlockNumbers, AddHud, AddSparks};
// Frames run before timing: the sparks fly a little way out (a sixth of a second).
constexpr int kSettleFrames = 10;

void BM_BusyFrame(benchmark::State& state) {
  deepdrill::UseGameFonts();
  EngineConfig config;
  config.screenWidthPx = kWidthPx;
  config.screenHeightPx = kHeightPx;
  Engine engine(config);
  GameObject* cameraObject = engine.CreateGameObject("Main Camera");
  cameraObject->SetTag(Camera::kMainCameraTag);
  cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographicSize = kCameraSize;
  camera->backgroundColor = Color::FromHex(0x1A1410);
  SeededRandom random(7);
  for (const Layer layer : kBusyScreen) layer(engine, random);
  engine.RunFrames(kSettleFrames);
  SoftwareRenderer renderer(kWidthPx, kHeightPx);
  RenderSystem::DrawFrame(renderer);
  for (auto _ : state) {
    RenderSystem::DrawFrame(renderer);
    benchmark::ClobberMemory();
  }
  state.SetLabel("goal: <= 1.0 ms");
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
