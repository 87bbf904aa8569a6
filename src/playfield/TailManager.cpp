#include "playfield/TailManager.h"

#include "platform/Instance.h"
#include "platform/Transform.h"

namespace deepdrill {

namespace {

// Each segment is drawn this much further behind than the one before, so the chain
// overlaps from the drill backwards.
constexpr float kDepthStepWorld = 0.01f;

SnakeMovement NewRecord(int length) {
  SnakeMovement record;
  record.Set(length);
  return record;
}

}  // namespace

TailManager* TailManager::Instance() { return platform::FindInstance(_instance); }

void TailManager::Start() {
  platform::GameObject* head = Tf_character.Get();
  if (head == nullptr) return;
  bodies.emplace_back(head);
  bodyInformations.push_back(NewRecord(waitFrame));

  curLevel = StartLevel;
  platform::Transform* parent = head->GetTransform().Parent();
  for (int i = 0; i < curLevel; ++i) {
    const platform::Vector3 at = bodies.back()->GetTransform().Position() + platform::Vector3{0.0f, interval, 0.0f};
    platform::GameObject* segment = platform::Instantiate(TailPrefab, parent, "Tail");
    segment->GetTransform().SetPosition(at);
    bodies.emplace_back(segment);
    bodyInformations.push_back(NewRecord(waitFrame));
  }
  moving = true;
}

void TailManager::LateUpdate() {
  if (!moving) return;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    platform::GameObject* member = bodies[i].Get();
    if (member == nullptr) return;
    if (i + 1 < bodies.size()) {
      if (platform::GameObject* follower = bodies[i + 1].Get()) {
        // The follower's own count picks the slot, so it trails by exactly one ring length.
        platform::Vector3 at = bodyInformations[i].getHistoryVector(bodyInformations[i + 1].GetMyFrameCount());
        at.z += static_cast<float>(i) * kDepthStepWorld;
        follower->GetTransform().SetPosition(at);
      }
    }
    bodyInformations[i].SaveVector(member->GetTransform().Position());
    // A member starts leading only once its ring holds real positions.
    if (!bodyInformations[i].ValidNextTailMove()) return;
  }
}

void TailManager::Pause(bool state) { moving = !state; }

}  // namespace deepdrill
