/*
 * Keeps a clock, a current entry and a queue for each track, and turns them into a pose in two
 * separate steps. Update moves the clocks, reports crossed events and starts queued entries once
 * the current entry's own clock reaches frontStartSec; Apply then samples the current animations
 * into a skeleton of the same rig. Event handlers may change the tracks while Update runs, so
 * after each one the code checks that its entry is still current before going on.
 */
#include "platform/SkeletonAnimationState.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Log.h"
#include "platform/Skeleton.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

// Entries that start one after another in a single update, at most (zero-length ones).
constexpr int kMaxStartsPerUpdate = 8;

Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Index of the last key at or before timeSec, or -1 before the first.
template <class Key>
int KeyAt(const std::vector<Key>& keys, float timeSec) {
  // Keys must be in rising time order, since the scan stops at the first later one. The slack lets
  // a key count as reached when rounding leaves the clock just short of it.
  int found = -1;
  for (std::size_t i = 0; i < keys.size() && keys[i].timeSec <= timeSec + kDurationSlackSec; ++i) {
    found = static_cast<int>(i);
  }
  return found;
}

// Share of the way from key k to key k + 1 at timeSec, shaped by key k's curve.
template <class Key>
float Progress(const std::vector<Key>& keys, int k, float timeSec) {
  const Key& a = keys[k];
  const Key& b = keys[k + 1];
  const float span = b.timeSec - a.timeSec;
  // For keys at 1 s and 3 s, a time of 1.5 s gives 0.25. Two keys at the same time give 1, the
  // later key's value, without dividing by zero. Key k + 1 must exist, which both callers check
  // first.
  const float f = span > 0.0f ? Mathf::Clamp01((timeSec - a.timeSec) / span) : 1.0f;
  switch (a.curve.kind) {
    case SkeletonCurveKind::Stepped: return 0.0f;
    case SkeletonCurveKind::Eased: return Ease::Evaluate(a.curve.ease, f);
    case SkeletonCurveKind::Linear: break;
  }
  return f;
}

// The timeline's value at timeSec; `neutral` (no change from setup) before the first key.
Vector2 SampleBone(const BoneTimeline& timeline, float timeSec, Vector2 neutral) {
  const int k = KeyAt(timeline.keys, timeSec);
  if (k < 0) return neutral;
  const BoneKey& a = timeline.keys[k];
  if (static_cast<std::size_t>(k) + 1 >= timeline.keys.size()) return {a.x, a.y};
  const BoneKey& b = timeline.keys[k + 1];
  const float p = Progress(timeline.keys, k, timeSec);
  // Unclamped, so an eased share outside 0..1 carries the bone past its keys.
  return {Mathf::LerpUnclamped(a.x, b.x, p), Mathf::LerpUnclamped(a.y, b.y, p)};
}

Color SampleColor(const SlotColorTimeline& timeline, float timeSec) {
  const int k = KeyAt(timeline.keys, timeSec);
  if (k < 0) return Color::White();
  if (static_cast<std::size_t>(k) + 1 >= timeline.keys.size()) return timeline.keys[k].color;
  return Color::Lerp(timeline.keys[k].color, timeline.keys[k + 1].color, Progress(timeline.keys, k, timeSec));
}

Vector2 Neutral(BoneProperty property) {
  // Scale multiplies the setup value and the other properties add to it, hence 1 and 0 as the
  // values that change nothing.
  return property == BoneProperty::Scale ? Vector2{1.0f, 1.0f} : Vector2{0.0f, 0.0f};
}

// Works from the setup pose, not the bone's current one, so posing each frame does not accumulate:
// a setup rotation of 30 with a key value of 15 gives 45 however often it runs. It also means a
// later track replaces an earlier one's value instead of adding to it.
void PoseBone(SkeletonBone& bone, const SkeletonBoneData& setup, BoneProperty property, Vector2 value) {
  switch (property) {
    case BoneProperty::Rotate:
      bone.rotationDeg = setup.rotationDeg + value.x;
      break;
    case BoneProperty::Translate:
      bone.x = setup.x + value.x;
      bone.y = setup.y + value.y;
      break;
    case BoneProperty::Scale:
      bone.scaleX = setup.scaleX * value.x;
      bone.scaleY = setup.scaleY * value.y;
      break;
  }
}

