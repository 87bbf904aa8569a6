#pragma once
// The game controller of the game scene. It owns the live player record for the scene's
// lifetime, runs the scene's start-up, starts, pauses, clears and ends runs of the stage
// ladder and of missions, and leaves to a fresh copy of the game scene when a play is over.
// It also runs the economy operations that change coins, revive items, skins and missions.

#include <functional>
#include <span>
#include <string>

#include "catalogue/MissionInformation.h"
#include "game/GameData.h"
#include "game/GameTypes.h"
#include "platform/Component.h"
#include "platform/EngineStatic.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/TextMesh.h"

namespace deepdrill {

class CameraManager;
class Character;
class MapColorManager;
class PatternSpawner;

class DigGameManager : public platform::Component {
 public:
  /// The controller of the loaded scene, or nullptr when none exists.
  static DigGameManager* Instance();

  // Scene references (set when the scene is authored) ----------------------------------

  platform::Ref<CameraManager> camManager;
  platform::Ref<MapColorManager> colorManager;  // its bgManager is the BackgroundManager
  platform::Ref<PatternSpawner> spawner;
  platform::Ref<Character> character;
  platform::Ref<platform::TextMesh> Text_StartHP;  // start HP drawn on the map
  platform::Ref<platform::GameObject> Go_InfinityHPIcon;  // shown instead when HP is unlimited

  // Run state ----------------------------------------------------------------------------

  bool IsGame = false;   // a run is in progress and the play field moves
  bool IsPause = false;  // the run is paused; follows GamePause where frames begin
  GameData data;
  GameMode gameMode = GameMode::Normal;
  bool IsMissionMode = false;
  int SelectedMissionIndex = -1;  // 0-based mission being played; -1 in the stage ladder
  // Stages cleared in a row; mirrors Setting::ContinousClearCount, which outlives the scene.
  int ContinousClearCount = 0;
  bool IsMissionEnd = false;  // the mission of this scene has ended; later reports are ignored
  bool IsRunCleared = false;  // the run of this scene cleared its stage or won its mission
  // the clock warning was shown this application run (each engine is a new one)
  static inline platform::EngineStatic<bool, DigGameManager> IsShowDeviceTimeErrorMsg;

  /// Seconds the device clock may differ from the server clock before the warning.
  static constexpr double kDeviceTimeToleranceSec = 600.0;
  static constexpr float kFadeSec = 0.25f;
  static constexpr float kMissionMessageSec = 2.0f;

  // Scene start-up: fade in, clock warning, record, colours, start screen, background,
  // rating request, mission-reward skin.
  void Start() override;

  // Shows the start HP on the map: val > 0 itself, 0 the base HP, < 0 the unlimited icon.
  void SetHP_ToMapUI(int val);

  // Run flow ------------------------------------------------------------------------------

  // Starts a run of the stage ladder with the carried HP, score and win count.
  void GameStart();
  // Starts a run of one mission.
  void GameStart(const MissionInformation& info);
  // The common run start: blocks the back key, starts the camera and the character, and
  // when the character is ready, the run, the spawner and the HUD.
  void GameStart(bool isMissionMode, GameMode mode, int startHP, float startSpeedRate, bool isGenHeal,
                 int limitTime, int missionMaxVal, bool avoidMode, CurMissionUIType missionUIType,
                 int selectMissionIndex);
  // While a run goes, pauses it (true): the pause panel opens and from the next frame game
  // time stands still. false lets a paused run go on from the next frame. IsPause, the
  // run's effects and the tail follow from the first frame that has (or has no) game time,
  // so the frame that asked runs whole and the run picks up exactly where it stopped.
  void GamePause(bool pause);
  void FixedUpdate() override;
  void Update() override;
  // The back key during a run.
  void Pause();
  // Ends the run as giving up on the result screen does; a mission counts as lost.
  void GiveUp();
  // Losing focus or being minimised pauses a run; coming back leaves the panel to the player.
  void OnApplicationPause(bool paused) override;
  /// True from a pause until it is let go: game time is the run's to hold.
  bool IsPauseHeld() const { return pauseHeld_; }
  // Books a cleared stage (the stage ladder only), saves, then calls callback.
  void GameClear(int curHP, int score, std::function<void()> callback);
  // The character's finish sequence is over: shows the level-clear message.
  void ClearActionCallback();
  // Ends a run: the result screen with its revive offer in the ladder; the win or loss
  // message of a mission (once per scene).
  void GameEnd(GameEndType endType, int curScore, std::function<void()> reviveCallback);
  // Fades to black and reloads the game scene; drops the newest back-key handler first when
  // asked. Only the first call of a scene does anything.
  void GoFirstScene(bool isRemoveToBackBtn);
  void Callback_GoFirstScene();
  // Remembers the lost mission for the next start screen, then leaves.
  void MissionFail_GoFirstScene();
  // The picture is black: saves with the score report, counts the play, reloads.
  void GoFirstSceneCallback();

