// UI labels: preferred sizes, wrapping, where the glyphs land for each alignment, output
// scale, tint and outline, texture reuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TextProbeRenderer.h"
#include "platform/Affine2D.h"
#include "platform/Canvas.h"
#include "platform/Drawable.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Text.h"
#include "platform/TextPainter.h"

namespace deepdrill::platform {
namespace {

// Measures and draws UI labels, then compares the results in pixels. The fixture makes one canvas
// before each test, and the tests hang labels under it, change their fields and measure or draw
// them. Most tests draw into a recording probe, whose quads, colours and textures they read back.
// The alignment test uses a software renderer instead, because only real pixels show where the ink
// is inside a quad. The probe lives as long as the test, so its textures and counters carry over
// from one draw to the next.
class TextTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    canvasObject_ = Make("canvas");
    canvas_ = canvasObject_->AddComponent<Canvas>();
  }

  Text* MakeLabel(std::string value, Vector2 sizeUnits = {400, 200}) {
    GameObject* go = Make("label", canvasObject_);
    Text* label = go->AddComponent<Text>();
    label->Rect().sizeDelta = sizeUnits;
    label->text = std::move(value);
    return label;
  }

  // The screen size has to change before the canvas refresh, so that the refresh works from the
  // new size.
  void Resize(int widthPx, int heightPx) {
    Screen::SetSize(widthPx, heightPx);
    canvas_->Refresh();
  }

  /// Draws one label in a fresh frame of the probe.
  void DrawLabel(Text& label, float alpha = 1.0f) {
    // Starting a frame clears the probe's recorded draws but not its textures or its created
    // count, which the texture reuse test relies on.
    renderer_.BeginFrame(Color::Black());
    Painter painter(renderer_);
    DrawContext context{renderer_, painter, Affine2D::Identity(), alpha};
    label.Draw(context);
  }

  test::TextProbeRenderer renderer_;
  SoftwareRenderer pixels_{720, 1280};
  GameObject* canvasObject_ = nullptr;
  Canvas* canvas_ = nullptr;
};

TEST_F(TextTest, PreferredWidthGrowsWithItsTextAndScalesWithTheSize) {
  Text* label = MakeLabel("");
  EXPECT_EQ(label->PreferredWidth(), 0.0f);
  // Each string has more characters than the one before, so a comma, a space or a Hangul syllable
  // that measured as nothing would fail the strict comparison.
  const std::vector<std::string> growing = {"1", "12", "1,234", "1,234 점", "1,234 점수"};
  float previous = 0.0f;
  for (const std::string& value : growing) {
    label->SetText(value);
    const float width = label->PreferredWidth();
    EXPECT_GT(width, previous) << value;
    previous = width;
  }
  label->SetText("Best 1,234");
  label->fontSize = 36;
  const float at36 = label->PreferredWidth();
  label->fontSize = 72;
  EXPECT_NEAR(label->PreferredWidth(), 2 * at36, 0.001f * at36);
  // The widest line, not the sum.
  label->fontSize = 36;
  label->SetText("Best 1,234\nBest");
  // Exact equality holds because the wider line is the very string measured above at the same
  // size. Adding up the lines would give more.
  EXPECT_EQ(label->PreferredWidth(), at36);
}

TEST_F(TextTest, PreferredSizesDoNotDependOnTheScreen) {
  Text* label = MakeLabel("미션 성공! Mission Complete!");
  label->wrap = true;
  const float width = label->PreferredWidth();
  const float height = label->PreferredHeight();
  // The first two sizes are 9:16, while 1080x2400 is taller for its width, so a change of shape is
  // covered as well as a change of scale.
  for (const auto& [w, h] : {std::pair{360, 640}, std::pair{1440, 2560}, std::pair{1080, 2400}}) {
    Resize(w, h);
    EXPECT_EQ(label->PreferredWidth(), width) << w << "x" << h;
    EXPECT_EQ(label->PreferredHeight(), height) << w << "x" << h;
  }
}

TEST_F(TextTest, PreferredHeightCountsLinesAndWrapping) {
  Text* label = MakeLabel("one");
  const float oneLine = label->PreferredHeight();
  EXPECT_GT(oneLine, label->fontSize * 0.9f);
  label->SetText("one\ntwo\nthree");
  EXPECT_FLOAT_EQ(label->PreferredHeight(), 3 * oneLine);
  label->lineSpacing = 1.5f;
  // Three lines at a spacing of 1.5 make 4.5 line heights, so the spacing counts for all three
  // lines and not just for the two gaps.
  EXPECT_FLOAT_EQ(label->PreferredHeight(), 4.5f * oneLine);
  label->lineSpacing = 1.0f;

  label->SetText("Your device's time doesn't match the server time.");
  label->Rect().sizeDelta = {300, 200};
  EXPECT_FLOAT_EQ(label->PreferredHeight(), oneLine) << "no wrap: one line however narrow";
  label->wrap = true;
  const float narrow = label->PreferredHeight();
  // Only a lower bound, since the exact number of lines depends on the widths of the font's
  // glyphs.
  EXPECT_GE(narrow, 3 * oneLine);
  label->Rect().sizeDelta = {2000, 200};
  EXPECT_FLOAT_EQ(label->PreferredHeight(), oneLine);
}

