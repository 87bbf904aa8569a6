#pragma once
// Skeleton: one posed instance of a rig. Holds each bone's current transform and each
// slot's current colour and attachment; the rig itself is shared SkeletonData.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Math.h"
#include "platform/SkeletonData.h"

namespace deepdrill::platform {

/// A bone's current local pose and, after UpdateWorldTransform, its place in the
/// skeleton's space (the owning object's space).
struct SkeletonBone {
  float x = 0.0f;
  float y = 0.0f;
  float rotationDeg = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  /// Bone space to skeleton space, as of the last UpdateWorldTransform.
  Affine2D world{};
};

/// A slot's current tint and the attachment it shows (nullptr: none).
struct SkeletonSlot {
  Color color = Color::White();
  std::string attachmentName{};
  const SkeletonAttachment* attachment = nullptr;
};

/// A posed rig with a skin; starts in the setup pose without a skin.
class Skeleton {
 public:
  /// A skeleton of data (nullptr: an empty rig that draws nothing).
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  /// The rig this skeleton poses.
  const SkeletonData& Data() const { return *data_; }
  /// The rig, shared (an animation state of the same rig holds the same pointer).
  const std::shared_ptr<const SkeletonData>& SharedData() const { return data_; }

  /// Switches to the skin of that name: slots keep showing the attachment of the same
  /// name, now taken from the new skin first, and take the skin's setup colours. An
  /// unknown name logs one line and leaves the skin as it was; returns false then.
  bool SetSkin(std::string_view name);
  /// The current skin, or nullptr for the rig's own look.
  const SkeletonSkin* Skin() const { return skin_; }
  /// Name of the current skin; empty without one.
  std::string_view SkinName() const;

  /// Bones and slots to the setup pose.
  void SetToSetupPose();
  /// Every bone to its setup transform.
  void SetBonesToSetupPose();
  /// Every slot to its setup colour and setup attachment (through the current skin).
  void SetSlotsToSetupPose();

  /// The rig's animation of that name, or nullptr.
  const SkeletonAnimationData* FindAnimation(std::string_view name) const;

  /// Bones and slots by index, as in the rig.
  std::span<SkeletonBone> Bones() { return bones_; }
  std::span<const SkeletonBone> Bones() const { return bones_; }
  std::span<SkeletonSlot> Slots() { return slots_; }
  std::span<const SkeletonSlot> Slots() const { return slots_; }
  /// The bone or slot of that name, or nullptr.
  SkeletonBone* FindBone(std::string_view name);
  SkeletonSlot* FindSlot(std::string_view name);

  /// The attachment of that name for a slot: the skin's first, then the rig's; nullptr
  /// when neither has it or the slot index is bad.
  const SkeletonAttachment* GetAttachment(int slot, std::string_view name) const;
  /// Shows the attachment of that name in a slot (empty: none). A name neither the skin
  /// nor the rig has leaves the slot empty; a bad slot index does nothing.
  void SetAttachment(int slot, std::string_view name);
  /// The slot's colour in the setup pose: the skin's palette entry, else the rig's colour.
  Color SetupColor(int slot) const;
  /// The current skin's accessories (none without a skin).
  std::span<const SkinAttachment> Accessories() const;

  /// Recomputes every bone's world transform from the local poses, parents first.
  void UpdateWorldTransform();

  /// Tints every slot when drawn.
  Color color = Color::White();

 private:
  std::shared_ptr<const SkeletonData> data_;
  const SkeletonSkin* skin_ = nullptr;
  std::vector<SkeletonBone> bones_;
  std::vector<SkeletonSlot> slots_;
};

}  // namespace deepdrill::platform
