// The drill's object tree. Everything that moves with the drill hangs under its scaler,
// which the character scales to the screen; the tilt turns only the rig and what sits on
// it. Sizes are world units at the reference screen.
//
// Index
//   [SECTION] Small animations (punch, HP loss, heal number)
//   [SECTION] Particles
//   [SECTION] The rig and its effects
//   [SECTION] Labels, pools and markers
//   [SECTION] BuildDrillCharacter

#include "scenes/DrillCharacter.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Camera.h"
#include "platform/Ease.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "playfield/AnimationEventSenderer.h"
#include "playfield/BoxDrillEffect.h"
#include "playfield/CameraShake.h"
#include "playfield/Character.h"
#include "playfield/CharacterEventSenderer.h"
#include "playfield/HPEffects.h"
#include "playfield/KeepOnScreen.h"
#include "scenes/ArtKit.h"
#include "scenes/DrillRig.h"
#include "scenes/FieldTemplates.h"
#include "ui/SpreadTextEffectController.h"

namespace deepdrill {
namespace {

using platform::AnimationClip;
using platform::AnimatorCondition;
using platform::AnimatorController;
using platform::Color;
using platform::Ease;
using platform::GameObject;
using platform::ParticleSystem;
using platform::ShapeKind;
using platform::Vector2;
using platform::Vector3;

constexpr Color Hex(unsigned rgb, float alpha = 1.0f) { return Color::FromHex(rgb, alpha); }

// Where the bit's tip is in the rig: just above the drill's resting height.
constexpr Vector3 kTipPosition{0.0f, -0.8f, 0.0f};
constexpr Vector3 kBodyTopPosition{0.0f, 0.22f, 0.0f};
// The HP label floats over the drill's head and hats.
constexpr Vector3 kHPLabelPosition{0.0f, 0.7f, -0.05f};
// The label's text is laid out in units 0.017 of the drill's: the HP icon is placed by
// the label's width in those units.
constexpr float kHPTextScale = 0.017f;

// [SECTION] Small animations (punch, HP loss, heal number)

std::shared_ptr<AnimationClip> MakeClip(std::string name, float lengthSec, bool loop,
                                        std::function<void(GameObject&, float)> sampler) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->lengthSec = lengthSec;
  clip->loop = loop;
  clip->sampler = std::move(sampler);
  return clip;
}

platform::TextMesh* ChildText(GameObject& root) {
  platform::Transform* text = root.GetTransform().Find("Text");
  return text != nullptr ? text->GetGameObject().GetComponent<platform::TextMesh>() : nullptr;
}

// The HP label swells and settles when a heal lands.
AnimatorController PunchController() {
  constexpr float kPunchSec = 0.35f;
  AnimatorController c;
  c.AddState("rest", nullptr);
  c.AddState("punch", MakeClip("punch", kPunchSec, false, [](GameObject& root, float t) {
               const float u = t / kPunchSec;
               const float swell = 1.0f + 0.45f * std::sin(u * 3.14159265f) * (1.0f - 0.5f * u);
               root.GetTransform().SetLocalScale({swell, swell, 1.0f});
             }));
  c.AddAnyStateTransition("punch", {AnimatorCondition::Trigger("Punch")}, true);
  c.AddExitTransition("punch", "rest", 1.0f);
  return c;
}

// A "-1" that jumps off the drill, drifts and fades, then hands its end to the pool. It
// stays under the HP label above, even while the label swells at a heal, however long
// that label grows.
constexpr float kLossRise = 0.2f;
AnimatorController HPLossController(float driftX) {
  constexpr float kLossSec = 0.6f;
  auto made = MakeClip("hp_loss", kLossSec, false, [driftX](GameObject& root, float t) {
    platform::TextMesh* text = ChildText(root);
    if (text == nullptr) return;
    const float u = t / kLossSec;
    const float rise = Ease::Evaluate(Ease::OutQuad, u);
    text->GetTransform().SetLocalPosition({driftX * u, kLossRise * rise, 0.0f});
    const float pop = u < 0.15f ? 0.6f + u / 0.15f * 0.6f : 1.2f - 0.2f * (u - 0.15f) / 0.85f;
    text->GetTransform().SetLocalScale({pop, pop, 1.0f});
    Color color = text->color;
    color.a = u < 0.6f ? 1.0f : 1.0f - (u - 0.6f) / 0.4f;
    text->color = color;
  });
  made->events = {{kLossSec, "SendEventComplete"}};
  AnimatorController c;
  c.AddState("play", made);
  return c;
}

// A heal's "+N": shown by the controller, it pops up, floats a little up and out, fades
// and switches itself off.
AnimatorController HealTextController(Vector2 drift) {
  constexpr float kHealSec = 0.9f;
  AnimatorController c;
  c.AddState("idle", nullptr);
  c.AddState("play", MakeClip("play", kHealSec, false, [drift](GameObject& root, float t) {
               platform::TextMesh* text = ChildText(root);
               if (text == nullptr) return;
               if (t >= kHealSec) {
                 text->SetEnabled(false);
                 return;
               }
               const float u = t / kHealSec;
               text->SetEnabled(true);
               const float along = Ease::Evaluate(Ease::OutCubic, u);
               text->GetTransform().SetLocalPosition({drift.x * along, drift.y * along, 0.0f});
               const float pop = u < 0.2f ? 0.5f + 2.5f * u : 1.0f;
               text->GetTransform().SetLocalScale({pop, pop, 1.0f});
                          Color color = text->color;
               color.a = u < 0.65f ? 1.0f : 1.0f - (u - 0.65f) / 0.35f;
               text->color = color;
             }));
  c.AddAnyStateTransition("play", {AnimatorCondition::Trigger("play")}, true);
  c.AddExitTransition("play", "idle", 1.0f);
  return c;
}

// [SECTION] Particles

ParticleSystem* Particles(GameObject& parent, const char* name, Vector3 at) {
  auto* system = art::Child(parent, name, at)->AddComponent<ParticleSystem>();
  system->main.simulationSpace = ParticleSystem::SimulationSpace::World;
  return system;
}

platform::Gradient FadeOut(float holdUntil = 0.5f) {
  return platform::Gradient({}, {{0.0f, 1.0f}, {holdUntil, 1.0f}, {1.0f, 0.0f}});
}

// The dug earth puffing up behind the bit, in the stage's hole colour.
void BuildDust(ParticleSystem& dust) {
  dust.main.startLifetimeSec = {0.5f, 0.8f};
  dust.main.startSpeed = {0.3f, 0.9f};
  dust.main.startSize = {0.22f, 0.4f};
  dust.emission.rateOverTime = 22.0f;
  dust.shape.shapeType = ParticleSystem::ShapeType::Cone;
  dust.shape.angleDeg = 60.0f;
  dust.shape.radius = 0.12f;
  dust.sizeOverLifetime.enabled = true;
  dust.sizeOverLifetime.size = ParticleSystem::MinMaxCurve(1.0f, platform::Curve({{0, 0.6f}, {0.3f, 1.0f}, {1, 0.2f}}));
  dust.colorOverLifetime.enabled = true;
  dust.colorOverLifetime.color = FadeOut(0.4f);
}

// Bright chips and sparks thrown off where the bit bites.
void BuildSparks(ParticleSystem& sparks) {
  sparks.main.startLifetimeSec = {0.25f, 0.45f};
  sparks.main.startSpeed = {1.6f, 3.0f};
  sparks.main.startSize = {0.04f, 0.08f};
  sparks.main.gravityModifier = 6.0f;
  sparks.main.startColor = ParticleSystem::MinMaxGradient(Hex(0xFFF3B0), Hex(0xFFB347));
  sparks.emission.rateOverTime = 26.0f;
  sparks.shape.shapeType = ParticleSystem::ShapeType::Cone;
  sparks.shape.angleDeg = 75.0f;
  sparks.shape.radius = 0.08f;
  sparks.colorOverLifetime.enabled = true;
  sparks.colorOverLifetime.color = FadeOut(0.6f);
  sparks.particleStyle.blend = platform::BlendMode::Additive;
}

// One block hit: a burst of chips from the tip.
void BuildHitBurst(ParticleSystem& chips) {
  chips.main.looping = false;
  chips.main.durationSec = 0.1f;
  chips.main.startLifetimeSec = {0.3f, 0.55f};
  chips.main.startSpeed = {1.8f, 3.2f};
  chips.main.startSize = {0.06f, 0.12f};
  chips.main.startRotationDeg = {0.0f, 360.0f};
  chips.main.gravityModifier = 7.0f;
  chips.main.startColor = ParticleSystem::MinMaxGradient(Hex(0xFFFFFF), Hex(0xFFE08A));
  chips.emission.rateOverTime = 0.0f;
  chips.emission.bursts = {{0.0f, 7, 1, 0.01f}};
  chips.shape.shapeType = ParticleSystem::ShapeType::Cone;
  chips.shape.angleDeg = 70.0f;
  chips.shape.radius = 0.15f;
  chips.colorOverLifetime.enabled = true;
  chips.colorOverLifetime.color = FadeOut(0.5f);
  chips.particleStyle = art::Fill(ShapeKind::Polygon, Color::White());
  chips.particleStyle.points = {{0.1f, 0.2f}, {0.9f, 0.0f}, {0.7f, 1.0f}};
}

// Fever: golden stars streaming up around the drill.
void BuildFeverStars(ParticleSystem& stars) {
  stars.main.startLifetimeSec = {0.4f, 0.7f};
  stars.main.startSpeed = {0.8f, 1.6f};
  stars.main.startSize = {0.1f, 0.2f};
  stars.main.startRotationDeg = {0.0f, 360.0f};
  stars.main.startColor = ParticleSystem::MinMaxGradient(Hex(0xFFE066), Hex(0xFF8A3D));
  stars.emission.rateOverTime = 34.0f;
  stars.shape.shapeType = ParticleSystem::ShapeType::Edge;
  stars.shape.radius = 0.36f;
  stars.shape.position = {0.0f, -0.3f};
  stars.rotationOverLifetime.enabled = true;
  stars.rotationOverLifetime.angularVelocityDeg = {-220.0f, 220.0f};
  stars.colorOverLifetime.enabled = true;
  stars.colorOverLifetime.color = FadeOut(0.5f);
  stars.particleStyle = art::Fill(ShapeKind::Polygon, Color::White());
  stars.particleStyle.points = art::StarPoints(5, 0.45f);
  stars.particleStyle.blend = platform::BlendMode::Additive;
}

// Low hit points: grey smoke from the head, then flames.
void BuildSmoke(ParticleSystem& smoke) {
  smoke.main.playOnAwake = false;
  smoke.main.startLifetimeSec = {0.9f, 1.3f};
  smoke.main.startSpeed = {0.4f, 0.8f};
  smoke.main.startSize = {0.16f, 0.26f};
  smoke.main.startColor = ParticleSystem::MinMaxGradient(Hex(0x6B6F78, 0.7f), Hex(0x9A9EA6, 0.6f));
  smoke.emission.rateOverTime = 8.0f;
  smoke.shape.angleDeg = 18.0f;
  smoke.shape.radius = 0.1f;
  smoke.sizeOverLifetime.enabled = true;
  smoke.sizeOverLifetime.size = ParticleSystem::MinMaxCurve(1.0f, platform::Curve::Linear(0.8f, 2.2f));
  smoke.colorOverLifetime.enabled = true;
  smoke.colorOverLifetime.color = FadeOut(0.3f);
}

void BuildFire(ParticleSystem& fire) {
  fire.main.playOnAwake = false;
  fire.main.startLifetimeSec = {0.3f, 0.5f};
  fire.main.startSpeed = {0.8f, 1.4f};
  fire.main.startSize = {0.12f, 0.2f};
  fire.emission.rateOverTime = 24.0f;
  fire.shape.angleDeg = 14.0f;
  fire.shape.radius = 0.12f;
  fire.sizeOverLifetime.enabled = true;
  fire.sizeOverLifetime.size = ParticleSystem::MinMaxCurve(1.0f, platform::Curve::Linear(1.0f, 0.2f));
  fire.colorOverLifetime.enabled = true;
  fire.colorOverLifetime.color =
      platform::Gradient({{0.0f, Hex(0xFFF1A0)}, {0.4f, Hex(0xFF9A2E)}, {1.0f, Hex(0xE8372A)}},
                         {{0.0f, 1.0f}, {0.6f, 0.9f}, {1.0f, 0.0f}});
  fire.particleStyle.blend = platform::BlendMode::Additive;
}

// [SECTION] The rig and its effects

struct RigParts {
  GameObject* drill = nullptr;
  GameObject* body = nullptr;
  ParticleSystem* dust = nullptr;
  GameObject* sparks = nullptr;
  GameObject* fever = nullptr;
  ParticleSystem* smoke = nullptr;
  ParticleSystem* fire = nullptr;
};

RigParts BuildRig(GameObject& rotater, Character& character) {
  RigParts parts;
  parts.drill = art::Child(rotater, "Drill");
  auto* skeleton = parts.drill->AddComponent<platform::SkeletonAnimation>(DrillSkeletonData());
  character.DrillSkeleton = skeleton;
  parts.drill->AddComponent<CharacterEventSenderer>()->script = &character;

  parts.body = art::Child(*parts.drill, "Body");
  // The fever glow sits behind the rig, its stars in front.
  parts.fever = art::Child(*parts.drill, "FeverParticle");
  art::Sprite(*parts.fever, "Glow", art::Fill(ShapeKind::Circle, Hex(0xFFB547, 0.35f)), {1.05f, 1.05f},
              {0.0f, -0.15f, 0.05f});
  BuildFeverStars(*Particles(*parts.fever, "Stars", {0.0f, 0.0f, -0.05f}));

  // Both rest until the dig-in lands; the drill's animations switch them from then on.
  parts.dust = Particles(*parts.drill, std::string(kDrillDustName).c_str(), {kTipPosition.x, kTipPosition.y, 0.04f});
  BuildDust(*parts.dust);
  parts.dust->emission.enabled = false;
  parts.sparks =
      art::Child(*parts.drill, std::string(kDrillSparksName).c_str(), {kTipPosition.x, kTipPosition.y, -0.04f});
  BuildSparks(*parts.sparks->AddComponent<ParticleSystem>());
  parts.sparks->GetComponent<ParticleSystem>()->main.simulationSpace = ParticleSystem::SimulationSpace::World;
  parts.sparks->SetActive(false);

  parts.smoke = Particles(*parts.drill, "Smoke", {kBodyTopPosition.x, kBodyTopPosition.y, -0.03f});
  BuildSmoke(*parts.smoke);
  parts.fire = Particles(*parts.drill, "Fire", {kBodyTopPosition.x, kBodyTopPosition.y - 0.05f, -0.04f});
  BuildFire(*parts.fire);

  // The animator comes last: its clips find the particles above by name.
  auto* animator = parts.drill->AddComponent<platform::Animator>();
  animator->SetController(DrillAnimatorController());
  character.MyAnimator = animator;
  return parts;
}

// The splat the drill leaves when it bursts: a ragged hole in the stage's hole colour.
platform::SpriteRenderer* BuildBoom(GameObject& scaler) {
  std::vector<Vector2> splat;
  constexpr int kPoints = 14;
  for (int i = 0; i < kPoints; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kPoints;
    const float radius = (i % 2 == 0 ? 0.5f : 0.36f) * (i % 3 == 0 ? 0.92f : 1.0f);
    splat.push_back({0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle)});
  }
  // In front of the blocks, behind the drill; shown by the death animation.
  platform::SpriteRenderer* boom =
      art::Sprite(scaler, "BoomSprite", art::Poly(Color::White(), splat), {1.3f, 1.1f}, {0.0f, -0.25f, 0.4f});
  boom->SetEnabled(false);
  return boom;
}

