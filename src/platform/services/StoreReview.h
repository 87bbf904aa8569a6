#pragma once
// StoreReview: the store-review module of the mobile services kit. Its gate allows one
// rating request per application run, never while a dialog is up; the dialog asks for one
// to five stars, then thanks a high rating with the rate button or asks a low one for
// feedback.

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepdrill::platform {

class GameObject;
class Text;

/// The texts of the rating dialog, in the order the dialog is built from.
struct RatingDialogContent {
  std::string title;
  std::string message;
  std::string lowRatingMessage;
  std::string highRatingMessage;
  std::string postponeButtonText;
  std::string refuseButtonText;
  std::string rateButtonText;
  std::string cancelButtonText;
  std::string feedbackButtonText;
};

/// How a rating dialog ended.
enum class RatingOutcome { None, Postponed, Refused, Rated, Feedback, Cancelled };

/// Static front of the module; its state lasts one application run (one engine).
class StoreReview final : public Component {
 public:
  /// Stars from which a rating counts as high.
  static constexpr int kHighRatingStars = 4;
  /// Names of the dialog's buttons; the stars are "RateStar1" to "RateStar5".
  static constexpr const char* kPostponeButtonName = "RatePostpone";
  static constexpr const char* kRefuseButtonName = "RateRefuse";
  static constexpr const char* kRateButtonName = "RateStore";
  static constexpr const char* kFeedbackButtonName = "RateFeedback";
  static constexpr const char* kCancelButtonName = "RateCancel";

  /// True when a rating may be requested now: none was requested in this run.
  static bool CanRequestRating();
  /// Shows the dialog when the gate allows it; false otherwise.
  static bool RequestRating(RatingDialogContent content);
  /// True while the dialog is up.
  static bool IsShowing();
  /// How the last dialog of this run ended (None while it is up or before any).
  static RatingOutcome LastOutcome();
  /// The stars chosen in the last dialog (0 when none).
  static int LastStars();

  /// Takes the dialog down with the kit: its buttons call back into the kit.
  void OnDestroy() override;

 private:
  static StoreReview* Agent(bool create);
  void ChooseStars(int stars);
  void Finish(RatingOutcome outcome);


  bool requested_ = false;
  RatingDialogContent content_;
  Ref<GameObject> dialog_;
  Ref<GameObject> firstButtons_;
  Ref<GameObject> secondButtons_;
  Ref<Text> messageLabel_;
  RatingOutcome outcome_ = RatingOutcome::None;
  int stars_ = 0;
};

}  // namespace deepdrill::platform
