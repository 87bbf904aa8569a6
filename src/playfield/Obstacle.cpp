#include "playfield/Obstacle.h"

#include <cstddef>
#include <string>
#include <utility>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "game/CV.h"
#include "game/DigGameManager.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "playfield/Character.h"
#include "playfield/LeftBehind.h"

namespace deepdrill {

namespace {

// Share of blocks that stand without a wall beside them.
constexpr float kNoWallChance = 0.7f;

}  // namespace

void Obstacle::Initialize(GameMode mode, int hp, int _maxHP, bool starBlock,
                          const std::vector<platform::Color>& blockColors, platform::Color blockFontColor,
                          platform::Ref<platform::GameObject> tf_character,
                          std::function<void(LineSpawnType)> LineSpawnCallback) {
  // A block handed out again must not carry a cycle or a pending callback of its last row.
  GiveAnswer();
  StopAllCoroutines();
  CancelInvoke("AutoSetOff");
  IsStarBlock = false;
  IsAttacked = false;

  if (hp < 1) {
    if (LineSpawnCallback) LineSpawnCallback(LineSpawnType::None);
    GetGameObject().SetActive(false);
    return;
  }

  levelColors = blockColors;

  LineSpawnType wall = LineSpawnType::None;
  if (platform::Random::Value() > kNoWallChance) wall = static_cast<LineSpawnType>(platform::Random::Range(1, 3));
  if (LineSpawnCallback) LineSpawnCallback(wall);

  curHP = hp;
  maxHP = _maxHP;
  if (platform::TextMesh* label = Text_HP.Get()) {
    label->SetText(std::to_string(hp));
    label->SetColor(blockFontColor);
  }
  SetColor();
  SetStarBlock(starBlock && mode == GameMode::Normal);
  if (mode == GameMode::CrazyBlock) StartCoroutine(CrazyCycle());

  Tf_Character = std::move(tf_character);
  InvokeRepeating("AutoSetOff", 0.0, 1.0, [this] { AutoSetOff(); });
}

void Obstacle::Attacked(int damage, float callbackDelay, std::function<void()> callback) {
  if (!GetGameObject().ActiveInHierarchy()) {
    // Already broken or back in the pool: the hit lands on nothing, but the drill still
    // gets its answer so its hit cadence goes on.
    if (callback) callback();
    return;
  }

  IsAttacked = true;
  curHP -= damage;

  if (curHP > 0) {
    ShowHP();
    if (callback) {
      StopAllCoroutines();
      pendingAnswer_ = std::move(callback);
      StartCoroutine(DelayedCallback(callbackDelay));
    }
    return;
  }

  if (IsStarBlock) {
    if (DigGameManager* manager = DigGameManager::Instance()) {
      if (Character* drill = manager->character.Get()) drill->OnFever();
    }
  }
  if (callback) callback();
  // The variant is drawn even without a sound manager, so a run's later draws do not depend
  // on whether sound is present.
  const int breakVariant = platform::Random::Range(0, static_cast<int>(sfx::kBreaks.size()));
  if (SoundManager* sounds = SoundManager::Instance()) {
    sounds->Play(sfx::kBreaks[static_cast<std::size_t>(breakVariant)], 0.0f, false);
  }
  GetGameObject().SetActive(false);
}

void Obstacle::SetColor() {
  platform::SpriteRenderer* body = myRenderer.Get();
  if (body == nullptr || levelColors.empty()) return;
  const std::vector<platform::Color>& ramp = levelColors;
  body->color = ramp.back();
  // Every ten points is one step of the ramp; the ones digit places the number inside it.
  for (std::size_t i = 1; i < ramp.size(); ++i) {
    if (curHP < 10 * static_cast<int>(i)) {
      const float within = static_cast<float>(curHP % 10) * 0.1f;
      body->color = ramp[i - 1] + (ramp[i] - ramp[i - 1]) * within;
      return;
    }
  }
}

void Obstacle::SetStarBlock(bool state) {
  IsStarBlock = state;
  if (platform::GameObject* star = Go_Star.Get()) star->SetActive(state);
}

void Obstacle::AutoSetOff() {
  SetOffIfLeftBehind(GetGameObject(), Tf_Character.Get());
}

void Obstacle::ShowHP() {
  if (platform::TextMesh* label = Text_HP.Get()) label->SetText(std::to_string(curHP));
  SetColor();
}

platform::Coroutine Obstacle::CrazyCycle() {
  // The number climbs and wraps until the first hit freezes it.
  while (!IsAttacked) {
    curHP = curHP + 1 > maxHP ? 1 : curHP + 1;
    ShowHP();
    co_await platform::WaitSeconds(CV::CrazyModeBlockIncreaseDelay);
  }
}

platform::Coroutine Obstacle::DelayedCallback(float delaySec) {
  co_await platform::WaitSeconds(delaySec);
  GiveAnswer();
}

void Obstacle::OnDisable() {
  // A fast drill can leave a block it hit more than ten units behind before the hit's delay
  // has passed; the block going out of play must not keep the drill waiting for good.
  GiveAnswer();
}

void Obstacle::GiveAnswer() {
  std::function<void()> answer = std::move(pendingAnswer_);
  pendingAnswer_ = nullptr;
  if (answer) answer();
}

}  // namespace deepdrill
