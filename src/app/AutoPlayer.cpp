// Index
//   [SECTION] Frame          what the player does this frame
//   [SECTION] Screens        start, popups, level clear, result screen, ads
//   [SECTION] Steering       the drag, the keys or the stick toward the chosen column
//   [SECTION] Choosing       the cheapest way down
#include "app/AutoPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "app/ScriptRunner.h"
#include "catalogue/MissionCV.h"
#include "game/DigGameManager.h"
#include "level/PatternSpawner.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/FocusNavigator.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/services/RewardedAds.h"
#include "playfield/Character.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"
#include "ui/Popup_Message.h"
#include "ui/Popup_StarRate.h"
#include "ui/ResultUI.h"
#include "ui/UIManager.h"

namespace deepdrill {

namespace {

constexpr int kColumns = 5;
// A block this much below the drill's centre still counts as the row it is digging.
constexpr float kRowToleranceRows = 0.5f;
// How far below the next block row heals are still worth steering for, in rows.
constexpr float kHealLookaheadRows = 4.0f;
// A star block starts a fever that breaks blocks at once: worth a little detour.
constexpr float kStarBlockCost = -1.0f;
constexpr float kDeadlyCost = 1000.0f;
// Out of reach behind a wall: worse than anything reachable.
constexpr float kFencedCost = 100000.0f;
// Rows looked at below the drill; the second counts this much, and moving over to its best
// cell between the rows costs a little (walls may stand in the way).
constexpr int kLookaheadRows = 2;
constexpr float kNextRowWeight = 0.5f;
constexpr float kMoveOverCost = 1.0f;
// Keys: let go once the drill is this close to its column, besides the glide still to come.
constexpr float kKeyToleranceWorld = 0.05f;
// Stick: full deflection this many drill widths away from the column, less in proportion.
constexpr float kStickFullDeflectionWidths = 1.5f;

}  // namespace

// [SECTION] Frame

void AutoPlayer::BeginFrame() {
  if (steering_ == Steering::Stick && !padPlugged_) {
    padPlugged_ = true;
    platform::Input::FeedPadAttached(true);
  }
  if (releaseAt_) {
    platform::Input::FeedPointer(false, *releaseAt_);
    releaseAt_.reset();
    return;
  }
  ++framesSinceTap_;

  DigGameManager* manager = DigGameManager::Instance();
  if (manager == nullptr) {
    StopSteering();
    return;
  }
  if (scene_.Get() != manager) OnNewScene(*manager);

  // A video covers everything; it is watched to the end, then closed.
  if (platform::RewardedAds::IsShowing()) {
    StopSteering();
    if (platform::RewardedAds::SecondsLeft() <= 0.0 && framesSinceTap_ >= kTapGapFrames &&
        PressNamed(platform::RewardedAds::kCloseButtonName) == Reach::Pressed) {
      ++stats_.adsClosed;
    }
    return;
  }

  Character* drill = manager->character.Get();
  if (manager->IsGame && drill != nullptr && !drill->IsGoalLineArrive) {
    ++stats_.framesInRun;
    deathSeen_ = false;
    // A run started by other means (a mission, a test's tap) is played on as well.
    if (!runStartedThisScene_) {
      runStartedThisScene_ = true;
      ++stats_.runsStarted;
    }
    if (steering_ == Steering::Keys) {
      SteerByKeys(*drill);
    } else if (steering_ == Steering::Stick) {
      SteerByStick(*drill);
    } else {
      Steer(*drill);
    }
    return;
  }
  StopSteering();
  PlayScreens(*manager);
}

void AutoPlayer::OnNewScene(DigGameManager& manager) {
  scene_ = &manager;
  runStartedThisScene_ = false;
  revivedThisScene_ = false;
  bonusAskedThisScene_ = false;
  clearCountedThisScene_ = false;
  deathSeen_ = false;
  fingerDown_ = false;
  fingerJustDown_ = false;
}

void AutoPlayer::Tap(platform::Vector2 px) {
  platform::Input::FeedPointer(true, px);
  releaseAt_ = px;
  framesSinceTap_ = 0;
}

bool AutoPlayer::TapNamed(std::string_view name) {
  const std::optional<platform::Vector2> at = ScriptRunner::TapPoint(name);
  if (!at) return false;
  Tap(*at);
  return true;
}

AutoPlayer::Reach AutoPlayer::PressNamed(std::string_view name) {
  if (steering_ == Steering::Drag) return TapNamed(name) ? Reach::Pressed : Reach::Missing;
  return PressByFocus(name);
}

void AutoPlayer::FeedKeyPress(platform::Key key) {
  platform::Input::FeedKey(key, true);
  platform::Input::FeedKey(key, false);
  framesSinceTap_ = 0;
}

void AutoPlayer::FeedButtonPress(platform::PadButton button) {
  platform::Input::FeedPadButton(button, true);
  platform::Input::FeedPadButton(button, false);
  framesSinceTap_ = 0;
}

AutoPlayer::Reach AutoPlayer::PressByFocus(std::string_view name) {
  const std::vector<platform::Button*> candidates = platform::FocusNavigator::Candidates();
  platform::Button* target = nullptr;
  for (platform::Button* b : candidates) {
    if (b->GetGameObject().Name() == name) target = b;
  }
  if (target == nullptr) return Reach::Missing;
  const bool keys = steering_ == Steering::Keys;
  platform::Button* focused = platform::FocusNavigator::Focused();
  if (focused == target) {
    if (keys) {
      FeedKeyPress(platform::Key::Enter);
    } else {
      FeedButtonPress(platform::PadButton::A);
    }
    lastFocus_ = nullptr;
    return Reach::Pressed;
  }
  // Toward the button along the axis it lies furthest along; a move that did not take the
  // focus anywhere is tried along the other axis, and then, on a keyboard, by Tab.
  const bool stuck = focused != nullptr && focused == lastFocus_;
  const platform::Vector2 from = focused != nullptr ? platform::FocusNavigator::FrameOf(*focused).Center()
                                                    : platform::Vector2{};
  const platform::Vector2 gap = platform::FocusNavigator::FrameOf(*target).Center() - from;
  bool horizontal = std::fabs(gap.x) > std::fabs(gap.y);
  if (stuck) horizontal = !lastMoveHorizontal_;
  if (stuck && lastMoveStuck_ && keys) {
    FeedKeyPress(platform::Key::Tab);
    lastMoveStuck_ = false;
    lastFocus_ = focused;
    return Reach::OnTheWay;
  }
  lastMoveStuck_ = stuck;
  lastMoveHorizontal_ = horizontal;
  lastFocus_ = focused;
  const bool positive = horizontal ? gap.x > 0.0f : gap.y > 0.0f;
  if (keys) {
    FeedKeyPress(horizontal ? (positive ? platform::Key::Right : platform::Key::Left)
                            : (positive ? platform::Key::Up : platform::Key::Down));
  } else {
    FeedButtonPress(horizontal ? (positive ? platform::PadButton::DpadRight : platform::PadButton::DpadLeft)
                               : (positive ? platform::PadButton::DpadUp : platform::PadButton::DpadDown));
  }
  return Reach::OnTheWay;
}

void AutoPlayer::ReleaseFinger() {
  if (!fingerDown_) return;
  platform::Input::FeedPointer(false, fingerPx_);
  fingerDown_ = false;
  fingerJustDown_ = false;
}

void AutoPlayer::StopSteering() {
  ReleaseFinger();
  HoldKey(0);
  if (stickX_ != 0.0f) {
    stickX_ = 0.0f;
    platform::Input::FeedPadAxis(platform::PadAxis::LeftX, 0.0f);
  }
}

void AutoPlayer::HoldKey(int side) {
  if (side == keySide_) return;
  if (keySide_ != 0) platform::Input::FeedKey(keySide_ < 0 ? platform::Key::Left : platform::Key::Right, false);
  if (side != 0) platform::Input::FeedKey(side < 0 ? platform::Key::Left : platform::Key::Right, true);
  keySide_ = side;
}

// [SECTION] Screens

void AutoPlayer::PlayScreens(DigGameManager& manager) {
  if (framesSinceTap_ < kTapGapFrames) return;
  // Screens change slowly; looking at them every few frames is soon enough.
  if (++framesSinceLook_ < kLookGapFrames) return;
  framesSinceLook_ = 0;
  Character* drill = manager.character.Get();
  if (drill == nullptr) return;

  if (drill->IsGoalLineArrive) {
    if (!clearCountedThisScene_) {
      clearCountedThisScene_ = true;
      ++stats_.clears;
    }
    const bool wantBonus = stats_.clears % kBonusEvery == 0;
    if (wantBonus && !bonusAskedThisScene_) {
      const Reach bonus = PressNamed("GetBonusRewardBtn");
      if (bonus == Reach::Pressed) {
        bonusAskedThisScene_ = true;
        ++stats_.bonusVideos;
      }
      if (bonus != Reach::Missing) return;
    }
    PressNamed("SceneResetAllaroundBtn");
    return;
  }

  // The result screen of a death in the ladder.
  const UIManager* ui = UIManager::Instance();
  const bool resultShown = ui != nullptr && ui->retryUI && ui->retryUI->GetGameObject().ActiveInHierarchy();
  if (resultShown && !manager.IsMissionMode) {
    if (!deathSeen_) {
      deathSeen_ = true;
      ++stats_.deaths;
    }
    if (!revivedThisScene_) {
      const Reach revive = PressNamed("Go_AdvertiseBtn");
      if (revive == Reach::Pressed) {
        revivedThisScene_ = true;
        ++stats_.revives;
      }
      if (revive != Reach::Missing) return;
    }
    // The screen ignores taps while its video offer holds; the next tap comes soon.
    if (PressNamed("GoFirstScene") == Reach::Pressed) {
      if (!giveUpTapped_) ++stats_.giveUps;
      giveUpTapped_ = true;
    }
    return;
  }

  if (!runStartedThisScene_) {
    if (drill->WaitToStartAnim || manager.IsGame) {
      runStartedThisScene_ = true;
      ++stats_.runsStarted;
      return;
    }
    // A popup over the start screen (the rating request, the clock warning) is answered
    // first, or it would take the press.
    const auto* rating = platform::FindObjectOfType<Popup_StarRate>();
    if (rating != nullptr && PressNamed("Exit") != Reach::Missing) return;
    const auto* message = platform::FindObjectOfType<Popup_Message>();
    if (message != nullptr && PressNamed("Ok") != Reach::Missing) return;
    PressNamed("GameStart");
  }
}

// [SECTION] Steering

void AutoPlayer::Steer(Character& drill) {
  giveUpTapped_ = false;
  platform::Camera* camera = drill.InputCamera ? drill.InputCamera.Get() : platform::Camera::Main();
  if (camera == nullptr) return;
  const float widthPx = static_cast<float>(camera->PixelWidth());
  const float heightPx = static_cast<float>(camera->PixelHeight());

  if (!fingerDown_) {
    // Each press anchors the drag at the drill's position of the next frame. The finger
    // goes down on the side away from the move, so the whole move fits on the screen.
    const float movePx = (ChooseTargetX(drill) - drill.GetTransform().Position().x) * camera->PixelsPerUnit();
    fingerPx_ = {std::clamp(widthPx * 0.5f - movePx * 0.5f, 2.0f, widthPx - 3.0f), heightPx * kFingerHeightRate};
    platform::Input::FeedPointer(true, fingerPx_);
    fingerDown_ = true;
    fingerJustDown_ = true;
    return;
  }
  if (fingerJustDown_) {
    fingerJustDown_ = false;
    if (!drill.IsTouch) {
      // The press went unseen (a frame without a run step): press again.
      ReleaseFinger();
      return;
    }
  }

  const float targetX = ChooseTargetX(drill);
  // The drag is relative: the drill goes where its anchor moves by the finger's movement.
  const platform::Vector3 wanted{drill.firstTouchPos.x + (targetX - drill.firstCharPos.x), drill.firstTouchPos.y,
                                 drill.firstTouchPos.z};
  const float px = camera->WorldToScreenPoint(wanted).x;
  if (!(px >= 1.0f && px <= widthPx - 2.0f)) {
    // The finger would leave the screen: lift it, and the next press re-anchors.
    ReleaseFinger();
    return;
  }
  fingerPx_.x = px;
  platform::Input::FeedPointer(true, fingerPx_);
}

void AutoPlayer::SteerByKeys(Character& drill) {
  giveUpTapped_ = false;
  const float x = drill.GetTransform().Position().x;
  const float gap = ChooseTargetX(drill) - x;
  // The drill glides on a little after the key lets go, about as far as it went last frame.
  const float glide = std::fabs(x - lastDrillX_);
  lastDrillX_ = x;
  if (std::fabs(gap) <= glide + kKeyToleranceWorld) {
    HoldKey(0);
  } else {
    HoldKey(gap < 0.0f ? -1 : 1);
  }
}

void AutoPlayer::SteerByStick(Character& drill) {
  giveUpTapped_ = false;
  const float gap = ChooseTargetX(drill) - drill.GetTransform().Position().x;
  const float fullAt = kStickFullDeflectionWidths * drill.charWidthPixel;
  // Nearer than the dead zone lets through, the stick rests: the drill eases to a stop.
  float wanted = fullAt > 0.0f ? std::clamp(gap / fullAt, -1.0f, 1.0f) : 0.0f;
  const float deadZone = platform::Input::kPadDeadZone;
  if (wanted != 0.0f) wanted = std::copysign(deadZone + (1.0f - deadZone) * std::fabs(wanted), wanted);
  if (std::fabs(gap) <= kKeyToleranceWorld) wanted = 0.0f;
  if (wanted != stickX_) {
    stickX_ = wanted;
    platform::Input::FeedPadAxis(platform::PadAxis::LeftX, wanted);
  }
}

// [SECTION] Choosing

namespace {

// The shaft as the drill sees it: the screen's width in five columns, rows one block high.
struct Shaft {
  float leftX = 0.0f;
  float rightX = 0.0f;
  float cell = 0.0f;
  float rowHeight = 1.0f;