// [SECTION] Labels, pools and markers

void BuildHPLabel(GameObject& scaler, Character& character) {
  GameObject* holder = art::Child(scaler, "HPLabel", kHPLabelPosition);
  auto* punch = holder->AddComponent<platform::Animator>();
  punch->SetController(PunchController());
  character.hpTextEffect = punch;

  platform::TextMesh* text = art::Label(*holder, "Text_HP", "", 0.3f / kHPTextScale, Color::White(), {0.1f, 0, 0});
  text->GetTransform().SetLocalScale({kHPTextScale, kHPTextScale, 1.0f});
  character.Text_HP = text;
  character.Tf_HPIcon =
      art::Heart(*holder, "HPIcon", Hex(0xE8344E), Hex(0xFF6A7F), Color::White(), {0.18f, 0.16f}, 0.018f);
  // Four digits and their heart, swelling at a heal, are wider than the room beside a wall.
  holder->AddComponent<KeepOnScreen>();
}

void BuildHPLoss(GameObject& scaler, Character& character) {
  // Beside the head, below the HP label above it.
  GameObject* pool = art::Child(scaler, "HPEffects", {0.0f, 0.0f, -0.1f});
  auto* effects = pool->AddComponent<HPEffects>();
  character.hpDecreaseEffect = effects;
  for (int i = 0; i < kHPLossEffectCount; ++i) {
    // Each flies off a little to its own side so quick hits fan out.
    const float drift = 0.06f * static_cast<float>(i);
    GameObject* effect = art::Child(*pool, "HPLoss" + std::to_string(i + 1), {0.52f, 0.0f, 0.0f});
    art::Label(*effect, "Text", "-1", 0.26f, Hex(0xFF5468))->GetGameObject().AddComponent<KeepOnScreen>();
    auto* sender = effect->AddComponent<AnimationEventSenderer>();
    sender->script = effects;
    sender->method = "Die" + std::to_string(i + 1);
    effect->AddComponent<platform::Animator>()->SetController(HPLossController(drift));
    effects->animations.emplace_back(effect);
  }
}

