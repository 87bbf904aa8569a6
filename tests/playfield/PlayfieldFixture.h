#pragma once
// A small play field for the drill and the objects it meets: the record fixture (engine,
// in-memory store, simulated clock), a main camera over the 720x1280 screen (orthographic
// size 5, so 128 pixels a world unit and the screen edges at x = ±2.8125), a controller,
// and helpers that build a drill with the physics it needs and place blocks, wall
// segments, heals and a goal line on their layers.

#include <functional>
#include <string>
#include <vector>

#include "game/DigGameManager.h"
#include "game/GameLayers.h"
#include "game/GameTypes.h"
#include "game/RecordFixture.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/CircleCollider.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/ParticleSystem.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "playfield/Character.h"
#include "playfield/CharacterEventSenderer.h"
#include "playfield/HealObject.h"
#include "playfield/Obstacle.h"

namespace deepdrill::test {

class PlayfieldFixture : public RecordFixture {
 protected:
  static constexpr float kDrillWidth = 0.8f;
  static constexpr float kPixelsPerUnit = 128.0f;  // 1280 px over an orthographic size of 5
  static constexpr float kScreenHalfWidth = 2.8125f;

  void SetUp() override {
    RecordFixture::SetUp();
    platform::GameObject* cameraObject = Make("Main Camera");
    cameraObject->SetTag(platform::Camera::kMainCameraTag);
    cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    camera_ = cameraObject->AddComponent<platform::Camera>();
    camera_->orthographicSize = 5.0f;
    manager_ = CreateManager();
  }

  /// What the drill is built with beyond the defaults.
  struct DrillOptions {
    platform::Vector3 at{0.0f, 0.0f, 0.0f};
    // An animator whose dig-in raises "dig_start" after digInSec (through a
    // CharacterEventSenderer) and whose every state plays one clip of clipSec.
    bool animator = false;
    float digInSec = 0.5f;
    float clipSec = 1.0f;
    // Low-HP particles, a pool of block-hit effects, the HP label and its icon.
    bool effects = false;
  };

  /// A drill built in one scope (authored values are in place before its Awake), known to
  /// the controller as its character. Its Start comes with the next frame.
  Character* MakeDrill(const DrillOptions& options) {
    platform::Engine::BuildScope scope(GetEngine());
    platform::GameObject* root = Make("Character");
    root->GetTransform().SetPosition(options.at);
    Character* drill = root->AddComponent<Character>();
    drill->charWidthPixel = kDrillWidth;
    drill->InputCamera = camera_;
    drill->Tf_Scaler = Make("Scaler", root);
    drill->Tf_CharacterRotater = Make("Rotater", drill->Tf_Scaler.Get());
    drill->Tf_Body = Make("Body", drill->Tf_CharacterRotater.Get());
    drill->Tf_Foot = Make("Foot", root);
    drill->leftEnd = Make("leftEnd");
    drill->rightEnd = Make("rightEnd");
    if (options.animator) {
      platform::GameObject* animated = drill->Tf_CharacterRotater.Get();
      drill->MyAnimator = animated->AddComponent<platform::Animator>();
      drill->MyAnimator->SetController(DrillController(options.digInSec, options.clipSec));
      animated->AddComponent<CharacterEventSenderer>()->script = drill;
    }
    if (options.effects) {
      for (int i = 0; i < 2; ++i) {
        drill->SmokeParticles.emplace_back(Make("Smoke", root)->AddComponent<platform::ParticleSystem>());
        drill->FireParticles.emplace_back(Make("Fire", root)->AddComponent<platform::ParticleSystem>());
      }
      for (int i = 0; i < 2; ++i) {
        platform::GameObject* effect = Make("BoxEffect", root);
        effect->SetActive(false);
        drill->effects.emplace_back(effect);
      }
      platform::GameObject* label = Make("Text_HP", root);
      label->GetTransform().SetLocalPosition({0.0f, 0.6f, 0.0f});
      drill->Text_HP = label->AddComponent<platform::TextMesh>();
      drill->Tf_HPIcon = Make("HPIcon", root);
      platform::GameObject* boom = Make("BoomSprite", root);
      drill->BoomSprite = boom->AddComponent<platform::SpriteRenderer>();
    }
    manager_->character = drill;
    return drill;
  }
  Character* MakeDrill() { return MakeDrill(DrillOptions{}); }

  /// A drill in play: the controller runs a run of mode, the drill has hp and starts
  /// counting rows where it stands (the state the run start leaves; tested on its own).
  void BeginPlay(Character* drill, int hp, GameMode mode = GameMode::Normal) {
    manager_->IsGame = true;
    manager_->gameMode = mode;
    drill->HP = hp;
    drill->characterStartPosY = drill->GetTransform().Position().y;
  }

  /// A block of hp centred at `at` (1x1, on layer "Block"), initialised as the level does.
  Obstacle* PlaceBlock(platform::Vector3 at, int hp, bool star = false, GameMode mode = GameMode::Normal) {
    platform::GameObject* block = Make("Block");
    block->SetLayer(kBlockLayer);
    block->GetTransform().SetPosition(at);
    block->AddComponent<platform::BoxCollider>();
    auto* obstacle = block->AddComponent<Obstacle>();
    Character* drill = manager_->character.Get();
    obstacle->Initialize(mode, hp, 50, star, {}, platform::Color::White(),
                         drill != nullptr ? platform::Ref<platform::GameObject>(&drill->GetGameObject()) : nullptr,
                         [](LineSpawnType) {});
    return obstacle;
  }

