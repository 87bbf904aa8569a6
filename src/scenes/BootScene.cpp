// The boot scene: a black screen with Deepdrill's logo (a drill bit boring down through a
// scatter of block chips, over the wordmark) and the cover the splash fades the game in from.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "audio/GameSounds.h"
#include "boot/SplashScene.h"
#include "game/DigGameManager.h"
#include "online/BackendManager.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Shape.h"
#include "platform/Text.h"
#include "scenes/GameScenes.h"
#include "services/AttributionTracker.h"
#include "services/ExternalFunctions.h"
#include "services/KavrunIAPListener.h"
#include "ui/BackButtonManager.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Quaternion;
using platform::ShapeKind;
using platform::ShapeStyle;
using platform::Vector2;
using platform::Vector3;

// The splash canvas lies over every canvas of the game scene while its cover fades out.
constexpr int kSplashSortingOrder = 1000;

// Palette: warm orange housing, cool steel bit, amber chips; the wordmark is lit white by
// the splash's tint.
constexpr Color kOrangeDeep = Color::FromHex(0xD9621A);
constexpr Color kOrangeLight = Color::FromHex(0xFFA24A);
constexpr Color kOrangeRim = Color::FromHex(0x8A3A0C);
constexpr Color kSteelDark = Color::FromHex(0x5E6B78);
constexpr Color kSteelLight = Color::FromHex(0xDCE3EA);
constexpr Color kSteelRim = Color::FromHex(0x39424C);
constexpr Color kFlute = Color::FromHex(0x46515C);
constexpr Color kAmber = Color::FromHex(0xF2B33D);
constexpr Color kGlow = Color::FromHex(0xFF8A2A, 0.028f);
constexpr Color kShine = Color::FromHex(0xFFE0B8, 0.7f);

// Layout in canvas units, relative to the logo's centre (the canvas is 720 wide).
constexpr Vector2 kLogoCentre{0.0f, 40.0f};
constexpr float kBitTopY = 150.0f;
constexpr float kBitTipY = -110.0f;
constexpr float kBitWidth = 150.0f;
constexpr float kWordmarkY = -245.0f;
constexpr float kWordmarkSize = 92.0f;
constexpr int kGlowRings = 8;
constexpr float kGlowDiameterMax = 620.0f;
constexpr float kGlowDiameterMin = 220.0f;

ShapeStyle Fill(ShapeKind kind, Color bottom, Color top, float cornerRadius = 0.0f) {
  ShapeStyle style;
  style.kind = kind;
  style.fill = bottom;
  style.gradient = !(bottom == top);
  style.gradientTop = top;
  style.cornerRadius = cornerRadius;
  return style;
}

ShapeStyle Outlined(ShapeStyle style, Color rim, float widthCanvas) {
  style.outline = rim;
  style.outlineWidth = widthCanvas;
  return style;
}

// The logo's graphics in drawing order, so the splash tints them all together.
using LogoParts = std::vector<platform::Ref<platform::Graphic>>;

GameObject& AddPart(GameObject& parent, const std::string& name, Vector2 centre, float rotationDeg) {
  GameObject* part = platform::Engine::Current().CreateGameObject(name, &parent.GetTransform());
  part->GetTransform().SetLocalPosition(Vector3{centre.x, centre.y, 0.0f});
  if (rotationDeg != 0.0f) part->GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, rotationDeg));
  return *part;
}

void AddShape(LogoParts& logo, GameObject& parent, const std::string& name, Vector2 centre, Vector2 size,
              ShapeStyle style, float rotationDeg = 0.0f) {
  auto* image = AddPart(parent, name, centre, rotationDeg).AddComponent<platform::Image>();
  image->Rect().sizeDelta = size;
  image->shape = std::move(style);
  image->raycastTarget = false;
  logo.emplace_back(image);
}

