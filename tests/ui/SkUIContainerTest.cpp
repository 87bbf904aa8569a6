// One page of the skin shop's pager: the cut lines measured from the root canvas, the
// content growing and rising toward the middle (far, between, near, middle), the same on
// every screen width, and a page shown again beyond the far line starting at scale 1.

#include "ui/SkUIContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/ScrollSnap.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

// Marks "left as it was": no step of the scaling ever writes these.
constexpr float kUntouchedScale = 1.23f;
// Far below the -70 to -15 range the steps write, so a height that was written cannot be mistaken
// for one left alone.
constexpr float kUntouchedY = -99.0f;
// Off-centre on purpose: it shows that the distance is taken from the content rather than the
// page, and that x and z survive when the height is changed.
constexpr float kItemX = 12.0f;
constexpr float kItemZ = 3.0f;

// Pages are built under a canvas 720 units wide whatever the screen's pixel width, so offsets and
// cut lines can be given in canvas units throughout.
class SkUIContainerTest : public test::EngineFixture {
 protected:
  platform::GameObject* MakeRect(std::string name, platform::GameObject* parent, float x = 0.0f,
                                 platform::Vector2 size = {720.0f, 600.0f}) {
    platform::GameObject* go = Make(std::move(name), parent);
    go->AddComponent<platform::RectTransform>()->sizeDelta = size;
    go->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
    return go;
  }
  platform::GameObject* MakeCanvas(int screenWidthPx) {
    // Keeps a 9:16 portrait shape, so 720 gives 1280 and 1080 gives 1920.
    platform::Screen::SetSize(screenWidthPx, screenWidthPx * 16 / 9);
    platform::GameObject* canvas = Make("Canvas");
    canvas->AddComponent<platform::Canvas>();
    return canvas;
  }
  // A page offsetUnits (canvas units) from the middle, its content at rest far out.
  SkUIContainer* MakePage(platform::GameObject* parent, float offsetUnits) {
    // The page is shifted back by the content's own offset so that the content lands at
    // offsetUnits. For 144 the page stands at 132 and its content at 132 + 12 = 144.
    platform::GameObject* page = MakeRect("Page", parent, offsetUnits - kItemX);
    auto* container = page->AddComponent<SkUIContainer>();
    platform::GameObject* item = MakeRect("Item", page, kItemX, {200.0f, 200.0f});
    item->GetTransform().SetLocalPosition({kItemX, kUntouchedY, kItemZ});
    item->GetTransform().SetLocalScale({kUntouchedScale, kUntouchedScale, kUntouchedScale});
    container->Tf_Item = item;
    return container;
  }
  static platform::Vector3 ItemScale(const SkUIContainer& page) { return page.Tf_Item->GetTransform().LocalScale(); }
  static platform::Vector3 ItemLocal(const SkUIContainer& page) { return page.Tf_Item->GetTransform().LocalPosition(); }
};

TEST_F(SkUIContainerTest, StartMeasuresTheCutLinesInCanvasUnitsAndTheMiddleInPixels) {
  for (int widthPx : {720, 1080, 540}) {
    platform::GameObject* canvas = MakeCanvas(widthPx);
    ASSERT_FLOAT_EQ(canvas->GetTransform().Position().x, widthPx * 0.5f);
    SkUIContainer* page = MakePage(canvas, 0.0f);
    page->far_cutLine = page->near_cutLine = page->canvasCorrectionVal = -1.0f;  // authored values give way
    RunFrames(1);
    EXPECT_FLOAT_EQ(page->far_cutLine, 360.0f) << widthPx;
    EXPECT_FLOAT_EQ(page->near_cutLine, 144.0f) << widthPx;
    EXPECT_FLOAT_EQ(page->canvasCorrectionVal, widthPx * 0.5f) << widthPx;
    // The old canvas goes, and a frame passes, before the next one is built, so a page never finds
    // the canvas of the previous width.
    platform::Destroy(canvas);
    RunFrames(1);
  }
}

