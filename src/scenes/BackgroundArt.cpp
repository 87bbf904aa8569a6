// The scenery. Earth tiles are authored white and grey so the stage's colour set paints
// them; the skies keep their own colours and are authored in the sky's local units, which
// the background manager scales down to the world (by 0.27 on a phone).
//
// Index
//   [SECTION] Placement
//   [SECTION] Earth tiles
//   [SECTION] Day sky
//   [SECTION] Space sky
//   [SECTION] BuildBackground

#include "scenes/BackgroundArt.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/GameSounds.h"
#include "level/BackgroundManager.h"
#include "level/BackgroundObject.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "scenes/ArtKit.h"
#include "screen/ResolutionPosition.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Mathf::kPi;
using platform::ShapeKind;
using platform::ShapeStyle;
using platform::SpriteRenderer;
using platform::Vector2;
using platform::Vector3;

constexpr Color Hex(unsigned rgb, float alpha = 1.0f) { return Color::FromHex(rgb, alpha); }

// [SECTION] Placement

// The scenery's own small generator: decorations are laid out the same way every time and
// never draw from the game's generator, whose draws the rules replay.
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  float Next(float lo, float hi) {
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  std::uint32_t state_;
};

// An irregular stone: a polygon of sides corners at jittered radii.
std::vector<Vector2> StonePoints(Scatter& scatter, int sides) {
  std::vector<Vector2> points;
  for (int i = 0; i < sides; ++i) {
    const float angle = 6.2831853f * (static_cast<float>(i) + scatter.Next(-0.2f, 0.2f)) / static_cast<float>(sides);
    const float radius = 0.5f * scatter.Next(0.78f, 1.0f);
    points.push_back({0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle)});
  }
  return points;
}

// [SECTION] Earth tiles

// Wide enough for a pad's view at the widest zoom of the run start.
constexpr float kTileWidth = 12.0f;
constexpr float kTileHeight = 11.38f;
constexpr int kTileCount = 3;

struct Layers {
  std::vector<platform::Ref<SpriteRenderer>> earth, layer1, layer2, layer3;
};

void BuildTile(GameObject& tile, int index, Layers& layers) {
  Scatter scatter(static_cast<std::uint32_t>(index) + 7u);
  // Flat, and a little taller than the spacing: stacked tiles overlap, leaving no seam.
  layers.earth.emplace_back(
      art::SpriteOn(tile, art::Fill(ShapeKind::Rectangle, Color::White()), {kTileWidth, kTileHeight + 0.1f}));
  // Decorations keep clear of the tile's top and bottom edges so stacked tiles join cleanly.
  const float halfX = kTileWidth * 0.5f, halfY = kTileHeight * 0.5f;
  // Layer 1: big boulders, far back, one band of the tile each.
  for (int i = 0; i < 5; ++i) {
    const float size = scatter.Next(1.1f, 1.8f);
    const float y = -halfY + 1.0f + (kTileHeight - 2.0f) * (static_cast<float>(i) + scatter.Next(0.2f, 0.8f)) / 5.0f;
    layers.layer1.emplace_back(art::Sprite(tile, "Boulder", art::Poly(Color::White(), StonePoints(scatter, 9)),
                                           {size * scatter.Next(1.2f, 1.6f), size},
                                           {scatter.Next(-halfX + 1.0f, halfX - 1.0f), y, -0.03f}));
  }
  // Layer 2: stones.
  for (int i = 0; i < 9; ++i) {
    const float size = scatter.Next(0.35f, 0.75f);
    ShapeStyle stone = art::Poly(Color::White(), StonePoints(scatter, 7));
    layers.layer2.emplace_back(
        art::Sprite(tile, "Stone", stone, {size, size * scatter.Next(0.7f, 0.95f)},
                    {scatter.Next(-halfX + 0.5f, halfX - 0.5f), scatter.Next(-halfY + 0.6f, halfY - 0.6f), -0.06f}));
  }
  // Layer 3: pebbles, nearest.
  for (int i = 0; i < 18; ++i) {
    const float size = scatter.Next(0.1f, 0.24f);
    layers.layer3.emplace_back(
        art::Sprite(tile, "Pebble", art::Fill(ShapeKind::Circle, Color::White()), {size, size * 0.8f},
                    {scatter.Next(-halfX + 0.3f, halfX - 0.3f), scatter.Next(-halfY + 0.3f, halfY - 0.3f), -0.09f}));
  }
}

