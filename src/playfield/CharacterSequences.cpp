// The drill's scripted side: idle animations on the start screen, the run start that
// waits for the dig-in animation, the timed animation waits of death and revive, the
// finish sequence from the goal to the celebration, skin and hole colour, and the effects
// that animations and the UI ask for.
//
// Index
//   [SECTION] Idle
//   [SECTION] Run start
//   [SECTION] Animation waits
//   [SECTION] Finish sequence
//   [SECTION] Looks and effects

#include <algorithm>
#include <string>
#include <utility>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "game/CV.h"
#include "game/DigGameManager.h"
#include "game/GameLayers.h"
#include "level/PatternSpawner.h"
#include "online/UserRank.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/LayerMask.h"
#include "platform/ParticleSystem.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "playfield/CameraManager.h"
#include "playfield/Character.h"
#include "ui/UIManager.h"

namespace deepdrill {

using platform::Ref;
using platform::Vector3;

namespace {

constexpr const char* kIdleInvokeName = "RandomIdleAnimation";
// The coin effects rise from just above the drill's origin.
constexpr Vector3 kCoinEffectOffset{0.0f, 0.289f, 0.0f};
// Without a goal floor to stand on, the landing lifts the drill by this much.
constexpr float kLandingLiftWorld = 0.22f;
// The camera's zoom onto the drill at the landing.
constexpr float kEndZoomSec = 0.5f;

void CreateEffect(const platform::Template& effect, Vector3 position) {
  if (!effect) return;
  platform::GameObject* made = platform::Instantiate(effect);
  if (made != nullptr) made->GetTransform().SetPosition(position);
}

}  // namespace

// [SECTION] Idle

void Character::ScheduleIdleAnimation() {
  const float firstSec = platform::Random::Range(3.0f, 5.0f);
  const float everySec = platform::Random::Range(5.0f, 8.0f);
  InvokeRepeating(kIdleInvokeName, firstSec, everySec, platform::WhileAlive(this, &Character::RandomIdleAnimation));
}

void Character::RandomIdleAnimation() {
  if (MyAnimator) MyAnimator->SetTrigger(platform::Format("idle_{0}", platform::Random::Range(0, 3)));
}

// [SECTION] Run start

void Character::GameStartListener(int missionIndex, int startHP, int winCount,
                                  std::function<void()> settingCompleteCallback, float startSpeedRate,
                                  bool _isRealTimeCheckMission) {
  CancelInvoke(kIdleInvokeName);
  DigGameManager* gm = gameManager.Get();
  if (gm != nullptr && gm->spawner) PatternSpawnYLength = gm->spawner->decreaseYValue;
  IsRealTimeCheckMission = _isRealTimeCheckMission;
  SelectedMissionIndex = missionIndex;
  const bool mission = gm != nullptr && gm->IsMissionMode;
  // The ladder carries its score from stage to stage; a mission counts from nothing.
  if (gm != nullptr && !mission) {
    score = gm->data.SavedScore;
  } else if (mission) {
    score = 0;
  }
  UpdateScore(0);
  PlaySound(sfx::kDigStart, 0.3f);
  if (MyAnimator) MyAnimator->SetTrigger("dig_start");
  StartCoroutine(StartSequence(startHP, winCount, std::move(settingCompleteCallback), startSpeedRate));
}

platform::Coroutine Character::StartSequence(int startHP, int winCount, std::function<void()> settingCompleteCallback,
                                             float startSpeedRate) {
  // The dig-in animation's "dig_start" event ends the wait (GameStartNextAction).
  WaitToStartAnim = true;
  while (WaitToStartAnim) co_await platform::NextFrame();

  HP = startHP > 0 ? startHP : CV::CharacterBaseHP;
  SetHPText();
  _feverSpeedRate = 1.0f;
  characterStartPosY = GetTransform().Position().y;
  ApplyWinCountSpeed(winCount);
  if (Go_RankTopEffect) Go_RankTopEffect->SetActive(UserRank::IsTopRanker());
  ApplySpeedRate(startSpeedRate);
  ShowFireEffect(false);
  if (settingCompleteCallback) settingCompleteCallback();
}

void Character::GameStartNextAction() {
  PlaySound(sfx::kDigLoop, 0.0f, true);
  PlaySound(sfx::kDigStartLanding);
  WaitToStartAnim = false;
}

// [SECTION] Animation waits

void Character::PlayAnimationAndWait(std::string triggerName, float addDelaySec, std::function<void()> callback) {
  StartCoroutine(AnimationWaitSequence(std::move(triggerName), addDelaySec, std::move(callback)));
}

platform::Coroutine Character::AnimationWaitSequence(std::string triggerName, float addDelaySec,
                                                     std::function<void()> callback) {
  // The trigger takes effect at the animator's next update, so what is current now is the
  // state being left: its clips measure the wait.
  int clips = 0;
  if (MyAnimator) {
    MyAnimator->SetTrigger(triggerName);
    clips = static_cast<int>(MyAnimator->CurrentClips().size());
  }
  co_await platform::WaitSeconds(static_cast<double>(addDelaySec) + clips);
  if (callback) callback();
}

// [SECTION] Finish sequence

void Character::FinishAction() { StartCoroutine(FinishSequence()); }

platform::Coroutine Character::FinishSequence() {
  if (Tf_CharacterRotater) Tf_CharacterRotater->GetTransform().SetRotation(platform::Quaternion::Identity());

  // Down through the goal in physics steps until the landing line is under the drill.
  const int landingMask = platform::LayerMask::MaskOf({kGoalEffectLineLayer});
  while (true) {
    platform::Transform& tf = GetTransform();
    const float stepSec = static_cast<float>(platform::Time::FixedDeltaTime());
    const float stepFallWorld = curSpeed * _feverSpeedRate * stepSec;
    // A fast drill falls further in one step than it is wide: the look reaches the whole
    // step, and a line met beyond the width is closed in on as shorter steps would have.
    platform::RaycastHit hit;
    if (platform::Physics::SphereCast(tf.Position(), charWidthPixel * 0.5f, Vector3::Down(), hit,
                                      std::max(charWidthPixel, stepFallWorld), landingMask)) {
      if (hit.distance > charWidthPixel) {
        tf.SetPosition(tf.Position() + Vector3::Down() * (hit.distance - charWidthPixel));
      }
      break;
    }
    tf.SetLocalPosition(tf.LocalPosition() + Vector3::Down() * stepFallWorld);
    co_await platform::NextFixedStep();
  }

  PlaySound(sfx::kHeadLanding);
  if (MyAnimator) MyAnimator->SetTrigger("arrive_die");
  co_await platform::WaitSeconds(1.0);

  PlaySound(sfx::kArrive, 0.3f);
  int arriveClips = 0;
  if (MyAnimator) {
    MyAnimator->SetTrigger("arrive");
    arriveClips = static_cast<int>(MyAnimator->CurrentClips().size());
  }
  co_await platform::WaitSeconds(0.5);

  if (platform::GameObject* floor = platform::FindWithTag("goal_floor"); floor != nullptr && Tf_Foot) {
    platform::Transform& foot = Tf_Foot->GetTransform();
    const Vector3 at = foot.Position();
    foot.SetPosition(Vector3(at.x, floor->GetTransform().Position().y, at.z));
  } else {
    platform::Transform& tf = GetTransform();
    tf.SetLocalPosition(tf.LocalPosition() + Vector3(0.0f, kLandingLiftWorld, 0.0f));
  }
  DigGameManager* gm = gameManager.Get();
  if (gm != nullptr && gm->camManager) gm->camManager->EndAction(kEndZoomSec);

  if (arriveClips > 0.5) co_await platform::WaitSeconds(arriveClips - 0.5);

  PlaySound(sfx::kGold);
  CreateEffect(Go_CoinEffectPrefab, GetTransform().Position() + kCoinEffectOffset);
  PlaySound(sfx::kFirecracker);
  if (UIManager* ui = UIManager::Instance()) ui->PlayFirecracker();
  if (MyAnimator) MyAnimator->SetTrigger(platform::Format("success_{0}", platform::Random::Range(0, 3)));
  gm = gameManager.Get();
  if (gm != nullptr) gm->ClearActionCallback();
  if (SoundManager* sounds = Sounds()) sounds->BGMVolumeControl(0.5f, 0.5f);
}

// [SECTION] Looks and effects

void Character::SetSkin() {
  const DigGameManager* gm = gameManager.Get();
  if (!DrillSkeleton || gm == nullptr) return;
  const int skin = gm->SelectedSkinIndex();
  if (skin < 0) return;  // nothing equipped: the rig keeps its own look
  platform::Skeleton& skeleton = DrillSkeleton->GetSkeleton();
  skeleton.SetSkin(std::to_string(skin));
  skeleton.SetToSetupPose();
}

void Character::InitHoleColor(platform::Color holeColor) {
  if (DigParticle) DigParticle->SetStartColor(holeColor);
  if (BoomSprite) {
    BoomSprite->color = holeColor;
    BoomSprite->SetEnabled(false);
  }
}

void Character::OpenBoomSprite() {
  if (BoomSprite) BoomSprite->SetEnabled(true);
}

void Character::DirParticleDrop() {
  // A root of the scene: the dust stays where the drill went through.
  if (DigParticle) DigParticle->GetTransform().SetParent(nullptr, true);
}

void Character::ShowAdvertiseToCoinEffect() {
  CreateEffect(Go_AddedCoinEffectPrefab, GetTransform().Position() + kCoinEffectOffset);
}

}  // namespace deepdrill
