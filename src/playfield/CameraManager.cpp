#include "playfield/CameraManager.h"

#include "game/DigGameManager.h"
#include "platform/Camera.h"
#include "platform/Sequence.h"
#include "platform/Transform.h"
#include "platform/Tweens.h"

namespace deepdrill {

namespace {

// The run-start zoom: the camera rises to its play height while the view widens past the
// play size and settles back on it.
constexpr float kPlayLocalY = 7.37f;
constexpr float kPlayLocalYSec = 0.5f;
constexpr float kZoomFromSize = 3.0f;
constexpr float kZoomOvershootSize = 6.0f;
constexpr float kZoomOvershootSec = 0.8f;
constexpr float kPlaySize = 5.0f;
constexpr float kZoomSettleSec = 0.3f;
// The goal zoom's close-up size.
constexpr float kGoalSize = 2.0f;
// Share of the remaining distance the camera covers each frame while following.
constexpr float kFollowBlendPerFrame = 0.1f;
// The following offset is this share of the top screen edge's world y at the scene's start.
constexpr float kCorrectionShare = 0.25f;

}  // namespace

void CameraManager::Start() {
  cam = GetGameObject().GetComponent<platform::Camera>();
  gameManager = DigGameManager::Instance();
  const platform::GameObject* target = followingTarget.Get();
  if (target != nullptr) charToYPos = GetTransform().Position().y - target->GetTransform().Position().y;
  if (const platform::Camera* camera = cam.Get()) {
    const float topPx = static_cast<float>(camera->PixelHeight());
    correctionValue = camera->ScreenToWorldPoint({0.0f, topPx, 0.0f}).y * kCorrectionShare;
  }
}

void CameraManager::Update() {
  const DigGameManager* manager = gameManager.Get();
  const platform::GameObject* target = followingTarget.Get();
  if (manager == nullptr || target == nullptr || !manager->IsGame || manager->IsPause) return;

  platform::Transform& self = GetTransform();
  const platform::Vector3 position = self.Position();
  const float targetY = target->GetTransform().Position().y - correctionValue;
  // The shaft only goes down: the camera never climbs back after the drill.
  const float goalY = position.y >= targetY ? targetY : position.y;
  self.SetPosition(platform::Vector3::Lerp(position, {position.x, goalY, position.z}, kFollowBlendPerFrame));
}

void CameraManager::GameStartListener() {
  platform::Tweens::LocalMoveYTo(GetTransform(), kPlayLocalY, kPlayLocalYSec);
  platform::Camera* camera = cam.Get();
  if (camera == nullptr) return;
  auto setSize = platform::WhileAlive(this, &CameraManager::SetOrthographicSize);
  platform::Tweens::CreateSequence()
      .SetLink(*camera)
      .Append(platform::Tweens::To([] { return kZoomFromSize; }, setSize, kZoomOvershootSize, kZoomOvershootSec)
                  .SetEase(platform::Ease::OutQuad))
      .Append(platform::Tweens::To([] { return kZoomOvershootSize; }, setSize, kPlaySize, kZoomSettleSec)
                  .SetEase(platform::Ease::Linear));
}

void CameraManager::EndAction(float duration) {
  if (platform::Camera* camera = cam.Get()) {
    platform::Ref<platform::Camera> cameraRef(camera);
    platform::Tweens::To([cameraRef] { return cameraRef ? cameraRef->orthographicSize : kGoalSize; },
                         platform::WhileAlive(this, &CameraManager::SetOrthographicSize), kGoalSize, duration)
        .SetEase(platform::Ease::Linear)
        .SetLink(*camera);
  }
  FollowingTargetToMove(duration, platform::Ease::Linear);
}

void CameraManager::FollowingTargetToMove(float duration, platform::Ease easeType) {
  const platform::GameObject* target = followingTarget.Get();
  if (target == nullptr) return;
  const platform::Vector3 targetPosition = target->GetTransform().Position();
  MoveCam({targetPosition.x, targetPosition.y + charToYPos, GetTransform().Position().z}, duration, easeType);
}

void CameraManager::MoveCam(platform::Vector3 pos, float duration, platform::Ease easeType) {
  // A move still on its way would drag the camera back toward its old point afterwards.
  moveTween_.Kill();
  if (duration <= 0.0f) {
    // Arrives in this very frame, not at the next tween step.
    GetTransform().SetPosition(pos);
    return;
  }
  moveTween_ = platform::Tweens::MoveTo(GetTransform(), pos, duration).SetEase(easeType);
}

void CameraManager::SetOrthographicSize(float size) {
  if (platform::Camera* camera = cam.Get()) camera->orthographicSize = size;
}

}  // namespace deepdrill