void BuildHitEffects(GameObject& scaler, Character& character) {
  GameObject* pool = art::Child(scaler, "BoxEffects", {kTipPosition.x, kTipPosition.y, -0.1f});
  for (int i = 0; i < kBlockHitEffectCount; ++i) {
    GameObject* effect = art::Child(*pool, "BoxEffect" + std::to_string(i));
    BuildHitBurst(*effect->AddComponent<ParticleSystem>());
    effect->GetComponent<ParticleSystem>()->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    effect->AddComponent<BoxDrillEffect>();
    effect->SetActive(false);
    character.effects.emplace_back(effect);
  }
}

// Where each heal number of the pool starts and how far it floats: beside the drill and
// below its hit points, which swell as the heal lands, so a number never crosses them.
// The first two take the two sides; the third, for a burst, the left side lower down,
// clear of the first however their floats overlap in time. The right side sits low, under
// the "-1"s that leave the head there. Each number grows outwards from its inner end, so
// a longer one never reaches over the drill.
struct HealLane {
  Vector2 start;  // the number's inner end
  Vector2 drift;
};
constexpr HealLane kHealLanes[kHealTextCount] = {
    {{-0.4f, 0.02f}, {-0.08f, 0.2f}},
    {{0.4f, -0.55f}, {0.08f, 0.2f}},
    {{-0.4f, -0.5f}, {-0.08f, 0.2f}},
};

