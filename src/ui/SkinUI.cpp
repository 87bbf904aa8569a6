#include "ui/SkinUI.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "audio/SoundKeys.h"
#include "catalogue/SkinCV.h"
#include "game/DigGameManager.h"
#include "platform/Format.h"
#include "platform/Localization.h"
#include "platform/Time.h"
#include "playfield/Character.h"
#include "services/ExternalFunctions.h"
#include "ui/BackButtonManager.h"
#include "ui/UIManager.h"
#include "ui/UiActions.h"

namespace deepdrill {

namespace {

using platform::Localization;
using ui::PlayClick;
using ui::PlaySound;
using ui::SetLabel;
using ui::SetShown;

constexpr std::string_view kCoinEffectAnimation = "coin_start_ui";
constexpr int kCoinEffectTrack = 0;
// Skins the player does not own yet are shown greyed.
constexpr platform::Color kNotOwnedTint{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace

void SkinUI::Start() {
  for (std::size_t i = 0; i < skinGraphics.size(); ++i) {
    platform::SkeletonAnimation* preview = skinGraphics[i].Get();
    if (preview == nullptr) continue;
    platform::Skeleton& skeleton = preview->GetSkeleton();
    skeleton.SetSkin(std::to_string(i));
    skeleton.SetToSetupPose();
  }
}

void SkinUI::Initialize() {
  gameManager = DigGameManager::Instance();
  const int equipped = gameManager ? gameManager->SelectedSkinIndex() : -1;
  // A record may hold no equipped skin (or one off the table); the shop then opens on the
  // first page rather than on a selection no page stands for, which the page tracking
  // would at once "change" with a snap sound.
  CurrentSelectIndex = equipped >= 0 && equipped < SkinCV::SkinFullCount ? equipped : 0;

  SetUI();

  StopCoroutine(coinFade_);
  coinFade_ = 0;
  SetShown(AddCoinEffect, false);

  if (scroll) {
    scroll->UpdateVisible();
    scroll->GoToScreen(CurrentSelectIndex);
  }

  DoProcessing = true;
  Zembra::ExternalFunctions::LogEventIfPresent("Skin_Enter");

  // Opening the shop again while it is open must not stack a second handler, which the one
  // way out would leave behind.
  if (!handlerPushed_) {
    if (BackButtonManager* back = BackButtonManager::Instance()) {
      back->Add(this, "ExitToMain");
      handlerPushed_ = true;
    }
  }
}

void SkinUI::SetUI() {
  const DigGameManager* gm = gameManager.Get();
  if (gm == nullptr) return;
  const int index = CurrentSelectIndex;

  SetLabel(Text_CoinCount, platform::FormatNumber(gm->data.Coin, "N0"));
  SetLabel(Text_Name, SkinCV::GetName(index));

  SetShown(Go_BuyUI, false);
  SetShown(Go_NotEquipUI, false);
  SetShown(Go_EquiedUI, false);
  SetShown(Text_MissionClearCondition, false);

  if (gm->IsExistSkin(index)) {
    SetShown(gm->IsEquipSkin(index) ? Go_EquiedUI : Go_NotEquipUI, true);
  } else if (SkinCV::IsMissionClearCondition(index)) {
    SetShown(Text_MissionClearCondition, true);
    SetLabel(Text_MissionClearCondition,
             Localization::FormatTerm("UI_MissionClearCondition", {SkinCV::GetMissionClearTargetLevel(index)}));
  } else {
    SetShown(Go_BuyUI, true);
    SetLabel(Text_Price, platform::FormatNumber(SkinCV::GetPrice(index), "N0"));
  }

  for (std::size_t i = 0; i < skinGraphics.size(); ++i) {
    if (platform::SkeletonAnimation* preview = skinGraphics[i].Get()) {
      preview->color = gm->IsExistSkin(static_cast<int>(i)) ? platform::Color::White() : kNotOwnedTint;
    }
  }

  // An arrow at an end of the pager would lead nowhere; it is not offered there.
  const int lastPage = (scroll ? scroll->PageCount() : SkinCV::SkinFullCount) - 1;
  SetShown(Go_PageLeft, index > 0);
  SetShown(Go_PageRight, index < lastPage);
}

void SkinUI::BuySkin() {
  DigGameManager* gm = gameManager.Get();
  if (gm == nullptr) return;
  const int index = CurrentSelectIndex;
  // Only the buy area calls this, and it is hidden for these; a stray call must neither
  // sell a skin twice nor hand out the mission reward for nothing.
  if (gm->IsExistSkin(index) || SkinCV::IsMissionClearCondition(index)) return;

  PlayClick();
  const int price = SkinCV::GetPrice(index);
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;

  if (gm->data.Coin < price) {
    ui->CreateConfirmPopup(Localization::Term("UI_NotEnoughCoinTitle"), Localization::Term("UI_NotEnoughCoinNote"),
                           Localization::Term("UI_Confirm"), "", nullptr, true);
    return;
  }

  // The skin named in the question is the one bought, even if the pager moved meanwhile.
  auto answered = [index](SkinUI& shop, bool ok) {
    if (!ok) return;
    PlaySound(sfx::kBuy);
    if (DigGameManager* manager = shop.gameManager.Get()) manager->BuySkin(index, true);
    shop.SetUI();
  };
  ui->CreateConfirmPopup(Localization::Term("UI_BuySkinTitle"),
                         Localization::FormatTerm("UI_BuySkinNote", {SkinCV::GetName(index)}),
                         Localization::Term("UI_Confirm"), Localization::Term("UI_Cancel"),
                         platform::WhileAlive(this, answered), true);
}

void SkinUI::EquipSkin() {
  PlayClick();
  DigGameManager* gm = gameManager.Get();
  if (gm == nullptr) return;
  // Equipping a skin not owned would leave the record with none equipped at all.
  if (!gm->IsExistSkin(CurrentSelectIndex)) return;
  gm->EquipSkin(CurrentSelectIndex);
  SetUI();
}

void SkinUI::ExitToMain() {
  PlayClick();
  DigGameManager* gm = gameManager ? gameManager.Get() : DigGameManager::Instance();
  // The drill wears what is equipped, whatever page the player looked at last.
  if (gm != nullptr && gm->character) gm->character->SetSkin();
  if (UIManager* ui = UIManager::Instance()) {
    ui->OpenStartUI();
    ui->CloseSkinUI();
  }
  // The back key and the button can both land in one frame: only our own handler goes.
  if (handlerPushed_) {
    handlerPushed_ = false;
    if (BackButtonManager* back = BackButtonManager::Instance()) back->Remove(1);
  }
  DoProcessing = false;
}

void SkinUI::FixedUpdate() {
  if (!DoProcessing || !gameManager || !scroll) return;
  const int page = scroll->CurrentPage();
  if (page < 0 || page == CurrentSelectIndex) return;
  // Looking is not choosing: the record changes only by buying or equipping.
  CurrentSelectIndex = page;
  PlaySound(sfx::kScrollSnap);
  SetUI();
}

void SkinUI::AdvertiseCoinEffect() {
  SetUI();
  StopCoroutine(coinFade_);
  coinFade_ = 0;
  platform::SkeletonAnimation* effect = AddCoinEffect.Get();
  if (effect == nullptr) return;
  effect->GetGameObject().SetActive(true);
  effect->color = platform::Color::White();
  const std::shared_ptr<platform::TrackEntry> entry = effect->SetAnimation(kCoinEffectTrack, kCoinEffectAnimation, false);
  const double halfSec = entry ? entry->durationSec * 0.5 : 0.0;
  // A hidden shop runs no sequences; its effect would otherwise stay up for good.
  if (!GetGameObject().ActiveInHierarchy()) {
    effect->GetGameObject().SetActive(false);
    return;
  }
  coinFade_ = StartCoroutine(CoinEffectFade(halfSec));
}

platform::Coroutine SkinUI::CoinEffectFade(double halfSec) {
  co_await platform::WaitSeconds(halfSec);
  const double startSec = platform::Time::TimeSec();
  while (platform::Time::TimeSec() - startSec < halfSec) {
    if (platform::SkeletonAnimation* effect = AddCoinEffect.Get()) {
      effect->color.a = static_cast<float>(1.0 - (platform::Time::TimeSec() - startSec) / halfSec);
    }
    co_await platform::NextFrame();
  }
  SetShown(AddCoinEffect, false);
  coinFade_ = 0;
}

std::span<const platform::NamedOperation> SkinUI::Operations() const {
  static const std::array<platform::NamedOperation, 4> kOperations{
      platform::Op<&SkinUI::ExitToMain>("ExitToMain"),
      platform::Op<&SkinUI::BuySkin>("BuySkin"),
      platform::Op<&SkinUI::EquipSkin>("EquipSkin"),
      platform::Op<&SkinUI::AdvertiseCoinEffect>("AdvertiseCoinEffect"),
  };
  return kOperations;
}

}  // namespace deepdrill
