#include "ui/Popup_GetSkin.h"

#include <array>
#include <string>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "catalogue/SkinCV.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Localization.h"
#include "platform/Random.h"
#include "ui/BackButtonManager.h"
#include "ui/PopupParent.h"

namespace deepdrill {

namespace {

constexpr std::string_view kIdleInvoke = "PlayIdle";
constexpr int kIdleTrack = 0;
constexpr int kIdleVariants = 3;  // idle_0..idle_2 and success_0..success_2

}  // namespace

void Popup_GetSkin::Initialize(int targetIndex) {
  if (platform::SkeletonAnimation* graphic = character.Get()) {
    graphic->GetSkeleton().SetSkin(std::to_string(targetIndex));
    // Slots back to the setup look now, so the very next drawing wears the whole new skin.
    graphic->GetSkeleton().SetSlotsToSetupPose();
  }
  if (Text_Description) {
    Text_Description->SetText(
        platform::Localization::FormatTerm("UI_GetSkinMsg", {SkinCV::GetName(targetIndex)}));
  }
  CancelInvoke(kIdleInvoke);
  // The first pick plays now, not a frame later, so the popup never shows a rig standing still.
  PlayIdle();
  InvokeRepeating(std::string(kIdleInvoke), kIdleEverySec, kIdleEverySec, [this] { PlayIdle(); });
  if (BackButtonManager* back = BackButtonManager::Instance(); back != nullptr && !pushedHandler_) {
    back->Add(this, "Done");
    pushedHandler_ = true;
  }
}

void Popup_GetSkin::PlayIdle() {
  // Both draws every time, in this order, so a seeded run replays the same dance.
  const float r = platform::Random::Value();
  const int k = platform::Random::Range(0, kIdleVariants);
  platform::SkeletonAnimation* graphic = character.Get();
  if (graphic == nullptr) return;
  graphic->SetAnimation(kIdleTrack, platform::Format(r > 0.5f ? "idle_{0}" : "success_{0}", k), true);
}

void Popup_GetSkin::Done() {
  if (closed_) return;
  closed_ = true;
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(sfx::kClick);
  if (BackButtonManager* back = BackButtonManager::Instance(); back != nullptr && pushedHandler_) back->Remove(1);
  // Destroying the object also ends the repeating idle.
  platform::Destroy(&PopupParent::PopupRoot(GetGameObject()));
}

std::span<const platform::NamedOperation> Popup_GetSkin::Operations() const {
  static const std::array<platform::NamedOperation, 1> kOperations{platform::Op<&Popup_GetSkin::Done>("Done")};
  return kOperations;
}

}  // namespace deepdrill