  /// A wall segment 0.2 wide and 1 high centred at `at`, on layer "Line".
  platform::GameObject* PlaceWall(platform::Vector3 at) {
    platform::GameObject* wall = Make("Line");
    wall->SetLayer(kLineLayer);
    wall->GetTransform().SetPosition(at);
    wall->AddComponent<platform::BoxCollider>()->SetSize({0.2f, 1.0f, 1.0f});
    return wall;
  }

  /// A heal pickup of value at `at` (radius 0.3, on layer "healObj").
  HealObject* PlaceHeal(platform::Vector3 at, int value) {
    platform::GameObject* healObject = Make("Heal");
    healObject->SetLayer(kHealLayer);
    healObject->GetTransform().SetPosition(at);
    healObject->AddComponent<platform::CircleCollider>()->SetRadius(0.3f);
    auto* heal = healObject->AddComponent<HealObject>();
    Character* drill = manager_->character.Get();
    heal->Initialize(value, drill != nullptr ? platform::Ref<platform::GameObject>(&drill->GetGameObject()) : nullptr);
    return heal;
  }

  /// A goal line across the shaft at y (layer "GoalLine"), the landing line landingDepth
  /// below it (layer "GoalEffectLine") and, when asked, the floor tagged "goal_floor".
  void PlaceGoal(float y, float landingDepth, bool withFloor) {
    platform::GameObject* goal = Make("GoalLine");
    goal->SetLayer(kGoalLineLayer);
    goal->GetTransform().SetPosition({0.0f, y, 0.0f});
    goal->AddComponent<platform::BoxCollider>()->SetSize({6.0f, 0.2f, 1.0f});
    platform::GameObject* landing = Make("GoalEffectLine");
    landing->SetLayer(kGoalEffectLineLayer);
    landing->GetTransform().SetPosition({0.0f, y - landingDepth, 0.0f});
    landing->AddComponent<platform::BoxCollider>()->SetSize({6.0f, 0.2f, 1.0f});
    if (withFloor) {
      platform::GameObject* floor = Make("Floor");
      floor->SetTag("goal_floor");
      floor->GetTransform().SetPosition({0.0f, y - landingDepth - 0.5f, 0.0f});
    }
  }

  /// Presses, moves and lifts the pointer; each takes effect at the next frame.
  void PointerDown(platform::Vector2 px) { Feed(true, px); }
  void PointerMove(platform::Vector2 px) { Feed(true, px); }
  void PointerUp() { Feed(false, pointer_); }
  /// The screen pixel over a world point (the camera looks at the origin).
  static platform::Vector2 PixelAt(float worldX, float worldY) {
    return {360.0f + worldX * kPixelsPerUnit, 640.0f + worldY * kPixelsPerUnit};
  }

  platform::Camera* camera_ = nullptr;
  DigGameManager* manager_ = nullptr;

 private:
  void Feed(bool down, platform::Vector2 px) {
    pointer_ = px;
    platform::Input::FeedPointer(down, px);
  }

  // States "idle" (default), "dig" (raises "dig_start" at digInSec), "die", "revive",
  // "arrive_die", "arrive" and "success"; each plays one clip of clipSec.
  static platform::AnimatorController DrillController(float digInSec, float clipSec) {
    auto clip = [clipSec](std::string name, std::vector<platform::AnimationEvent> events = {}) {
      auto made = std::make_shared<platform::AnimationClip>();
      made->name = std::move(name);
      made->lengthSec = clipSec;
      made->loop = false;
      made->events = std::move(events);
      return made;
    };
    platform::AnimatorController controller;
    controller.AddState("idle", clip("idle"));
    controller.AddState("dig", clip("dig", {{digInSec, "dig_start"}}));
    controller.AddState("die", clip("die"));
    controller.AddState("revive", clip("revive"));
    controller.AddState("arrive_die", clip("arrive_die"));
    controller.AddState("arrive", clip("arrive"));
    controller.AddState("success", clip("success"));
    using platform::AnimatorCondition;
    for (const char* trigger : {"idle_0", "idle_1", "idle_2"}) {
      controller.AddTransition("idle", "idle", {AnimatorCondition::Trigger(trigger)});
    }
    controller.AddAnyStateTransition("dig", {AnimatorCondition::Trigger("dig_start")});
    controller.AddAnyStateTransition("die", {AnimatorCondition::Trigger("die")});
    controller.AddAnyStateTransition("revive", {AnimatorCondition::Trigger("revive")});
    controller.AddAnyStateTransition("arrive_die", {AnimatorCondition::Trigger("arrive_die")});
    controller.AddAnyStateTransition("arrive", {AnimatorCondition::Trigger("arrive")});
    for (const char* trigger : {"success_0", "success_1", "success_2"}) {
      controller.AddAnyStateTransition("success", {AnimatorCondition::Trigger(trigger)});
    }
    controller.parameters.push_back({"fever", platform::AnimatorParameterType::Bool, false});
    return controller;
  }

  platform::Vector2 pointer_{360.0f, 640.0f};
};

}  // namespace deepdrill::test
