/*
 * Switches the run's HUD between a stage layout and a mission layout, then feeds the widgets of
 * the one chosen. Initialize must come first: it sets the mode that SetHPAlert and LateUpdate
 * test, and the goal depth that SetProgress divides by. The bar fills in a straight line from an
 * anchor, a depth paired with a share, which RescaleStage moves when the field changes length.
 */
#include "ui/GameUI.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/CV.h"
#include "game/DigGameTimer.h"
#include "game/Setting.h"
#include "platform/Format.h"
#include "platform/Math.h"
#include "screen/ObjectResolutionUI.h"
#include "ui/UiActions.h"

namespace deepdrill {

namespace {

using ui::PlayClick;
using ui::PlaySound;
using ui::SetShown;


template <class T>
platform::GameObject* ObjectOf(const platform::Ref<T>& ref) {
  return ref ? &ref->GetGameObject() : nullptr;
}

}  // namespace

void GameUI::Awake() {
  if (!Go_HPAlert) return;
  if (auto* animator = Go_HPAlert->GetComponent<platform::Animator>()) HPAlert = animator;
}

void GameUI::Initialize(bool missionMode, int startHP, int curLevel, float fullMoveYDistance, int limitSecond,
                        CurMissionUIType missionUIType, std::string missionMarkText) {
  // Set before SetHPAlert runs below, which would otherwise judge by the previous run's mode and
  // could return early.
  _MissionMode = missionMode;
  if (missionMode) {
    SetShown(ObjectOf(Progress), false);
    SetShown(ObjectOf(Text_CurScore), false);
    SetShown(ObjectOf(timer), true);
    SetShown(ObjectOf(missionText), true);
    if (timer) timer->Initialize(limitSecond);
    if (missionText) {
      platform::Transform& tf = missionText->GetTransform();
      if (auto* layout = missionText->GetGameObject().GetComponent<ObjectResolutionUI>()) layout->DoResolutue(1.0f);
      // Remembered so that LateUpdate repeats the shift only for a line that was moved here.
      missionTextShifted_ = limitSecond > 0;
      if (missionTextShifted_) {
        platform::Vector3 p = tf.LocalPosition();
        p.x -= kMissionTextShiftForTimer;
        tf.SetLocalPosition(p);
      }
      missionText->Initialize(missionUIType, std::move(missionMarkText));
    }
    SetShown(Go_HPAlert.Get(), false);
    return;
  }
  SetHPAlert(startHP);
  SetShown(ObjectOf(timer), false);
  SetShown(ObjectOf(missionText), false);
  SetShown(ObjectOf(Progress), true);
  SetShown(ObjectOf(Text_CurScore), true);
  fullDistance = fullMoveYDistance;
  // Drops an anchor left by a resize in an earlier run; the bar again starts empty at depth 0.
  progressFromDistance_ = 0.0f;
  progressFromRate_ = 0.0f;
  if (Progress) Progress->SetProgress(0.0f);
  // The record counts levels cleared; the one being played is the next.
  if (Text_CurLevel) Text_CurLevel->SetText(std::to_string(curLevel + 1));
  if (Text_NextLevel) Text_NextLevel->SetText(std::to_string(curLevel + 2));
}

void GameUI::SetScore(int score) {
  if (Text_CurScore) Text_CurScore->SetText(platform::FormatNumber(score, "N0"));
}

void GameUI::SetHPAlert(int currentHP) {
  if (_MissionMode) return;
  if (currentHP <= 0 || !Setting::IsLowHPAlert()) {
    SetShown(Go_HPAlert.Get(), false);
    return;
  }
  SetShown(Go_HPAlert.Get(), currentHP <= CV::CharacterAlertHP);
  // With an alert level of 30, HP 15 to 30 pulses at speed 1 and HP 14 at speed 2.
  const bool calm = CV::CharacterAlertHP * 0.5f <= currentHP && currentHP <= CV::CharacterAlertHP;
  if (HPAlert) HPAlert->speed = calm ? 1.0f : 2.0f;
}

void GameUI::SetProgress(float distance) {
  if (!Progress || !Progress->GetGameObject().ActiveSelf()) return;
  // Without a goal depth there is nothing to measure against; an empty bar rather than a
  // division by zero.
  const float span = fullDistance - progressFromDistance_;
  // From an anchor of 0.4 at depth 40 with the goal at 130, depth 85 gives 0.4 + 45/90 * 0.6 =
  // 0.7.
  const float rate =
      span > 0.0f ? platform::Mathf::Clamp01(progressFromRate_ + (distance - progressFromDistance_) / span *
                                                                      (1.0f - progressFromRate_))
                  : 0.0f;
  Progress->SetProgress(rate);
}

void GameUI::RescaleStage(float pivotDepth, float ratio) {
  const float span = fullDistance - progressFromDistance_;
  // Written as negated comparisons so that a NaN ratio or span is turned away too.
  if (!(ratio > 0.0f) || !(span > 0.0f) || pivotDepth >= fullDistance) return;
  // What the bar shows at the pivot now, it still shows there; the rest of the way to the
  // goal has grown or shrunk with the field.
  progressFromRate_ = platform::Mathf::Clamp01(progressFromRate_ + (pivotDepth - progressFromDistance_) / span *
                                                                       (1.0f - progressFromRate_));
  // The share above needs the old anchor, so the anchor depth moves only now. With no earlier
  // resize, goal 100, pivot 40 and ratio 1.5 store share 0.4 and put the goal at 40 + 60 * 1.5 =
  // 130.
  progressFromDistance_ = pivotDepth;
  fullDistance = pivotDepth + (fullDistance - pivotDepth) * ratio;
}

void GameUI::OnScreenResize() { placeAfterResize_ = true; }

void GameUI::LateUpdate() {
  if (!placeAfterResize_) return;
  placeAfterResize_ = false;
  // The line's own placement came first (it lays itself out again at the frame's start).
  if (!_MissionMode || !missionTextShifted_ || !missionText) return;
  const auto* layout = missionText->GetGameObject().GetComponent<ObjectResolutionUI>();
  // The shift is relative to the current position, so it needs a fresh placement under it; without
  // one, each resize would push the line further left.
  if (layout == nullptr || !layout->Placed()) return;
  platform::Transform& tf = missionText->GetTransform();
  platform::Vector3 p = tf.LocalPosition();
  p.x -= kMissionTextShiftForTimer;
  tf.SetLocalPosition(p);
}

}  // namespace deepdrill