void AddWordmark(LogoParts& logo, GameObject& parent, Vector2 centre, Vector2 size) {
  auto* label = AddPart(parent, "Wordmark", centre, 0.0f).AddComponent<platform::Text>();
  label->Rect().sizeDelta = size;
  label->text = "DEEPDRILL";
  label->fontSize = kWordmarkSize;
  label->bold = true;
  label->alignment = platform::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  logo.emplace_back(label);
}

// A band of the spiral flute across the bit's cone, in the cone's 0..1 box (apex at the
// bottom middle): it starts on the left edge at height y and climbs `rise` to the right edge.
std::vector<Vector2> FluteBand(float y, float rise, float thickness) {
  const auto left = [](float h) { return Vector2{0.5f - 0.5f * h, h}; };
  const auto right = [](float h) { return Vector2{0.5f + 0.5f * h, h}; };
  return {left(y), right(y + rise), right(y + rise + thickness), left(y + thickness)};
}

void BuildLogo(LogoParts& logo, GameObject& root) {
  // A faint warm glow behind the drill: rings of low alpha stacked, so it has no hard edge.
  for (int ring = 0; ring < kGlowRings; ++ring) {
    const float diameter = kGlowDiameterMax - (kGlowDiameterMax - kGlowDiameterMin) * ring / (kGlowRings - 1);
    AddShape(logo, root, "Glow" + std::to_string(ring), {0.0f, 40.0f}, {diameter, diameter},
             Fill(ShapeKind::Circle, kGlow, kGlow));
  }

  // Chips of broken blocks scattered round the tip.
  struct Chip {
    Vector2 centre;
    float sizeCanvas;
    float rotationDeg;
    Color colour;
  };
  const Chip chips[] = {
      {{-128.0f, -92.0f}, 38.0f, 18.0f, kOrangeLight}, {{122.0f, -70.0f}, 30.0f, -24.0f, kAmber},
      {{-78.0f, -150.0f}, 22.0f, -12.0f, kAmber},      {{88.0f, -142.0f}, 26.0f, 32.0f, kOrangeDeep},
      {{-160.0f, -20.0f}, 16.0f, 40.0f, kSteelLight},  {{158.0f, -4.0f}, 14.0f, 12.0f, kOrangeLight},
  };
  for (std::size_t i = 0; i < std::size(chips); ++i) {
    const Chip& chip = chips[i];
    AddShape(logo, root, "Chip" + std::to_string(i), chip.centre, {chip.sizeCanvas, chip.sizeCanvas},
             Outlined(Fill(ShapeKind::RoundedRectangle, chip.colour, chip.colour, chip.sizeCanvas * 0.22f), kOrangeRim,
                      2.0f),
             chip.rotationDeg);
  }

  // The bit: a steel cone, lit from above, with its spiral flutes.
  const float bitHeight = kBitTopY - kBitTipY;
  const Vector2 bitCentre{0.0f, (kBitTopY + kBitTipY) * 0.5f};
  ShapeStyle cone = Fill(ShapeKind::Polygon, kSteelDark, kSteelLight);
  cone.points = {{0.5f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  AddShape(logo, root, "Bit", bitCentre, {kBitWidth, bitHeight}, cone);
  const float fluteStarts[] = {0.10f, 0.31f, 0.52f, 0.73f};
  for (std::size_t i = 0; i < std::size(fluteStarts); ++i) {
    ShapeStyle flute = Fill(ShapeKind::Polygon, kFlute, kSteelDark);
    flute.points = FluteBand(fluteStarts[i], 0.15f, 0.08f);
    AddShape(logo, root, "Flute" + std::to_string(i), bitCentre, {kBitWidth, bitHeight}, flute);
  }

  // Chuck and collar between the bit and the motor.
  AddShape(logo, root, "Collar", {0.0f, kBitTopY + 12.0f}, {96.0f, 26.0f},
           Outlined(Fill(ShapeKind::RoundedRectangle, kSteelDark, kSteelLight, 6.0f), kSteelRim, 3.0f));
  AddShape(logo, root, "Chuck", {0.0f, kBitTopY + 42.0f}, {124.0f, 40.0f},
           Outlined(Fill(ShapeKind::RoundedRectangle, kSteelDark, kSteelLight, 10.0f), kSteelRim, 3.0f));

  // The motor housing: a rounded orange block with vents and a highlight.
  const Vector2 housingCentre{0.0f, kBitTopY + 122.0f};
  AddShape(logo, root, "Housing", housingCentre, {200.0f, 124.0f},
           Outlined(Fill(ShapeKind::RoundedRectangle, kOrangeDeep, kOrangeLight, 30.0f), kOrangeRim, 5.0f));
  for (int i = 0; i < 3; ++i) {
    const Vector2 ventCentre{housingCentre.x + 40.0f * static_cast<float>(i - 1), housingCentre.y - 8.0f};
    AddShape(logo, root, "Vent" + std::to_string(i), ventCentre, {16.0f, 56.0f},
             Fill(ShapeKind::RoundedRectangle, kOrangeRim, kOrangeRim, 8.0f));
  }
  AddShape(logo, root, "Shine", {housingCentre.x - 58.0f, housingCentre.y + 36.0f}, {40.0f, 14.0f},
           Fill(ShapeKind::RoundedRectangle, kShine, kShine, 7.0f));

  AddWordmark(logo, root, {0.0f, kWordmarkY}, {700.0f, 130.0f});
  AddShape(logo, root, "Underline", {0.0f, kWordmarkY - 72.0f}, {220.0f, 10.0f},
           Fill(ShapeKind::RoundedRectangle, kOrangeDeep, kOrangeLight, 5.0f));
}

}  // namespace

void BuildBootScene() {
  platform::Engine& engine = platform::Engine::Current();
  // The sounds take a few tens of milliseconds to make; the splash gives them seconds.
  GameSounds::Prepare();

  // The services facade, its purchase listener, the attribution receiver and the online
  // sign-in live for the whole run: the facade keeps its object across every load.
  GameObject* servicesObject = engine.CreateGameObject("ExternalFunctions");
  servicesObject->AddComponent<Zembra::ExternalFunctions>();
  servicesObject->AddComponent<KavrunIAPListener>()->grant = &DigGameManager::GrantPurchase;
  servicesObject->AddComponent<Zembra::AttributionTracker>();
  servicesObject->AddComponent<BackendManager>()->loggedIn = &DigGameManager::TellLoggedIn;

  // The back key's stack of handlers outlives every load of the game scene (the manager
  // keeps its own object and empties the stack as each load arrives).
  GameObject* backObject = engine.CreateGameObject("BackButtonManager");
  backObject->AddComponent<BackButtonManager>();

  GameObject* cameraObject = engine.CreateGameObject("Main Camera");
  cameraObject->SetTag(platform::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetLocalPosition(Vector3{0, 0, -10});
  cameraObject->AddComponent<platform::Camera>()->backgroundColor = Color::Black();

  // The splash lives on the canvas root, so the cover below it survives the game's load.
  GameObject* splashObject = engine.CreateGameObject("Splash");
  splashObject->AddComponent<platform::RectTransform>();
  splashObject->AddComponent<platform::Canvas>()->sortingOrder = kSplashSortingOrder;

  GameObject* logoObject = engine.CreateGameObject("Logo", &splashObject->GetTransform());
  logoObject->AddComponent<platform::RectTransform>()->sizeDelta = {720.0f, 720.0f};
  logoObject->GetTransform().SetLocalPosition(Vector3{kLogoCentre.x, kLogoCentre.y, 0.0f});
  LogoParts logo;
  BuildLogo(logo, *logoObject);

  GameObject* coverObject = engine.CreateGameObject("Black", &splashObject->GetTransform());
  auto* cover = coverObject->AddComponent<platform::Image>();
  cover->Rect().Stretch();
  cover->color = Color::Black();

  auto* splash = splashObject->AddComponent<SplashScene>();
  splash->black = cover;
  splash->logo = std::move(logo);
}

}  // namespace deepdrill