TEST_F(TextTest, WrappedLinesEachFitTheRectangleAndStackDownwards) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"English", "Collect heals and raise your HP to 45 before the end"},
      {"Korean", "회복 아이템을 모아 HP를 45까지 올리세요. 기기 시간이 서버 시간과 달라요."},
      // The face has no Han glyphs; its stand-in boxes still break between characters.
      {"Han without spaces", "中文没有空格所以每个字之间都可以换行中文没有空格所以每个字之间都可以换行"},
  };
  for (const auto& c : cases) {
    Text* label = MakeLabel(c.text, {260, 400});
    label->wrap = true;
    label->fontSize = 30;
    DrawLabel(*label);
    const Rect rect = label->Rect().ScreenRect();
    const auto draws = renderer_.TexturedDraws();
    ASSERT_GE(draws.size(), 3u) << c.name;
    // Ties measuring to drawing: the preferred height must equal the number of lines drawn times
    // the height of one line.
    EXPECT_NEAR(label->PreferredHeight(), draws.size() * TextPainter::LineHeight(30, false, 1.0f), 0.01f)
        << c.name << ": one draw a line";
    // Screen y grows upwards, so lines further down have smaller tops. Starting one pixel above
    // the rectangle lets the first line touch its upper edge.
    float previousTop = rect.YMax() + 1;
    for (const auto* draw : draws) {
      const Rect quad = test::TextProbeRenderer::Bounds(*draw);
      EXPECT_LE(quad.width, rect.width + 1) << c.name;
      EXPECT_LT(quad.YMax(), previousTop) << c.name << ": each line below the last";
      previousTop = quad.YMax();
    }
    label->GetGameObject().SetActive(false);
  }
}

// Looks at lit pixels rather than quads, because a quad also holds the blank space around its
// glyphs and would hide a small misplacement.
TEST_F(TextTest, GlyphsLandWhereTheAlignmentSays) {
  constexpr float kFont = 36;
  const struct {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0},   {TextAnchor::UpperRight, 2, 0},
      {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1},  {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2},   {TextAnchor::LowerRight, 2, 2},
  };
  SoftwareRenderer& pixels = pixels_;
  Text* label = MakeLabel("HP 45");
  label->fontSize = kFont;
  const Rect rect = label->Rect().ScreenRect();
  for (const auto& c : cases) {
    const std::string what = "anchor " + std::to_string(static_cast<int>(c.anchor));
    label->alignment = c.anchor;
    pixels.BeginFrame(Color::Black());
    Painter painter(pixels);
    DrawContext context{pixels, painter, Affine2D::Identity(), 1.0f};
    label->Draw(context);
    // Lit pixels in and around the rectangle; a margin shows anything spilling out.
    constexpr int kMarginPx = 40;
    // Start values lie beyond any pixel, so the first lit one replaces them all. If nothing is
    // lit, right stays at -1 and the assertion below stops the test.
    int left = 100000, right = -1, bottom = 100000, top = -1;
    for (int y = static_cast<int>(rect.y) - kMarginPx; y < static_cast<int>(rect.YMax()) + kMarginPx; ++y) {
      for (int x = static_cast<int>(rect.x) - kMarginPx; x < static_cast<int>(rect.XMax()) + kMarginPx; ++x) {
        if (pixels.PixelAt(x, y)[0] < 128) continue;
        // The right and top edges are exclusive. Ink on columns 10 to 13 gives left 10 and right
        // 14, hence a centre of 12 and a right edge comparable with XMax.
        left = std::min(left, x), right = std::max(right, x + 1);
        bottom = std::min(bottom, y), top = std::max(top, y + 1);
      }
    }
    ASSERT_GE(right, 0) << what << ": the label lights pixels";
    EXPECT_GE(left, rect.x) << what;
    EXPECT_LE(right, rect.XMax()) << what;
    EXPECT_GE(bottom, rect.y) << what;
    EXPECT_LE(top, rect.YMax()) << what;
    const float inkCentreX = (left + right) * 0.5f, inkCentreY = (bottom + top) * 0.5f;
    if (c.column == 0) {
      // At font size 36 this allows 5.4 pixels, room for the glyph's own side gap but not for a
      // wrong column.
      EXPECT_LT(left - rect.x, 0.15f * kFont) << what;
    }
    if (c.column == 1) {
      EXPECT_NEAR(inkCentreX, rect.Center().x, 0.1f * kFont) << what;
    }
    if (c.column == 2) {
      EXPECT_LT(rect.XMax() - right, 0.15f * kFont) << what;
    }
    if (c.row == 0) {
      // The vertical limits are looser, 18 pixels here, as the ink of these glyphs does not fill
      // the height of their line.
      EXPECT_LT(rect.YMax() - top, 0.5f * kFont) << what;
    }
    if (c.row == 1) {
      EXPECT_NEAR(inkCentreY, rect.Center().y, 0.2f * kFont) << what;
    }
    if (c.row == 2) {
      EXPECT_LT(bottom - rect.y, 0.5f * kFont) << what;
    }
  }
}

