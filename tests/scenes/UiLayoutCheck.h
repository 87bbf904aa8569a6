#pragma once
// Layout checks shared by the screen tests: the screens a layout must suit (a phone, a pad
// and a tall phone with a notch, in both languages), and a check that what a frame draws
// shows on the screen clear of the notch with every label's text inside its rectangle.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/Text.h"
#include "platform/TextPainter.h"
#include "platform/UiRenderPass.h"

namespace deepdrill::test {

struct ScreenCase {
  const char* name;
  const char* language;
  int widthPx;
  int heightPx;
  float notchPx;  // inset of the safe area at the top and the bottom
};

/// Names the case in a failure message.
inline void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

inline const ScreenCase kLayoutScreens[] = {
    {"EnglishPhone", "English", 720, 1280, 0.0f},
    {"KoreanPhone", "Korean", 720, 1280, 0.0f},
    {"EnglishPad", "English", 1536, 2048, 0.0f},
    {"KoreanPad", "Korean", 1536, 2048, 0.0f},
    {"KoreanNotchedPhone", "Korean", 1080, 2400, 90.0f},
};

/// Puts the screen of c in place (size and safe area) before a build.
inline void UseScreen(const ScreenCase& c) {
  platform::Screen::SetSize(c.widthPx, c.heightPx);
  platform::Screen::SetSafeArea(
      {0.0f, c.notchPx, static_cast<float>(c.widthPx), static_cast<float>(c.heightPx) - 2.0f * c.notchPx});
}

inline bool RectWithin(const platform::Rect& inner, const platform::Rect& outer, float slackPx) {
  return inner.x >= outer.x - slackPx && inner.y >= outer.y - slackPx && inner.XMax() <= outer.XMax() + slackPx &&
         inner.YMax() <= outer.YMax() + slackPx;
}

inline bool RectsOverlap(const platform::Rect& a, const platform::Rect& b) {
  return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

/// The part of r inside clip; width or height 0 when they do not meet.
inline platform::Rect ClipRect(const platform::Rect& r, const platform::Rect& clip) {
  const float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
  const float x1 = std::min(r.XMax(), clip.XMax()), y1 = std::min(r.YMax(), clip.YMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

/// Expects every graphic the frame draws under root (what a mask lets show of it) on the
/// screen, and all but what is tied to the screen's edges in the safe area; every label
/// under root, drawn or scrolled away, holds its text (wrapped text in its height, other
/// text in its width).
inline void ExpectLaidOut(const platform::GameObject& root, const std::string& state) {
  const platform::Rect screen{0.0f, 0.0f, static_cast<float>(platform::Screen::Width()),
                              static_cast<float>(platform::Screen::Height())};
  const platform::Rect safe = platform::Screen::SafeArea();
  std::vector<platform::UiRenderPass::Node> nodes;
  platform::UiRenderPass::CollectNodes(nodes);
  int checked = 0;
  for (const platform::UiRenderPass::Node& node : nodes) {
    if (!(node.alpha > 0.0f)) continue;
    const platform::GameObject& object = *node.object;
    bool under = false;
    for (const platform::Transform* t = &object.GetTransform(); t != nullptr && !under; t = t->Parent()) {
      under = &t->GetGameObject() == &root;
    }
    if (!under) continue;
    const platform::Graphic* graphic = object.GetComponent<platform::Graphic>();
    if (graphic == nullptr || !graphic->Enabled()) continue;
    ++checked;
    const std::string what = state + ": " + object.Name();
    const auto* label = dynamic_cast<const platform::Text*>(graphic);
    if (label != nullptr && !label->text.empty()) {
      const platform::Vector2 size = label->Rect().Size();
      if (label->wrap) {
        EXPECT_LE(label->PreferredHeight(), size.y + 1.0f) << what << " \"" << label->text << "\" is too tall";
      // A word wider than the rectangle keeps its line whole and runs over its sides.
      for (const platform::TextLine& line :
           platform::TextPainter::Layout(label->text, label->fontSize, label->bold, true, size.x)) {
        EXPECT_LE(line.width, size.x + 1.0f) << what << " \"" << line.text << "\" is too wide";
      }
      } else {
        EXPECT_LE(label->PreferredWidth(), size.x + 1.0f) << what << " \"" << label->text << "\" is too wide";
      }
    }
    platform::Rect rect = graphic->Rect().ScreenRect();
    if (node.clipPx) {
      rect = ClipRect(rect, *node.clipPx);
      if (rect.width <= 0.0f || rect.height <= 0.0f) continue;
    }
    EXPECT_TRUE(RectWithin(rect, screen, 1.0f)) << what << " leaves the screen";
    // Dims and backdrops tied to the screen's edges may run under a notch; nothing else may.
    const bool edgeBound = rect.x <= 1.0f || rect.y <= 1.0f || rect.XMax() >= screen.XMax() - 1.0f ||
                           rect.YMax() >= screen.YMax() - 1.0f;
    if (!edgeBound) {
      EXPECT_TRUE(RectWithin(rect, safe, 1.0f)) << what << " leaves the safe area";
    }
  }
  EXPECT_GT(checked, 0) << state << ": nothing of " << root.Name() << " is drawn";
}

}  // namespace deepdrill::test
