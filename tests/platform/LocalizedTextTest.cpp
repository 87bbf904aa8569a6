// Labels bound to a term: they show the current language's text, follow every language
// change while shown or hidden, and keep what the game wrote until the next change.

#include "platform/LocalizedText.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UiBuilder.h"

namespace deepdrill::platform {
namespace {

constexpr const char* kTable = R"({
  "languages": ["English", "Korean"],
  "terms": {
    "Greeting": {"English": "Hello", "Korean": "안녕"},
    "Farewell": {"English": "Bye", "Korean": "잘 가"}
  }
})";

class LocalizedTextTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Localization::LoadJson(kTable));
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  }
  void TearDown() override {
    test::EngineFixture::TearDown();
    Localization::LoadFile(DEEPDRILL_SOURCE_DATA_DIR "/terms.json");
    // The table keeps the language across loads; the tests after this one start in English.
    Localization::SetCurrentLanguage("English");
  }
  Text* Bound(const char* name, const char* term) {
    GameObject* go = Make(name);
    go->AddComponent<RectTransform>();
    auto* label = go->AddComponent<Text>();
    label->text = "authored";
    go->AddComponent<LocalizedText>()->term = term;
    return label;
  }
};

TEST_F(LocalizedTextTest, ShownAndHiddenLabelsFollowTheLanguage) {
  Text* shown = nullptr;
  Text* hidden = nullptr;
  {
    Engine::BuildScope scope(GetEngine());
    shown = Bound("shown", "Greeting");
    hidden = Bound("hidden", "Farewell");
    hidden->GetGameObject().SetActive(false);
  }
  EXPECT_EQ(shown->text, "Hello");

  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(shown->text, "안녕");
  // A screen shown later must not open in the old language.
  hidden->GetGameObject().SetActive(true);
  EXPECT_EQ(hidden->text, "잘 가");

  ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  EXPECT_EQ(shown->text, "Hello");
  EXPECT_EQ(hidden->text, "Bye");

  // A screen closed and opened again shows what changed while it was away.
  shown->GetGameObject().SetActive(false);
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(shown->text, "안녕") << "while hidden";
  shown->GetGameObject().SetActive(true);
  EXPECT_EQ(shown->text, "안녕") << "shown again";
}

TEST_F(LocalizedTextTest, ACaptionOfAScreenNeverShownFollowsTheLanguageAndKeepsWhatTheGameWrote) {
  GameObject* screen = Make("Screen");
  screen->SetActive(false);
  Text* caption =
      UiBuilder::MakeCaption(*screen, "Caption", "Greeting", UiBuilder::Layout::Centered({}, {300, 60}), {});
  EXPECT_EQ(caption->text, "Hello");

  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(caption->text, "안녕") << "before the screen is first shown";

  caption->SetText("Use");
  screen->SetActive(true);
  EXPECT_EQ(caption->text, "Use") << "first showing";
  ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  EXPECT_EQ(caption->text, "Hello");
}

TEST_F(LocalizedTextTest, TextTheGameWritesStaysUntilTheNextChange) {
  Text* label = Bound("caption", "Greeting");
  label->SetText("Use");
  label->GetGameObject().SetActive(false);
  label->GetGameObject().SetActive(true);
  EXPECT_EQ(label->text, "Use");

  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(label->text, "안녕");
}

TEST_F(LocalizedTextTest, SetTermRebindsAtOnceAndAnEmptyTermLeavesTheLabelAlone) {
  Text* label = Bound("caption", "Greeting");
  label->GetGameObject().GetComponent<LocalizedText>()->SetTerm("Farewell");
  EXPECT_EQ(label->text, "Bye");

  Text* unbound = Bound("plain", "");
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(unbound->text, "authored");
  EXPECT_EQ(label->text, "잘 가");
}

}  // namespace
}  // namespace deepdrill::platform
