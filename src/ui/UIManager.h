#pragma once
// The owner of the game scene's screens (start screen, HUD, result screen, mission screen,
// skin shop) and of every overlay that is no screen of its own: popups made from templates
// under one parent, the level-clear and mission messages, the celebration burst and the
// fade to and from black.
// Rebuilt with the scene on every return to the start screen.

#include <functional>
#include <span>
#include <string>

#include "game/GameTypes.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Template.h"
#include "platform/Text.h"
#include "ui/GameUI.h"
#include "ui/MissionUI.h"
#include "ui/ResultUI.h"
#include "ui/SkinUI.h"
#include "ui/StartUI.h"

namespace deepdrill {

class Popup_Message;

class UIManager : public platform::Component {
 public:
  /// Seconds a bonus-video offer on level clear holds off leaving.
  static constexpr double kBonusExitBlockSec = 2.5;
  /// Height of the bonus button on level clear, as a share of the canvas height.
  static constexpr float kBonusButtonHeightRate = -0.2f;
  /// Height of the mission message, as a share of the screen height in pixels.
  static constexpr float kMissionMessageHeightRate = 0.1f;

  /// The manager of the loaded scene, or nullptr when none exists.
  static UIManager* Instance();
  /// The root canvas a screen element lies on: the manager's Tf_Canvas when the scene has a
  /// manager, else the outermost canvas above element (nullptr when there is none).
  static const platform::GameObject* RootCanvasOf(const platform::GameObject& element);

  platform::Ref<platform::Image> black;  // full-screen cover of the fade
  platform::Ref<platform::GameObject> Tf_BannerBack;
  platform::Ref<ResultUI> retryUI;
  platform::Ref<StartUI> startUI;
  platform::Ref<GameUI> gameUI;
  platform::Ref<MissionUI> missionUI;
  platform::Ref<SkinUI> skinUI;
  platform::Ref<platform::Text> Text_GameClear;
  platform::Ref<platform::Button> SceneResetAllaroundBtn;  // tap-anywhere catcher of level clear
  platform::Ref<platform::Button> GetBonusRewardBtn;
  platform::Ref<platform::GameObject> Go_TapToContinueMsg;
  platform::Ref<platform::Text> Text_BonusCount;
  platform::Ref<platform::GameObject> Tf_Canvas;  // carries the root canvas's rectangle
  platform::Ref<platform::GameObject> Tf_PopupParent;
  platform::Template optionPopupPrefab;
  platform::Template messagePopupPrefab;
  platform::Template getSkinPopupPrefab;
  platform::Template starRatePopupPrefab;
  platform::Template pausePopupPrefab;
  platform::Ref<platform::ParticleSystem> Particle_Firecracker;
  bool IsBlockToExit = false;

  // Clears the message and hides the burst and the cover before anyone starts a fade.
  void Awake() override;
  // What it placed by the screen's size goes to its place on the new one before the frame
  // is drawn, once every element has laid itself out again.
  void OnScreenResize() override;
  void LateUpdate() override;

  // [screens]
  // Once per load of the game scene: messages hidden, start screen shown and filled, the
  // HUD and the skin shop hidden, and the mission screen hidden unless the scene was
  // reloaded after a failed mission, which lands on that mission's confirmation.
  void InitializeUI(int bestScore);
  void OpenStartUI();
  // The mission screen in place of the start screen, sliding in.
  void CreateMissionUI();
  void CloseMissionUI();
  // The skin shop in place of the start screen.
  void CreateSkinUI();
  void CloseSkinUI();
  void OpenGameUI(bool missionMode, int startHP, int curLevel, float fullMoveYDistance, int limitSecond,
                  CurMissionUIType missionUIType, std::string missionMarkText);
  // Hides the HUD when state is true, shows it when false.
  void HideGameUI(bool state);
  void CloseGameUI();
  void CreateResultUI(int curScore, int bestScore, std::function<void(RetryType)> retryCallback);
  // Hides the banner backing (no banner ads are shown, so callers pass true).
  void SetBannerItemValue(bool state);

  // [popups] each a new last child of the popup parent, destroyed by itself when closed.
  Popup_Message* CreateConfirmPopup(std::string title, std::string message, std::string ok, std::string cancel,
                                    std::function<void(bool)> callback, bool DoBackBtnSequence);
  void CreateOptionPopup();
  void CreateGetSkinPopup(int skinIndex);
  // Only on the first ask of a day.
  void CreateStarRatePopup();
  // The panel of a paused run: go on, or give up.
  void CreatePausePopup();

  // [messages, effects, fades]
  // The level-clear overlay with its bonus-video offer.
  void LevelClearMessage(std::string message);
  // Bonus button: a rewarded video for extra coins.
  void ShowVideo();
  // Tap catcher and back key: leaves to the start screen; ignored while blocked.
  void GoFirstScene();
  // Shows message for showingTime seconds, then calls callback.
  void MissionClearMessageEffect(std::string message, std::function<void()> callback, float showingTime);
  void PlayFirecracker();
  // Fades the cover in (the picture goes black) or out over fadingTime seconds of game
  // time, on fixed steps, then calls completion (may be empty). Fades do not stop each other.
  void DoBlackScene(bool fadeIn, float fadingTime, std::function<void()> completion);
  // Asks the services for the platform's own rating dialog.
  void StarRateTest();

  std::span<const platform::NamedOperation> Operations() const override;

 private:
  platform::GameObject* CreatePopup(const platform::Template& popupTemplate);
  platform::Coroutine BonusExitBlock();
  platform::Coroutine MissionMessage(std::string message, std::function<void()> callback, float showingTime);
  platform::Coroutine BlackFade(bool fadeIn, float fadingTime, std::function<void()> completion);
  void OnBonusVideoWatched();
  void PlaceBonusButton();
  void PlaceMissionMessage();

  bool placeAfterResize_ = false;
  bool missionMessageShown_ = false;

  static inline platform::Ref<UIManager> _instance;
};

}  // namespace deepdrill
