/*
 * Collects the parts of a rig into tables that refer to one another by index, refusing bad entries
 * or dropping their bad parts. Each Add checks against what is already there, so bones come before
 * the slots on them, and slots before the attachments, skins and animations that name them.
 * Entries are appended and not removed, so an index stays good. The track code relies on these
 * checks and indexes bones and slots without its own.
 */
#include "platform/SkeletonData.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"

namespace deepdrill::platform {
namespace {

template <class Container>
bool HasName(const Container& items, std::string_view name) {
  return std::any_of(items.begin(), items.end(), [name](const auto& item) { return item.name == name; });
}

// The pointer to member says which field holds the index, so one template serves bone and slot
// timelines.
template <class Timeline>
void DropBadTimelines(std::vector<Timeline>& timelines, int (Timeline::*index), std::size_t count,
                      const std::string& animation, const char* what) {
  std::erase_if(timelines, [&](const Timeline& t) {
    const int i = t.*index;
    if (i >= 0 && static_cast<std::size_t>(i) < count) return false;
    Log::Warning("Skeleton animation '" + animation + "': " + what + " timeline on unknown index " +
                 std::to_string(i) + " dropped");
    return true;
  });
}

template <class Key>
void SortKeys(std::vector<Key>& keys) {
  // Stable, so keys of equal time keep their given order, and sampling takes the last of them.
  // Times 0.5 (A), 0, 0.5 (B) become 0, A, B, and B applies from 0.5 on.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.timeSec < b.timeSec; });
}

}  // namespace

int SkeletonData::AddBone(SkeletonBoneData bone) {
  const int index = static_cast<int>(bones_.size());
  // A parent below the new index rules out cycles and a bone under itself: the third bone, index
  // 2, may name -1, 0 or 1.
  if (bone.name.empty() || HasName(bones_, bone.name) || bone.parent < -1 || bone.parent >= index) {
    Log::Warning("Skeleton: bone '" + bone.name + "' refused (empty or repeated name, or parent " +
                 std::to_string(bone.parent) + " is not an earlier bone)");
    return -1;
  }
  bones_.push_back(std::move(bone));
  return index;
}

// The setup attachment's name is not checked, since an attachment can be added only once its slot
// exists.
int SkeletonData::AddSlot(SkeletonSlotData slot) {
  if (slot.name.empty() || HasName(slots_, slot.name) || slot.bone < 0 ||
      static_cast<std::size_t>(slot.bone) >= bones_.size()) {
    Log::Warning("Skeleton: slot '" + slot.name + "' refused (empty or repeated name, or unknown bone " +
                 std::to_string(slot.bone) + ")");
    return -1;
  }
  const int index = static_cast<int>(slots_.size());
  slots_.push_back(std::move(slot));
  drawOrder_.push_back(index);
  // The comparison reads slots_, so the slot must be stored first. Draw orders 5, 0, 5 give slot
  // indices 1, 0, 2.
  std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                   [this](int a, int b) { return slots_[a].drawOrder < slots_[b].drawOrder; });
  return index;
}

bool SkeletonData::AddAttachment(int slot, SkeletonAttachment attachment) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size() || attachment.name.empty() ||
      FindAttachment(slot, attachment.name) != nullptr) {
    Log::Warning("Skeleton: attachment '" + attachment.name + "' on slot " + std::to_string(slot) + " refused");
    return false;
  }
  attachments_.push_back({slot, std::move(attachment)});
  return true;
}

bool SkeletonData::AddSkin(SkeletonSkin skin) {
  if (skin.name.empty() || FindSkin(skin.name) != nullptr) {
    Log::Warning("Skeleton: skin '" + skin.name + "' refused (empty or repeated name)");
    return false;
  }
  // Logs as well as answers, so each dropped entry gets its own line while the rest of the skin is
  // kept.
  const auto badSlot = [this, &skin](int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < slots_.size()) return false;
    Log::Warning("Skeleton skin '" + skin.name + "': entry on unknown slot " + std::to_string(slot) + " dropped");
    return true;
  };
  std::erase_if(skin.attachments, [&](const SkinAttachment& a) { return badSlot(a.slot); });
  std::erase_if(skin.colors, [&](const SkinColor& c) { return badSlot(c.slot); });
  std::erase_if(skin.accessories, [&](const SkinAttachment& a) { return badSlot(a.slot); });
  skins_.push_back(std::move(skin));
  return true;
}

bool SkeletonData::AddAnimation(SkeletonAnimationData animation) {
  if (animation.name.empty() || FindAnimation(animation.name) != nullptr) {
    Log::Warning("Skeleton: animation '" + animation.name + "' refused (empty or repeated name)");
    return false;
  }
  DropBadTimelines(animation.bones, &BoneTimeline::bone, bones_.size(), animation.name, "bone");
  DropBadTimelines(animation.colors, &SlotColorTimeline::slot, slots_.size(), animation.name, "colour");
  DropBadTimelines(animation.attachments, &SlotAttachmentTimeline::slot, slots_.size(), animation.name,
                   "attachment");
  for (BoneTimeline& t : animation.bones) SortKeys(t.keys);
  for (SlotColorTimeline& t : animation.colors) SortKeys(t.keys);
  for (SlotAttachmentTimeline& t : animation.attachments) SortKeys(t.keys);
  // A negative length becomes 0, for which TrackEntry::AnimationTimeSec returns 0 at any time.
  animation.durationSec = std::max(animation.durationSec, 0.0f);
  animations_.push_back(std::move(animation));
  return true;
}

int SkeletonData::FindBone(std::string_view name) const {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    if (bones_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const SkeletonSkin* SkeletonData::FindSkin(std::string_view name) const {
  for (const SkeletonSkin& skin : skins_) {
    if (skin.name == name) return &skin;
  }
  return nullptr;
}

// A deque keeps its elements in place when more are appended, so pointers handed out earlier, such
// as those in track entries, stay valid; a growing vector could move them.
const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const {
  for (const SkeletonAnimationData& animation : animations_) {
    if (animation.name == name) return &animation;
  }
  return nullptr;
}

// Slot and name form the key together, so two slots may use the same attachment name. Attachments
// that skins provide are not searched.
const SkeletonAttachment* SkeletonData::FindAttachment(int slot, std::string_view name) const {
  for (const SkinAttachment& a : attachments_) {
    if (a.slot == slot && a.attachment.name == name) return &a.attachment;
  }
  return nullptr;
}

}  // namespace deepdrill::platform
