// Wall segments: one piece shown, long or short, up or down from the block's corner.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "EngineFixture.h"
#include "platform/SpriteRenderer.h"
#include "playfield/LineObject.h"
#include "ui/SpriteSwitcher.h"

namespace deepdrill {
namespace {

// Places one wall segment again and again and checks which of its two pieces shows, where it sits
// and which look it took. SetUp builds the segment with a long and a short piece, each with its
// own sprite switcher of three frames. Every placement goes through Initialize on that same
// segment, so state left by the previous one must not leak into the next.
class LineObjectTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    platform::Engine::BuildScope scope(GetEngine());
    platform::GameObject* root = Make("Line");
    segment_ = root->AddComponent<LineObject>();
    segment_->line = Make("line", root);
    segment_->line_short = Make("line_short", root);
    segment_->switcher_long = MakeSwitcher(segment_->line.Get());
    segment_->switcher_short = MakeSwitcher(segment_->line_short.Get());
    drill_ = Make("Character");
  }

  static SpriteSwitcher* MakeSwitcher(platform::GameObject* piece) {
    piece->AddComponent<platform::SpriteRenderer>();
    auto* switcher = piece->AddComponent<SpriteSwitcher>();
    switcher->SpriteFrames.resize(3);
    switcher->Index = -1;  // no look applied yet
    return switcher;
  }

  LineObject* segment_ = nullptr;
  platform::GameObject* drill_ = nullptr;
};

TEST_F(LineObjectTest, ShowsExactlyOnePieceAtItsOffsetEveryTimeItIsPlaced) {
  std::set<std::string> seen;
  std::set<int> looks;
  for (int i = 0; i < 60; ++i) {
    const bool upper = i % 2 == 0;
    // Both switchers go back to -1 before each placement. Otherwise a look kept from an earlier
    // round would pass for a new pick, and the check on the unused piece would fail.
    segment_->switcher_long->Index = -1;
    segment_->switcher_short->Index = -1;
    segment_->Initialize(upper, drill_);

    const bool longShown = segment_->line->ActiveSelf();
    // Two flags that differ mean exactly one piece is active, never both or neither.
    ASSERT_NE(longShown, segment_->line_short->ActiveSelf()) << "placement " << i;
    platform::GameObject* shown = longShown ? segment_->line.Get() : segment_->line_short.Get();
    SpriteSwitcher* used = (longShown ? segment_->switcher_long : segment_->switcher_short).Get();
    SpriteSwitcher* unused = (longShown ? segment_->switcher_short : segment_->switcher_long).Get();
    const float offset = longShown ? 1.07f : 0.529f;
    EXPECT_FLOAT_EQ(shown->GetTransform().LocalPosition().y, upper ? offset : -offset) << "placement " << i;
    EXPECT_GE(used->Index, 0);
    EXPECT_LE(used->Index, 2);
    EXPECT_EQ(unused->Index, -1) << "only the shown piece picks a look";
    seen.insert(std::string(longShown ? "long" : "short") + (upper ? " up" : " down"));
    looks.insert(used->Index);
  }
  // The caller sets only the direction, 30 placements each way; the length and the look are the
  // segment's own choice. Over 60 placements all four pairs of length and direction and all three
  // looks have to turn up.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(looks.size(), 3u);
}

}  // namespace
}  // namespace deepdrill
