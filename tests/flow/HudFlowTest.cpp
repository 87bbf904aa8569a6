// The HUD over a run as the player sees it, played by the built-in player on phones and
// pads: what floats over the drill stays clear of the score at the top.

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "flow/FlowFixture.h"
#include "platform/Camera.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "platform/TextMesh.h"
#include "platform/Time.h"
#include "ui/GameUI.h"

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

// The box of a centred world text as drawn, its outline included.
Rect TextOnScreen(const platform::TextMesh& text) {
  const float outline = text.outlineWidth * text.DrawnFontSize() / text.fontSize;
  const float w = text.PreferredWidth() + 2.0f * outline, h = text.PreferredHeight() + 2.0f * outline;
  return OnScreen(text.GetTransform(), {-w * 0.5f, -h * 0.5f, w, h});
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

class HudFlowTest : public test::FlowFixture, public ::testing::WithParamInterface<Size> {
 protected:
  static constexpr double kPlaySec = 40.0;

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
  void TearDown() override {
    FlowFixture::TearDown();
    platform::Screen::SetSize(720, 1280);
  }
};

TEST_P(HudFlowTest, TheDrillsHitPointsStayClearOfTheScore) {
  Boot();
  StartPlayer();
  ASSERT_TRUE(RunUntil([this] { return Manager()->IsGame; }, 10.0)) << "no run started";
  const platform::Text* score = UIManager::Instance()->gameUI->Text_CurScore.Get();
  ASSERT_NE(score, nullptr);
  float closestPx = std::numeric_limits<float>::max();
  int frames = 0;
  for (int frame = 0; frame < static_cast<int>(kPlaySec * 60.0) && Manager()->IsGame; ++frame) {
    RunFrames(1);
    const Character* drill = Drill();
    if (!Manager()->IsGame || drill == nullptr || drill->Text_HP->text.empty()) continue;
    ASSERT_TRUE(score->GetGameObject().ActiveInHierarchy());
    const Rect label = HPLabelOnScreen(*drill);
    const Rect top = score->Rect().ScreenRect();
    // Screen y grows upwards: the score's lower edge above the label's upper edge.
    closestPx = std::min(closestPx, top.y - label.YMax());
    ++frames;
  }
  ASSERT_GT(frames, 60 * 10) << "the run was too short to show anything";
  EXPECT_GT(closestPx, 0.0f) << "the score touches the drill's hit points";
}

INSTANTIATE_TEST_SUITE_P(Screens, HudFlowTest,
                         ::testing::Values(Size{720, 1280}, Size{1080, 2400}, Size{720, 1080}, Size{800, 1280},
                                           Size{768, 1024}, Size{960, 1280}, Size{1536, 2048}),
                         [](const auto& instance) {
                           return std::to_string(instance.param.widthPx) + "x" + std::to_string(instance.param.heightPx);
                         });

}  // namespace
}  // namespace deepdrill
