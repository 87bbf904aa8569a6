#pragma once
// SkeletonAnimation: a rig drawn on its object, animated by tracks in game time. In the
// world its units are world units; under a canvas, canvas units.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/AnimationEvent.h"
#include "platform/Drawable.h"
#include "platform/Math.h"
#include "platform/Shape.h"
#include "platform/Skeleton.h"
#include "platform/SkeletonAnimationState.h"
#include "platform/SkeletonData.h"

namespace deepdrill::platform {

/// Holds a Skeleton of shared data and its tracks. Update advances the tracks (events reach
/// onEvent, then the operations of that name on the object's components), LateUpdate poses
/// the skeleton from them, Draw draws the slots in draw order.
class SkeletonAnimation final : public Drawable {
 public:
  /// A rig of data (nullptr: an empty one that draws nothing), in its setup pose.
  explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data);

  /// Factor on game time for every track; negative counts as 0.
  float timeScale = 1.0f;
  /// Tints the whole rig (a greyed preview, a fade).
  Color color = Color::White();
  /// Called with each event before it goes to the object's operations; may be empty.
  std::function<void(const TrackEntry&, const AnimationEvent&)> onEvent;

  /// The posed skeleton (skins, setup pose, bones).
  Skeleton& GetSkeleton() { return skeleton_; }
  const Skeleton& GetSkeleton() const { return skeleton_; }
  /// The tracks.
  SkeletonAnimationState& AnimationState() { return state_; }

  /// SkeletonAnimationState::SetAnimation on this rig's tracks.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
  /// SkeletonAnimationState::AddAnimation on this rig's tracks.
  std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delaySec);
  /// Empties every track; the pose stays.
  void ClearTracks();
  /// Poses the skeleton from the tracks now rather than at the frame's LateUpdate.
  void ApplyPose();

  /// Advances the tracks by game time × timeScale.
  void Update() override;
  /// Poses the skeleton from the tracks.
  void LateUpdate() override;
  /// Draws each slot's attachment (then the skin's accessories on it) in draw order, tinted
  /// by slot colour × skeleton colour × color, at the object's transform × the bone's.
  void Draw(DrawContext& context) override;

 private:
  bool Deliver(const TrackEntry& entry, const AnimationEvent& event);

  Skeleton skeleton_;
  SkeletonAnimationState state_;
  ShapeStyle scratch_;
  std::set<std::string> warned_;
};

}  // namespace deepdrill::platform
