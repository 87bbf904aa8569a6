/*
 * Asks the player for a star rating in a dialog with two stages. RequestRating builds it with the
 * stars and a first row of buttons to refuse or postpone; ChooseStars colours the stars and swaps
 * in a second row that depends on the rating; every answer button ends in Finish. The agent object
 * holds the texts, the stars and the outcome between these steps. Finish only records the answer,
 * so the caller learns it by asking IsShowing, LastOutcome and LastStars.
 */
#include "platform/services/StoreReview.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/services/KitAgent.h"
#include "platform/services/ServiceOverlay.h"

namespace deepdrill::platform {

namespace {

constexpr Color kStarOff = Color::FromHex(0xC9D2DB);
constexpr Color kStarOn = Color::FromHex(0xFFB400);
constexpr int kStarCount = 5;
constexpr float kStarSize = 84.0f;
// Distance between star centres; with stars 84 wide, 16 units stay free between neighbours.
constexpr float kStarGap = 100.0f;

// A five-pointed star in the rectangle's 0..1 space, counter-clockwise from the top.
std::vector<Vector2> StarPoints() {
  std::vector<Vector2> points;
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, alternating between tips at radius 0.5 and notches at 0.2.
    // Point 0 is the top tip at (0.5, 1.0); point 5, opposite it, is the bottom notch at (0.5,
    // 0.3).
    const float angle = Mathf::kPi * 0.5f + static_cast<float>(i) * Mathf::kPi / 5.0f;
    const float radius = (i % 2 == 0) ? 0.5f : 0.2f;
    points.push_back({0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle)});
  }
  return points;
}

}  // namespace

StoreReview* StoreReview::Agent(bool create) { return KitAgent<StoreReview>("StoreReview", create); }

// Having no agent yet means nobody has asked in this run. Finish leaves requested_ set, so closing
// the dialog does not allow a second request.
bool StoreReview::CanRequestRating() {
  const StoreReview* agent = Agent(false);
  return Engine::CurrentOrNull() != nullptr && (agent == nullptr || !agent->requested_);
}

bool StoreReview::IsShowing() {
  const StoreReview* agent = Agent(false);
  return agent != nullptr && agent->dialog_.Get() != nullptr;
}

RatingOutcome StoreReview::LastOutcome() {
  const StoreReview* agent = Agent(false);
  return agent != nullptr ? agent->outcome_ : RatingOutcome::None;
}

int StoreReview::LastStars() {
  const StoreReview* agent = Agent(false);
  return agent != nullptr ? agent->stars_ : 0;
}

bool StoreReview::RequestRating(RatingDialogContent content) {
  if (!CanRequestRating()) return false;
  StoreReview* agent = Agent(true);
  agent->requested_ = true;
  agent->outcome_ = RatingOutcome::None;
  agent->stars_ = 0;
  // Kept in the agent because ChooseStars needs the remaining texts long after this call has
  // returned.
  agent->content_ = std::move(content);
  const RatingDialogContent& texts = agent->content_;

  GameObject* dialog = ServiceOverlay::Create("RatingDialog");
  GameObject* panel = ServiceOverlay::AddPanel(*dialog, {640.0f, 560.0f});
  ServiceOverlay::AddLabel(*panel, "RateTitle", texts.title, {0.0f, 210.0f}, {580.0f, 70.0f}, 40.0f, true);
  agent->messageLabel_ =
      ServiceOverlay::AddLabel(*panel, "RateMessage", texts.message, {0.0f, 110.0f}, {580.0f, 120.0f}, 30.0f);
  for (int i = 1; i <= kStarCount; ++i) {
    // The 3 is the middle one of five stars, so the row runs from -200 for star 1 through 0 to 200
    // for star 5. It has to change together with kStarCount.
    const float x = (static_cast<float>(i) - 3.0f) * kStarGap;
    Button* star = ServiceOverlay::AddButton(*panel, "RateStar" + std::to_string(i), "", {x, -10.0f},
                                             {kStarSize, kStarSize}, false, [agent, i] { agent->ChooseStars(i); });
    auto* image = star->GetGameObject().GetComponent<Image>();
    // Replaces the rounded rectangle that AddButton gave the image; the button's behaviour stays
    // as it is.
    image->shape.kind = ShapeKind::Polygon;
    image->shape.points = StarPoints();
    image->shape.fill = kStarOff;
  }
  GameObject* first = Engine::Current().CreateGameObject("RateFirstButtons", &panel->GetTransform());
  first->AddComponent<RectTransform>()->sizeDelta = {600.0f, 100.0f};
  first->GetTransform().SetLocalPosition({0.0f, -180.0f, 0.0f});
  ServiceOverlay::AddButton(*first, kRefuseButtonName, texts.refuseButtonText, {-150.0f, 0.0f}, {270.0f, 84.0f},
                            false, [agent] { agent->Finish(RatingOutcome::Refused); });
  ServiceOverlay::AddButton(*first, kPostponeButtonName, texts.postponeButtonText, {150.0f, 0.0f}, {270.0f, 84.0f},
                            false, [agent] { agent->Finish(RatingOutcome::Postponed); });
  GameObject* second = Engine::Current().CreateGameObject("RateSecondButtons", &panel->GetTransform());
  second->AddComponent<RectTransform>()->sizeDelta = {600.0f, 100.0f};
  second->GetTransform().SetLocalPosition({0.0f, -180.0f, 0.0f});
  // Both rows share one position, so the second stays hidden until ChooseStars has filled it and
  // hidden the first.
  second->SetActive(false);
  agent->dialog_ = dialog;
  agent->firstButtons_ = first;
  agent->secondButtons_ = second;
  Log::Info("(StoreReview) rating dialog shown");
  return true;
}