void ShowAttachment(Skeleton& skeleton, int slot, const std::string& name) {
  const SkeletonSlot& s = skeleton.Slots()[slot];
  // Same name, already resolved: a skin change re-resolves by itself.
  if (s.attachmentName == name && (s.attachment != nullptr || name.empty())) return;
  skeleton.SetAttachment(slot, name);
}

void ApplyAnimation(Skeleton& skeleton, const SkeletonAnimationData& animation, float timeSec) {
  const SkeletonData& data = skeleton.Data();
  for (const BoneTimeline& t : animation.bones) {
    PoseBone(skeleton.Bones()[t.bone], data.Bones()[t.bone], t.property,
             SampleBone(t, timeSec, Neutral(t.property)));
  }
  for (const SlotColorTimeline& t : animation.colors) {
    skeleton.Slots()[t.slot].color = Tint(skeleton.SetupColor(t.slot), SampleColor(t, timeSec));
  }
  for (const SlotAttachmentTimeline& t : animation.attachments) {
    const int k = KeyAt(t.keys, timeSec);
    ShowAttachment(skeleton, t.slot, k < 0 ? data.Slots()[t.slot].attachment : t.keys[k].attachment);
  }
}

// Puts back just the properties this animation has timelines for, leaving alone whatever other
// code set on the rest of the skeleton.
void ResetKeyed(Skeleton& skeleton, const SkeletonAnimationData& animation) {
  const SkeletonData& data = skeleton.Data();
  for (const BoneTimeline& t : animation.bones) {
    PoseBone(skeleton.Bones()[t.bone], data.Bones()[t.bone], t.property, Neutral(t.property));
  }
  for (const SlotColorTimeline& t : animation.colors) skeleton.Slots()[t.slot].color = skeleton.SetupColor(t.slot);
  for (const SlotAttachmentTimeline& t : animation.attachments) {
    ShowAttachment(skeleton, t.slot, data.Slots()[t.slot].attachment);
  }
}

}  // namespace

// [SECTION] TrackEntry

float TrackEntry::AnimationTimeSec() const {
  if (durationSec <= 0.0f || timeSec <= 0.0) return 0.0f;
  if (!loop) return static_cast<float>(std::min(timeSec, static_cast<double>(durationSec)));
  // A loop of 2 s at 5 s shows second 1, and at exactly 4 s it is back at 0, whereas an entry that
  // does not loop holds its last moment.
  return static_cast<float>(std::fmod(timeSec, static_cast<double>(durationSec)));
}

// [SECTION] Setting and queueing

SkeletonAnimationState::SkeletonAnimationState(std::shared_ptr<const SkeletonData> data)
    : data_(data ? std::move(data) : std::make_shared<const SkeletonData>()) {}

std::shared_ptr<TrackEntry> SkeletonAnimationState::MakeEntry(int track, std::string_view name, bool loop,
                                                               const char* what) {
  if (track < 0 || track >= kMaxTracks) {
    Log::Warning(std::string(what) + ": bad track " + std::to_string(track) + " for '" + std::string(name) + "'");
    return nullptr;
  }
  const SkeletonAnimationData* animation = data_->FindAnimation(name);
  if (animation == nullptr) {
    Log::Warning(std::string(what) + ": no skeleton animation '" + std::string(name) + "'");
    return nullptr;
  }
  auto entry = std::make_shared<TrackEntry>();
  // Shares ownership of the whole rig while pointing at one animation inside it, so an entry kept
  // by a caller keeps its animation alive even after this state is gone.
  entry->animation = std::shared_ptr<const SkeletonAnimationData>(data_, animation);
  entry->trackIndex = track;
  entry->durationSec = animation->durationSec;
  entry->loop = loop;
  // Tracks grow here, so callers take their Track reference only after MakeEntry returns.
  if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(track + 1);
  return entry;
}

