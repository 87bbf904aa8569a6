// The drill's rules: hitting blocks and the cadence of hits, death and revive, heals,
// fever, the goal line, mission checks, the HP label, the low-HP smoke and fire, score.
//
// Index
//   [SECTION] Block hits and cadence
//   [SECTION] Death and revive
//   [SECTION] Heals and fever
//   [SECTION] Goal and missions
//   [SECTION] HP label, effects, score

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "catalogue/MissionCV.h"
#include "game/CV.h"
#include "game/DigGameManager.h"
#include "game/DigGameTimer.h"
#include "game/GameLayers.h"
#include "game/Setting.h"
#include "online/UserRank.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/LayerMask.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "playfield/CameraShake.h"
#include "playfield/Character.h"
#include "playfield/HPEffects.h"
#include "playfield/HealObject.h"
#include "playfield/Obstacle.h"
#include "services/Utilities.h"
#include "ui/GameUI.h"
#include "ui/SpreadTextEffectController.h"
#include "ui/UIManager.h"

namespace deepdrill {

using platform::Ref;
using platform::Vector3;

namespace {

// Damage that breaks any block at the first touch (fever, invincibility, the revive).
constexpr int kBreakingDamage = 100000;
// Pause before a block broken outright reports back; nobody waits on it.
constexpr float kBreakingDelaySec = 0.1f;
// Reported to the HUD when fever starts: high enough to switch the low-HP alert off.
constexpr int kFeverAlertValue = 100000;
// HP label: the icon sits left of the number by half its width (scaled) plus a gap, and
// slightly in front of it.
constexpr float kHPIconWidthScale = 0.5f * 0.017f;
constexpr float kHPIconGap = 0.12f;
constexpr float kHPIconDepth = 0.01f;

template <class Subscribers, class... Args>
void Notify(const Subscribers& subscribers, Args... args) {
  for (const auto& subscriber : subscribers) {
    if (subscriber) subscriber(args...);
  }
}

}  // namespace

SoundManager* Character::Sounds() const {
  if (SoundManager* given = soundManager.Get()) return given;
  return SoundManager::Instance();
}

void Character::PlaySound(std::string_view key, float delaySec, bool loop) {
  if (SoundManager* sounds = Sounds()) sounds->Play(key, delaySec, loop);
}

// [SECTION] Block hits and cadence

void Character::HitBlock(Obstacle& block) {
  if (Setting::IsVibrate()) Zembra::Utilities::Vibrate(false);
  const int hitVariant = platform::Random::Range(0, static_cast<int>(sfx::kHits.size()));
  PlaySound(sfx::kHits[static_cast<std::size_t>(hitVariant)]);
  if (shakeCam) shakeCam->ShakeCamera(0.02f, 0.01f);
  ShowBoxEffect();

  if (isFeverMode) {
    // Fever breaks at the first touch and costs nothing; the drill keeps falling.
    UpdateScore(block.curHP);
    block.Attacked(kBreakingDamage, kBreakingDelaySec, {});
    return;
  }

  const DigGameManager* gm = gameManager.Get();
  const bool invincible = gm != nullptr && gm->gameMode == GameMode::Invincible;
  if (!invincible) {
    HP -= 1;
    if (hpDecreaseEffect) hpDecreaseEffect->Play();
    ShowFireEffect(false);
    Notify(HPChangeCallback, HP);
  }
  SetHPText();
  // The number is read before the hit lands, so invincibility scores what was left.
  UpdateScore(invincible ? block.curHP : 1);
  isBlockingTriggerBox = true;
  const float delaySec = BoxTriggerDelay();
  Ref<Obstacle> hitBlock(&block);
  auto answered = [](Character& character) {
    character.isBlockingTriggerBox = false;
    character._boxTriggerDecreaseHitCount += 1;
  };
  block.Attacked(invincible ? kBreakingDamage : 1, delaySec, platform::WhileAlive(this, answered));
  if (HP < 1) {
    killerBlock_ = hitBlock;
    Die();
  }
}

float Character::BoxTriggerDelay() {
  if (_boxTriggerDecreaseHitCount >= boxTriggerDecreaseHitCount) {
    _boxTriggerDecreaseHitCount = 0;
    _boxTriggerStartDelay = std::max(boxTriggerMinDelay, _boxTriggerStartDelay * 0.5f);
  }
  return _boxTriggerStartDelay;
}

// [SECTION] Death and revive

void Character::Die() {
  ShowFireEffect(true);
  PlaySound(sfx::kDie, 0.45f);
  if (UIManager* ui = UIManager::Instance()) {
    if (ui->gameUI && ui->gameUI->timer) ui->gameUI->timer->ForceQuitCoroutine();
  }
  if (SoundManager* sounds = Sounds()) sounds->CancelLoopSounds();
  if (Go_RankTopEffect) Go_RankTopEffect->SetActive(false);

  auto fallen = [](Character& character) {
    character.CreateHoleCopy();
    if (DigGameManager* gm = character.gameManager.Get()) {
      gm->GameEnd(GameEndType::Die, character.score, platform::WhileAlive(&character, &Character::ReviveAction));
    }
  };
  PlayAnimationAndWait("die", 1.0f, platform::WhileAlive(this, fallen));
}

void Character::CreateHoleCopy() {
  platform::SpriteRenderer* boom = BoomSprite.Get();
  if (boom == nullptr) return;
  const platform::Transform& source = boom->GetTransform();
  // A root of its own: the hole stays where the drill died, whatever the drill does next.
  platform::GameObject* hole = platform::Engine::Current().CreateGameObject("BoomSprite");
  platform::Transform& holeTf = hole->GetTransform();
  holeTf.SetPosition(source.Position());
  holeTf.SetRotation(source.Rotation());
  holeTf.SetLocalScale(source.LocalScale() * ResolutionFactor());
  auto* copy = hole->AddComponent<platform::SpriteRenderer>();
  copy->shape = boom->shape;
  copy->size = boom->size;
  copy->pivot = boom->pivot;
  copy->color = boom->color;
  copy->sortingOrder = boom->sortingOrder;
  boom->SetEnabled(false);
}

void Character::ReviveAction() {
  PlaySound(sfx::kRevive);
  auto revived = [](Character& character) {
    if (character.Go_RankTopEffect) character.Go_RankTopEffect->SetActive(UserRank::IsTopRanker());
    character.PlaySound(sfx::kDigLoop, 0.0f, true);
    character.IsTouch = false;
    character.HP = CV::CharacterBaseHP;
    character.SetHPText();
    // The block that killed the drill is cleared away. One the killing hit already broke
    // has gone back to its pool and is left alone.
    Obstacle* killer = character.killerBlock_.Get();
    character.killerBlock_.Reset();
    if (killer != nullptr && killer->GetGameObject().ActiveInHierarchy()) {
      killer->Attacked(kBreakingDamage, kBreakingDelaySec, {});
    }
  };
  PlayAnimationAndWait("revive", 0.0f, platform::WhileAlive(this, revived));
}

// [SECTION] Heals and fever

void Character::CheckHealObjects() {
  const int healMask = platform::LayerMask::MaskOf({kHealLayer});
  const Vector3 here = GetTransform().Position();
  // The reach around the drill all along this frame's fall, so a fast drill collects what
  // it passed between two frames: where the fall began, the way down, where it ended.
  const Vector3 fallStart = here + Vector3::Up() * stepFallWorld_;
  std::vector<platform::Collider*> found = platform::Physics::OverlapSphere(fallStart, charWidthPixel, healMask);
  if (stepFallWorld_ > 0.0f) {
    for (const platform::RaycastHit& passed :
         platform::Physics::SphereCastAll(fallStart, charWidthPixel, Vector3::Down(), stepFallWorld_, healMask)) {
      found.push_back(passed.collider);
    }
    for (platform::Collider* collider : platform::Physics::OverlapSphere(here, charWidthPixel, healMask)) {
      found.push_back(collider);
    }
  }
  // Handles first: a pickup leaves the physics world as it is collected.
  std::vector<Ref<HealObject>> heals;
  for (platform::Collider* collider : found) {
    HealObject* heal = collider != nullptr ? collider->GetGameObject().GetComponent<HealObject>() : nullptr;
    if (heal == nullptr) continue;
    if (std::any_of(heals.begin(), heals.end(), [heal](const Ref<HealObject>& seen) { return seen.Get() == heal; })) {
      continue;
    }
    heals.emplace_back(heal);
  }
  for (const Ref<HealObject>& heal : heals) {
    if (heal) heal->Heal(platform::WhileAlive(this, &Character::HealAction));
  }
}

void Character::HealAction(int value) {
  if (Setting::IsVibrate()) Zembra::Utilities::Vibrate(false);
  PlaySound(sfx::kGetEnergy);
  HP += value;
  if (hpTextEffect) hpTextEffect->SetTrigger("Punch");
  if (spreadHPTextEffect) spreadHPTextEffect->Show(value);
  SetHPText();
  ShowFireEffect(false);
  // During fever the HUD keeps its alert off; FeverEnd reports the total.
  if (!isFeverMode) Notify(HPChangeCallback, HP);
}

void Character::OnFever() {
  if (Go_FeverParticle) Go_FeverParticle->SetActive(true);
  PlaySound(sfx::kRevive);
  if (SoundManager* sounds = Sounds()) sounds->SetBGMPitch(1.3f);
  if (MyAnimator) MyAnimator->SetBool("fever", true);
  _feverSpeedRate = feverSpeedRate;
  // Another star block restarts the fever's time rather than adding a second end.
  CancelInvoke();
  Invoke("FeverEnd", static_cast<double>(CV::CharacterFeverTime), platform::WhileAlive(this, &Character::FeverEnd));
  Notify(HPChangeCallback, kFeverAlertValue);
  isFeverMode = true;
}

void Character::FeverEnd() {
  if (Go_FeverParticle) Go_FeverParticle->SetActive(false);
  if (!IsGoalLineArrive) PlaySound(sfx::kFeverEnd);
  if (SoundManager* sounds = Sounds()) sounds->SetBGMPitch(1.0f);
  isFeverMode = false;
  _feverSpeedRate = 1.0f;
  if (MyAnimator) MyAnimator->SetBool("fever", false);
  Notify(HPChangeCallback, HP);
}

// [SECTION] Goal and missions

void Character::CheckGoalLine() {
  // From where this frame's fall began: a fall longer than the drill's width must not
  // carry it past the line unseen.
  const Vector3 fallStart = GetTransform().Position() + Vector3::Up() * stepFallWorld_;
  platform::RaycastHit hit;
  if (!platform::Physics::SphereCast(fallStart, charWidthPixel * 0.5f, Vector3::Down(), hit,
                                     charWidthPixel + stepFallWorld_, platform::LayerMask::MaskOf({kGoalLineLayer}))) {
    return;
  }
  // Found further along than the drill reaches: it is put back where shorter frames would
  // have found the line, a drill's width above it, so the finish lands from there and
  // never from below its landing line.
  if (hit.distance > charWidthPixel) {
    GetTransform().SetPosition(fallStart + Vector3::Down() * (hit.distance - charWidthPixel));
  }
  IsGoalLineArrive = true;
  if (Go_RankTopEffect) Go_RankTopEffect->SetActive(false);
  if (Go_DrillParticle) Go_DrillParticle->SetActive(false);
  ShowFireEffect(true);
  Invoke("DirParticleDrop", 0.02, platform::WhileAlive(this, &Character::DirParticleDrop));
  SoundManager* sounds = Sounds();
  if (sounds != nullptr) sounds->CancelLoopSounds();
  PlaySound(sfx::kEnterGoal);
  if (sounds != nullptr) sounds->BGMVolumeControl(0.2f, 0.3f);
  if (UIManager* ui = UIManager::Instance()) ui->CloseGameUI();
  if (Text_HP) Text_HP->SetText("");
  if (Tf_HPIcon) Tf_HPIcon->SetActive(false);
  if (DigGameManager* gm = gameManager.Get()) {
    gm->GameClear(HP, score, platform::WhileAlive(this, &Character::FinishAction));
  }
}

void Character::CheckMission() {
  SetMissionModeValueCallback(moveDistance, score, HP);
  DigGameManager* gm = gameManager.Get();
  if (gm != nullptr && gm->IsMissionMode && IsRealTimeCheckMission &&
      MissionCV::IsClear(SelectedMissionIndex + 1, moveDistance, score, HP)) {
    gm->GameEnd(GameEndType::MissionClear, score, {});
  }
}

void Character::SetMissionModeValueCallback(int distance, int missionScore, int hp) {
  Notify(MissionValueCallback, distance, missionScore, hp);
}

// [SECTION] HP label, effects, score

namespace {

void PlaceHPLabel(platform::TextMesh* label, platform::GameObject* icon, int value) {
  if (icon != nullptr) icon->SetActive(true);
  if (label == nullptr) return;
  label->SetText(std::to_string(value));
  if (icon == nullptr) return;
  const float widthOffset = label->PreferredWidth() * kHPIconWidthScale + kHPIconGap;
  icon->GetTransform().SetLocalPosition(label->GetTransform().LocalPosition() -
                                        Vector3(widthOffset, 0.0f, kHPIconDepth));
}

}  // namespace

void Character::SetHPText() {
  const DigGameManager* gm = gameManager.Get();
  if (HP < 0 || (gm != nullptr && gm->gameMode == GameMode::Invincible)) {
    if (Tf_HPIcon) Tf_HPIcon->SetActive(false);
    if (Text_HP) Text_HP->SetText("");
    return;
  }
  PlaceHPLabel(Text_HP.Get(), Tf_HPIcon.Get(), HP);
}

void Character::SetDefaultHPText() {
  const DigGameManager* gm = gameManager.Get();
  const int saved = gm != nullptr ? gm->data.SavedHP : 0;
  PlaceHPLabel(Text_HP.Get(), Tf_HPIcon.Get(), saved > 0 ? saved : CV::CharacterBaseHP);
}

void Character::ShowFireEffect(bool forceOff) {
  constexpr int kAlert = CV::CharacterAlertHP;
  const bool smoke = !forceOff && HP <= kAlert;
  const bool fire = !forceOff && HP < kAlert / 2;
  for (const auto& particles : SmokeParticles) {
    if (!particles) continue;
    if (smoke) {
      particles->Play();
    } else {
      particles->Stop();
    }
  }
  for (const auto& particles : FireParticles) {
    if (!particles) continue;
    if (fire) {
      particles->Play();
    } else {
      particles->Stop();
    }
  }
}

void Character::ShowBoxEffect() {
  for (const auto& effect : effects) {
    if (effect && !effect->ActiveSelf()) {
      effect->SetActive(true);
      return;
    }
  }
}

void Character::UpdateScore(int addScore) {
  score += addScore;
  Notify(UpdateScoreCallback, score);
}

}  // namespace deepdrill
