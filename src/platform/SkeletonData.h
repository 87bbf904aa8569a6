#pragma once
// SkeletonData: the shared, read-only description of a procedural rig: bones, slots with
// their shapes, skins (palettes, replacement shapes and accessories) and named animations.
// Scene authoring builds one per rig; every Skeleton of that rig shares it.
//
// Index
//   [SECTION] Bones, slots, attachments
//   [SECTION] Skins
//   [SECTION] Animations
//   [SECTION] SkeletonData

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnimationEvent.h"
#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Shape.h"

namespace deepdrill::platform {

// [SECTION] Bones, slots, attachments

/// A bone in its setup pose, relative to its parent bone (the object's space for a root).
/// Units are the object's: world units in the world, canvas units under a canvas.
struct SkeletonBoneData {
  /// Unique within the rig.
  std::string name{};
  /// Index of an earlier bone, or -1 for a root.
  int parent = -1;
  /// Setup offset from the parent, turn (counter-clockwise) and stretch along the bone's axes.
  float x = 0.0f;
  float y = 0.0f;
  float rotationDeg = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
};

/// A shape drawn on a bone: rect is in the bone's space.
struct SkeletonAttachment {
  /// Unique within its slot (and skin).
  std::string name{};
  ShapeStyle shape{};
  Rect rect{};
};

/// A place on a bone where one attachment at a time is drawn.
struct SkeletonSlotData {
  /// Unique within the rig.
  std::string name{};
  /// Index of the bone it sits on.
  int bone = 0;
  /// Slots draw from low to high; equal ones in the order they were added.
  int drawOrder = 0;
  /// Tints the attachment's colours in the setup pose (a skin may replace it).
  Color color = Color::White();
  /// Name of the attachment shown in the setup pose; empty for none.
  std::string attachment{};
};

// [SECTION] Skins

/// An attachment a skin provides for one slot.
struct SkinAttachment {
  /// Index of the slot.
  int slot = 0;
  SkeletonAttachment attachment{};
};

/// A setup colour a skin gives one slot (its palette).
struct SkinColor {
  /// Index of the slot.
  int slot = 0;
  Color color = Color::White();
};

/// A look of the rig. Its attachments replace the rig's attachments of the same slot and
/// name; its colours replace slots' setup colours; its accessories are extra shapes drawn
/// just after their slot's attachment, while that slot shows one.
struct SkeletonSkin {
  /// Unique within the rig (the game names skins by number: "0", "1", ...).
  std::string name{};
  std::vector<SkinAttachment> attachments{};
  std::vector<SkinColor> colors{};
  std::vector<SkinAttachment> accessories{};
};

// [SECTION] Animations

/// How a value goes from one key to the next.
enum class SkeletonCurveKind {
  Linear,   ///< straight
  Stepped,  ///< holds the key's value until the next key
  Eased,    ///< along an easing curve
};

/// The curve from a key to the next one.
struct SkeletonCurve {
  /// Linear unless told.
  SkeletonCurveKind kind = SkeletonCurveKind::Linear;
  /// Used by Eased alone.
  Ease ease = Ease::InOutSine;