// [SECTION] Day sky

// The sky's local unit at the phone's scale of 0.27: authored sizes read in world units.
constexpr float kSkyScale = BackgroundManager::kPhoneSkyScale;
constexpr float L(float world) { return world / kSkyScale; }
constexpr Vector3 At(float x, float y, float z = 0.0f) { return Vector3{L(x), L(y), z}; }
constexpr Vector2 Size(float w, float h) { return Vector2{L(w), L(h)}; }

// Covers the widest view of the start and the run start (a pad at size 6) with margin.
constexpr float kSkyHalfWidth = 5.4f;
constexpr float kSkyHeight = 10.0f;

struct Wrap {
  platform::Ref<GameObject> left, right;
  float skyScale = kSkyScale;
};

// A decoration drifting sideways across the start screen and wrapping at the ends.
void Drift(GameObject& decoration, const Wrap& wrap, Direction direction, float widthWorld, float minSpeed,
           float maxSpeed, bool rising = false) {
  auto* mover = decoration.AddComponent<BackgroundObject>();
  mover->direction = direction;
  mover->minSpeed = minSpeed;
  mover->maxSpeed = maxSpeed;
  mover->IsIncreaseY = rising;
  // The sky is scaled by the manager: the width in the world follows the scale it applies.
  mover->object_length = widthWorld * wrap.skyScale / kSkyScale;
  mover->Tf_LeftEnd = wrap.left;
  mover->Tf_RightEnd = wrap.right;
}

// A decoration bobbing up and down (local units of the sky).
void Bob(GameObject& decoration, float rangeWorld, float minSec, float maxSec) {
  auto* mover = decoration.AddComponent<BackgroundObject>();
  mover->PingPong = true;
  mover->pingpong_range = L(rangeWorld);
  mover->pingpong_min_duration = minSec;
  mover->pingpong_max_duration = maxSec;
  mover->pingpong_EaseType = platform::Ease::InOutSine;
}

void Cloud(GameObject& parent, const Wrap& wrap, Vector3 at, float widthWorld, Direction direction) {
  GameObject* cloud = art::Child(parent, "Cloud", at);
  const float w = widthWorld;
  const Color white = Hex(0xFFFFFF, 0.95f);
  art::Sprite(*cloud, "Base", art::Rounded(white, L(w * 0.14f)), Size(w, w * 0.28f), At(0, 0));
  art::Sprite(*cloud, "Puff", art::Fill(ShapeKind::Circle, white), Size(w * 0.42f, w * 0.42f),
              At(-w * 0.14f, w * 0.13f));
  art::Sprite(*cloud, "Puff", art::Fill(ShapeKind::Circle, white), Size(w * 0.3f, w * 0.3f), At(w * 0.16f, w * 0.1f));
  art::Sprite(*cloud, "Shade", art::Rounded(Hex(0xD6ECFA, 0.9f), L(w * 0.06f)), Size(w * 0.8f, w * 0.08f),
              At(0, -w * 0.1f));
  Drift(*cloud, wrap, direction, w, 0.08f, 0.22f);
}

