// The drill's movement: scaling to the screen, wiring to the HUD and the level, the frame
// update (descent, steering between the walls, row requests, tilt) and the run speed.
//
// Index
//   [SECTION] Creation and wiring
//   [SECTION] Frame update
//   [SECTION] Walls, steering, clamp
//   [SECTION] Run speed

#include "playfield/Character.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/SoundManager.h"
#include "game/CV.h"
#include "game/DigGameManager.h"
#include "game/GameLayers.h"
#include "level/PatternSpawner.h"
#include "online/UserRank.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/LayerMask.h"
#include "platform/Physics.h"
#include "platform/TextMesh.h"
#include "platform/Time.h"
#include "playfield/Obstacle.h"
#include "screen/ResolutionManager.h"
#include "ui/GameUI.h"
#include "ui/MissionGameUI.h"
#include "ui/UIManager.h"

namespace deepdrill {

using platform::Quaternion;
using platform::Ref;
using platform::Vector3;

namespace {

// Below this a steering direction counts as none: the drill has caught up with the finger.
constexpr float kSteerDeadZone = 0.1f;
// Share of the remaining gap to the finger closed in one frame.
constexpr float kSteerFollowRate = 0.5f;
// Share of the way to the steering tilt turned in one frame, and its limit in degrees.
constexpr float kTiltFollowRate = 0.3f;
constexpr float kTiltLimitDeg = 45.0f;
// The rank badge floats just in front of the body.
constexpr float kRankEffectDepth = 0.1f;
// Keys and a controller steer at up to this many drill widths a second, reached by closing
// this share of the gap to it each frame (quicker when letting go, so the drill stops about
// where the key was released).
constexpr float kKeySteerWidthsPerSec = 14.0f;
constexpr float kKeySteerEaseIn = 0.3f;
constexpr float kKeySteerEaseOut = 0.5f;
// Below this share of the top speed the keys' glide is over.
constexpr float kKeySteerRest = 0.01f;
// The drill's reach below its pivot: the downward look's radius and length, one and a half
// widths; the point it stands on while it rests.
constexpr float kReachWidths = 1.5f;

}  // namespace

// [SECTION] Creation and wiring

std::span<const platform::NamedOperation> Character::Operations() const {
  static const std::array<platform::NamedOperation, 11> kOperations = {
      platform::Op<&Character::GameStartNextAction>("GameStartNextAction"),
      platform::Op<&Character::OpenBoomSprite>("OpenBoomSprite"),
      platform::Op<&Character::SetDefaultHPText>("SetDefaultHPText"),
      platform::Op<&Character::SetHPText>("SetHPText"),
      platform::Op<&Character::SetSkin>("SetSkin"),
      platform::Op<&Character::FeverEnd>("FeverEnd"),
      platform::Op<&Character::OnFever>("OnFever"),
      platform::Op<&Character::DirParticleDrop>("DirParticleDrop"),
      platform::Op<&Character::RandomIdleAnimation>("RandomIdleAnimation"),
      platform::Op<&Character::ShowBoxEffect>("ShowBoxEffect"),
      platform::Op<&Character::ShowAdvertiseToCoinEffect>("ShowAdvertiseToCoinEffect"),
  };
  return kOperations;
}

float Character::ResolutionFactor() const {
  const ResolutionManager* resolution = ResolutionManager::Instance();
  return resolution != nullptr ? resolution->GetResolutionValue(ResolutionType::deltaY, 1.0f) : 1.0f;
}

void Character::Awake() {
  const float f = ResolutionFactor();
  if (Tf_Scaler) {
    platform::Transform& scaler = Tf_Scaler->GetTransform();
    scaler.SetLocalScale(scaler.LocalScale() * f);
  }
  charWidthPixel *= f;
  boxHalfWidth *= f;
  lineHalfWidth *= f;
  const ResolutionManager* resolution = ResolutionManager::Instance();
  appliedResolution_ = f;
  appliedSpeedFactor_ = resolution != nullptr && resolution->IsPadSize() ? f : 1.0f;
  speed *= appliedSpeedFactor_;
  soundManager = SoundManager::Instance();
  gameManager = DigGameManager::Instance();
}

void Character::Start() {
  // A controller made after the drill (a test rig, a late scene piece) is found here.
  if (!gameManager) gameManager = DigGameManager::Instance();

  _boxTriggerStartDelay = boxTriggerStartDelay;

  // Exactly one subscriber per callback; each holds a handle, so a HUD or a level that is
  // gone by the time the callback fires is simply skipped.
  Ref<GameUI> gameUI;
  if (UIManager* ui = UIManager::Instance()) gameUI = ui->gameUI;
  Ref<MissionGameUI> missionUI = gameUI ? gameUI->missionText : Ref<MissionGameUI>();
  Ref<PatternSpawner> spawner = gameManager ? gameManager->spawner : Ref<PatternSpawner>();
  HPChangeCallback.push_back([gameUI](int hp) {
    if (gameUI) gameUI->SetHPAlert(hp);
  });
  UpdateScoreCallback.push_back([gameUI](int total) {
    if (gameUI) gameUI->SetScore(total);
  });
  UpdateCharMoveCallback.push_back([gameUI](float distance) {
    if (gameUI) gameUI->SetProgress(distance);
  });
  MissionValueCallback.push_back([missionUI](int distance, int missionScore, int hp) {
    if (missionUI) missionUI->MissionValueCallback(distance, missionScore, hp);
  });
  PatternSpawnCallback.push_back([spawner](int currentHP) {
    if (spawner) spawner->Create(currentHP);
  });

  MeasureScreenEdges();

  obstacleLayerMask = platform::LayerMask::MaskOf({kBlockLayer, kLineLayer});

  if (Go_FeverParticle) Go_FeverParticle->SetActive(false);
  if (Go_RankTopEffect) Go_RankTopEffect->SetActive(false);
  ShowFireEffect(true);
  if (Text_HP) Text_HP->SetText("");
  if (Tf_HPIcon) Tf_HPIcon->SetActive(false);
  SetSkin();
  ScheduleIdleAnimation();
}

void Character::MeasureScreenEdges() {
  // The free room at each side when no block or wall stands there: the screen's edges.
  if (!InputCamera) return;
  const platform::Camera* main = platform::Camera::Main();
  const platform::Camera& edgeCamera = main != nullptr ? *main : *InputCamera;
  const Vector3 here = GetTransform().Position();
  const Vector3 left = InputCamera->ScreenToWorldPoint(Vector3(0.0f, 0.0f, 0.0f));
  const Vector3 right = InputCamera->ScreenToWorldPoint(
      Vector3(static_cast<float>(edgeCamera.PixelWidth()), static_cast<float>(edgeCamera.PixelHeight()), 0.0f));
  leftEndX = left.x;
  rightEndX = right.x;
  if (leftEnd) leftEnd->GetTransform().SetPosition(Vector3(leftEndX, here.y, here.z));
  if (rightEnd) rightEnd->GetTransform().SetPosition(Vector3(rightEndX, here.y, here.z));
}

void Character::OnScreenResize() {
  const float f = ResolutionFactor();
  const ResolutionManager* resolution = ResolutionManager::Instance();
  const float speedFactor = resolution != nullptr && resolution->IsPadSize() ? f : 1.0f;
  if (f > 0.0f && appliedResolution_ > 0.0f && f != appliedResolution_) {
    // The whole field is laid out in proportion to the screen's shape: the drill and
    // everything below it scale about the point the drill stands on, so it keeps standing
    // there, and about the shaft's middle sideways.
    const float ratio = f / appliedResolution_;
    platform::Transform& tf = GetTransform();
    const Vector3 here = tf.Position();
    const float pivotY = here.y - kReachWidths * charWidthPixel;
    const auto scaleY = [&](float y) { return pivotY + (y - pivotY) * ratio; };
    if (Tf_Scaler) {
      platform::Transform& scaler = Tf_Scaler->GetTransform();
      scaler.SetLocalScale(scaler.LocalScale() * ratio);
    }
    charWidthPixel *= ratio;
    boxHalfWidth *= ratio;
    lineHalfWidth *= ratio;
    tf.SetPosition(Vector3(here.x * ratio, scaleY(here.y), here.z));
    characterStartPosY = scaleY(characterStartPosY);
    PatternSpawnYLength *= ratio;
    keySteerSpeed_ *= ratio;
    appliedResolution_ = f;
    if (DigGameManager* gm = gameManager.Get(); gm != nullptr && gm->spawner) gm->spawner->RescaleField(ratio, pivotY);
  }
  if (appliedSpeedFactor_ > 0.0f && speedFactor != appliedSpeedFactor_) {
    speed *= speedFactor / appliedSpeedFactor_;
    appliedSpeedFactor_ = speedFactor;
  }
  MeasureScreenEdges();
  // A drag under way goes on from where finger and drill are now.
  if (IsTouch) SetPosition();
}

// [SECTION] Frame update

void Character::Update() {
  // Before a run, while dead and during the revive the drill stands still.
  if (HP < 1) return;

  DigGameManager* gm = gameManager.Get();
  if (gm != nullptr && gm->IsPause) {
    // Nothing of a paused run moves or touches anything; a finger lifted meanwhile would
    // leave the drag anchored, so the next touch starts a new one.
    IsTouch = false;
    return;
  }

  platform::Transform& tf = GetTransform();
  moveDistance = static_cast<int>(std::floor(-tf.LocalPosition().y / CV::CharaterPosToMeter));

  const bool playing = gm != nullptr && gm->IsGame && !gm->IsPause;
  if (playing) {
    UpdateWallLimits();
    UpdateSteering();
    ClampToWalls();
  }

  const bool lifeSpeed = gm != nullptr && gm->gameMode == GameMode::LifeEqualSpeed;
  const float freeSpeed = lifeSpeed ? speed + CV::LifeEqualSpeedRate * static_cast<float>(HP) : speed;
  const float frameSec = static_cast<float>(platform::Time::DeltaTime());
  // Fast stages with fever fall further in one frame than the drill is wide: the look down
  // reaches as far as the frame would carry the drill, so nothing is passed through. A drill
  // that will not descend this frame (at the goal, or its run over) reaches no further.
  const bool descends = !IsGoalLineArrive && (gm == nullptr || gm->IsGame);
  const float freeFallWorld = descends ? freeSpeed * _feverSpeedRate * frameSec : 0.0f;
  stepFallWorld_ = 0.0f;
  platform::RaycastHit hit;
  if (platform::Physics::SphereCast(tf.Position(), charWidthPixel * 0.5f, Vector3::Down(), hit,
                                    std::max(charWidthPixel, freeFallWorld), obstacleLayerMask)) {
    charDirX = 0.0f;
    curSpeed = 0.0f;
    // Met further down than the drill is wide: it comes down to where shorter frames would
    // have stopped it, a drill's width above what it met.
    if (hit.distance > charWidthPixel && descends) {
      stepFallWorld_ = hit.distance - charWidthPixel;
      tf.SetPosition(tf.Position() + Vector3::Down() * stepFallWorld_);
    }
    if (!isBlockingTriggerBox && hit.GetGameObject() != nullptr) {
      // A wall segment carries no block: it only holds the drill up.
      if (Obstacle* block = hit.GetGameObject()->GetComponent<Obstacle>()) HitBlock(*block);
    }
  } else {
    curSpeed = freeSpeed;
  }

  // From the goal on the finish sequence moves the drill.
  if (IsGoalLineArrive) return;
  // A run that ended short of the goal (a mission's end message) leaves the drill where it
  // stopped: the field stays empty under the message, with no further rows.
  if (gm != nullptr && !gm->IsGame) {
    charDirX = 0.0f;
    return;
  }

  if (curSpeed > 0.0f) {
    stepFallWorld_ = curSpeed * _feverSpeedRate * frameSec;
    tf.SetPosition(tf.Position() + Vector3::Down() * stepFallWorld_);
  }

  if (PatternSpawnYLength > 0.0f) {
    const float rows = (characterStartPosY - tf.Position().y) / PatternSpawnYLength;
    if (rows > static_cast<float>(_patternCreateCounter)) {
      const int due = platform::Mathf::RoundToInt(rows);
      const int currentHP = HP;
      for (int i = _patternCreateCounter; i < due; ++i) {
        for (const auto& subscriber : PatternSpawnCallback) {
          if (subscriber) subscriber(currentHP);
        }
      }
      _patternCreateCounter = due;
    }
  }

  if (Tf_CharacterRotater) {
    platform::Transform& rotater = Tf_CharacterRotater->GetTransform();
    const float tiltDeg = platform::Mathf::Clamp(charDirX * 180.0f, -kTiltLimitDeg, kTiltLimitDeg);
    rotater.SetRotation(Quaternion::Lerp(rotater.Rotation(), Quaternion::Euler(0.0f, 0.0f, tiltDeg), kTiltFollowRate));
  }

  if (gm == nullptr || !gm->IsGame) {
    charDirX = 0.0f;
    return;
  }
  if (gm->IsPause) return;

  if (UserRank::IsTopRanker() && Go_RankTopEffect && Tf_Body) {
    Go_RankTopEffect->GetTransform().SetPosition(Tf_Body->GetTransform().Position() +
                                                 Vector3(0.0f, 0.0f, kRankEffectDepth));
  }

  // The hit above may have been the killing one: a heal in reach must not bring the drill
  // back in the middle of its death. The mission counters still see the 0.
  if (HP >= 1) CheckHealObjects();
  CheckGoalLine();
  CheckMission();

  const float y = tf.Position().y;
  if (y <= 0.0f) {
    for (const auto& subscriber : UpdateCharMoveCallback) {
      if (subscriber) subscriber(-y);
    }
  }

  // Moving freely breaks the run of hits: the next block starts at the slow cadence again.
  if (curSpeed > 0.0f) {
    _boxTriggerStartDelay = boxTriggerStartDelay;
    _boxTriggerDecreaseHitCount = 0;
  }
}

// [SECTION] Walls, steering, clamp

platform::Vector3 Character::PointerWorldPoint() const {
  const platform::Vector2 px = platform::Input::PointerPosition();
  return InputCamera ? InputCamera->ScreenToWorldPoint(Vector3(px.x, px.y, 0.0f)) : Vector3(px.x, px.y, 0.0f);
}

void Character::SetPosition() {
  firstTouchPos = PointerWorldPoint();
  firstCharPos = GetTransform().Position();
}

void Character::UpdateWallLimits() {
  const Vector3 here = GetTransform().Position();
  const float radius = charWidthPixel * 0.5f;
  // Blocks and wall segments are centred on their transforms; the limit is their near face.
  auto halfWidthOf = [&](const platform::RaycastHit& hit) {
    return hit.GetGameObject() != nullptr && hit.GetGameObject()->Layer() == kBlockLayer ? boxHalfWidth
                                                                                           : lineHalfWidth;
  };

  float leftX = leftEndX;
  platform::RaycastHit hit;
  if (platform::Physics::SphereCast(here, radius, Vector3(-1.0f, 0.0f, 0.0f), hit, platform::Physics::kInfinity,
                                    obstacleLayerMask) &&
      hit.GetTransform() != nullptr) {
    leftX = hit.GetTransform()->Position().x + halfWidthOf(hit);
  }
  if (leftEnd) leftEnd->GetTransform().SetPosition(Vector3(leftX, here.y, here.z));

  float rightX = rightEndX;
  if (platform::Physics::SphereCast(here, radius, Vector3(1.0f, 0.0f, 0.0f), hit, platform::Physics::kInfinity,
                                    obstacleLayerMask) &&
      hit.GetTransform() != nullptr) {
    rightX = hit.GetTransform()->Position().x - halfWidthOf(hit);
  }
  if (rightEnd) rightEnd->GetTransform().SetPosition(Vector3(rightX, here.y, here.z));
}

void Character::UpdateSteering() {
  platform::Transform& tf = GetTransform();
  if (platform::Input::PointerDown()) {
    SetPosition();
    IsTouch = true;
  }
  if (IsTouch) {
    // Relative drag: the drill follows how far the finger moved since the anchor.
    const Vector3 target = firstCharPos + (PointerWorldPoint() - firstTouchPos);
    const Vector3 here = tf.Position();
    charDirX = (target - here).Normalized().x;
    tf.SetPosition(Vector3::Lerp(here, Vector3(target.x, here.y, here.z), kSteerFollowRate));
    if (charDirX > -kSteerDeadZone && charDirX < kSteerDeadZone) {
      charDirX = 0.0f;
      // Caught up: anchor again where finger and drill are, so a new touch never jumps.
      SetPosition();
    }
  } else {
    charDirX = 0.0f;
  }
  if (platform::Input::PointerUp()) IsTouch = false;
  UpdateKeySteering();
}

float Character::SteerInput() {
  using platform::Input;
  using platform::Key;
  using platform::PadButton;
  const bool leftDown = Input::KeyDown(Key::Left) || Input::KeyDown(Key::A) || Input::PadButtonDown(PadButton::DpadLeft);
  const bool rightDown =
      Input::KeyDown(Key::Right) || Input::KeyDown(Key::D) || Input::PadButtonDown(PadButton::DpadRight);
  if (leftDown != rightDown) lastSteerSide_ = leftDown ? -1 : 1;
  const bool left = Input::KeyHeld(Key::Left) || Input::KeyHeld(Key::A) || Input::PadButtonHeld(PadButton::DpadLeft);
  const bool right =
      Input::KeyHeld(Key::Right) || Input::KeyHeld(Key::D) || Input::PadButtonHeld(PadButton::DpadRight);
  // Both sides held: the one pressed last steers, so rolling from one key to the other
  // never stalls or flickers.
  float digital = 0.0f;
  if (left && right) {
    digital = static_cast<float>(lastSteerSide_);
  } else if (left || right) {
    digital = left ? -1.0f : 1.0f;
  }
  // The stick's deflection sets the speed.
  return platform::Mathf::Clamp(digital + Input::PadAxisValue(platform::PadAxis::LeftX), -1.0f, 1.0f);
}

void Character::UpdateKeySteering() {
  const float topSpeed = kKeySteerWidthsPerSec * charWidthPixel;
  if (!(topSpeed > 0.0f)) return;
  const float wanted = SteerInput() * topSpeed;
  const float ease = std::fabs(wanted) >= std::fabs(keySteerSpeed_) ? kKeySteerEaseIn : kKeySteerEaseOut;
  keySteerSpeed_ += (wanted - keySteerSpeed_) * ease;
  if (wanted == 0.0f && std::fabs(keySteerSpeed_) < kKeySteerRest * topSpeed) keySteerSpeed_ = 0.0f;
  if (keySteerSpeed_ == 0.0f) return;

  platform::Transform& tf = GetTransform();
  const Vector3 here = tf.Position();
  tf.SetPosition(Vector3(here.x + keySteerSpeed_ * static_cast<float>(platform::Time::DeltaTime()), here.y, here.z));
  // The tilt follows the keys' speed as it follows a finger's pull.
  const float dir = platform::Mathf::Clamp(keySteerSpeed_ / topSpeed, -1.0f, 1.0f);
  if (std::fabs(dir) >= kSteerDeadZone) charDirX = dir;
  // A finger held meanwhile pulls on from where the keys left the drill.
  if (IsTouch) SetPosition();
}

void Character::ClampToWalls() {
  platform::Transform& tf = GetTransform();
  if (leftEnd) {
    const float minX = leftEnd->GetTransform().Position().x + charWidthPixel;
    const Vector3 here = tf.Position();
    if (here.x <= minX) {
      tf.SetPosition(Vector3(minX, here.y, here.z));
      charDirX = 0.0f;
      SetPosition();
      keySteerSpeed_ = std::max(keySteerSpeed_, 0.0f);
    }
  }
  if (rightEnd) {
    const float maxX = rightEnd->GetTransform().Position().x - charWidthPixel;
    const Vector3 here = tf.Position();
    if (here.x >= maxX) {
      tf.SetPosition(Vector3(maxX, here.y, here.z));
      charDirX = 0.0f;
      SetPosition();
      keySteerSpeed_ = std::min(keySteerSpeed_, 0.0f);
    }
  }
}

// [SECTION] Run speed

void Character::ApplyWinCountSpeed(int winCount) {
  const DigGameManager* gm = gameManager.Get();
  const bool lifeSpeed = gm != nullptr && gm->gameMode == GameMode::LifeEqualSpeed;
  const bool mission = gm != nullptr && gm->IsMissionMode;
  if (lifeSpeed || mission) return;
  const float w = static_cast<float>(winCount);
  speed += CV::IncreaseSpeedForWinCount * w * std::atan(w);
}

void Character::ApplySpeedRate(float startSpeedRate) {
  speed *= startSpeedRate;
  curSpeed = speed;
}

}  // namespace deepdrill
