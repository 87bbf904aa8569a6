#pragma once
// Obstacle: one numbered block of the shaft. Its number is its remaining hit points; each
// drill hit takes one off. Pooled: it returns to the pool by deactivating.

#include <functional>
#include <vector>

#include "game/GameTypes.h"
#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class SpriteRenderer;
class TextMesh;
}  // namespace deepdrill::platform

namespace deepdrill {

class Obstacle : public platform::Component {
 public:
  platform::Ref<platform::SpriteRenderer> myRenderer;
  platform::Ref<platform::TextMesh> Text_HP;
  platform::Ref<platform::GameObject> Go_Star;
  int curHP = 0;
  int maxHP = 0;  // wrap point of the crazy-block cycle
  bool IsStarBlock = false;
  bool IsAttacked = false;
  std::vector<platform::Color> levelColors;  // empty: tint left as it is
  platform::Ref<platform::GameObject> Tf_Character;

  // Sets the block up for a row; calls LineSpawnCallback exactly once (None for an empty
  // slot, hp < 1, which also deactivates the block).
  void Initialize(GameMode mode, int hp, int _maxHP, bool starBlock,
                  const std::vector<platform::Color>& blockColors, platform::Color blockFontColor,
                  platform::Ref<platform::GameObject> tf_character,
                  std::function<void(LineSpawnType)> LineSpawnCallback);
  // One hit. A surviving block calls callback after callbackDelay seconds, a broken one at
  // once; callback may be empty. A block that leaves play (left behind, or placed anew)
  // before the delay has passed calls it then.
  void Attacked(int damage, float callbackDelay, std::function<void()> callback);

  void OnDisable() override;

 private:
  void SetColor();
  void SetStarBlock(bool state);
  void AutoSetOff();
  void ShowHP();
  platform::Coroutine CrazyCycle();
  platform::Coroutine DelayedCallback(float delaySec);
  void GiveAnswer();

  // The answer a surviving hit still owes: the drill waits for it before it hits again, so
  // it is never dropped with the block's timed sequences.
  std::function<void()> pendingAnswer_;
};

}  // namespace deepdrill