void BuildDaySky(GameObject& sky, const Wrap& wrap) {
  art::Sprite(sky, "Air", art::Shaded(ShapeKind::Rectangle, Hex(0xC7ECFF), Hex(0x5AB4EE)),
              Size(kSkyHalfWidth * 2, kSkyHeight), At(0, kSkyHeight * 0.5f, 0.05f));
  // Low over the hills at the left, clear of the title the start screen shows above.
  GameObject* sun = art::Child(sky, "Sun", At(-1.25f, 1.05f, 0.04f));
  art::Sprite(*sun, "Halo", art::Fill(ShapeKind::Circle, Hex(0xFFF3B0, 0.35f)), Size(1.3f, 1.3f));
  art::Sprite(*sun, "Disc", art::Shaded(ShapeKind::Circle, Hex(0xFFC93C), Hex(0xFFE88A)), Size(0.8f, 0.8f));
  Bob(*sun, 0.12f, 7.0f, 10.0f);

  // Hills along the horizon: a far pale range and a near green one.
  art::Sprite(sky, "FarHills",
              art::Poly(Hex(0xA9DDB4), {{0, 0},
                                        {1, 0},
                                        {1, 0.55f},
                                        {0.86f, 0.9f},
                                        {0.7f, 0.5f},
                                        {0.52f, 1.0f},
                                        {0.33f, 0.45f},
                                        {0.17f, 0.8f},
                                        {0, 0.35f}}),
              Size(kSkyHalfWidth * 2, 1.1f), At(0, 0.5f, 0.03f));
  art::Sprite(
      sky, "NearHills",
      art::Poly(Hex(0x7FCB7A),
                {{0, 0}, {1, 0}, {1, 0.7f}, {0.8f, 0.35f}, {0.62f, 0.8f}, {0.4f, 0.3f}, {0.22f, 0.9f}, {0, 0.4f}}),
      Size(kSkyHalfWidth * 2, 0.7f), At(0, 0.32f, 0.02f));
  // The start screen sees 3.7 above the horizon, the run start's zoom-out 6.7.
  Cloud(sky, wrap, At(-1.1f, 3.2f, 0.01f), 1.2f, Direction::Right);
  Cloud(sky, wrap, At(0.9f, 1.75f, 0.01f), 0.8f, Direction::Left);
  Cloud(sky, wrap, At(-2.3f, 2.2f, 0.01f), 0.9f, Direction::Right);
  Cloud(sky, wrap, At(2.4f, 2.9f, 0.01f), 1.0f, Direction::Left);
  Cloud(sky, wrap, At(0.2f, 5.4f, 0.01f), 1.4f, Direction::Right);

  // The grass lip over the edge of the earth, with tufts.
  art::Sprite(sky, "Grass", art::Shaded(ShapeKind::RoundedRectangle, Hex(0x3E9A3A), Hex(0x67C653)),
              Size(kSkyHalfWidth * 2, 0.26f), At(0, -0.07f));
  for (float x = -kSkyHalfWidth + 0.12f; x < kSkyHalfWidth; x += 0.23f) {
    art::Sprite(sky, "Tuft", art::Poly(Hex(0x67C653), {{0, 0}, {1, 0}, {0.6f, 1}}), Size(0.12f, 0.1f),
                At(x, 0.1f, -0.01f));
  }
  // Flowers beside the spot the drill stands on.
  for (const Vector2& flower : {Vector2{-0.95f, 0.14f}, Vector2{-1.2f, 0.11f}, Vector2{1.45f, 0.12f}}) {
    art::Sprite(sky, "Stem", art::Fill(ShapeKind::Rectangle, Hex(0x3E9A3A)), Size(0.02f, 0.14f),
                At(flower.x, flower.y, -0.02f));
    art::Sprite(sky, "Bloom", art::Poly(Hex(0xFF8FB1), art::StarPoints(5, 0.55f)), Size(0.1f, 0.1f),
                At(flower.x, flower.y + 0.08f, -0.03f));
    art::Sprite(sky, "Heart", art::Fill(ShapeKind::Circle, Hex(0xFFE066)), Size(0.035f, 0.035f),
                At(flower.x, flower.y + 0.08f, -0.04f));
  }
}

// [SECTION] Space sky

