#include "playfield/CameraShake.h"

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace deepdrill {

namespace {

// Below this remaining value the wobble is too small to show and the shake ends.
constexpr float kShakeEndDuration = 0.01f;

}  // namespace

void CameraShake::Start() {
  if (debugMode) ShakeCamera();
}

void CameraShake::OnDisable() {
  // Switching the object off ends the shake sequence; without this the next hit would find
  // the shake still marked running and never wobble again.
  if (!isRunning) return;
  isRunning = false;
  GetTransform().SetLocalRotation(platform::Quaternion::Identity());
}

void CameraShake::ShakeCamera() {
  startAmount = shakeAmount;
  startDuration = shakeDuration;
  StartShakeUnlessRunning();
}

void CameraShake::ShakeCamera(float amount, float duration) {
  shakeAmount += amount;
  shakeDuration += duration;
  startAmount = shakeAmount;
  startDuration = shakeDuration;
  StartShakeUnlessRunning();
}

void CameraShake::StartShakeUnlessRunning() {
  if (isRunning || !GetGameObject().ActiveInHierarchy()) return;
  StartCoroutine(Shake());
}

platform::Coroutine CameraShake::Shake() {
  isRunning = true;
  platform::Transform& self = GetTransform();
  while (shakeDuration > kShakeEndDuration) {
    // Frozen game time holds the shake, and draws nothing from the game's sequence.
    if (platform::Time::DeltaTime() <= 0.0) {
      co_await platform::NextFrame();
      continue;
    }
    platform::Vector3 wobble = platform::Random::InsideUnitSphere() * shakeAmount;
    wobble.z = 0.0f;
    shakePercentage = shakeDuration / startDuration;
    shakeAmount = startAmount * shakePercentage;
    const float frameSec = static_cast<float>(platform::Time::DeltaTime());
    shakeDuration = platform::Mathf::Lerp(shakeDuration, 0.0f, frameSec);
    const platform::Quaternion turned = platform::Quaternion::Euler(wobble.x, wobble.y, 0.0f);
    self.SetLocalRotation(smooth ? platform::Quaternion::Lerp(self.LocalRotation(), turned, frameSec * smoothAmount)
                                 : turned);
    co_await platform::NextFrame();
  }
  self.SetLocalRotation(platform::Quaternion::Identity());
  isRunning = false;
}

}  // namespace deepdrill
