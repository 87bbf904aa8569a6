/*
 * Walks the state of a run in one fixed order and turns it into a stream of 64-bit words, which
 * one of two sinks condenses. AddRun leads the walk and calls AddDrill and AddShaft; Compute sends
 * it into SHA-256, Checkpoint into a quick 32-bit mix. Both therefore cover the same fields. The
 * order, the types and the part names are part of the result: changing one of them changes the
 * digests, and those kept in recorded replays no longer match.
 */
#include "replay/RunDigest.h"

#include <bit>
#include <cstdint>
#include <string_view>

#include "game/DigGameManager.h"
#include "level/PatternSpawner.h"
#include "platform/Camera.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "playfield/CameraManager.h"
#include "playfield/Character.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"

namespace deepdrill {

namespace {

// Values go in as their exact bits, so a difference in the last bit of a position shows.
// Sink is where the bits go: the bytes of the digest, or the running mix of a checkpoint.
template <class Sink>
class Fingerprint {
 public:
  // The other value overloads end here. Negative numbers are sign-extended, so -1 gives the same
  // word as an int or as an int64.
  void Add(std::int64_t v) { sink_.Word(static_cast<std::uint64_t>(v)); }
  void Add(int v) { Add(static_cast<std::int64_t>(v)); }
  void Add(bool v) { Add(static_cast<std::int64_t>(v ? 1 : 0)); }
  // The bits are compared, not the value: 1.0f goes in as 0x3F800000, and 0.0f and -0.0f count as
  // different.
  void Add(float v) { Add(static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v))); }
  void Add(double v) { Add(std::bit_cast<std::int64_t>(v)); }
  void Add(const platform::Vector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  // Marks where a part begins, so values cannot slide from one part into the next.
  void Part(std::string_view name) {
    std::uint64_t word = 0;
    // A base-131 hash of the name: "ab" gives 97 * 131 + 98 = 12805. The cast to unsigned char
    // keeps the result the same where char is signed.
    for (const char c : name) word = word * 131u + static_cast<unsigned char>(c);
    sink_.Word(word);
  }
  Sink& Out() { return sink_; }

 private:
  Sink sink_;
};

// The digest: every word's bytes, hashed by SHA-256.
class DigestSink {
 public:
  void Word(std::uint64_t word) {
    // Shifting takes the lowest byte first whatever the machine's byte order, so 0x0102 is stored
    // as 02 01 and six zero bytes.
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>((word >> (8 * i)) & 0xFFu));
  }
  platform::Sha256::Digest Finish() const { return platform::Sha256::Hash(bytes_); }

 private:
  std::string bytes_;
};

// A checkpoint, taken twice a second while the game plays: a multiply-rotate mix of the
// words, cheap beside a frame. It only has to tell two plays apart, never to resist forgery:
// the verifier plays the run itself.
class CheckpointSink {
 public:
  void Word(std::uint64_t word) {
    // The xor, the multiplication by an odd number, the rotation and the addition can each be
    // undone, so two different states fed the same word stay different. The rotation brings high
    // bits down, because a multiplication carries only upwards.
    state_ = std::rotl((state_ ^ word) * 0x9E3779B97F4A7C15ULL, 29) + 0xD6E8FEB86659FD93ULL;
  }
  std::uint32_t Finish() const {
    // Works on a copy, folding the high bits into the low ones before the cut to 32 bits. Two
    // different states can still end in the same checkpoint, so equal checkpoints are a strong
    // hint and no proof.
    std::uint64_t x = state_;
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x ^ (x >> 32));
  }

 private:
  std::uint64_t state_ = 0x243F6A8885A308D3ULL;
};