TEST_F(SkUIContainerTest, TheCutLinesComeFromTheRootCanvasNotANestedOne) {
  struct Case {
    const char* name;
    bool uiManager;  // one whose Tf_Canvas is a 1000-unit rectangle
    float far;
  };
  // The inner canvas is 300 wide and would put the far line at 150 if it were used. A UI manager's
  // canvas takes precedence over the outermost one above the page: 1000 / 2 = 500 instead of 360.
  const Case cases[] = {{"outermost canvas above the page", false, 360.0f}, {"the UI manager's canvas", true, 500.0f}};
  for (const Case& c : cases) {
    platform::GameObject* canvas = MakeCanvas(720);
    platform::GameObject* inner = MakeRect("InnerCanvas", canvas, 0.0f, {300.0f, 300.0f});
    inner->AddComponent<platform::Canvas>();
    platform::GameObject* managerObject = nullptr;
    if (c.uiManager) {
      managerObject = Make("UIManager");
      managerObject->AddComponent<UIManager>()->Tf_Canvas = MakeRect("Tf_Canvas", canvas, 0.0f, {1000.0f, 1000.0f});
    }
    SkUIContainer* page = MakePage(inner, 0.0f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(page->far_cutLine, c.far) << c.name;
    EXPECT_FLOAT_EQ(page->near_cutLine, c.far * 0.4f) << c.name;
    platform::Destroy(canvas);
    // The manager's object stands outside the canvas tree and needs its own removal, or it would
    // decide the lines of a later case.
    if (managerObject != nullptr) platform::Destroy(managerObject);
    RunFrames(1);
  }
}

// Between the lines the scale is 1 + 0.5 * (360 - d) / 216 with the height fixed at -70; at d =
// 252 that is 1.25. Inside the near line it is 1.5 + 0.5 * (144 - d) / 144 while the height climbs
// from -70 to -15; at d = 72 that gives 1.75 and -42.5. Left and right mirror each other, and the
// far line itself still counts as outside.
TEST_F(SkUIContainerTest, TheContentGrowsAndRisesTowardTheMiddleOnEveryScreenWidth) {
  struct Case {
    const char* name;
    float offsetUnits;
    float scale;
    float y;
  };
  const Case cases[] = {
      {"beyond the far line", 500.0f, kUntouchedScale, kUntouchedY},
      {"on the far line", 360.0f, kUntouchedScale, kUntouchedY},
      {"on the far line, left", -360.0f, kUntouchedScale, kUntouchedY},
      {"just inside the far line", 359.0f, 1.0f + 0.5f / 216.0f, -70.0f},
      {"halfway between the lines", 252.0f, 1.25f, -70.0f},
      {"halfway between, left", -252.0f, 1.25f, -70.0f},
      {"on the near line", 144.0f, 1.5f, -70.0f},
      {"halfway inside the near line", -72.0f, 1.75f, -42.5f},
      {"in the middle", 0.0f, 2.0f, -15.0f},
  };
  for (int widthPx : {720, 1080}) {
    platform::GameObject* canvas = MakeCanvas(widthPx);
    std::vector<SkUIContainer*> pages;
    for (const Case& c : cases) pages.push_back(MakePage(canvas, c.offsetUnits));
    RunFrames(4);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const Case& c = cases[i];
      const platform::Vector3 scale = ItemScale(*pages[i]);
      // The tolerance has to stay well under 0.0023, the growth one unit inside the far line, or
      // that case could not be told from a scale of 1.
      EXPECT_NEAR(scale.x, c.scale, 1e-4f) << c.name << " at " << widthPx << " px";
      EXPECT_NEAR(scale.y, c.scale, 1e-4f) << c.name << " at " << widthPx << " px";
      EXPECT_NEAR(scale.z, c.scale, 1e-4f) << c.name << " at " << widthPx << " px";
      const platform::Vector3 local = ItemLocal(*pages[i]);
      EXPECT_NEAR(local.y, c.y, 1e-3f) << c.name << " at " << widthPx << " px";
      EXPECT_FLOAT_EQ(local.x, kItemX) << c.name;
      EXPECT_FLOAT_EQ(local.z, kItemZ) << c.name;
    }
    platform::Destroy(canvas);
    RunFrames(1);
  }
}

