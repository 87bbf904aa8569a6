// Labels bound to a term: they show the current language's text, follow every language
// change while shown or hidden, keep what the game wrote until the next change, and fill a
// term's placeholders again in each language.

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

constexpr const char* kTable = R"json({
  "languages": ["English", "Korean"],
  "terms": {
    "Greeting": {"English": "Hello", "Korean": "안녕"},
    "Farewell": {"English": "Bye", "Korean": "잘 가"},
    "Level": {"English": "Level {0} ({1})", "Korean": "레벨 {0} ({1})"},
    "Found": {"English": "You found the {0}!", "Korean": "{0}을(를) 찾았어요!"}
  }
})json";

class LocalizedTextTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Localization::LoadJson(kTable));
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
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

TEST_F(LocalizedTextTest, ATermWithArgumentsIsFilledAgainInEachLanguage) {
  GameObject* go = Make("level");
  go->AddComponent<RectTransform>();
  auto* label = go->AddComponent<Text>();
  LocalizedText::Show(*label, "Level", {4, "1,234"});
  EXPECT_EQ(label->text, "Level 4 (1,234)");
  ASSERT_EQ(go->GetComponentsInChildren<LocalizedText>().size(), 1u);
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(label->text, "레벨 4 (1,234)");

  // Shown again with other words: the same binding, the particle chosen by the word.
  LocalizedText::Show(*label, "Found", {"바다"});
  EXPECT_EQ(label->text, "바다를 찾았어요!");
  EXPECT_EQ(go->GetComponentsInChildren<LocalizedText>().size(), 1u);
  LocalizedText::Show(*label, "Found", {"드릴"});
  EXPECT_EQ(label->text, "드릴을 찾았어요!");
  ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
  EXPECT_EQ(label->text, "You found the 드릴!");

  // Left blank: no language change brings a term back.
  LocalizedText::Show(*label, "");
  EXPECT_EQ(label->text, "");
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(label->text, "");

  // A label without a binding takes one only when there is a term to show.
  GameObject* plainObject = Make("plain");
  plainObject->AddComponent<RectTransform>();
  auto* plain = plainObject->AddComponent<Text>();
  plain->text = "written";
  LocalizedText::Show(*plain, "");
  EXPECT_EQ(plain->text, "");
  EXPECT_EQ(plainObject->GetComponent<LocalizedText>(), nullptr);
}

}  // namespace
}  // namespace deepdrill::platform
