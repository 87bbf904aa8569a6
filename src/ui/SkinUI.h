#pragma once
// The skin shop: a pager of the skins, the middle page being the selected one, with the
// coin balance, the skin's name and one of four areas under it: buy with the price, equip,
// equipped, or the condition of the skin earned by clearing missions.

#include <span>
#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ScrollSnap.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Text.h"

namespace deepdrill {

class DigGameManager;

class SkinUI : public platform::Component {
 public:
  std::vector<platform::Ref<platform::SkeletonAnimation>> skinGraphics;  // preview per skin index
  platform::Ref<platform::Text> Text_CoinCount;
  platform::Ref<platform::Text> Text_Name;
  platform::Ref<platform::GameObject> Go_BuyUI;       // its button calls BuySkin
  platform::Ref<platform::GameObject> Go_NotEquipUI;  // its button calls EquipSkin
  platform::Ref<platform::GameObject> Go_EquiedUI;
  platform::Ref<platform::SkeletonAnimation> AddCoinEffect;
  platform::Ref<platform::Text> Text_Price;
  platform::Ref<platform::Text> Text_MissionClearCondition;
  platform::Ref<platform::ScrollSnap> scroll;  // one page per skin, page index = skin index
  platform::Ref<platform::GameObject> Go_PageLeft;   // steps the pager one page back
  platform::Ref<platform::GameObject> Go_PageRight;  // steps the pager one page on
  int CurrentSelectIndex = -1;
  platform::Ref<DigGameManager> gameManager;
  bool DoProcessing = false;  // page tracking while the screen is open

  // Selects the equipped skin's page, fills the screen and pushes the handler "ExitToMain".
  void Initialize();
  // Buy button: the buy confirmation, or the not-enough-coins notice.
  void BuySkin();
  // Equip button.
  void EquipSkin();
  // Back button and back key: the character wears the equipped skin again; start screen.
  void ExitToMain();
  // The coin-gain effect, fading out over the second half of its animation.
  void AdvertiseCoinEffect();
  // Refreshes the balance, the name, the action area, the previews' tints and the arrows.
  void SetUI();

  // Dresses each preview in its own skin, once.
  void Start() override;
  // Follows the pager: a new middle page becomes the selection.
  void FixedUpdate() override;

  std::span<const platform::NamedOperation> Operations() const override;

 private:
  // Holds the effect at full opacity for the first half, then fades it out over the second.
  platform::Coroutine CoinEffectFade(double halfSec);

  platform::CoroutineId coinFade_ = 0;
  bool handlerPushed_ = false;  // our "ExitToMain" sits on the back-key stack
};

}  // namespace deepdrill
