// The UI half of the picture: canvas and hierarchy order, fading groups and masks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/CanvasGroup.h"
#include "platform/Drawable.h"
#include "platform/Painter.h"
#include "platform/RectMask.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/UiRenderPass.h"

namespace deepdrill::platform {
namespace {

// One record per drawn object, appended in the order the pass visits them, so a test can check
// order, fading and clipping from the same list.
struct Seen {
  std::string name;
  float alpha;
  std::optional<PixelRect> clip;
};

// Notes its object's name, the alpha it was given and the clip then in force.
class NoteDrawable : public Drawable {
 public:
  // The renderer passed here must be the one the draw context uses, because Draw reads back the
  // clip that its own call has just recorded.
  NoteDrawable(std::vector<Seen>& seen, const test::CaptureRenderer& renderer) : seen_(seen), renderer_(renderer) {}
  void Draw(DrawContext& context) override {
    // The capture renderer records the clip with each draw; one dummy triangle carries it.
    const Vertex v[3] = {};
    const std::uint32_t i[3] = {0, 1, 2};
    context.renderer.DrawTriangles(v, i, 0, BlendMode::Alpha);
    // Reading the last captured draw is only valid right after DrawTriangles, which has just
    // pushed an entry carrying the current clip.
    seen_.push_back({GetGameObject().Name(), context.alpha, renderer_.draws.back().clip});
  }

 private:
  // Both references are borrowed from the fixture and have to stay alive as long as this drawable
  // can be drawn.
  std::vector<Seen>& seen_;
  const test::CaptureRenderer& renderer_;
};

// Builds small trees of note-taking nodes and runs the UI pass on them directly, without engine
// frames, so seen_ ends up holding the result of exactly one pass.
class UiRenderPassTest : public test::UiFixture {
 protected:
  // Every node gets a drawable, so a name missing from seen_ means the pass skipped that object.
  GameObject* Node(std::string name, GameObject* parent, Vector2 pos = {0, 0}, Vector2 size = {100, 100}) {
    GameObject* go = MakeRect(std::move(name), parent, pos, size);
    go->AddComponent<NoteDrawable>(seen_, renderer_);
    return go;
  }
  // Clearing seen_ and beginning a new frame drops the earlier notes, draws and clips, so a test
  // can change the scene and call this again without mixing two passes.
  void DrawUi() {
    seen_.clear();
    renderer_.BeginFrame(Color::Black());
    // The pass starts from full opacity, so an object outside any group reports an alpha of
    // exactly 1.
    DrawContext context{renderer_, painter_, Affine2D::Identity(), 1.0f};
    UiRenderPass::Draw(context);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Seen& s : seen_) names.push_back(s.name);
    return names;
  }
  // Returns the first entry with that name. A missing name marks the test as failed but does not
  // stop it, and the first entry is returned in its place, so at least one object must have been
  // drawn.
  const Seen& Find(const std::string& name) const {
    for (const Seen& s : seen_) {
      if (s.name == name) return s;
    }
    ADD_FAILURE() << name << " was not drawn";
    return seen_.front();
  }

