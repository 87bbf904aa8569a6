/*
 * Plays the splash as one coroutine that Start launches and that ends by destroying its own
 * object. Every wait goes through NextStep, which moves nowSec_ on by one fixed step, and each
 * phase measures itself from a fresh t0 on that clock. The object has to outlive the scene load,
 * because the coroutine and the cover it fades both belong to it.
 */
#include "boot/SplashScene.h"

#include "game/SceneIndices.h"
#include "platform/AsyncLoad.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Image.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/services/MessagingKit.h"

namespace deepdrill {

using platform::Color;
using platform::Time;

void SplashScene::Start() {
  // A push message shown now would go with the boot scene; it waits for the game scene.
  platform::MessagingKit::HoldInbox(true);
  platform::DontDestroyOnLoad(&GetGameObject());
  if (platform::Image* cover = black.Get()) cover->GetGameObject().SetActive(false);
  nowSec_ = Time::TimeSec();
  StartCoroutine(Sequence());
}

void SplashScene::OnDestroy() { platform::MessagingKit::HoldInbox(false); }

void SplashScene::SetActive(bool active) {
  for (const platform::Ref<platform::Graphic>& graphic : logo) {
    if (platform::Graphic* g = graphic.Get()) g->GetGameObject().SetActive(active);
  }
}

void SplashScene::SetColor(Color color) {
  tint_ = color;
  for (const platform::Ref<platform::Graphic>& graphic : logo) {
    if (platform::Graphic* g = graphic.Get()) g->SetColor(color);
  }
}

platform::Coroutine SplashScene::NextStep() {
  co_await platform::NextFixedStep();
  nowSec_ += Time::FixedDeltaTime();
}

platform::Coroutine SplashScene::Sequence() {
  // Stepped on the fixed step: each fade ends at the first step past its time, so the last
  // tint lies within one step of its target rather than on it.
  SetColor(Color{0, 0, 0, 1});
  double t0 = nowSec_;
  // The slack counts a time just short of the duration as reached, so rounding in the summed steps
  // cannot add an extra step. At 0.1 s of 0.4 s, c is 0.25; a duration of 0 skips the loop and its
  // division.
  while (nowSec_ - t0 + platform::kDurationSlackSec < fadeInDuration) {
    const float c = static_cast<float>((nowSec_ - t0) / fadeInDuration);
    SetColor(Color{c, c, c, 1});
    co_await NextStep();
  }

  t0 = nowSec_;
  while (nowSec_ - t0 + platform::kDurationSlackSec < showLogoDuration) co_await NextStep();

  t0 = nowSec_;
  while (nowSec_ - t0 + platform::kDurationSlackSec < fadeOutDuration) {
    const float c = static_cast<float>(1.0 - (nowSec_ - t0) / fadeOutDuration);
    SetColor(Color{c, c, c, 1});
    co_await NextStep();
  }

  if (platform::Image* cover = black.Get()) cover->GetGameObject().SetActive(true);
  SetActive(false);
  const platform::AsyncLoad load = platform::SceneManager::LoadSceneAsync(kGameSceneIndex);
  while (!load.IsDone()) co_await NextStep();
  // Released before the last fade, so messages need not wait for it; OnDestroy repeats the call
  // for a splash that goes early.
  platform::MessagingKit::HoldInbox(false);

  t0 = nowSec_;
  while (nowSec_ - t0 + platform::kDurationSlackSec < fadeOutDuration) {
    const float alpha = static_cast<float>(1.0 - (nowSec_ - t0) / fadeOutDuration);
    // tint_ still holds the fade-out's last shade, so the cover takes over from the colour the
    // logo ended on.
    if (platform::Image* cover = black.Get()) cover->SetColor(Color{tint_.r, tint_.g, tint_.b, alpha});
    co_await NextStep();
  }

  platform::Destroy(&GetGameObject());
}

}  // namespace deepdrill