// The pools are walked slot by slot, so the same blocks in other slots give another result. An
// empty or inactive slot adds only a false: its place still counts, but the stale numbers of a
// resting object do not.
template <class Sink>
void AddShaft(Fingerprint<Sink>& f, const PatternSpawner& spawner) {
  f.Part("shaft");
  f.Add(spawner.patternCounter);
  f.Add(spawner.createdCount);
  f.Add(spawner.fullLineCreatedCount);
  f.Add(spawner.fullPatternCreatedCount);
  f.Add(spawner.createdGoal);
  f.Add(spawner.pattern_yValue);
  f.Add(spawner.decreaseYValue);
  f.Part("blocks");
  for (const platform::Ref<Obstacle>& pooled : spawner.obstacles) {
    const Obstacle* block = pooled.Get();
    const bool live = block != nullptr && block->GetGameObject().ActiveSelf();
    f.Add(live);
    if (!live) continue;
    f.Add(block->GetTransform().Position());
    f.Add(block->curHP);
    f.Add(block->maxHP);
    f.Add(block->IsStarBlock);
    f.Add(block->IsAttacked);
  }
  f.Part("heals");
  for (const platform::Ref<HealObject>& pooled : spawner.heals) {
    const HealObject* heal = pooled.Get();
    const bool live = heal != nullptr && heal->GetGameObject().ActiveSelf();
    f.Add(live);
    if (!live) continue;
    f.Add(heal->GetTransform().Position());
    f.Add(heal->myValue);
    f.Add(heal->IsProcessedHeal);
  }
  f.Part("walls");
  for (const platform::Ref<LineObject>& pooled : spawner.lines) {
    const LineObject* wall = pooled.Get();
    const bool live = wall != nullptr && wall->GetGameObject().ActiveSelf();
    f.Add(live);
    if (!live) continue;
    f.Add(wall->GetTransform().Position());
    // A wall without this child object counts the same as one whose child is switched off.
    f.Add(wall->line && wall->line->ActiveSelf());
    f.Add(wall->line_short && wall->line_short->ActiveSelf());
  }
}

// Speeds, delays and touch anchors go in beside score and HP, because a difference there may not
// show in the score until many steps later.
template <class Sink>
void AddDrill(Fingerprint<Sink>& f, const Character& drill) {
  f.Part("drill");
  f.Add(drill.GetTransform().Position());
  f.Add(drill.HP);
  f.Add(drill.score);
  f.Add(drill.moveDistance);
  f.Add(drill.speed);
  f.Add(drill.curSpeed);
  f.Add(drill._feverSpeedRate);
  f.Add(drill.isFeverMode);
  f.Add(drill.isBlockingTriggerBox);
  f.Add(drill._boxTriggerStartDelay);
  f.Add(drill._boxTriggerDecreaseHitCount);
  f.Add(drill.charDirX);
  f.Add(drill.firstTouchPos);
  f.Add(drill.firstCharPos);
  f.Add(drill.IsTouch);
  f.Add(drill.IsGoalLineArrive);
  f.Add(drill.WaitToStartAnim);
  f.Add(drill._patternCreateCounter);
  f.Add(drill.characterStartPosY);
}

template <class Sink>
void AddRun(Fingerprint<Sink>& f, const DigGameManager& manager) {
  f.Part("random");
  // The generator's state goes in word by word, so two plays that drew a different number of times
  // differ even while their scenes still look alike.
  for (const std::uint32_t word : platform::Random::GetState()) f.Add(static_cast<std::int64_t>(word));
  f.Add(platform::Time::TimeScale());

  f.Part("run");
  f.Add(manager.IsGame);
  f.Add(manager.IsPause);
  f.Add(static_cast<int>(manager.gameMode));
  f.Add(manager.IsMissionMode);
  f.Add(manager.SelectedMissionIndex);
  f.Add(manager.IsMissionEnd);
  f.Add(manager.ContinousClearCount);
  const GameData& data = manager.data;
  f.Add(data.Stage);
  f.Add(data.WinCount);
  f.Add(data.SavedScore);
  f.Add(data.SavedHP);
  f.Add(data.BestScore);
  f.Add(data.Coin);
  f.Add(data.ReviveItemCount);

  // A missing drill, shaft or camera adds nothing, not even its part name, so its absence also
  // changes the result.
  if (const Character* drill = manager.character.Get()) AddDrill(f, *drill);
  if (const PatternSpawner* spawner = manager.spawner.Get()) AddShaft(f, *spawner);
  if (const CameraManager* camera = manager.camManager.Get()) {
    f.Part("camera");
    f.Add(camera->GetTransform().Position());
    if (const platform::Camera* cam = camera->cam.Get()) f.Add(cam->orthographicSize);
  }
}

}  // namespace

platform::Sha256::Digest RunDigest::Compute(const DigGameManager& manager) {
  Fingerprint<DigestSink> f;
  AddRun(f, manager);
  return f.Out().Finish();
}

std::string RunDigest::ComputeHex(const DigGameManager& manager) {
  const platform::Sha256::Digest digest = Compute(manager);
  return platform::Sha256::ToHex(digest);
}

std::uint32_t RunDigest::Checkpoint() {
  const DigGameManager* manager = DigGameManager::Instance();
  // Without a controller there is nothing to walk, so callers get 0 and need no check of their
  // own.
  if (manager == nullptr) return 0;
  Fingerprint<CheckpointSink> f;
  AddRun(f, *manager);
  return f.Out().Finish();
}

}  // namespace deepdrill