std::shared_ptr<TrackEntry> SkeletonAnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  auto entry = MakeEntry(track, name, loop, "SetAnimation");
  if (!entry) return nullptr;
  Track& t = tracks_[track];
  // The track's applied animation is left as it is, so the next Apply can undo what the old one
  // posed.
  t.current = entry;
  t.queue.clear();
  t.idleSec = 0.0;
  return entry;
}

std::shared_ptr<TrackEntry> SkeletonAnimationState::AddAnimation(int track, std::string_view name, bool loop,
                                                                 float delaySec) {
  auto entry = MakeEntry(track, name, loop, "AddAnimation");
  if (!entry) return nullptr;
  entry->delaySec = std::max(0.0f, delaySec);
  Track& t = tracks_[track];
  t.queue.push_back(entry);
  // Only the front entry has a start time. One queued behind others is scheduled by Begin when it
  // reaches the front; on an idle track the delay counts from now through idleSec.
  if (t.queue.size() == 1) {
    if (t.current) {
      ScheduleFront(t);
    } else {
      t.idleSec = 0.0;
    }
  }
  return entry;
}

// Sets the front entry's start on the current entry's clock, so that clock must be up to date
// first. A 2 s loop at 5 s is in its third pass, which ends at 6 s; a delay of 0.5 s gives 6.5. A
// loop of zero length ends at once, and an entry that has already finished gives a start in the
// past, taken up by the next update.
void SkeletonAnimationState::ScheduleFront(Track& track) {
  const TrackEntry& current = *track.current;
  double endSec = current.durationSec;
  if (current.loop) {
    // A loop ends with the pass it is playing.
    const double d = current.durationSec;
    endSec = d > 0.0 ? (std::floor(current.timeSec / d + kDurationSlackSec) + 1.0) * d : current.timeSec;
  }
  track.frontStartSec = endSec + track.queue.front()->delaySec;
}

void SkeletonAnimationState::ClearTracks() {
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
}

void SkeletonAnimationState::ClearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  Track& t = tracks_[track];
  t.current.reset();
  t.queue.clear();
  t.idleSec = 0.0;
  t.applied.reset();  // the pose stays as it is
}

std::shared_ptr<TrackEntry> SkeletonAnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track].current;
}

// [SECTION] Updating

void SkeletonAnimationState::Update(double deltaSec, const EventHandler& onEvent) {
  const double step = std::max(0.0, deltaSec);
  // By index: an event handler may add tracks.
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) {
    // False means the handler wants no more, perhaps because the owner was destroyed, so nothing
    // of this state is read afterwards.
    if (!UpdateTrack(i, step, onEvent)) return;
  }
}

bool SkeletonAnimationState::UpdateTrack(int track, double deltaSec, const EventHandler& onEvent) {
  Track& t = tracks_[track];
  if (!t.current) {
    if (t.queue.empty()) return true;
    t.idleSec += deltaSec;
    const double dueSec = t.queue.front()->delaySec;
    if (t.idleSec + kDurationSlackSec < dueSec) return true;
    // With a delay of 0.5 s, an idle time going from 0.45 to 0.55 starts the entry 0.05 s in.
    return Begin(track, std::min(t.idleSec - dueSec, deltaSec), onEvent);
  }
  // A copy of the pointer, since a handler may replace t.current while this entry's events are
  // still being delivered.
  const std::shared_ptr<TrackEntry> entry = t.current;
  const double fromSec = entry->started ? entry->timeSec : kAnimationEnteringSec;
  entry->started = true;
  entry->timeSec += deltaSec * std::max(0.0f, entry->timeScale);
  if (!Play(track, entry, fromSec, entry->timeSec, onEvent)) return false;
  if (!IsCurrent(track, entry)) return true;
  // Looked up afresh, because a handler may have added tracks during Play.
  const Track& after = tracks_[track];
  if (after.queue.empty()) return true;
  if (entry->timeSec + kDurationSlackSec < after.frontStartSec) return true;
  return Begin(track, std::clamp(entry->timeSec - after.frontStartSec, 0.0, deltaSec), onEvent);
}