// The half of a planet's ring that passes in front of it: the lower half of a band
// between two ellipses, outer edge left to right, inner edge back.
std::vector<Vector2> RingFrontPoints() {
  constexpr int kSteps = 12;
  std::vector<Vector2> points;
  for (int i = 0; i <= kSteps; ++i) {
    const float angle = kPi + kPi * static_cast<float>(i) / kSteps;
    points.push_back({0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
  }
  for (int i = kSteps; i >= 0; --i) {
    const float angle = kPi + kPi * static_cast<float>(i) / kSteps;
    points.push_back({0.5f + 0.44f * std::cos(angle), 0.5f + 0.3f * std::sin(angle)});
  }
  return points;
}

void BuildSpaceSky(GameObject& sky, const Wrap& wrap) {
  art::Sprite(sky, "Void", art::Shaded(ShapeKind::Rectangle, Hex(0x31307A), Hex(0x0B0D2B)),
              Size(kSkyHalfWidth * 2, kSkyHeight), At(0, kSkyHeight * 0.5f, 0.05f));
  Scatter scatter(99u);
  // Stars fill what the start screen and the zoom-out see; a few reach the sky's sides.
  for (int i = 0; i < 56; ++i) {
    const float size = scatter.Next(0.04f, 0.12f);
    const Color color = i % 5 == 0 ? Hex(0xFFE7A3) : Hex(0xFFFFFF, scatter.Next(0.55f, 1.0f));
    const float halfX = i < 44 ? 3.6f : kSkyHalfWidth;
    const float x = scatter.Next(-halfX, halfX);
    const float y = scatter.Next(0.5f, 7.0f);
    art::Sprite(sky, "Star", art::Poly(color, art::StarPoints(4, 0.35f)), Size(size, size), At(x, y, 0.04f));
  }
  GameObject* planet = art::Child(sky, "Planet", At(-1.1f, 2.7f, 0.03f));
  art::Sprite(*planet, "Ring", art::Outlined(art::Fill(ShapeKind::Circle, Color::Clear()), L(0.05f), Hex(0xFFD9A8)),
              Size(1.5f, 0.36f), At(0, 0, 0.002f));
  art::Sprite(*planet, "Globe", art::Shaded(ShapeKind::Circle, Hex(0xE0743A), Hex(0xFFB36B)), Size(0.9f, 0.9f));
  art::Sprite(*planet, "Band", art::Rounded(Hex(0xC85A2A, 0.8f), L(0.05f)), Size(0.82f, 0.1f), At(0, 0.08f, -0.001f));
  art::Sprite(*planet, "RingFront", art::Poly(Hex(0xFFD9A8), RingFrontPoints()), Size(1.5f, 0.36f), At(0, 0, -0.003f));
  Bob(*planet, 0.15f, 8.0f, 11.0f);
  GameObject* moon = art::Child(sky, "Moon", At(1.2f, 1.7f, 0.03f));
  art::Sprite(*moon, "Globe", art::Shaded(ShapeKind::Circle, Hex(0x3E7BD6), Hex(0x8FD3FF)), Size(0.45f, 0.45f));
  art::Sprite(*moon, "Land", art::Fill(ShapeKind::Circle, Hex(0x5CC47A)), Size(0.16f, 0.12f),
              At(-0.07f, 0.06f, -0.001f));
  art::Sprite(*moon, "Land", art::Fill(ShapeKind::Circle, Hex(0x5CC47A)), Size(0.12f, 0.09f),
              At(0.08f, -0.08f, -0.001f));
  art::Sprite(*moon, "Cloud", art::Rounded(Hex(0xFFFFFF, 0.7f), L(0.02f)), Size(0.22f, 0.04f),
              At(0.02f, 0.13f, -0.002f));
  Bob(*moon, 0.08f, 6.0f, 9.0f);

  GameObject* comet = art::Child(sky, "Comet", At(-2.0f, 3.2f, 0.02f));
  art::Sprite(*comet, "Tail", art::Poly(Hex(0x9FD8FF, 0.6f), {{0, 0.5f}, {1, 0.15f}, {1, 0.85f}}), Size(0.9f, 0.16f),
              At(-0.45f, 0));
  art::Sprite(*comet, "Head", art::Fill(ShapeKind::Circle, Hex(0xFFFFFF)), Size(0.14f, 0.14f));
  Drift(*comet, wrap, Direction::Right, 1.0f, 0.25f, 0.45f, true);
  GameObject* satellite = art::Child(sky, "Satellite", At(1.8f, 2.5f, 0.02f));
  art::Sprite(*satellite, "Panel", art::Fill(ShapeKind::Rectangle, Hex(0x4F7BD9)), Size(0.5f, 0.1f));
  art::Sprite(*satellite, "Core", art::Rounded(Hex(0xD8DEE6), L(0.02f)), Size(0.14f, 0.14f), At(0, 0, -0.001f));
  Drift(*satellite, wrap, Direction::Left, 0.5f, 0.1f, 0.2f);

  // Grey regolith over the edge of the earth, pitted with craters.
  art::Sprite(sky, "Regolith", art::Shaded(ShapeKind::RoundedRectangle, Hex(0x6E6F86), Hex(0xA3A5BC)),
              Size(kSkyHalfWidth * 2, 0.28f), At(0, -0.06f));
  for (float x = -kSkyHalfWidth + 0.4f; x < kSkyHalfWidth; x += 0.9f) {
    art::Sprite(sky, "Crater", art::Fill(ShapeKind::Circle, Hex(0x5E5F75)), Size(0.22f, 0.06f), At(x, 0.0f, -0.01f));
  }
}

}  // namespace

// [SECTION] BuildBackground

BackgroundManager* BuildBackground(platform::Camera& mainCamera, bool padScreen) {
  platform::Engine& engine = platform::Engine::Current();
  GameObject* root = engine.CreateGameObject("Background");
  auto* manager = root->AddComponent<BackgroundManager>();
  manager->mainCam = &mainCamera;

  // The first tile is centred on the shaft's top so that when the camera has gone one tile
  // height down (the manager's cue) the next tile already covers the whole view.
  Layers layers;
  GameObject* tiles = art::Child(*root, "Tiles");
  for (int i = 0; i < kTileCount; ++i) {
    GameObject* tile = art::Child(*tiles, "Tile" + std::to_string(i), {0.0f, -kTileHeight * i, kEarthDepthZ});
    BuildTile(*tile, i, layers);
    manager->Tf_Bgs.emplace_back(tile);
  }
  manager->yInterval = kTileHeight;
  manager->backGrounds = layers.earth;
  manager->backObjects_layer1 = layers.layer1;
  manager->backObjects_layer2 = layers.layer2;
  manager->backObjects_layer3 = layers.layer3;

  // Drifting decorations wrap just outside the widest view of the start screen's zoom.
  const float aspect = static_cast<float>(platform::Screen::Width()) / static_cast<float>(platform::Screen::Height());
  const float wrapX = 6.0f * aspect + 0.3f;
  Wrap wrap;
  wrap.left = art::Child(*root, "LeftEnd", {-wrapX, kSurfaceY, 0.0f});
  wrap.right = art::Child(*root, "RightEnd", {wrapX, kSurfaceY, 0.0f});
  // A wider or narrower screen moves the ends out or in with the view.
  wrap.left->AddComponent<ResolutionPosition>();
  wrap.right->AddComponent<ResolutionPosition>();
  wrap.skyScale = padScreen ? BackgroundManager::kPadSkyScale : BackgroundManager::kPhoneSkyScale;

  GameObject* sky = art::Child(*root, "Sky", {0.0f, kSurfaceY, kSkyDepthZ});
  manager->Tf_BgSky = sky;
  GameObject* day = art::Child(*sky, "Day");
  BuildDaySky(*day, wrap);
  GameObject* space = art::Child(*sky, "Space");
  BuildSpaceSky(*space, wrap);

  BackgroundSkinItems dayItems;
  dayItems.Go_Backgrounds = day;
  dayItems.CameraColor = Hex(0x5AB4EE);
  dayItems.ScoreColor = Hex(0x1F3A5F);
  dayItems.BGMClips = GameSounds::MusicFor(0);
  BackgroundSkinItems spaceItems;
  spaceItems.Go_Backgrounds = space;
  spaceItems.CameraColor = Hex(0x0B0D2B);
  spaceItems.ScoreColor = Hex(0xFFF1C4);
  spaceItems.BGMClips = GameSounds::MusicFor(1);
  manager->skinItems = {dayItems, spaceItems};
  // Until the controller picks the skin's variant, the day shows.
  space->SetActive(false);
  return manager;
}

}  // namespace deepdrill