  int ColumnOf(float x) const {
    return std::clamp(static_cast<int>(std::floor((x - leftX) / cell)), 0, kColumns - 1);
  }
  float ColumnX(int column) const { return leftX + cell * (static_cast<float>(column) + 0.5f); }
};

// The block rows looked at below the drill, highest first: their heights (minus infinity
// where there is none) and what digging through each cell costs.
struct BlockRows {
  float y[kLookaheadRows];
  float cost[kLookaheadRows][kColumns] = {};
};

// A wall piece standing in the shaft, as a vertical span at its x.
struct WallSpan {
  float x, bottom, top;
};

using ColumnCosts = std::array<float, kColumns>;

// A block in play and where it stands, worked out once per choice.
struct PlacedBlock {
  const Obstacle* block;
  platform::Vector3 at;
};

// Every block, heal and wall segment of the shaft comes from the spawner's pools; the
// active ones are in play.
std::vector<PlacedBlock> BlocksBelow(const PatternSpawner& spawner, float belowY) {
  std::vector<PlacedBlock> below;
  for (const platform::Ref<Obstacle>& pooled : spawner.obstacles) {
    const Obstacle* block = pooled.Get();
    if (block == nullptr || !block->GetGameObject().ActiveInHierarchy() || block->curHP <= 0) continue;
    const platform::Vector3 at = block->GetTransform().Position();
    if (at.y >= belowY) continue;
    below.push_back({block, at});
  }
  return below;
}

// The next block rows below the drill's centre, and their cells' costs.
BlockRows RowsOf(const std::vector<PlacedBlock>& below, const Shaft& shaft, const Character& drill) {
  BlockRows rows;
  std::fill(std::begin(rows.y), std::end(rows.y), -std::numeric_limits<float>::infinity());
  for (int row = 0; row < kLookaheadRows; ++row) {
    for (const PlacedBlock& placed : below) {
      const float y = placed.at.y;
      if (row > 0 && y > rows.y[row - 1] - shaft.rowHeight * kRowToleranceRows) continue;
      rows.y[row] = std::max(rows.y[row], y);
    }
  }
  const auto rowOf = [&](float y) {
    for (int row = 0; row < kLookaheadRows; ++row) {
      if (std::abs(y - rows.y[row]) < shaft.rowHeight * kRowToleranceRows) return row;
    }
    return -1;
  };
  for (const auto& [block, p] : below) {
    const int row = rowOf(p.y);
    if (row < 0) continue;
    float blockCost = block->IsStarBlock ? kStarBlockCost : static_cast<float>(block->curHP);
    // A block that takes every hit point left ends the run: anything else first.
    if (!block->IsStarBlock && !drill.isFeverMode && block->curHP >= drill.HP) blockCost += kDeadlyCost;
    rows.cost[row][shaft.ColumnOf(p.x)] += blockCost;
  }
  return rows;
}

std::vector<WallSpan> WallsOf(const PatternSpawner& spawner) {
  std::vector<WallSpan> walls;
  for (const platform::Ref<LineObject>& pooled : spawner.lines) {
    const LineObject* segment = pooled.Get();
    if (segment == nullptr || !segment->GetGameObject().ActiveInHierarchy()) continue;
    for (const platform::GameObject* shown : {segment->line.Get(), segment->line_short.Get()}) {
      const platform::BoxCollider* piece = shown != nullptr && shown->ActiveInHierarchy()
                                               ? shown->GetComponent<platform::BoxCollider>()
                                               : nullptr;
      if (piece == nullptr) continue;
      const platform::Transform& tf = piece->GetTransform();
      const platform::Vector3 scale = tf.LossyScale();
      const float halfHeight = std::abs(piece->Size().y * scale.y) * 0.5f;
      const float x = tf.Position().x + piece->Center().x * scale.x;
      const float y = tf.Position().y + piece->Center().y * scale.y;
      walls.push_back({x, y - halfHeight, y + halfHeight});
    }
  }
  return walls;
}

// True when walls between x1 and x2 cover every height from lo to hi, so the drill
// cannot cross over there. spans is room to work in, kept from call to call.
bool FencedOff(const std::vector<WallSpan>& walls, float x1, float x2, float lo, float hi,
               std::vector<std::pair<float, float>>& spans) {
  if (!(hi > lo)) return true;
  spans.clear();
  for (const WallSpan& wall : walls) {
    if (wall.x > std::min(x1, x2) && wall.x < std::max(x1, x2) && wall.top > lo && wall.bottom < hi) {
      spans.emplace_back(wall.bottom, wall.top);
    }
  }
  std::sort(spans.begin(), spans.end());
  float reached = lo;
  for (const auto& [bottom, top] : spans) {
    if (bottom > reached) return false;
    reached = std::max(reached, top);
  }
  return reached >= hi;
}

// Between two rows the drill can still move over where no wall stands in the way, so a
// column is as good as its own cell in the next row plus the best cell it can reach in
// the row after. Seeking blocks, the best cell is the dearest one.
ColumnCosts CostsDown(const BlockRows& rows, const Shaft& shaft, const std::vector<WallSpan>& walls,
                      const Character& drill, bool seekBlocks) {
  // The drill stops as soon as its downward reach (its width below its bottom) touches the
  // lower row, so the way over ends that high.
  const float radius = drill.charWidthPixel * 0.5f;
  const float gapLo = rows.y[1] + shaft.rowHeight * 0.5f + radius + drill.charWidthPixel;
  const float gapHi = rows.y[0] - shaft.rowHeight * 0.5f - radius;
  ColumnCosts cost{};
  std::vector<std::pair<float, float>> spans;
  for (int column = 0; column < kColumns; ++column) {
    float next = rows.cost[1][column];
    if (std::isfinite(rows.y[1])) {
      for (int other = 0; other < kColumns; ++other) {
        if (other == column || FencedOff(walls, shaft.ColumnX(column), shaft.ColumnX(other), gapLo, gapHi, spans)) {
          continue;
        }
        const float moveOver = kMoveOverCost * static_cast<float>(std::abs(other - column));
        next = seekBlocks ? std::max(next, rows.cost[1][other] - moveOver)
                          : std::min(next, rows.cost[1][other] + moveOver);
      }
    }
    cost[column] = rows.cost[0][column] + kNextRowWeight * next;
  }
  return cost;
}

// Heals not far below the next row take their worth off their column.
void TakeOffHeals(const PatternSpawner& spawner, const Shaft& shaft, const BlockRows& rows, float drillY,
                  ColumnCosts& cost) {
  const float healFloorY = (std::isfinite(rows.y[0]) ? rows.y[0] : drillY) - shaft.rowHeight * kHealLookaheadRows;
  for (const platform::Ref<HealObject>& pooled : spawner.heals) {
    const HealObject* heal = pooled.Get();
    if (heal == nullptr || !heal->GetGameObject().ActiveInHierarchy() || heal->IsProcessedHeal) continue;
    const platform::Vector3 p = heal->GetTransform().Position();
    if (p.y >= drillY || p.y < healFloorY) continue;
    cost[shaft.ColumnOf(p.x)] -= static_cast<float>(heal->myValue);
  }
}

// Walls and blocks beside the drill fence it in at its height: columns past them cannot
// be reached before the row, whatever is sought. While the drill still passes through a
// row above the next one, that row's fence lifts below it, with free rows left to move
// over in. Seeking blocks, the dearest reachable column becomes the cheapest.
void FenceAndSeek(const Character& drill, const Shaft& shaft, const BlockRows& rows, bool seekBlocks,
                  ColumnCosts& cost) {
  const float radius = drill.charWidthPixel * 0.5f;
  const float drillY = drill.GetTransform().Position().y;
  const bool fenceLiftsFirst = std::isfinite(rows.y[0]) && drillY - radius > rows.y[0] + shaft.rowHeight * 1.5f;
  const float leftLimit =
      drill.leftEnd && !fenceLiftsFirst ? drill.leftEnd->GetTransform().Position().x : shaft.leftX;
  const float rightLimit =
      drill.rightEnd && !fenceLiftsFirst ? drill.rightEnd->GetTransform().Position().x : shaft.rightX;
  for (int column = 0; column < kColumns; ++column) {
    const bool fenced = shaft.ColumnX(column) < leftLimit || shaft.ColumnX(column) > rightLimit;
    if (fenced) cost[column] += kFencedCost;
    if (seekBlocks && !fenced) cost[column] = -cost[column];
  }
}

// The cheapest column; among equals the nearest to here, so the drill does not wander.
int CheapestColumn(const ColumnCosts& cost, int here) {
  int best = here;
  for (int column = 0; column < kColumns; ++column) {
    const int distance = std::abs(column - here);
    const int bestDistance = std::abs(best - here);
    if (cost[column] < cost[best] || (cost[column] == cost[best] && distance < bestDistance)) best = column;
  }
  return best;
}

}  // namespace

float AutoPlayer::ChooseTargetX(const Character& drill) const {
  const platform::Vector3 at = drill.GetTransform().Position();
  const DigGameManager* manager = scene_.Get();
  const PatternSpawner* spawner = manager != nullptr ? manager->spawner.Get() : nullptr;
  const platform::Camera* camera = drill.InputCamera ? drill.InputCamera.Get() : platform::Camera::Main();
  if (spawner == nullptr || camera == nullptr) return at.x;

  Shaft shaft;
  shaft.rowHeight = spawner->decreaseYValue > 0.0f ? spawner->decreaseYValue : 1.0f;
  shaft.leftX = camera->ScreenToWorldPoint({0.0f, 0.0f, 0.0f}).x;
  shaft.rightX = camera->ScreenToWorldPoint({static_cast<float>(camera->PixelWidth()), 0.0f, 0.0f}).x;
  shaft.cell = (shaft.rightX - shaft.leftX) / static_cast<float>(kColumns);
  if (!(shaft.cell > 0.0f)) return at.x;

  // A drill that cannot be hurt scores by every hit, and a mission won by dying wants its
  // hit points gone: both take the dearest way down instead.
  const bool seekBlocks = manager->gameMode == GameMode::Invincible ||
                          (manager->IsMissionMode && MissionCV::IsDyingClear(manager->SelectedMissionIndex + 1));
  const BlockRows rows = RowsOf(BlocksBelow(*spawner, at.y), shaft, drill);
  ColumnCosts cost = CostsDown(rows, shaft, WallsOf(*spawner), drill, seekBlocks);
  TakeOffHeals(*spawner, shaft, rows, at.y, cost);
  FenceAndSeek(drill, shaft, rows, seekBlocks, cost);
  return shaft.ColumnX(CheapestColumn(cost, shaft.ColumnOf(at.x)));
}

}  // namespace deepdrill
