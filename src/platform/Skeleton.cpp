/*
 * Poses one instance of a shared rig: the current bone transforms and slot looks live here, while
 * parents, setup values and attachments are read from the rig data. Attachments and setup colours
 * are looked up in the current skin first and in the rig second, for pose resets and skin switches
 * alike. Slots and skin point straight into the rig data, which the shared pointer keeps alive.
 * After a local pose changes, UpdateWorldTransform must run before world transforms are read.
 */
#include "platform/Skeleton.h"

#include <utility>

#include "platform/Log.h"

namespace deepdrill::platform {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data)
    : data_(data ? std::move(data) : std::make_shared<const SkeletonData>()) {
  // Sized from the rig, so an index means the same bone or slot here and in the data; the loops
  // below index both sides with it.
  bones_.resize(data_->Bones().size());
  slots_.resize(data_->Slots().size());
  SetToSetupPose();
  UpdateWorldTransform();
}

std::string_view Skeleton::SkinName() const { return skin_ != nullptr ? std::string_view(skin_->name) : ""; }

bool Skeleton::SetSkin(std::string_view name) {
  const SkeletonSkin* skin = data_->FindSkin(name);
  if (skin == nullptr) {
    Log::Warning("Skeleton: no skin '" + std::string(name) + "'; the skin stays '" + std::string(SkinName()) + "'");
    return false;
  }
  skin_ = skin;
  // Each slot's stored name is looked up again, even if the last skin had nothing for it, so an
  // attachment missing from one skin can return with the next. Colours go back to setup values,
  // dropping any tint set since.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const int slot = static_cast<int>(i);
    slots_[i].attachment = GetAttachment(slot, slots_[i].attachmentName);
    slots_[i].color = SetupColor(slot);
  }
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  const auto& setup = data_->Bones();
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].x = setup[i].x;
    bones_[i].y = setup[i].y;
    bones_[i].rotationDeg = setup[i].rotationDeg;
    bones_[i].scaleX = setup[i].scaleX;
    bones_[i].scaleY = setup[i].scaleY;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  const auto& setup = data_->Slots();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const int slot = static_cast<int>(i);
    slots_[i].color = SetupColor(slot);
    SetAttachment(slot, setup[i].attachment);
  }
}

const SkeletonAnimationData* Skeleton::FindAnimation(std::string_view name) const {
  return data_->FindAnimation(name);
}

SkeletonBone* Skeleton::FindBone(std::string_view name) {
  const int index = data_->FindBone(name);
  return index < 0 ? nullptr : &bones_[index];
}

SkeletonSlot* Skeleton::FindSlot(std::string_view name) {
  const int index = data_->FindSlot(name);
  return index < 0 ? nullptr : &slots_[index];
}

const SkeletonAttachment* Skeleton::GetAttachment(int slot, std::string_view name) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size() || name.empty()) return nullptr;
  if (skin_ != nullptr) {
    for (const SkinAttachment& a : skin_->attachments) {
      if (a.slot == slot && a.attachment.name == name) return &a.attachment;
    }
  }
  return data_->FindAttachment(slot, name);
}

void Skeleton::SetAttachment(int slot, std::string_view name) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return;
  SkeletonSlot& s = slots_[slot];
  // The name is kept even when the lookup below finds nothing, because SetSkin retries it.
  // Comparing first spares a string copy when the same attachment is set again.
  if (s.attachmentName != name) s.attachmentName = std::string(name);
  s.attachment = GetAttachment(slot, name);
}

Color Skeleton::SetupColor(int slot) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return Color::White();
  if (skin_ != nullptr) {
    for (const SkinColor& c : skin_->colors) {
      if (c.slot == slot) return c.color;
    }
  }
  return data_->Slots()[slot].color;
}

std::span<const SkinAttachment> Skeleton::Accessories() const {
  if (skin_ == nullptr) return {};
  return skin_->accessories;
}

void Skeleton::UpdateWorldTransform() {
  const auto& setup = data_->Bones();
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    SkeletonBone& b = bones_[i];
    // A point is scaled, then rotated, then moved. With x = 10, scale 2 and a turn of 180 degrees,
    // the bone's point (1, 0) becomes (2, 0), then (-2, 0), then (8, 0) in its parent's space.
    const Affine2D local = Affine2D::Translate({b.x, b.y}) * Affine2D::Rotate(b.rotationDeg * Mathf::kDeg2Rad) *
                           Affine2D::Scale({b.scaleX, b.scaleY});
    // Parents come before their children, so the parent's world is already current.
    b.world = setup[i].parent < 0 ? local : bones_[setup[i].parent].world * local;
  }
}

}  // namespace deepdrill::platform
