#pragma once
// CameraManager: moves the game's orthographic camera — zoom-in at a run's start, following
// the drill downward during the run, zoom onto the drill at the goal, set points for the
// mission screen.

#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Tween.h"

namespace deepdrill::platform {
class Camera;
}

namespace deepdrill {

class DigGameManager;

class CameraManager : public platform::Component {
 public:
  platform::Ref<platform::GameObject> followingTarget;  // the drill
  platform::Ref<platform::Camera> cam;                  // on this object, taken at start
  platform::Ref<DigGameManager> gameManager;
  float correctionValue = 0.0f;  // world units kept between target and camera while following
  float charToYPos = 0.0f;       // camera y minus target y at the scene's start

  void Start() override;
  void Update() override;  // follows the drill during a run

  // The run-start zoom: local y to 7.37, size 3 → 6 → 5.
  void GameStartListener();
  // The goal zoom: size to 2 and centre on the drill over duration seconds.
  void EndAction(float duration);
  // Tweens to (target x, target y + charToYPos, camera z); duration 0 arrives at once.
  void FollowingTargetToMove(float duration, platform::Ease easeType);
  // Tweens the camera's position to pos.
  void MoveCam(platform::Vector3 pos, float duration, platform::Ease easeType);
  // The setter the size tweens drive.
  void SetOrthographicSize(float size);

 private:
  // The move still under way; a newer move replaces it.
  platform::Tween moveTween_;
};

}  // namespace deepdrill