  std::span<const platform::NamedOperation> Operations() const override;

  // Record ----------------------------------------------------------------------------

  // Replaces data with the stored record (a fresh one when none can be read), then runs
  // the daily mission unlock.
  void DataLoad();
  // Writes the whole record under its key, replacing the stored one. reportScore also sends
  // the best score to the online ranking.
  void DataSave(bool reportScore);
  // The best score the online ranking holds for the player (after a reinstall it may be all
  // that is left of it): raises BestScore to it, never lowers it. Reaches the store with
  // the next save.
  void TakeOnlineBestScore(int score);
  // The backend has logged the player in while this scene stands: the record and the
  // ranking are brought level, and the start screen shows the best score and the rank anew.
  void OnLoggedIn();
  // OnLoggedIn of the loaded controller, if any, for the backend manager to call.
  static void TellLoggedIn();

  // Economy ---------------------------------------------------------------------------

  void AddReviveItem(int count);  // count may be negative; saves
  // The goods of a completed store purchase, for the purchase listener: "Revive" adds
  // CV::PurchaseReviveItemCount revive items to the loaded controller's record and saves at
  // once without reporting the score; other products, or no controller, grant nothing.
  static void GrantPurchase(const std::string& productName);
  // Mutes the music and asks for a rewarded video; a watched one pays getRewardCount coins,
  // saves and calls success. The music comes back in every outcome, at once when the video
  // cannot be shown.
  void CoinToAdvertise(int getRewardCount, std::function<void()> success);
  bool IsExistSkin(int index) const;
  bool IsEquipSkin(int index) const;
  int SelectedSkinIndex() const;  // first equipped skin in list order, -1 when none
  int BestCheapSkinPrice() const;  // cheapest priced skin not owned; kNoSkinPrice when none
  // Adds the skin for its price, equipping it (and saving) when asked, and shows the
  // get-skin popup. An owned skin, or one the coins do not pay for, is left alone.
  void BuySkin(int index, bool autoEquip);
  // Makes index the one equipped skin, switches the background to it, and saves.
  void EquipSkin(int index);

  // Missions --------------------------------------------------------------------------

  // Unlocks the next mission once the corrected date has moved past the date of the last
  // unlock (at most one per call; days away do not add up), and saves.
  void CheckNewMission();
  bool IsGetNewMission() const;  // CheckNewMission would unlock now, and one is unlocked already
  bool IsExistMission(int number) const;
  bool IsClearedMission(int number) const;
  int NextOpenMission() const;  // highest unlocked number + 1; 1 when none
  int NotClearMissionCount() const;

  static constexpr int kNoSkinPrice = 100000;

 private:
  bool IsNewMissionDue(platform::DateTime now) const;
  // Once logged in, the higher of the record's best and the ranking's wins on both sides:
  // the record takes the ranking's, and the ranking is sent the record's when it holds less
  // (a best made offline, or saved by a level clear the player closed the game on).
  void SyncBestWithRanking();
  // The run goes (its start, a revive): the back key pauses it.
  void EnterRunning();
  // The run stops: the pause handler goes, the key is blocked again and the loops stop.
  void LeaveRunning();
  // Brings IsPause, the held effects and the tail in line with the frame.
  void SyncPause();
  // Giving up the stage ladder: the carried run is cleared and the scene left.
  void ForfeitStageRun(int bestScore);
  void EndStageRun(int curScore, std::function<void()> reviveCallback);
  void EndMissionRun(GameEndType endType);
  void HideFieldObjects();

  bool leaving_ = false;  // GoFirstScene has started the way out of this scene
  bool loaded_ = false;   // DataLoad has read the record
  bool pauseHeld_ = false;          // a pause was asked for and not yet let go
  bool pauseApplied_ = false;       // the run stands in this frame for that pause
  double resumeTimeScale_ = 1.0;    // the time scale the pause took over
  bool pauseHandlerPushed_ = false;  // the back key's "Pause" is on the stack

  static inline platform::Ref<DigGameManager> _instance;
};

}  // namespace deepdrill