// Starts the front entry and, if its time is already used up, the ones after it. The queue must
// not be empty, which callers and the loop check. With 0.25 s left over, a 0.1 s entry at normal
// speed hands 0.15 s to a follower without delay. The limit on starts keeps handlers that go on
// queueing zero-length entries from holding the loop forever; the rest wait for the next update.
bool SkeletonAnimationState::Begin(int track, double leftoverSec, const EventHandler& onEvent) {
  for (int n = 0; n < kMaxStartsPerUpdate; ++n) {
    Track& t = tracks_[track];
    const std::shared_ptr<TrackEntry> entry = t.queue.front();
    t.queue.pop_front();
    t.current = entry;
    t.idleSec = 0.0;
    // A late start carries the time already past its due moment, never more than a frame.
    entry->started = true;
    entry->timeSec = std::max(0.0, leftoverSec) * std::max(0.0f, entry->timeScale);
    // Comes after timeSec is set, which ScheduleFront reads for loops, and before Play, whose
    // handlers may empty or refill the queue; AddAnimation schedules an entry added to an empty
    // one.
    if (!t.queue.empty()) ScheduleFront(t);
    if (!Play(track, entry, kAnimationEnteringSec, entry->timeSec, onEvent)) return false;
    if (!IsCurrent(track, entry)) return true;
    const Track& after = tracks_[track];
    if (after.queue.empty()) return true;
    if (entry->timeSec + kDurationSlackSec < after.frontStartSec) return true;
    leftoverSec = std::clamp(entry->timeSec - after.frontStartSec, 0.0, leftoverSec);
  }
  return true;
}

bool SkeletonAnimationState::Play(int track, const std::shared_ptr<TrackEntry>& entry, double fromSec, double toSec,
                                  const EventHandler& onEvent) {
  std::vector<const AnimationEvent*> events;
  CollectCrossedEvents(entry->animation->events, entry->durationSec, entry->loop, fromSec, toSec, events);
  for (const AnimationEvent* e : events) {
    if (onEvent && !onEvent(*entry, *e)) return false;
    // A handler that replaced the entry (or the whole state) ends its events here.
    if (!IsCurrent(track, entry)) return true;
  }
  return true;
}

bool SkeletonAnimationState::IsCurrent(int track, const std::shared_ptr<TrackEntry>& entry) const {
  // Compares entries, not animations, so a handler that restarts the same animation also counts as
  // having replaced the entry.
  return track < static_cast<int>(tracks_.size()) && tracks_[track].current == entry;
}

// [SECTION] Posing

void SkeletonAnimationState::Apply(Skeleton& skeleton) {
  // Timelines address bones and slots by index, which fit only the rig they were made for.
  if (skeleton.SharedData() != data_) {
    if (!warnedForeign_) Log::Warning("SkeletonAnimationState: Apply on a skeleton of another rig ignored");
    warnedForeign_ = true;
    return;
  }
  // Resets first, so a reset on one track never undoes what a lower track posed.
  for (const Track& t : tracks_) {
    const auto& now = t.current ? t.current->animation : nullptr;
    // An animation that is merely restarted compares equal and needs no reset, as it writes the
    // same properties again below. An emptied track that still has an applied animation is reset
    // here.
    if (t.applied && t.applied != now) ResetKeyed(skeleton, *t.applied);
  }
  // Tracks pose in rising order, so where two key the same property the higher track wins.
  for (Track& t : tracks_) {
    if (t.current) ApplyAnimation(skeleton, *t.current->animation, t.current->AnimationTimeSec());
    t.applied = t.current ? t.current->animation : nullptr;
  }
}

}  // namespace deepdrill::platform
