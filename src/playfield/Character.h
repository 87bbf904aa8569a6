#pragma once
// The drill: the one component on the player's character. It owns the run's numbers (hit
// points, score, speed, metres dug), turns the player's drag into sideways movement between
// the shaft's walls, descends every frame, asks the level for rows, hits blocks, picks up
// heals, reaches the goal, and plays the scripted start and finish of a run.
//
// The behaviour is spread over three sources:
//   Character.cpp           fields, scaling, wiring, frame update, steering, clamp, run speed
//   CharacterContacts.cpp   block hits and cadence, death, revive, heals, fever, goal,
//                           mission checks, HP label, low-HP effect, score
//   CharacterSequences.cpp  idle, run start, animation waits, finish sequence, skin, hole
//                           colour, the effects the animations and the UI ask for

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Template.h"

namespace deepdrill::platform {
class Animator;
class Camera;
class ParticleSystem;
class SkeletonAnimation;
class SpriteRenderer;
class TextMesh;
}  // namespace deepdrill::platform

namespace deepdrill {

class CameraShake;
class DigGameManager;
class HPEffects;
class Obstacle;
class SoundManager;
class SpreadTextEffectController;

class Character : public platform::Component {
 public:
  // [SECTION] Authored references ------------------------------------------------------

  platform::Ref<platform::GameObject> Go_FeverParticle;
  platform::Ref<platform::ParticleSystem> DigParticle;
  platform::Ref<platform::SpriteRenderer> BoomSprite;
  platform::Ref<platform::GameObject> Go_DrillParticle;
  platform::Ref<platform::GameObject> Tf_Scaler;
  platform::Ref<platform::GameObject> Tf_CharacterRotater;
  platform::Ref<platform::GameObject> Tf_Foot;
  platform::Ref<platform::Camera> InputCamera;
  platform::Ref<platform::GameObject> leftEnd;
  platform::Ref<platform::GameObject> rightEnd;
  std::vector<platform::Ref<platform::GameObject>> effects;
  platform::Ref<CameraShake> shakeCam;
  platform::Ref<HPEffects> hpDecreaseEffect;
  std::vector<platform::Ref<platform::ParticleSystem>> SmokeParticles;
  std::vector<platform::Ref<platform::ParticleSystem>> FireParticles;
  platform::Ref<platform::Animator> hpTextEffect;
  platform::Ref<SpreadTextEffectController> spreadHPTextEffect;
  platform::Ref<platform::GameObject> Go_RankTopEffect;
  platform::Ref<platform::GameObject> Tf_Body;
  platform::Ref<platform::GameObject> Tf_HPIcon;
  platform::Ref<platform::TextMesh> Text_HP;

  // [SECTION] Authored values and run state --------------------------------------------

  float charWidthPixel = 0.0f;  // drill width, world units: sweep radius is half of it
  float speed = 2.0f;           // base descent, world units per second
  float feverSpeedRate = 2.0f;
  float boxTriggerStartDelay = 0.2f;  // seconds
  float boxTriggerMinDelay = 0.05f;   // seconds
  int boxTriggerDecreaseHitCount = 4;
  float curSpeed = 0.0f;
  int HP = 0;
  float _feverSpeedRate = 1.0f;
  int score = 0;
  int moveDistance = 0;  // metres
  float boxHalfWidth = 0.5f;
  float lineHalfWidth = 0.1f;
  float _boxTriggerStartDelay = 0.2f;
  int _boxTriggerDecreaseHitCount = 0;
  bool isFeverMode = false;
  bool isBlockingTriggerBox = false;
  int obstacleLayerMask = 0;
  platform::Ref<DigGameManager> gameManager;
  platform::Vector3 firstTouchPos;
  platform::Vector3 firstCharPos;
  float charDirX = 0.0f;
  bool IsRealTimeCheckMission = false;
  float leftEndX = 0.0f;
  float rightEndX = 0.0f;
  int SelectedMissionIndex = 0;
  bool IsGoalLineArrive = false;
  platform::Template Go_CoinEffectPrefab;
  platform::Template Go_AddedCoinEffectPrefab;
  platform::Ref<platform::Animator> MyAnimator;
  platform::Ref<platform::SkeletonAnimation> DrillSkeleton;
  std::vector<std::function<void(int)>> HPChangeCallback;
  std::vector<std::function<void(int)>> UpdateScoreCallback;
  std::vector<std::function<void(float)>> UpdateCharMoveCallback;
  std::vector<std::function<void(int, int, int)>> MissionValueCallback;  // distance, score, hp
  std::vector<std::function<void(int)>> PatternSpawnCallback;           // current HP
  float PatternSpawnYLength = 1.0f;
  float characterStartPosY = 0.0f;
  int _patternCreateCounter = 0;
  platform::Ref<SoundManager> soundManager;
  bool WaitToStartAnim = false;
  bool IsTouch = false;

