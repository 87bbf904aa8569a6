#pragma once
// The mission screen: 27 missions as tiles in rows of three. It slides in from below while
// the camera pans up; an unlocked tile opens a confirmation, and its Ok swaps the list for a
// start panel whose press starts the mission run. Leaving slides it out the same way.

#include <span>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "ui/MissionUIContainer.h"

namespace deepdrill {

class MissionUI : public platform::Component {
 public:
  /// Seconds of the slides and of the camera pans.
  static constexpr float kSlideSec = 0.5f;
  /// Canvas units between the title and the top of the list.
  static constexpr float kListBelowTitle = 180.0f;

  platform::Ref<platform::GameObject> Go_ListItem;   // title, scroll view and back button
  platform::Ref<platform::GameObject> Go_StartItem;  // start panel; its press calls MissionStart
  platform::Ref<platform::GameObject> Go_BackBtn;    // its press calls ExitToMain
  platform::Ref<platform::Text> Text_StartMessage;
  platform::Ref<platform::GameObject> Tf_Title;
  platform::Ref<platform::GameObject> scrollView;  // the vertical scroll view's rectangle
  std::vector<platform::Ref<MissionUIContainer>> containers;  // row i: missions 3i+1..3i+3
  std::vector<platform::Color> levelColors;  // colour bands of the tiles' title strips
  platform::Color textColor1 = platform::Color::White();  // day captions
  platform::Color textColor2 = platform::Color::White();  // mission numbers
  int SelectedMissionNumber = 0;  // 1-based, the mission confirmed last

  // Re-reads the unlocks (one may be due now) and re-initialises every tile; with
  // isAnimation, lays the screen out for the safe area, slides the list in and pans the
  // camera up first.
  void Initialize(bool isAnimation);
  // Tile press, or the reload after a failed mission: the confirmation popup of number.
  void OpenMissionStartUI(int number);
  // Yes to number's confirmation: the start panel of that mission, the camera on the drill.
  void OnMissionConfirmed(int number);
  // Start panel press: runs the confirmed mission and closes the screen.
  void MissionStart();
  // Back button and back key: slides out and returns to the start screen.
  void ExitToMain();

  // The band colour of a zero-based mission index: six missions a band, starting over
  // after 24.
  platform::Color LevelColor(int index) const;

  std::span<const platform::NamedOperation> Operations() const override;

  // On screen, the title and the list take their places on the new screen.
  void OnScreenResize() override;

 private:
  // Places the title and sizes the list for the screen and its safe area.
  void LayOut();
  // Canvas units of the root canvas's height.
  float CanvasHeight() const;
  // Local y of the list wholly below the screen, where its slides start and end.
  float OffScreenY() const;
  void LayOutAndSlideIn();
  void PanCameraUp();

  platform::Tween slide_;  // the list's slide in or out while it runs
  bool exiting_ = false;   // the slide out is under way; further exits are ignored
};

}  // namespace deepdrill
