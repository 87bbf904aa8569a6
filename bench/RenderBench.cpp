// One software-rendered frame of a busy screen at 720×1280: the shaft's blocks, pickups
// and debris as procedural sprites, drawn through the engine's render pass.
// Goal: the whole frame within 3.3 ms on one core, a fifth of the 16.7 ms budget.
//
// The screen is built from layers, each a function adding its objects to the live
// engine; kBusyScreen lists them. Labels and particle bursts join as further layers.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/RenderSystem.h"
#include "platform/SeededRandom.h"
#include "platform/Shape.h"
#include "platform/SoftwareRenderer.h"
#include "platform/SpriteRenderer.h"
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

constexpr std::array<Layer, 3> kBusyScreen = {AddBlocks, AddPickups, AddDebris};

void BM_BusyFrame(benchmark::State& state) {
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
  SoftwareRenderer renderer(kWidthPx, kHeightPx);
  for (auto _ : state) {
    RenderSystem::DrawFrame(renderer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
