#pragma once
// AutoPlayer: a built-in player of the stage ladder for headless runs, soak tests and
// benchmarks. It plays through the real input, as a finger would: it taps the start
// button, steers the drill toward the cheapest way down (by dragging, by holding the arrow
// keys, or by a controller's stick; steering by keys or stick it works the screens with the
// focus ring too, by the arrows and Enter or the d-pad and A), taps through the
// level-clear screen (watching the bonus video every second clear), revives once a run by
// video and gives up at the next death. A mission started by other means is steered toward
// its goal as well (the dearest way down when dying wins it). Everything it decides follows
// from the scene, so a seeded run replays the same way.

#include <optional>
#include <string_view>

#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill {

class Character;
class DigGameManager;

class AutoPlayer {
 public:
  /// How the drill is steered.
  enum class Steering { Drag, Keys, Stick };

  /// What the player has done so far.
  struct Stats {
    int runsStarted = 0;
    int clears = 0;        // level-clear screens tapped through
    int bonusVideos = 0;   // bonus videos asked for on the level-clear screen
    int deaths = 0;        // result screens seen
    int revives = 0;       // revive videos asked for
    int giveUps = 0;
    int adsClosed = 0;
    long long framesInRun = 0;  // frames it steered a drill in play
  };

  /// Frames between two taps on screens, so each tap's effect shows before the next.
  static constexpr int kTapGapFrames = 20;
  /// Frames between two looks at the screens while no run is in play.
  static constexpr int kLookGapFrames = 4;
  /// A clear whose number (1-based) is a multiple of this takes the bonus video.
  static constexpr int kBonusEvery = 2;
  /// Height of the steering finger, as a share of the screen height from the bottom.
  static constexpr float kFingerHeightRate = 0.3f;

  explicit AutoPlayer(Steering steering = Steering::Drag) : steering_(steering) {}

  /// Call at every frame's input step: feeds this frame's pointer, keys or stick.
  void BeginFrame();

  const Stats& GetStats() const { return stats_; }

 private:
  // One press now and its release in the next frame.
  void Tap(platform::Vector2 px);
  bool TapNamed(std::string_view name);
  // What became of a press asked for by name: made, under way (the focus is moving to the
  // button), or nothing of that name to press.
  enum class Reach { Pressed, OnTheWay, Missing };
  // Taps the button of that name, or with keys or a controller moves the focus to it and
  // presses it.
  Reach PressNamed(std::string_view name);
  Reach PressByFocus(std::string_view name);
  void FeedKeyPress(platform::Key key);
  void FeedButtonPress(platform::PadButton button);
  void ReleaseFinger();
  void OnNewScene(DigGameManager& manager);
  void PlayScreens(DigGameManager& manager);
  void Steer(Character& drill);
  void SteerByKeys(Character& drill);
  void SteerByStick(Character& drill);
  // Lets go of whatever steers: the finger, the keys, the stick.
  void StopSteering();
  void HoldKey(int side);  // -1 the left arrow, 1 the right one, 0 neither
  // World x of the column the drill should dig down next.
  float ChooseTargetX(const Character& drill) const;

  Stats stats_;
  platform::Ref<DigGameManager> scene_;  // the controller of the scene being played
  bool runStartedThisScene_ = false;
  bool revivedThisScene_ = false;
  bool bonusAskedThisScene_ = false;
  bool clearCountedThisScene_ = false;
  bool deathSeen_ = false;              // the result screen of the current death was counted
  bool giveUpTapped_ = false;           // the give-up tap of the current death was counted
  std::optional<platform::Vector2> releaseAt_;  // a tap's release due this frame
  int framesSinceTap_ = kTapGapFrames;
  int framesSinceLook_ = 0;
  bool fingerDown_ = false;             // the steering finger is on the screen
  bool fingerJustDown_ = false;         // pressed this frame; the drill anchors the drag next
  platform::Vector2 fingerPx_;
  Steering steering_;
  int keySide_ = 0;             // the arrow held: -1 left, 1 right, 0 none
  float stickX_ = 0.0f;         // where the stick is held
  bool padPlugged_ = false;     // the player's controller is plugged in
  float lastDrillX_ = 0.0f;
  // The focus's last move: where it was and which axis the move went along, so a move
  // that led nowhere is tried along the other axis.
  const void* lastFocus_ = nullptr;
  bool lastMoveHorizontal_ = false;
  bool lastMoveStuck_ = false;
};

}  // namespace deepdrill
