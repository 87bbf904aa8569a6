// The coin burst's rig: at rest it shows nothing; its one animation throws every coin out
// of the middle in its own direction within its reach, and they stay out at its end.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Skeleton.h"
#include "platform/SkeletonAnimationState.h"
#include "scenes/CoinEffectRig.h"

namespace deepdrill {
namespace {

struct Shown {
  std::string slot;
  platform::Vector2 centre;
};

// What the rig shows (slot and centre in the rig's space) at timeSec of the burst; no
// animation at all for a negative time.
std::vector<Shown> ShownAt(float timeSec) {
  platform::Skeleton skeleton(CoinEffectSkeletonData());
  if (timeSec >= 0.0f) {
    platform::SkeletonAnimationState state(skeleton.SharedData());
    EXPECT_NE(state.SetAnimation(0, kCoinBurstAnimation, false), nullptr);
    state.Update(timeSec, [](const platform::TrackEntry&, const platform::AnimationEvent&) { return true; });
    state.Apply(skeleton);
  }
  skeleton.UpdateWorldTransform();
  std::vector<Shown> shown;
  const auto& slots = skeleton.Data().Slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const platform::SkeletonSlot& slot = skeleton.Slots()[i];
    if (slot.attachment == nullptr || slot.color.a <= 0.0f || slot.attachment->shape.fill.a <= 0.0f) continue;
    const platform::Affine2D& world = skeleton.Bones()[slots[i].bone].world;
    // A bone shrunk to nothing shows nothing either.
    const platform::Vector2 edge = world.Apply({1.0f, 0.0f}) - world.Apply({0.0f, 0.0f});
    if (std::hypot(edge.x, edge.y) < 1e-3f) continue;
    shown.push_back({slots[i].name, world.Apply(slot.attachment->rect.Center())});
  }
  return shown;
}

// The coins' rims (slots "coin_<i>") among what is shown.
std::vector<platform::Vector2> Coins(const std::vector<Shown>& shown) {
  std::vector<platform::Vector2> coins;
  for (const Shown& s : shown) {
    if (s.slot.rfind("coin_", 0) == 0 && s.slot.find("mark") == std::string::npos) coins.push_back(s.centre);
  }
  return coins;
}

TEST(CoinEffectRigTest, AtRestTheRigShowsNothing) { EXPECT_TRUE(ShownAt(-1.0f).empty()); }

TEST(CoinEffectRigTest, TheBurstThrowsEveryCoinOutInItsOwnDirection) {
  const platform::SkeletonAnimationData* burst = CoinEffectSkeletonData()->FindAnimation(kCoinBurstAnimation);
  ASSERT_NE(burst, nullptr);
  EXPECT_NEAR(burst->durationSec, kCoinBurstSec, 1e-6f);
  EXPECT_EQ(Coins(ShownAt(0.0f)).size(), static_cast<std::size_t>(kCoinBurstCoins));

  for (const float timeSec : {kCoinBurstSec * 0.5f, kCoinBurstSec}) {
    const std::vector<platform::Vector2> coins = Coins(ShownAt(timeSec));
    ASSERT_EQ(coins.size(), static_cast<std::size_t>(kCoinBurstCoins)) << timeSec;
    std::set<int> directions;  // eighths of a turn
    for (const platform::Vector2 c : coins) {
      const float distance = std::hypot(c.x, c.y);
      EXPECT_GT(distance, kCoinBurstReach * 0.4f) << "at " << timeSec << " s a coin is still in the middle";
      EXPECT_LT(distance, kCoinBurstReach * 1.1f) << "at " << timeSec << " s a coin flew past the reach";
      const float turns = std::atan2(c.y, c.x) / (2.0f * 3.14159265f);
      directions.insert(static_cast<int>(std::lround(turns * 8.0f + 8.0f)) % 8);
    }
    EXPECT_EQ(directions.size(), static_cast<std::size_t>(kCoinBurstCoins)) << "at " << timeSec << " s";
  }
}

}  // namespace
}  // namespace deepdrill