// May run several times while the dialog is up, since the stars stay clickable: each choice
// recolours them and rebuilds the second row.
void StoreReview::ChooseStars(int stars) {
  GameObject* second = secondButtons_.Get();
  if (dialog_.Get() == nullptr || second == nullptr) return;
  // Recorded at once, so LastStars reports the choice even if the player then cancels.
  stars_ = stars;
  for (int i = 1; i <= kStarCount; ++i) {
    const std::string starName = "RateStar" + std::to_string(i);
    for (Image* image : dialog_->GetComponentsInChildren<Image>()) {
      // Finds the stars by the names RequestRating gave them, which must match. A choice of 3
      // lights stars 1 to 3 and turns 4 and 5 off again.
      if (image->GetGameObject().Name() == starName) image->shape.fill = i <= stars ? kStarOn : kStarOff;
    }
  }
  const bool high = stars >= kHighRatingStars;
  if (Text* label = messageLabel_.Get()) label->text = high ? content_.highRatingMessage : content_.lowRatingMessage;
  if (GameObject* first = firstButtons_.Get()) first->SetActive(false);
  // The answer buttons follow the rating: a high one goes to the store, a low one to feedback.
  for (Transform* child : second->GetTransform().Children()) Engine::Current().Destroy(&child->GetGameObject());
  // The row was emptied just before, so going from a high rating to a low one replaces the rate
  // button with the feedback button instead of adding to it.
  ServiceOverlay::AddButton(*second, kCancelButtonName, content_.cancelButtonText, {-150.0f, 0.0f}, {270.0f, 84.0f},
                            false, [this] { Finish(RatingOutcome::Cancelled); });
  if (high) {
    ServiceOverlay::AddButton(*second, kRateButtonName, content_.rateButtonText, {150.0f, 0.0f}, {270.0f, 84.0f},
                              true, [this] { Finish(RatingOutcome::Rated); });
  } else {
    ServiceOverlay::AddButton(*second, kFeedbackButtonName, content_.feedbackButtonText, {150.0f, 0.0f},
                              {270.0f, 84.0f}, true, [this] { Finish(RatingOutcome::Feedback); });
  }
  second->SetActive(true);
}

// The buttons hold a plain pointer to this component, so the dialog must not outlast it.
void StoreReview::OnDestroy() {
  if (GameObject* dialog = dialog_.Get()) Engine::Current().Destroy(dialog);
}

void StoreReview::Finish(RatingOutcome outcome) {
  GameObject* dialog = dialog_.Get();
  // The first answer wins: once the dialog is closed, another click cannot change the outcome.
  if (dialog == nullptr) return;
  Engine::Current().Destroy(dialog);
  dialog_ = nullptr;
  outcome_ = outcome;
  Log::Info("(StoreReview) rating dialog closed");
}

}  // namespace deepdrill::platform
