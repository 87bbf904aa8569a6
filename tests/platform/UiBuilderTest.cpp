// The UI builder: where each layout puts its rectangle on screen, and that it follows the
// canvas when the screen changes; which of the made objects take presses.

#include "platform/UiBuilder.h"

#include <gtest/gtest.h>

#include <string>

#include "UiTestScene.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/Text.h"

namespace deepdrill::platform {
namespace {

using Layout = UiBuilder::Layout;

class UiBuilderTest : public test::UiFixture {
 protected:
  static void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
  }
};

TEST_F(UiBuilderTest, LayoutsPlaceRectanglesAndFollowTheCanvasEdges) {
  // On a 720-wide screen a canvas unit is a pixel; the second screen is shorter, so what
  // hangs from the top or stretches must move or shrink with it.
  const struct {
    const char* name;
    Layout layout;
    Rect at1280;
    Rect at960;
  } cases[] = {
      {"centred", Layout::Centered({10, 20}, {100, 50}), {320, 635, 100, 50}, {320, 475, 100, 50}},
      {"pinned top middle", Layout::Pinned({0.5f, 1}, {0, -20}, {200, 80}), {260, 1180, 200, 80}, {260, 860, 200, 80}},
      {"pinned top right", Layout::Pinned({1, 1}, {-26, -26}, {92, 92}), {602, 1162, 92, 92}, {602, 842, 92, 92}},
      {"pinned bottom middle", Layout::Pinned({0.5f, 0}, {0, 250}, {440, 130}), {140, 250, 440, 130}, {140, 250, 440, 130}},
      {"filling with insets", Layout::Filling(10, 20, 30, 40), {10, 20, 680, 1220}, {10, 20, 680, 900}},
      {"row on the bottom", Layout::Row(0, 0, 110), {0, 0, 720, 110}, {0, 0, 720, 110}},
      {"inset row under the top", Layout::Row(1, -10, 50, 20, 40), {20, 1220, 660, 50}, {20, 900, 660, 50}},
  };
  GameObject* canvas = UiBuilder::MakeCanvas("Canvas");
  std::vector<RectTransform*> rects;
  for (const auto& c : cases) rects.push_back(UiBuilder::MakeRect(*canvas, c.name, c.layout)->GetComponent<RectTransform>());
  RunFrames(1);
  for (std::size_t i = 0; i < rects.size(); ++i) ExpectRect(rects[i]->ScreenRect(), cases[i].at1280, cases[i].name);

  Screen::SetSize(720, 960);
  RunFrames(1);
  for (std::size_t i = 0; i < rects.size(); ++i) ExpectRect(rects[i]->ScreenRect(), cases[i].at960, cases[i].name);
}

TEST_F(UiBuilderTest, ImagesAndLabelsLetPressesThroughToTheButtonBeneath) {
  GameObject* canvas = UiBuilder::MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = UiBuilder::MakeButton(*canvas, "Press", Layout::Centered({}, {300, 120}), UiBuilder::Rounded(Color::White(), 20),
                                         [&clicks] { ++clicks; });
  // Decoration laid over the button afterwards, as a screen's icons and numbers are.
  UiBuilder::MakeImage(*canvas, "Icon", Layout::Centered({}, {80, 80}), UiBuilder::Circle(Color::Black()));
  UiBuilder::MakeLabel(*canvas, "Number", "12", Layout::Centered({}, {300, 120}), {});
  RunFrames(1);

  EXPECT_EQ(EventSystem::TopmostAt(kCentrePx), &button->GetGameObject());
  Tap(kCentrePx);
  EXPECT_EQ(clicks, 1);
  // Away from every rectangle nothing takes the press.
  EXPECT_EQ(EventSystem::TopmostAt({20, 20}), nullptr);
}

TEST_F(UiBuilderTest, ShadowLiesUnderItsShapeDroppedAndDarker) {
  GameObject* canvas = UiBuilder::MakeCanvas("Canvas");
  const Layout layout = Layout::Centered({}, {200, 100});
  const ShapeStyle shape = UiBuilder::Rounded(Color::FromHex(0xF26A14), 30);
  Image* shadow = UiBuilder::MakeShadow(*canvas, layout, shape, 8, 0.3f);
  Image* face = UiBuilder::MakeImage(*canvas, "Face", layout, shape);
  RunFrames(1);

  const Rect faceRect = face->Rect().ScreenRect();
  ExpectRect(shadow->Rect().ScreenRect(), {faceRect.x, faceRect.y - 8, faceRect.width, faceRect.height}, "shadow");
  EXPECT_LT(shadow->GetTransform().GetSiblingIndex(), face->GetTransform().GetSiblingIndex()) << "drawn first";
  EXPECT_FLOAT_EQ(shadow->shape.fill.a, 0.3f);
  EXPECT_LT(shadow->shape.fill.r + shadow->shape.fill.g + shadow->shape.fill.b, shape.fill.r + shape.fill.g + shape.fill.b);
  EXPECT_EQ(shadow->shape.kind, ShapeKind::RoundedRectangle);
  EXPECT_FALSE(shadow->raycastTarget);
}

}  // namespace
}  // namespace deepdrill::platform
