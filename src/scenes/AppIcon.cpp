/*
 * Draws the program's icon as a still picture. DrawAppIcon sets up an engine with a square screen,
 * BuildScene fills it with a camera, layered shapes and the drill's rig, and a software renderer
 * draws a single frame that is saved as a PNG. The engine has to exist before BuildScene runs,
 * because the art helpers create their objects through the current engine. Sorting orders 0 to 5
 * stack the layers from the sky up to the drill.
 */
#include "scenes/AppIcon.h"

#include <cmath>
#include <vector>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/RenderSystem.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SoftwareRenderer.h"
#include "scenes/ArtKit.h"
#include "scenes/DrillRig.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::GameObject;
using platform::ShapeKind;
using platform::Vector2;
using platform::Vector3;

constexpr Color Hex(unsigned rgb, float alpha = 1.0f) { return Color::FromHex(rgb, alpha); }

// The icon spans -1..1 in world units both ways.
constexpr float kHalfSpan = 1.0f;
constexpr float kCornerRadius = 0.42f;
// The grass line, and how much of the icon the drill takes from its tip to its head.
constexpr float kGroundY = -0.3f;
constexpr float kDrillScale = 1.3f;
constexpr Vector3 kDrillOrigin{0.0f, 0.36f, 0.0f};

// The earth below the grass line in its rectangle's 0..1, counter-clockwise from the top
// left: straight across the top, the icon's rounded corners at the bottom.
std::vector<Vector2> EarthPoints(float widthWorld, float heightWorld) {
  constexpr int kArcSteps = 10;
  // Points are fractions of the rectangle, so one world radius becomes a different fraction on
  // each axis: for the 2 by 0.7 earth, 0.42 gives rx 0.21 and ry 0.6.
  const float rx = kCornerRadius / widthWorld;
  const float ry = kCornerRadius / heightWorld;
  std::vector<Vector2> points{{0.0f, 1.0f}};
  const auto arc = [&](Vector2 centre, float fromDeg) {
    for (int i = 0; i <= kArcSteps; ++i) {
      const float a = (fromDeg + 90.0f * static_cast<float>(i) / kArcSteps) * platform::Mathf::kDeg2Rad;
      points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
  };
  // The left arc runs from (0, ry) to (rx, 0) and the right one from (1 - rx, 0) to (1, ry), which
  // keeps the outline counter-clockwise.
  arc({rx, ry}, 180.0f);
  arc({1.0f - rx, ry}, 270.0f);
  points.push_back({1.0f, 1.0f});
  return points;
}

void BuildScene(platform::Engine& engine) {
  GameObject* cameraObject = engine.CreateGameObject("Main Camera");
  cameraObject->SetTag(platform::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  auto* camera = cameraObject->AddComponent<platform::Camera>();
  camera->orthographicSize = kHalfSpan;
  // The clear background leaves the area outside the sky's rounded corners transparent.
  camera->backgroundColor = Color::Clear();

  GameObject* icon = engine.CreateGameObject("AppIcon");
  const float span = 2.0f * kHalfSpan;
  platform::ShapeStyle sky = art::Shaded(ShapeKind::RoundedRectangle, Hex(0x5AB4EE), Hex(0xC7ECFF));
  sky.cornerRadius = kCornerRadius;
  art::Sprite(*icon, "Sky", sky, {span, span}, {}, 0);
  art::Sprite(*icon, "Sun", art::Shaded(ShapeKind::Circle, Hex(0xFFC93C), Hex(0xFFE88A)), {0.44f, 0.44f},
              {-0.62f, 0.6f, 0.0f}, 1);

  // The height is -0.3 + 1 = 0.7, so centring the earth at -0.65 makes it reach from -1 up to the
  // grass line.
  const float earthHeight = kGroundY + kHalfSpan;
  art::Sprite(*icon, "Earth", art::Poly(Hex(0x5A3A22), EarthPoints(span, earthHeight)), {span, earthHeight},
              {0.0f, -kHalfSpan + earthHeight * 0.5f, 0.0f}, 2);
  // The strip covers -0.36 to -0.24, hiding the seam between earth and sky. Its square ends fit
  // because the icon's lower corners only start to curve below -0.58.
  art::Sprite(*icon, "Grass", art::Shaded(ShapeKind::Rectangle, Hex(0x3E9A3A), Hex(0x67C653)), {span, 0.12f},
              {0.0f, kGroundY, 0.0f}, 3);
  art::Sprite(*icon, "Hole", art::Fill(ShapeKind::Circle, Hex(0x2A1A10)), {0.62f, 0.2f},
              {0.0f, kGroundY - 0.02f, 0.0f}, 4);

  GameObject* drill = art::Child(*icon, "Drill", kDrillOrigin);
  drill->GetTransform().SetLocalScale({kDrillScale, kDrillScale, 1.0f});
  auto* rig = drill->AddComponent<platform::SkeletonAnimation>(DrillSkeletonData());
  rig->sortingOrder = 5;
  rig->GetSkeleton().SetSkin("0");
  rig->SetAnimation(0, drillanim::kIdle, true);
  // No update runs between here and the single drawn frame, so the idle pose is applied by hand.
  rig->ApplyPose();
}

}  // namespace

bool DrawAppIcon(const std::filesystem::path& file, int sizePx) {
  // Rejected before an engine is made, since the size becomes both the screen's and the
  // renderer's.
  if (sizePx <= 0) {
    platform::Log::Error("AppIcon: the icon needs a size of at least one pixel");
    return false;
  }
  platform::EngineConfig config;
  config.screenWidthPx = sizePx;
  config.screenHeightPx = sizePx;
  platform::Engine engine(config);
  BuildScene(engine);
  platform::SoftwareRenderer renderer(sizePx, sizePx);
  platform::RenderSystem::DrawFrame(renderer);
  return renderer.SavePng(file);
}

}  // namespace deepdrill