TEST_F(TextTest, RasterisedAtTheOutputScaleOnWholePixels) {
  Text* label = MakeLabel("레벨 12 클리어!");
  label->fontSize = 40;
  for (const int widthPx : {360, 720, 1080, 1440}) {
    Resize(widthPx, widthPx * 16 / 9);
    DrawLabel(*label);
    const auto draws = renderer_.TexturedDraws();
    ASSERT_EQ(draws.size(), 1u) << widthPx;
    const PixelImage& image = renderer_.textures.at(draws[0]->texture);
    // The font size follows the output width: 40 units become 20 pixels at 360 wide, 40 at 720, 60
    // at 1080 and 80 at 1440.
    const int sizePx = static_cast<int>(std::lround(40.0f * widthPx / 720.0f));
    EXPECT_EQ(image.height, Font::Get(false).LineHeightPx(sizePx)) << widthPx;
    const Rect quad = test::TextProbeRenderer::Bounds(*draws[0]);
    EXPECT_NEAR(quad.width, image.width, 0.01f) << widthPx << ": one texel a pixel";
    EXPECT_NEAR(quad.height, image.height, 0.01f) << widthPx;
    // The quad must also start on a whole pixel. With equal sizes but a fractional position, each
    // texel would still straddle two pixels and blur.
    EXPECT_NEAR(quad.x, std::round(quad.x), 0.01f) << widthPx;
    EXPECT_NEAR(quad.y, std::round(quad.y), 0.01f) << widthPx;
  }
}

TEST_F(TextTest, TintIsColourTimesFadeAndTheOutlineDrawsUnderneath) {
  Text* label = MakeLabel("Mission 3");
  label->color = Color{1.0f, 0.2f, 0.0f, 0.8f};
  DrawLabel(*label, 0.5f);
  auto draws = renderer_.TexturedDraws();
  ASSERT_EQ(draws.size(), 1u);
  for (const Vertex& v : draws[0]->vertices) {
    EXPECT_FLOAT_EQ(v.color.r, 1.0f);
    EXPECT_FLOAT_EQ(v.color.g, 0.2f);
    // Alpha is 0.8 from the label times 0.5 from the context. Red and green stay as set, so the
    // fade is not multiplied into the colour.
    EXPECT_FLOAT_EQ(v.color.a, 0.4f);
  }

  label->outlineWidth = 3;
  label->outlineColor = Color{0.0f, 0.0f, 1.0f, 1.0f};
  DrawLabel(*label, 0.5f);
  draws = renderer_.TexturedDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FLOAT_EQ(draws[0]->vertices[0].color.b, 1.0f) << "outline first";
  // The outline colour itself is opaque, so 0.4 can only come from the label's own alpha of 0.8
  // and the fade of 0.5.
  EXPECT_FLOAT_EQ(draws[0]->vertices[0].color.a, 0.4f) << "outline fades with the label";
  EXPECT_FLOAT_EQ(draws[1]->vertices[0].color.r, 1.0f) << "fill on top";
  const Rect ring = test::TextProbeRenderer::Bounds(*draws[0]);
  const Rect fill = test::TextProbeRenderer::Bounds(*draws[1]);
  EXPECT_NEAR(ring.x, fill.x - 3, 0.01f);
  EXPECT_NEAR(ring.y, fill.y - 3, 0.01f);
  // An outline of 3 reaches out on both sides, which makes the ring 6 wider and 6 higher than the
  // fill.
  EXPECT_NEAR(ring.width, fill.width + 6, 0.01f);
  EXPECT_NEAR(ring.height, fill.height + 6, 0.01f);

  DrawLabel(*label, 0.0f);
  EXPECT_TRUE(renderer_.TexturedDraws().empty()) << "a faded-out label draws nothing";
  label->SetText("");
  DrawLabel(*label);
  // Checks all draws and not only the textured ones, so an empty label may not send even an
  // untextured quad.
  EXPECT_TRUE(renderer_.draws.empty());
}

TEST_F(TextTest, DrawingTheSameLabelAgainReusesItsTexture) {
  Text* label = MakeLabel("Best 1,234");
  Text* twin = MakeLabel("Best 1,234");
  DrawLabel(*label);
  RunFrames(3);
  DrawLabel(*label);
  // A second label with the same text and style shares the picture, so reuse goes by content and
  // not by label object.
  DrawLabel(*twin);
  EXPECT_EQ(renderer_.created, 1);
  label->SetText("Best 1,235");
  DrawLabel(*label);
  EXPECT_EQ(renderer_.created, 2);
  label->bold = true;
  DrawLabel(*label);
  EXPECT_EQ(renderer_.created, 3);
}

}  // namespace
}  // namespace deepdrill::platform