TEST_F(SkUIContainerTest, APageShownAgainBeyondTheFarLineStartsAtScaleOne) {
  struct Case {
    const char* name;
    float shownAtUnits;
    float scale;
  };
  const Case cases[] = {
      {"beyond the far line", 400.0f, 1.0f},
      {"on the far line", 360.0f, 1.0f},
      {"inside the far line: the steps take over", 200.0f, 2.0f},
  };
  platform::GameObject* canvas = MakeCanvas(720);
  for (const Case& c : cases) {
    SkUIContainer* page = MakePage(canvas, 0.0f);
    RunFrames(4);
    ASSERT_FLOAT_EQ(ItemScale(*page).x, 2.0f) << c.name;
    platform::GameObject& object = page->GetGameObject();
    object.SetActive(false);
    // Moved while switched off, as a pager does it, so no scaling step sees the page on its way
    // out.
    object.GetTransform().SetLocalPosition({c.shownAtUnits - kItemX, 0.0f, 0.0f});
    object.SetActive(true);
    // Read before another frame runs, so the reset must happen as the page is enabled. At 200
    // units the scale is still the old 2.0 for the same reason; the next step would bring it to
    // about 1.37.
    const platform::Vector3 scale = ItemScale(*page);
    EXPECT_FLOAT_EQ(scale.x, c.scale) << c.name;
    EXPECT_FLOAT_EQ(scale.y, c.scale) << c.name;
    EXPECT_FLOAT_EQ(scale.z, c.scale) << c.name;
    platform::Destroy(&object);
    RunFrames(1);
  }
}

// Page 5 is grown in the middle, switched off five pages away, then switched on again as the
// neighbour of page 4. Steps leave content beyond the far line alone, so without the reset on
// enabling it would stay at scale 2 beside the middle page.
TEST_F(SkUIContainerTest, ThePagerGrowsTheMiddlePageAndAPageComingBackIsNotLeftGrown) {
  platform::GameObject* canvas = MakeCanvas(720);
  platform::GameObject* view = MakeRect("Pager", canvas);
  auto* pager = view->AddComponent<platform::ScrollSnap>();
  platform::GameObject* content = MakeRect("Content", view);
  pager->content = content->GetComponent<platform::RectTransform>();
  std::vector<SkUIContainer*> pages;
  for (int i = 0; i < 16; ++i) {
    pages.push_back(MakePage(content, 0.0f));
    // The pager places the pages; the content sits at each page's centre.
    pages.back()->Tf_Item->GetTransform().SetLocalPosition({0.0f, kUntouchedY, 0.0f});
  }
  RunFrames(1);

  pager->GoToScreen(5);
  RunFrames(4);
  EXPECT_FLOAT_EQ(ItemScale(*pages[5]).x, 2.0f);
  EXPECT_FLOAT_EQ(ItemLocal(*pages[5]).y, -15.0f);
  EXPECT_FLOAT_EQ(ItemScale(*pages[4]).x, kUntouchedScale) << "a neighbour a page away is past the far line";

  pager->GoToScreen(0);
  RunFrames(4);
  ASSERT_FALSE(pages[5]->GetGameObject().ActiveSelf()) << "the pager keeps far pages switched off";
  pager->GoToScreen(4);
  ASSERT_TRUE(pages[5]->GetGameObject().ActiveSelf());
  // Checked straight after GoToScreen, with no frame between, so a grown page is not seen even
  // once.
  EXPECT_FLOAT_EQ(ItemScale(*pages[5]).x, 1.0f) << "page 5 came back a page away still grown";
  RunFrames(4);
  EXPECT_FLOAT_EQ(ItemScale(*pages[4]).x, 2.0f);
  // Still 1 after four frames: the steps have not touched it, while page 4 has grown to full size.
  EXPECT_FLOAT_EQ(ItemScale(*pages[5]).x, 1.0f);
}

}  // namespace
}  // namespace deepdrill