  /// The three curves, written `SkeletonCurve::Eased(Ease::OutBack)`.
  static constexpr SkeletonCurve Linear() { return {SkeletonCurveKind::Linear, Ease::Linear}; }
  static constexpr SkeletonCurve Stepped() { return {SkeletonCurveKind::Stepped, Ease::Linear}; }
  static constexpr SkeletonCurve Eased(Ease ease) { return {SkeletonCurveKind::Eased, ease}; }
};

/// What a bone timeline moves, always relative to the setup pose: rotation adds degrees
/// (x), translation adds (x, y), scale multiplies (x, y).
enum class BoneProperty { Rotate, Translate, Scale };

/// A bone value at a time (rotation uses x alone).
struct BoneKey {
  float timeSec = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  SkeletonCurve curve{};
};

/// Keys of one property of one bone. Before the first key the bone keeps its setup value;
/// after the last one it holds the last key.
struct BoneTimeline {
  /// Index of the bone.
  int bone = 0;
  BoneProperty property = BoneProperty::Rotate;
  std::vector<BoneKey> keys{};
};

/// A slot tint at a time; it multiplies the slot's setup colour (the skin's palette).
struct SlotColorKey {
  float timeSec = 0.0f;
  Color color = Color::White();
  SkeletonCurve curve{};
};

/// Keys of one slot's tint.
struct SlotColorTimeline {
  /// Index of the slot.
  int slot = 0;
  std::vector<SlotColorKey> keys{};
};

/// From this time on, the slot shows the attachment of that name (empty: none).
struct SlotAttachmentKey {
  float timeSec = 0.0f;
  std::string attachment{};
};

/// Keys of one slot's attachment; before the first key the slot shows its setup one.
struct SlotAttachmentTimeline {
  /// Index of the slot.
  int slot = 0;
  std::vector<SlotAttachmentKey> keys{};
};

/// A named animation of the rig.
struct SkeletonAnimationData {
  /// Unique within the rig.
  std::string name{};
  /// Length of one pass; a looping track wraps after it, a non-looping one holds its end.
  float durationSec = 0.0f;
  /// What it moves, and the events it raises (names of operations of the object).
  std::vector<BoneTimeline> bones{};
  std::vector<SlotColorTimeline> colors{};
  std::vector<SlotAttachmentTimeline> attachments{};
  std::vector<AnimationEvent> events{};
};

// [SECTION] SkeletonData

/// A rig under construction, then shared read-only (finish it before making Skeletons).
/// Every Add checks its indices and names: a bad entry is refused with one log line.
class SkeletonData {
 public:
  /// Adds a bone whose parent is an earlier bone (or -1); its index, or -1 when refused
  /// (empty or repeated name, bad parent).
  int AddBone(SkeletonBoneData bone);
  /// Adds a slot on an existing bone; its index, or -1 when refused.
  int AddSlot(SkeletonSlotData slot);
  /// Adds one of the rig's own attachments for a slot; false when refused (bad slot, empty
  /// name, the slot already has one of that name).
  bool AddAttachment(int slot, SkeletonAttachment attachment);
  /// Adds a skin; entries naming bad slots are dropped (logged). False when refused
  /// (empty or repeated name).
  bool AddSkin(SkeletonSkin skin);
  /// Adds an animation; keys are put in time order, timelines naming bad bones or slots
  /// are dropped (logged). False when refused (empty or repeated name).
  bool AddAnimation(SkeletonAnimationData animation);

  /// Everything added so far, in the order added (bones parents first).
  const std::vector<SkeletonBoneData>& Bones() const { return bones_; }
  const std::vector<SkeletonSlotData>& Slots() const { return slots_; }
  const std::deque<SkeletonSkin>& Skins() const { return skins_; }
  const std::deque<SkeletonAnimationData>& Animations() const { return animations_; }
  /// Slot indices in drawing order.
  const std::vector<int>& DrawOrder() const { return drawOrder_; }

  /// Index of the bone or slot of that name, or -1.
  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  /// The skin or animation of that name, or nullptr; valid as long as the data lives.
  const SkeletonSkin* FindSkin(std::string_view name) const;
  const SkeletonAnimationData* FindAnimation(std::string_view name) const;
  /// The rig's own attachment of that name for a slot, or nullptr.
  const SkeletonAttachment* FindAttachment(int slot, std::string_view name) const;

 private:
  std::vector<SkeletonBoneData> bones_;
  std::vector<SkeletonSlotData> slots_;
  std::deque<SkinAttachment> attachments_;
  std::deque<SkeletonSkin> skins_;
  std::deque<SkeletonAnimationData> animations_;
  std::vector<int> drawOrder_;
};

}  // namespace deepdrill::platform
