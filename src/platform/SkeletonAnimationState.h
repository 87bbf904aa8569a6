#pragma once
// SkeletonAnimationState: the tracks of skeleton animations playing on one rig. Each
// track plays one animation at a time and may queue more; higher tracks pose over lower.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnimationEvent.h"
#include "platform/SkeletonData.h"

namespace deepdrill::platform {

class Skeleton;

/// One animation on a track: shared between the state and whoever set it, so it stays
/// readable after it has left its track.
struct TrackEntry {
  /// The animation (kept alive with its rig).
  std::shared_ptr<const SkeletonAnimationData> animation{};
  /// The track it was set or queued on.
  int trackIndex = 0;
  /// Length of one pass; starts as the animation's.
  float durationSec = 0.0f;
  /// Seconds played since the entry began on its track; grows through loops.
  double timeSec = 0.0;
  /// Plays pass after pass; otherwise holds its end until replaced.
  bool loop = false;
  /// Factor on the track's time for this entry alone; negative counts as 0.
  float timeScale = 1.0f;
  /// For a queued entry: seconds after the end of the entry before it (a looping one ends
  /// with the pass in progress), or after it was queued on an empty track.
  float delaySec = 0.0f;
  /// True once the entry has had its first update on the track.
  bool started = false;

  /// The animation's name.
  const std::string& AnimationName() const { return animation->name; }
  /// Time within the animation: wrapped for a loop, held at the end otherwise.
  float AnimationTimeSec() const;
  /// True once one pass has been played.
  bool IsComplete() const { return timeSec >= durationSec; }
};

/// The tracks of one rig. Main thread only.
class SkeletonAnimationState {
 public:
  /// Receives each event as it is met; returning false stops the update there (the owner
  /// was destroyed or hidden).
  using EventHandler = std::function<bool(const TrackEntry&, const AnimationEvent&)>;
  /// Highest track index + 1.
  static constexpr int kMaxTracks = 8;

  /// The tracks of a rig (nullptr: an empty rig).
  explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data);

  /// Plays an animation on a track at once, dropping what the track played or queued.
  /// nullptr (one log line, nothing changed) for an unknown name or a bad track.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
  /// Queues an animation after the track's last entry, delaySec after its end.
  /// nullptr (one log line, nothing changed) for an unknown name or a bad track.
  std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delaySec);
  /// Empties every track; the skeleton keeps its current pose.
  void ClearTracks();
  /// Empties one track; the skeleton keeps its current pose.
  void ClearTrack(int track);
  /// The entry playing on a track, or nullptr.
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;

  /// Advances every track by deltaSec, starting queued entries when due and passing the
  /// events met (in order, also each pass of a loop) to onEvent.
  void Update(double deltaSec, const EventHandler& onEvent);
  /// Poses skeleton (a skeleton of this rig) from the tracks, lower tracks first. A
  /// property the animation of a replaced entry moved, and the new one does not, goes back
  /// to its setup value.
  void Apply(Skeleton& skeleton);

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::deque<std::shared_ptr<TrackEntry>> queue;
    double frontStartSec = 0.0;  // track time of `current` at which the queue's front begins
    double idleSec = 0.0;        // time waited on an empty track
    std::shared_ptr<const SkeletonAnimationData> applied;  // what Apply posed last
  };

  std::shared_ptr<TrackEntry> MakeEntry(int track, std::string_view name, bool loop, const char* what);
  void ScheduleFront(Track& track);
  // Each returns false when the update must stop altogether.
  bool UpdateTrack(int track, double deltaSec, const EventHandler& onEvent);
  bool Begin(int track, double leftoverSec, const EventHandler& onEvent);
  bool IsCurrent(int track, const std::shared_ptr<TrackEntry>& entry) const;
  bool Play(int track, const std::shared_ptr<TrackEntry>& entry, double fromSec, double toSec,
            const EventHandler& onEvent);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  bool warnedForeign_ = false;
};

}  // namespace deepdrill::platform