void BuildHealTexts(GameObject& scaler, Character& character) {
  GameObject* pool = art::Child(scaler, "HealTexts", {0.0f, 0.0f, -0.12f});
  auto* controller = pool->AddComponent<SpreadTextEffectController>();
  for (int i = 0; i < kHealTextCount; ++i) {
    const HealLane& lane = kHealLanes[i];
    GameObject* item = art::Child(*pool, "HealText" + std::to_string(i), {lane.start.x, lane.start.y, 0.0f});
    platform::TextMesh* text = art::Label(*item, "Text", "", 0.3f, Hex(0x6BFF8F));
    text->alignment = lane.start.x < 0.0f ? platform::TextAnchor::MiddleRight : platform::TextAnchor::MiddleLeft;
    text->GetGameObject().AddComponent<KeepOnScreen>();
    auto* animator = item->AddComponent<platform::Animator>();
    animator->SetController(HealTextController(lane.drift));
    controller->items.push_back({text, animator});
  }
  character.spreadHPTextEffect = controller;
}

// A soft golden halo and sparkles behind the drill while its owner is the top ranker.
GameObject* BuildRankTopEffect() {
  GameObject* halo = platform::Engine::Current().CreateGameObject("RankTopEffect");
  art::Sprite(*halo, "Rays", art::Poly(Hex(0xFFE27A, 0.35f), art::StarPoints(12, 0.55f)), {1.5f, 1.5f});
  art::Sprite(*halo, "Glow", art::Fill(ShapeKind::Circle, Hex(0xFFF2B8, 0.35f)), {0.95f, 0.95f}, {0, 0, -0.01f});
  ParticleSystem* twinkles = Particles(*halo, "Twinkles", {0, 0, -0.02f});
  twinkles->main.startLifetimeSec = {0.5f, 0.9f};
  twinkles->main.startSpeed = {0.1f, 0.3f};
  twinkles->main.startSize = {0.06f, 0.12f};
  twinkles->main.startColor = Hex(0xFFF6C8);
  twinkles->emission.rateOverTime = 10.0f;
  twinkles->shape.shapeType = ParticleSystem::ShapeType::Circle;
  twinkles->shape.radius = 0.6f;
  twinkles->colorOverLifetime.enabled = true;
  twinkles->colorOverLifetime.color = platform::Gradient({}, {{0, 0}, {0.3f, 1}, {1, 0}});
  twinkles->particleStyle = art::Poly(Color::White(), art::StarPoints(4, 0.35f));
  halo->SetActive(false);
  return halo;
}

}  // namespace