  test::CaptureRenderer renderer_;
  // Bound to renderer_, which therefore has to be declared before it.
  Painter painter_{renderer_};
  std::vector<Seen> seen_;
};

TEST_F(UiRenderPassTest, CanvasesBySortingOrderThenHierarchyDepthFirst) {
  GameObject* late = MakeCanvas("LateCanvas", 0);
  Node("late.a", late);
  GameObject* early = MakeCanvas("EarlyCanvas", -5);  // made later, drawn first
  GameObject* parent = Node("early.parent", early);
  Node("early.parent.child1", parent);
  GameObject* child2 = Node("early.parent.child2", parent);
  Node("early.parent.child2.leaf", child2);
  Node("early.sibling", early);
  GameObject* second = MakeCanvas("SecondAtZero", 0);  // equal order: creation order
  Node("second.a", second);
  GameObject* hidden = Node("late.hidden", late);
  Node("late.hidden.child", hidden);
  // Deactivating the parent takes its child out as well: neither appears in the drawn names or in
  // the object list.
  hidden->SetActive(false);
  GameObject* off = Node("late.off", late);
  // Disabling only the drawable is milder: late.off is not drawn but still appears among the
  // objects in draw order.
  off->GetComponent<NoteDrawable>()->SetEnabled(false);
  child2->GetTransform().SetAsFirstSibling();  // sibling order, not creation order

  DrawUi();
  const std::vector<std::string> expected = {"early.parent",       "early.parent.child2", "early.parent.child2.leaf",
                                             "early.parent.child1", "early.sibling",       "late.a",
                                             "second.a"};
  EXPECT_EQ(Names(), expected);

  // The same order names the objects, canvases and drawable-less ones included.
  std::vector<std::string> objects;
  for (GameObject* go : UiRenderPass::ObjectsInDrawOrder()) objects.push_back(go->Name());
  const std::vector<std::string> expectedObjects = {
      "EarlyCanvas", "early.parent", "early.parent.child2", "early.parent.child2.leaf", "early.parent.child1",
      "early.sibling", "LateCanvas", "late.a", "late.off", "SecondAtZero", "second.a"};
  EXPECT_EQ(objects, expectedObjects);

  late->GetComponent<Canvas>()->SetEnabled(false);
  DrawUi();
  // The seven names drawn before lose only late.a, since the other two nodes under that canvas
  // were already not drawn: five from the early canvas plus second.a make six.
  EXPECT_EQ(Names().size(), 6u) << "a switched-off canvas draws nothing";
}

TEST_F(UiRenderPassTest, GroupAlphaMultipliesDownTheTree) {
  GameObject* canvas = MakeCanvas();
  GameObject* outer = Node("outer", canvas);
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* inner = Node("inner", outer);
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.4f;
  Node("leaf", inner);
  Node("aside", canvas);

  // Alphas multiply from the root down: outer gives 0.5, inner gives 0.5 * 0.4 = 0.2, and leaf,
  // having no group of its own, inherits 0.2.
  DrawUi();
  EXPECT_FLOAT_EQ(Find("outer").alpha, 0.5f);
  EXPECT_FLOAT_EQ(Find("inner").alpha, 0.2f) << "a group fades its own object too";
  EXPECT_FLOAT_EQ(Find("leaf").alpha, 0.2f);
  EXPECT_FLOAT_EQ(Find("aside").alpha, 1.0f);

  // The product for inner becomes 0.5 * 0 = 0, so inner and leaf are never asked to draw, while
  // their sibling branch is unaffected.
  innerGroup->alpha = 0.0f;
  DrawUi();
  EXPECT_EQ(Names(), (std::vector<std::string>{"outer", "aside"})) << "a fully faded subtree is skipped";
}

TEST_F(UiRenderPassTest, MasksClipTheirChildrenIntersectAndEndWithTheirSubtree) {
  GameObject* canvas = MakeCanvas();
  GameObject* outer = Node("outer", canvas, {0, 0}, {400, 200});  // px 160..560 x 540..740
  outer->AddComponent<RectMask>();
  GameObject* inner = Node("inner", outer, {150, 0}, {200, 400});  // px 410..610 x 440..840
  inner->AddComponent<RectMask>();
  Node("deep", inner);
  Node("afterInner", outer);
  Node("afterOuter", canvas);

  DrawUi();
  EXPECT_EQ(Find("outer").clip, std::nullopt) << "a mask does not clip its own object";
  // Inner carries a mask too, yet its own drawing is limited only by the mask above it.
  EXPECT_EQ(Find("inner").clip, (PixelRect{160, 540, 400, 200}));
  // The overlap of both masks: x from 410 to 560 and y from 540 to 740, which is 150 by 200
  // pixels.
  EXPECT_EQ(Find("deep").clip, (PixelRect{410, 540, 150, 200}));
  // Drawn after inner's subtree, so the outer clip has to be restored here, neither left narrowed
  // nor switched off.
  EXPECT_EQ(Find("afterInner").clip, (PixelRect{160, 540, 400, 200}));
  EXPECT_EQ(Find("afterOuter").clip, std::nullopt);
  ASSERT_FALSE(renderer_.clips.empty());
  EXPECT_EQ(renderer_.clips.back(), std::nullopt) << "the pass leaves the clip off";

  // Masks that do not meet leave nothing to draw below them.
  inner->GetTransform().SetLocalPosition({500, 0, 0});
  DrawUi();
  // Inner now spans x 760 to 960, beyond outer's right edge at 560, so the overlap is empty and
  // deep is skipped. Inner itself is still visited, because only outer's mask applies to it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"outer", "inner", "afterInner", "afterOuter"}));
}

// On a pad the pager's mask sits inside the screen while the pages two steps aside reach
// past the screen's left and right edges: in the picture read back, nothing they paint
// lies outside the mask.
TEST_F(UiRenderPassTest, MaskedPagesPastTheScreenEdgesPaintNothingOutsideTheMask) {
  constexpr int kWidthPx = 1536, kHeightPx = 2048;
  Screen::SetSize(kWidthPx, kHeightPx);
  SoftwareRenderer picture(kWidthPx, kHeightPx);
  Painter painter(picture);
  GameObject* canvas = MakeCanvas();
  // Has no image of its own and only passes its scale down. In canvas units the pager then reaches
  // 720 * 0.75 / 2 = 270 from the middle, while the outermost pages reach (500 + 60) * 0.75 = 420.
  GameObject* middle = MakeRect("Middle", canvas, {0, 0}, {720, 900});
  middle->GetTransform().SetLocalScale({0.75f, 0.75f, 1});
  GameObject* pager = MakeRect("Pager", middle, {0, 200}, {720, 480});
  pager->AddComponent<RectMask>();
  std::vector<GameObject*> pages;
  for (int step = -2; step <= 2; ++step) {
    Image* page = MakeImage("Page" + std::to_string(step), pager, {250.0f * static_cast<float>(step), 0}, {120, 300});
    // The remainder of -1 by 2 is -1 in C++, so comparing with zero catches the odd pages on both
    // sides.
    if (step % 2 != 0) {
      page->shape.kind = ShapeKind::RoundedRectangle;
      page->shape.cornerRadius = 20;
    }
    pages.push_back(&page->GetGameObject());
  }
  picture.BeginFrame(Color::Black());
  DrawContext context{picture, painter, Affine2D::Identity(), 1.0f};
  UiRenderPass::Draw(context);

  const Rect mask = pager->GetComponent<RectTransform>()->ScreenRect();
  // These checks guard the setup: if the mask touched the screen edges or the pages stayed on
  // screen, the pixel scan below could pass without testing anything.
  ASSERT_GT(mask.x, 0.0f);
  ASSERT_LT(mask.XMax(), static_cast<float>(kWidthPx));
  ASSERT_LT(pages.front()->GetComponent<RectTransform>()->ScreenRect().x, 0.0f) << "past the left edge";
  ASSERT_GT(pages.back()->GetComponent<RectTransform>()->ScreenRect().XMax(), static_cast<float>(kWidthPx))
      << "past the right edge";
  // Edges are rounded to whole pixels, and the mask covers x0 up to but not including x1, likewise
  // for y.
  const int x0 = static_cast<int>(std::lround(mask.x)), x1 = static_cast<int>(std::lround(mask.XMax()));
  const int y0 = static_cast<int>(std::lround(mask.y)), y1 = static_cast<int>(std::lround(mask.YMax()));
  const PixelImage read = picture.ReadPixels();
  // Here y counts upwards from the bottom of the screen, so y = 0 reads the last row of the
  // buffer, row 2047.
  for (int y = 0; y < kHeightPx; ++y) {
    // Picture rows run top to bottom.
    const std::uint8_t* row = read.rgba.data() + static_cast<std::size_t>(kHeightPx - 1 - y) * kWidthPx * 4;
    for (int x = 0; x < kWidthPx; ++x) {
      if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
      const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 4;
      // Anything not black was painted after the frame was cleared; the alpha byte is not
      // compared.
      if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0) {
        // Leaves the test at the first stray pixel instead of reporting each one.
        FAIL() << "pixel " << x << "," << y << " outside the mask is painted";
      }
    }
  }
  // Index 2 is step 0, the page in the middle. Without this check an entirely blank picture would
  // pass the scan.
  const Vector2 centre = CentreOf(pages[2]);
  EXPECT_EQ(picture.PixelAt(static_cast<int>(centre.x), static_cast<int>(centre.y))[0], 255) << "the middle page";
}

// The stray object has a working drawable but no canvas above it, so only its place in the
// hierarchy keeps it out. The empty canvas is itself listed, so the loop does have an object to
// compare.
TEST_F(UiRenderPassTest, ObjectsOutsideCanvasesAreNotUi) {
  MakeCanvas();
  GameObject* world = Make("WorldThing");
  world->AddComponent<NoteDrawable>(seen_, renderer_);
  DrawUi();
  EXPECT_TRUE(seen_.empty());
  for (GameObject* go : UiRenderPass::ObjectsInDrawOrder()) EXPECT_NE(go, world);
}

}  // namespace
}  // namespace deepdrill::platform
