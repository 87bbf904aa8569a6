#include "scenes/CoinEffectRig.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "scenes/ArtKit.h"
#include "scenes/UiStyle.h"

namespace deepdrill {
namespace {

using platform::BoneKey;
using platform::BoneProperty;
using platform::BoneTimeline;
using platform::Color;
using platform::Ease;
using platform::Mathf::kPi;
using platform::Rect;
using platform::ShapeKind;
using platform::SkeletonAnimationData;
using platform::SkeletonAttachment;
using platform::SkeletonBoneData;
using platform::SkeletonCurve;
using platform::SkeletonData;
using platform::SkeletonSlotData;
using platform::SlotAttachmentTimeline;
using platform::SlotColorKey;
using platform::SlotColorTimeline;

constexpr float kCoinSize = 0.4f;
constexpr float kSparkleSize = 0.3f;
constexpr int kSparkles = 4;
// The coins are out by then, and the flash is gone.
constexpr float kFlySec = 0.4f;
constexpr float kFlashSec = 0.35f;
// A coin's face turns edge-on and back this often while it flies.
constexpr float kFlipSec = 0.28f;
// After the burst the coins sink by this much, as if thrown up and falling.
constexpr float kFallDrop = 0.2f;

constexpr SkeletonCurve kOut = SkeletonCurve::Eased(Ease::OutQuad);
constexpr SkeletonCurve kIn = SkeletonCurve::Eased(Ease::InQuad);
constexpr SkeletonCurve kSine = SkeletonCurve::Eased(Ease::InOutSine);

Rect Centered(float size) { return Rect{-size * 0.5f, -size * 0.5f, size, size}; }

int Bone(SkeletonData& data, std::string name, int parent) {
  SkeletonBoneData bone;
  bone.name = std::move(name);
  bone.parent = parent;
  return data.AddBone(bone);
}

// A slot that shows nothing until the animation puts its attachment in.
int HiddenSlot(SkeletonData& data, std::string name, int bone, int drawOrder, SkeletonAttachment attachment) {
  SkeletonSlotData slot;
  slot.name = std::move(name);
  slot.bone = bone;
  slot.drawOrder = drawOrder;
  const int index = data.AddSlot(slot);
  data.AddAttachment(index, std::move(attachment));
  return index;
}

void Keys(SkeletonAnimationData& animation, int bone, BoneProperty property, std::vector<BoneKey> keys) {
  animation.bones.push_back(BoneTimeline{bone, property, std::move(keys)});
}

void ShowFrom(SkeletonAnimationData& animation, int slot, float timeSec, std::string attachment) {
  animation.attachments.push_back(SlotAttachmentTimeline{slot, {{timeSec, std::move(attachment)}}});
}

std::shared_ptr<const SkeletonData> BuildCoinBurst() {
  auto data = std::make_shared<SkeletonData>();
  SkeletonAnimationData burst;
  burst.name = std::string(kCoinBurstAnimation);
  burst.durationSec = kCoinBurstSec;

  const int root = Bone(*data, "root", -1);

  // A soft golden flash behind everything, swelling and fading while the coins leave.
  const int flashBone = Bone(*data, "flash", root);
  const int flash = HiddenSlot(*data, "flash", flashBone, 0,
                               {"glow", art::Fill(ShapeKind::Circle, Color::FromHex(0xFFF0B8)), Centered(0.8f)});
  ShowFrom(burst, flash, 0.0f, "glow");
  Keys(burst, flashBone, BoneProperty::Scale, {{0.0f, 0.3f, 0.3f, kOut}, {0.18f, 1.6f, 1.6f, kOut}, {kFlashSec, 2.0f, 2.0f}});
  burst.colors.push_back(SlotColorTimeline{
      flash, {SlotColorKey{0.0f, Color{1, 1, 1, 0.9f}, kOut}, SlotColorKey{kFlashSec, Color{1, 1, 1, 0.0f}}}});

  // The coins fly out round the whole circle, far and near ones taking turns so the ring
  // reads as a scatter rather than a wheel.
  for (int i = 0; i < kCoinBurstCoins; ++i) {
    const std::string id = std::to_string(i);
    const float angle = kPi * 0.5f + 2.0f * kPi * static_cast<float>(i) / kCoinBurstCoins;
    const float reach = kCoinBurstReach * (i % 2 == 0 ? 0.78f : 0.55f);
    const float x = std::cos(angle) * reach;
    const float y = std::sin(angle) * reach;
    const int flight = Bone(*data, "coin_" + id, root);
    const int face = Bone(*data, "coin_face_" + id, flight);
    const int rim = HiddenSlot(*data, "coin_" + id, face, 1,
                               {"coin", art::Outlined(art::Fill(ShapeKind::Circle, ui::kGold), 0.045f, ui::kGoldDeep),
                                Centered(kCoinSize)});
    const int mark = HiddenSlot(*data, "coin_mark_" + id, face, 2,
                                {"mark", art::Rounded(ui::kGoldDeep, 0.03f),
                                 Rect{-kCoinSize * 0.12f, -kCoinSize * 0.25f, kCoinSize * 0.24f, kCoinSize * 0.5f}});
    ShowFrom(burst, rim, 0.0f, "coin");
    ShowFrom(burst, mark, 0.0f, "mark");
    // Out fast, then a slower drift outward while sinking: never back into the middle.
    Keys(burst, flight, BoneProperty::Translate,
         {{0.0f, 0.0f, 0.0f, kOut}, {kFlySec, x, y, kIn}, {kCoinBurstSec, x * 1.1f, y - kFallDrop}});
    Keys(burst, flight, BoneProperty::Scale,
         {{0.0f, 0.2f, 0.2f, kOut}, {0.12f, 1.15f, 1.15f, kSine}, {0.25f, 1.0f, 1.0f}});
    // Neighbours turn in opposite phases, so the ring never flips as one.
    std::vector<BoneKey> flip;
    const int halfTurns = static_cast<int>(std::lround(kCoinBurstSec / (kFlipSec * 0.5f)));
    for (int k = 0; k <= halfTurns; ++k) {
      const bool edgeOn = (k + i) % 2 == 1;
      flip.push_back({static_cast<float>(k) * kFlipSec * 0.5f, edgeOn ? 0.2f : 1.0f, 1.0f, kSine});
    }
    Keys(burst, face, BoneProperty::Scale, std::move(flip));
  }

  // Sparkles twinkle between the coins while they fly.
  for (int i = 0; i < kSparkles; ++i) {
    const std::string id = std::to_string(i);
    const float angle = kPi * 0.25f + 2.0f * kPi * static_cast<float>(i) / kSparkles;
    const float reach = kCoinBurstReach * 0.55f;
    const int bone = Bone(*data, "sparkle_" + id, root);
    const int slot = HiddenSlot(*data, "sparkle_" + id, bone, 3,
                                {"star", art::Poly(Color::White(), art::StarPoints(4, 0.35f)), Centered(kSparkleSize)});
    const float from = 0.08f + 0.06f * static_cast<float>(i);
    ShowFrom(burst, slot, from, "star");
    Keys(burst, bone, BoneProperty::Translate,
         {{0.0f, std::cos(angle) * reach, std::sin(angle) * reach}});
    Keys(burst, bone, BoneProperty::Scale,
         {{0.0f, 0.0f, 0.0f}, {from, 0.0f, 0.0f, kOut}, {from + 0.2f, 1.2f, 1.2f, kIn}, {from + 0.5f, 0.0f, 0.0f}});
    Keys(burst, bone, BoneProperty::Rotate, {{from, 0.0f}, {from + 0.5f, 90.0f}});
  }

  data->AddAnimation(std::move(burst));
  return data;
}

}  // namespace

std::shared_ptr<const platform::SkeletonData> CoinEffectSkeletonData() {
  static const std::shared_ptr<const SkeletonData> kRig = BuildCoinBurst();
  return kRig;
}

}  // namespace deepdrill
