// The HUD over a run as the player sees it, played by the built-in player on phones and
// pads: the drill's hit points stay clear of the score at the top, and the "+N" of heals
// neither cover the hit points nor pile onto each other.

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "platform/Camera.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "platform/TextMesh.h"
#include "platform/Time.h"
#include "playfield/HPEffects.h"
#include "ui/GameUI.h"
#include "ui/SpreadTextEffectController.h"

namespace deepdrill {
namespace {

using platform::Rect;
using platform::Vector3;

struct Size {
  int widthPx, heightPx;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.widthPx << "x" << s.heightPx; }

// Where a rectangle of a world object's local space shows on the screen.
Rect OnScreen(const platform::Transform& t, Rect local) {
  const platform::Camera* camera = platform::Camera::Main();
  const std::array corners{Vector3{local.x, local.y, 0}, Vector3{local.XMax(), local.y, 0},
                           Vector3{local.x, local.YMax(), 0}, Vector3{local.XMax(), local.YMax(), 0}};
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const Vector3& corner : corners) {
    const Vector3 p = camera->WorldToScreenPoint(t.TransformPoint(corner));
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The box of a world text of one row as drawn, its outline included.
Rect TextOnScreen(const platform::TextMesh& text) {
  const float outline = text.outlineWidth * text.DrawnFontSize() / text.fontSize;
  const float w = text.PreferredWidth() + 2.0f * outline, h = text.PreferredHeight() + 2.0f * outline;
  float left = -w * 0.5f;
  if (text.alignment == platform::TextAnchor::MiddleLeft) left = 0.0f;
  if (text.alignment == platform::TextAnchor::MiddleRight) left = -w;
  return OnScreen(text.GetTransform(), {left, -h * 0.5f, w, h});
}

// The drill's hit-point label: its number and its heart.
Rect HPLabelOnScreen(const Character& drill) {
  Rect box = TextOnScreen(*drill.Text_HP);
  for (const auto* sprite : drill.Tf_HPIcon->GetComponentsInChildren<platform::SpriteRenderer>()) {
    const Rect heart = OnScreen(sprite->GetTransform(), sprite->LocalRect());
    const float x0 = std::min(box.x, heart.x), y0 = std::min(box.y, heart.y);
    box = {x0, y0, std::max(box.XMax(), heart.XMax()) - x0, std::max(box.YMax(), heart.YMax()) - y0};
  }
  return box;
}

bool OnTheScreen(const Rect& r) { return r.x >= 0.0f && r.XMax() <= static_cast<float>(platform::Screen::Width()); }

bool Overlap(const Rect& a, const Rect& b) { return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax(); }

class HudFlowTest : public test::FlowFixture, public ::testing::WithParamInterface<Size> {
 protected:
  static constexpr double kPlaySec = 40.0;

  // Boots, lets the built-in player start a run and play it for kPlaySec, calling check
  // after every frame of the run that shows the drill's hit points; returns those frames.
  int PlayRun(const std::function<void(int frame, const Character& drill)>& check) {
    Boot();
    StartPlayer();
    EXPECT_TRUE(RunUntil([this] { return Manager()->IsGame; }, 10.0)) << "no run started";
    int frames = 0;
    for (int frame = 0; frame < static_cast<int>(kPlaySec * 60.0) && Manager()->IsGame; ++frame) {
      RunFrames(1);
      const Character* drill = Drill();
      if (!Manager()->IsGame || drill == nullptr || drill->Text_HP->text.empty()) continue;
      check(frame, *drill);
      ++frames;
    }
    EXPECT_GT(frames, 60 * 10) << "the run was too short to show anything";
    return frames;
  }

  void SetUp() override {
    FlowFixture::SetUp();
    platform::Screen::SetSize(GetParam().widthPx, GetParam().heightPx);
    // Four digits of hit points and a seven-digit score: the widest the two get in play.
    GameData record;
    record.Stage = 40;
    record.WinCount = 3;
    record.SavedHP = 1234;
    record.SavedScore = 1234567;
    record.BestScore = 2345678;
    StoreRecord(record);
  }
};

TEST_P(HudFlowTest, TheDrillsHitPointsStayClearOfTheScore) {
  float closestPx = std::numeric_limits<float>::max();
  PlayRun([&](int, const Character& drill) {
    const platform::Text* score = UIManager::Instance()->gameUI->Text_CurScore.Get();
    ASSERT_TRUE(score != nullptr && score->GetGameObject().ActiveInHierarchy());
    // Screen y grows upwards: the score's lower edge above the label's upper edge.
    closestPx = std::min(closestPx, score->Rect().ScreenRect().y - HPLabelOnScreen(drill).YMax());
  });
  EXPECT_GT(closestPx, 0.0f) << "the score touches the drill's hit points";
}

// Heals and hits as they come in play, the drill beside either wall too, and on top of them
// bursts of three once the numbers are free: in one frame, as a row of heals taken in fever
// gives, and a tenth of a second apart. Every number shows whole on the screen.
TEST_P(HudFlowTest, HealAndHitNumbersLeaveTheHitPointsReadable) {
  constexpr int kBurstFrame = 10 * 60;
  constexpr int kSpacedFrame = 20 * 60;
  int shown = 0;
  int burstAt = -1, spacedAt = -1;
  std::string covered, piled, cut;  // the first frame of each fault, as the player saw it
  PlayRun([&](int frame, const Character& drill) {
    SpreadTextEffectController& heals = *drill.spreadHPTextEffect;
    const Rect label = HPLabelOnScreen(drill);
    std::vector<Rect> numbers;
    for (const SpreadTextEffectController::EffectItem& item : heals.items) {
      const platform::TextMesh& text = *item._text;
      if (!text.Enabled() || text.text.empty() || !(text.color.a > 0.05f)) continue;
      const Rect box = TextOnScreen(text);
      const std::string at = "frame " + std::to_string(frame) + ", \"" + text.text + "\"";
      if (covered.empty() && Overlap(box, label)) covered = at;
      if (cut.empty() && !OnTheScreen(box)) cut = at;
      for (const Rect& other : numbers) {
        if (piled.empty() && Overlap(box, other)) piled = at;
      }
      numbers.push_back(box);
    }
    shown = std::max(shown, static_cast<int>(numbers.size()));
    // The "-1"s of hits fan out from the head beside the hit points, never over them, and
    // apart from the heal numbers (they may fan over each other: hits come fast).
    for (const auto& effect : drill.hpDecreaseEffect->animations) {
      if (!effect->ActiveInHierarchy()) continue;
      const platform::TextMesh* loss = effect->GetComponentInChildren<platform::TextMesh>();
      if (loss == nullptr || !(loss->color.a > 0.05f)) continue;
      const Rect box = TextOnScreen(*loss);
      const std::string at = "frame " + std::to_string(frame) + ", \"" + loss->text + "\"";
      if (covered.empty() && Overlap(box, label)) covered = at;
      if (cut.empty() && !OnTheScreen(box)) cut = at;
      for (const Rect& heal : numbers) {
        if (piled.empty() && Overlap(box, heal)) piled = at;
      }
    }
    // The next heals come in after this frame has been looked at, as from the drill's
    // own update in the next.
    const bool allFree = std::none_of(heals.items.begin(), heals.items.end(),
                                      [](const auto& item) { return item._text->Enabled(); });
    if (burstAt < 0 && frame >= kBurstFrame && allFree) {
      burstAt = frame;
      for (int amount : {5, 1, 4}) heals.Show(amount);
    }
    if (spacedAt < 0 && frame >= kSpacedFrame && allFree) spacedAt = frame;
    if (spacedAt >= 0 && frame < spacedAt + 18 && (frame - spacedAt) % 6 == 0) heals.Show(2);
  });
  EXPECT_EQ(covered, "") << "a heal or a hit number covers the hit points";
  EXPECT_EQ(piled, "") << "heal numbers pile onto each other or onto a hit's";
  EXPECT_EQ(cut, "") << "a number runs off the side of the screen";
  EXPECT_GE(burstAt, 0);
  EXPECT_GE(spacedAt, 0);
  EXPECT_EQ(shown, 3) << "the bursts showed all three numbers at once";
}

// Steered against either wall, the drill's hit points show whole, at rest and while they
// swell as at a heal taken there.
TEST_P(HudFlowTest, TheDrillsHitPointsStayOnTheScreenBesideEitherWall) {
  Boot();
  ASSERT_TRUE(Tap("GameStart"));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 10.0)) << "no run started";
  const float width = static_cast<float>(platform::Screen::Width());
  const float fingerY = static_cast<float>(platform::Screen::Height()) * 0.4f;
  // Where the label sits over the drill when nothing pushes it.
  const auto labelOffsetPx = [] {
    const float drillX = platform::Camera::Main()->WorldToScreenPoint(Drill()->GetTransform().Position()).x;
    return HPLabelOnScreen(*Drill()).Center().x - drillX;
  };
  const float restOffsetPx = labelOffsetPx();
  float fingerX = width * 0.5f;
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left ? "left wall" : "right wall");
    const float toX = left ? 2.0f : width - 2.0f;
    Drag({fingerX, fingerY}, {toX, fingerY}, 30);
    fingerX = toX;
    RunFrames(10);
    ASSERT_TRUE(Manager()->IsGame);
    const float drillX = platform::Camera::Main()->WorldToScreenPoint(Drill()->GetTransform().Position()).x;
    ASSERT_TRUE(left ? drillX < width * 0.25f : drillX > width * 0.75f) << "the drill is at " << drillX << " px";
    std::string cut;  // the first frame the label runs off, as the player saw it
    for (int heal = 0; heal < 3; ++heal) {
      Drill()->hpTextEffect->SetTrigger("Punch");
      for (int frame = 0; frame < 30; ++frame) {
        RunFrames(1);
        const Rect label = HPLabelOnScreen(*Drill());
        if (cut.empty() && !OnTheScreen(label)) {
          cut = "heal " + std::to_string(heal) + ", frame " + std::to_string(frame) + ": \"" + Drill()->Text_HP->text +
                "\" from " + std::to_string(label.x) + " to " + std::to_string(label.XMax()) + " px";
        }
      }
    }
    EXPECT_EQ(cut, "") << "the hit points run off the side of the screen";
  }
  // Back in the middle the label is over the drill again, as before the walls.
  Drag({fingerX, fingerY}, {width * 0.5f, fingerY}, 30);
  RunFrames(30);
  ASSERT_TRUE(Manager()->IsGame);
  EXPECT_NEAR(labelOffsetPx(), restOffsetPx, 1.0f) << "a push from a wall stays on";
}

INSTANTIATE_TEST_SUITE_P(Screens, HudFlowTest,
                         ::testing::Values(Size{720, 1280}, Size{1080, 2400}, Size{720, 1080}, Size{800, 1280},
                                           Size{768, 1024}, Size{960, 1280}, Size{1536, 2048}),
                         [](const auto& instance) {
                           return std::to_string(instance.param.widthPx) + "x" + std::to_string(instance.param.heightPx);
                         });

}  // namespace
}  // namespace deepdrill
