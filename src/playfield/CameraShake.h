#pragma once
// CameraShake: a short decaying wobble of its object's local rotation at every block hit.
// Calls during a running shake strengthen and lengthen it.

#include "platform/Component.h"
#include "platform/Coroutine.h"

namespace deepdrill {

class CameraShake : public platform::Component {
 public:
  bool debugMode = false;      // shake once at the scene's start
  float shakeAmount = 0.0f;    // current strength, degrees
  float shakeDuration = 0.0f;  // remaining strength-time value
  float shakePercentage = 0.0f;
  float startAmount = 0.0f;
  float startDuration = 0.0f;
  bool isRunning = false;
  bool smooth = false;
  float smoothAmount = 5.0f;

  void Start() override;
  void OnDisable() override;  // a shake cut short by deactivation leaves nothing behind

  // Restarts from the current strength and duration.
  void ShakeCamera();
  // Adds amount and duration to what is left, then restarts from there.
  void ShakeCamera(float amount, float duration);

 private:
  void StartShakeUnlessRunning();
  platform::Coroutine Shake();
};

}  // namespace deepdrill