// [SECTION] BuildDrillCharacter

Character* BuildDrillCharacter(Vector3 position, platform::Camera& inputCamera, CameraShake* shake) {
  platform::Engine& engine = platform::Engine::Current();
  GameObject* root = engine.CreateGameObject("Character");
  root->GetTransform().SetPosition(position);
  auto* character = root->AddComponent<Character>();
  character->charWidthPixel = kDrillWidthWorld;
  character->InputCamera = &inputCamera;
  character->shakeCam = shake;

  GameObject* scaler = art::Child(*root, "Scaler");
  GameObject* foot = art::Child(*scaler, "Foot");
  GameObject* rotater = art::Child(*foot, "Rotater");
  character->Tf_Scaler = scaler;
  character->Tf_Foot = foot;
  character->Tf_CharacterRotater = rotater;

  const RigParts rig = BuildRig(*rotater, *character);
  character->Tf_Body = rig.body;
  character->DigParticle = rig.dust;
  character->Go_DrillParticle = rig.sparks;
  character->Go_FeverParticle = rig.fever;
  character->SmokeParticles = {rig.smoke};
  character->FireParticles = {rig.fire};
  character->BoomSprite = BuildBoom(*scaler);

  BuildHPLabel(*scaler, *character);
  BuildHPLoss(*scaler, *character);
  BuildHitEffects(*scaler, *character);
  BuildHealTexts(*scaler, *character);

  character->leftEnd = engine.CreateGameObject("LeftEnd");
  character->rightEnd = engine.CreateGameObject("RightEnd");
  character->Go_RankTopEffect = BuildRankTopEffect();
  character->Go_CoinEffectPrefab = CoinBurstTemplate(10);
  character->Go_AddedCoinEffectPrefab = CoinBurstTemplate(24);
  return character;
}

}  // namespace deepdrill
