/*
 * Plays a shared rig on its object: Update moves the track clocks and passes crossed events to
 * Deliver, LateUpdate turns those clocks into bone and slot poses, and Draw paints the slots from
 * that pose. The skeleton and the track state hold the same rig pointer, without which Apply
 * refuses to pose. A false from Deliver travels back through the state's Update and ends it at
 * once.
 */
#include "platform/SkeletonAnimation.h"

#include <algorithm>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Painter.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

std::shared_ptr<const SkeletonData> OrEmpty(std::shared_ptr<const SkeletonData> data) {
  return data ? std::move(data) : std::make_shared<const SkeletonData>();
}

Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// style with every colour tinted, written into out (keeping out's storage).
void TintInto(ShapeStyle& out, const ShapeStyle& style, Color tint) {
  out = style;
  out.fill = Tint(style.fill, tint);
  out.gradientTop = Tint(style.gradientTop, tint);
  out.outline = Tint(style.outline, tint);
}

}  // namespace

// The state takes its pointer from the skeleton rather than from data: for a null argument each
// would otherwise make an empty rig of its own, and Apply would reject the skeleton as foreign.
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data)
    : skeleton_(OrEmpty(data)), state_(skeleton_.SharedData()) {}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
  return state_.SetAnimation(track, name, loop);
}

std::shared_ptr<TrackEntry> SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loop,
                                                            float delaySec) {
  return state_.AddAnimation(track, name, loop, delaySec);
}

void SkeletonAnimation::ClearTracks() { state_.ClearTracks(); }

void SkeletonAnimation::ApplyPose() {
  state_.Apply(skeleton_);
  skeleton_.UpdateWorldTransform();
}

void SkeletonAnimation::Update() {
  state_.Update(Time::DeltaTime() * std::max(0.0f, timeScale),
                [this](const TrackEntry& entry, const AnimationEvent& event) { return Deliver(entry, event); });
}

void SkeletonAnimation::LateUpdate() { ApplyPose(); }

bool SkeletonAnimation::Deliver(const TrackEntry& entry, const AnimationEvent& event) {
  GameObject& target = GetGameObject();
  if (onEvent) {
    // A copy: the handler may replace onEvent itself.
    const auto handler = onEvent;
    handler(entry, event);
    // Hidden or switched off by the handler: like a destroyed rig, it plays no further.
    if (!IsAlive() || !target.IsAlive() || !IsActiveAndEnabled()) return false;
  }
  // SendAnimationEvent stands first in the condition so that it runs for each event that gets
  // here. The warning needs a result of 0 and no onEvent, and the insert lets it through once per
  // event name.
  if (SendAnimationEvent(target, event.name) == 0 && !onEvent && warned_.insert(event.name).second) {
    Log::Warning("SkeletonAnimation '" + target.Name() + "': nobody takes the event '" + event.name + "'");
  }
  return IsAlive() && target.IsAlive() && IsActiveAndEnabled();
}

void SkeletonAnimation::Draw(DrawContext& context) {
  // Run again after ApplyPose so that local bone changes made since then show in this frame.
  skeleton_.UpdateWorldTransform();
  const Affine2D toScreen = context.ToScreen(GetTransform());
  const Color tint = Tint(color, skeleton_.color);
  const SkeletonData& data = skeleton_.Data();
  const auto accessories = skeleton_.Accessories();
  for (const int slotIndex : data.DrawOrder()) {
    const SkeletonSlot& slot = skeleton_.Slots()[slotIndex];
    if (slot.attachment == nullptr) continue;
    const Color slotTint = Tint(slot.color, tint);
    // This skips the slot's accessories too, whose alpha is the same product.
    if (slotTint.a <= 0.0f) continue;
    const Affine2D boneToScreen = toScreen * skeleton_.Bones()[data.Slots()[slotIndex].bone].world;
    TintInto(scratch_, slot.attachment->shape, slotTint);
    context.painter.FillShape(boneToScreen, slot.attachment->rect, scratch_, context.alpha);
    // Accessories keep their own colours; only the slot's fading reaches them.
    const Color accessoryTint{tint.r, tint.g, tint.b, tint.a * slot.color.a};
    // With a slot colour of (1, 0, 0, 0.5) and a white tint, the attachment is tinted red at half
    // alpha while its accessories get (1, 1, 1, 0.5).
    for (const SkinAttachment& accessory : accessories) {
      if (accessory.slot != slotIndex) continue;
      TintInto(scratch_, accessory.attachment.shape, accessoryTint);
      context.painter.FillShape(boneToScreen, accessory.attachment.rect, scratch_, context.alpha);
    }
  }
}

}  // namespace deepdrill::platform
