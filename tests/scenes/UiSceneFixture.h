#pragma once
// The game scene's user interface as the scene builds it, over an idle controller whose
// record the test sets, with a probe renderer that shows where text was drawn.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/GameFiles.h"
#include "platform/TextProbeRenderer.h"
#include "game/DigGameManager.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"
#include "platform/RenderSystem.h"
#include "platform/Screen.h"
#include "platform/Text.h"
#include "platform/services/UrlLauncher.h"
#include "scenes/GameUi.h"
#include "screen/ResolutionManager.h"
#include "ui/ScreensFixture.h"
#include "ui/UIManager.h"

namespace deepdrill::test {

/// Keeps the addresses the game asks the browser for.
class RecordingUrlLauncher final : public platform::UrlLauncher {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

class UiSceneFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    ASSERT_TRUE(LoadGameTerms());
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    platform::UrlLauncher::Install(launcher_);  // until the engine goes
  }

  /// The UI on a screen of widthPx x heightPx in language, built inside one scene build as
  /// the game scene does, its first frame run and the start screen filled from a record
  /// with these values.
  UIManager* BuildUi(int bestScore = 0, int stage = 0, int savedScore = 0) {
    manager_ = MakeIdleManager();
    manager_->data.BestScore = bestScore;
    manager_->data.Stage = stage;
    manager_->data.SavedScore = savedScore;
    // A countdown that finds no run going ends it; the HUD tests show one without a run.
    manager_->IsGame = true;
    {
      platform::Engine::BuildScope scope(GetEngine());
      Make("ResolutionManager")->AddComponent<ResolutionManager>()->BaseRevision = {720.0f, 1280.0f};
      ui_ = BuildGameUi();
    }
    RunFrames(1);
    ui_->InitializeUI(bestScore);
    RunFrames(1);
    return ui_;
  }

  /// Draws one frame of the whole picture into the probe.
  void Draw() {
    if (!probe_ || probe_->WidthPx() != platform::Screen::Width() || probe_->HeightPx() != platform::Screen::Height()) {
      probe_ = std::make_unique<TextProbeRenderer>(platform::Screen::Width(), platform::Screen::Height());
    }
    platform::RenderSystem::DrawFrame(*probe_);
  }

  /// Where the last frame drew label's text: the inked part of a text picture lying within
  /// the label's rectangle (its outline allowed for) and about as wide as the label's text;
  /// nullopt when no such picture was drawn.
  std::optional<platform::Rect> DrawnGlyphs(const platform::Text& label) const {
    if (!probe_ || label.text.empty()) return std::nullopt;
    const float scale = platform::Screen::Width() / 720.0f;
    const float marginPx = (label.outlineWidth + 2.0f) * scale;
    const platform::Rect box = label.Rect().ScreenRect();
    const float wantWidthPx = label.PreferredWidth() * scale;
    for (const TextProbeRenderer::Draw* draw : probe_->TexturedDraws()) {
      const std::optional<platform::Rect> ink = probe_->CoverageBounds(*draw);
      if (!ink) continue;
      const bool inside = ink->x >= box.x - marginPx && ink->XMax() <= box.XMax() + marginPx &&
                          ink->y >= box.y - marginPx && ink->YMax() <= box.YMax() + marginPx;
      // Wrapped text is no wider than its widest line; one line is nearly its advance.
      const bool wideEnough = ink->width >= wantWidthPx * (label.wrap ? 0.2f : 0.5f);
      const bool narrowEnough = ink->width <= wantWidthPx + 2.0f * marginPx;
      if (inside && wideEnough && narrowEnough) return ink;
    }
    return std::nullopt;
  }

  /// Expects label drawn this frame showing text.
  void ExpectShows(const platform::Ref<platform::Text>& label, const std::string& text, const std::string& what) {
    ExpectShows(label.Get(), text, what);
  }
  void ExpectShows(const platform::Text* label, const std::string& text, const std::string& what) {
    ASSERT_NE(label, nullptr) << what;
    EXPECT_EQ(label->text, text) << what;
    EXPECT_TRUE(label->GetGameObject().ActiveInHierarchy()) << what;
    EXPECT_TRUE(DrawnGlyphs(*label).has_value()) << what << " \"" << text << "\" is not drawn in its place";
  }

  std::shared_ptr<RecordingUrlLauncher> launcher_ = std::make_shared<RecordingUrlLauncher>();
  DigGameManager* manager_ = nullptr;
  UIManager* ui_ = nullptr;
  std::unique_ptr<TextProbeRenderer> probe_;
};

}  // namespace deepdrill::test