  // [SECTION] Engine callbacks ---------------------------------------------------------

  void Awake() override;   // scaling to the screen
  void Start() override;   // wiring to the HUD and the level, screen edges, visual reset
  void Update() override;  // the frame update
  // The screen's shape changed: scaled to it again, and the field with it.
  void OnScreenResize() override;

  std::span<const platform::NamedOperation> Operations() const override;

  // [SECTION] Movement (Character.cpp) -------------------------------------------------

  // Anchors the drag at the finger's world point and the character's current position.
  void SetPosition();

  // [SECTION] Contacts, hit points, fever, score (CharacterContacts.cpp) -----------------

  void OnFever();
  void FeverEnd();
  void UpdateScore(int addScore);
  void SetHPText();
  void SetDefaultHPText();
  void ShowFireEffect(bool forceOff);
  void ShowBoxEffect();
  void SetMissionModeValueCallback(int distance, int score, int hp);
  float BoxTriggerDelay();

  // [SECTION] Start and finish sequences (CharacterSequences.cpp) ----------------------

  void GameStartListener(int missionIndex, int startHP, int winCount,
                         std::function<void()> settingCompleteCallback, float startSpeedRate,
                         bool _isRealTimeCheckMission);
  void GameStartNextAction();
  void RandomIdleAnimation();
  // Sets the trigger, then calls callback after addDelaySec plus one second per clip the
  // animator reports current at that moment.
  void PlayAnimationAndWait(std::string triggerName, float addDelaySec, std::function<void()> callback);
  // The finish action handed to the controller at the goal: starts the finish sequence.
  void FinishAction();
  // The revive action handed to the controller with a death: back to full hit points once
  // the revive animation has played, and the block that killed the drill broken.
  void ReviveAction();
  void SetSkin();
  void InitHoleColor(platform::Color holeColor);
  void OpenBoomSprite();
  void DirParticleDrop();
  void ShowAdvertiseToCoinEffect();

 private:
  // Character.cpp
  void UpdateWallLimits();
  void UpdateSteering();
  void UpdateKeySteering();
  // Keys, d-pad and stick together: -1 full left to 1 full right.
  float SteerInput();
  void ClampToWalls();
  void MeasureScreenEdges();
  void ApplyWinCountSpeed(int winCount);
  void ApplySpeedRate(float startSpeedRate);
  platform::Vector3 PointerWorldPoint() const;
  float ResolutionFactor() const;

  // CharacterContacts.cpp
  void HitBlock(Obstacle& block);
  void Die();
  void CheckHealObjects();
  void HealAction(int value);
  void CheckGoalLine();
  void CheckMission();
  void CreateHoleCopy();
  void PlaySound(std::string_view key, float delaySec = 0.0f, bool loop = false);
  // The sound manager the scene gave the drill, or the current one once that is gone.
  SoundManager* Sounds() const;

  // CharacterSequences.cpp
  platform::Coroutine StartSequence(int startHP, int winCount, std::function<void()> settingCompleteCallback,
                                    float startSpeedRate);
  platform::Coroutine AnimationWaitSequence(std::string triggerName, float addDelaySec,
                                            std::function<void()> callback);
  platform::Coroutine FinishSequence();
  void ScheduleIdleAnimation();

  platform::Ref<Obstacle> killerBlock_;  // the block the killing hit landed on
  // How far this frame's update carried the drill down: the checks after the descent look
  // along the whole way, not only ahead of where the drill ended.
  float stepFallWorld_ = 0.0f;
  // Steering by keys or a controller: the sideways speed now (world units per second) and
  // the side pressed last, which wins while both are held.
  float keySteerSpeed_ = 0.0f;
  int lastSteerSide_ = 0;
  // The screen factor the drill is scaled by, and the one its descent speed took.
  float appliedResolution_ = 1.0f;
  float appliedSpeedFactor_ = 1.0f;
};

}  // namespace deepdrill
