/*
 * Drives the leaderboard overlay through an embedded backend installed as the default client, and
 * reads the outcome back from the text objects in the scene. The tests sign players up and report
 * their scores through that backend, open the overlay, run a frame and then look objects up by
 * name. The captions are loaded as localisation terms beforehand, so the reasons for having
 * nothing to list can be compared as text.
 */
#include "platform/services/BackendLeaderboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Text.h"
#include "platform/UiTestScene.h"
#include "platform/services/EmbeddedBackend.h"
#include "platform/services/ServiceOverlay.h"

namespace deepdrill::platform {
namespace {

class BackendLeaderboardTest : public test::UiFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Localization::LoadJson(R"({"languages": ["English"], "terms": {
        "Board_SignedOut": {"English": "Sign in first."},
        "Board_Missing": {"English": "No such board."},
        "Board_Empty": {"English": "Nobody yet."}}})"));
    ServiceCaptions terms;
    terms.leaderboardSignedOut = "Board_SignedOut";
    terms.leaderboardMissing = "Board_Missing";
    terms.leaderboardEmpty = "Board_Empty";
    ServiceOverlay::SetCaptions(terms);
    EmbeddedBackend::Options options;
    options.passwordCost = PasswordHash::Minimum();
    // The title is what the overlay is asked for; the table and column are the ones Player writes
    // its scores to. The three must agree for a score to be listed.
    options.rankings = {{"Best score", "Score", "val"}};
    options.utcNow = [] { return DateTime::FromCivil(2026, 12, 22, 10, 0, 0); };
    backend_ = std::make_shared<EmbeddedBackend>(options);
    backend_->Initialize(nullptr);
    backend_->WaitIdle();
    BackendClient::SetDefault(backend_);
  }
  void TearDown() override {
    // The scene is torn down while the default client is still set. Clearing the client afterwards
    // keeps this test's backend from being found by the next one.
    UiFixture::TearDown();
    BackendClient::SetDefault(nullptr);
  }
  // Makes a new player the signed-in one, with the id doubling as password, and reports one score.
  // Each call replaces the session of the call before. A failed ASSERT leaves this helper but not
  // the test that called it.
  void Player(const std::string& id, const std::string& nickname, int score) {
    BackendResult signedUp;
    backend_->CustomSignUp(id, id, id, [&signedUp](BackendResult r) { signedUp = std::move(r); });
    backend_->WaitIdle();
    ASSERT_TRUE(backend_->SaveToken(signedUp).IsSuccess());
    ASSERT_TRUE(backend_->CreateNickname(nickname).IsSuccess());
    const std::string row = backend_->Insert("Score", {{"val", score}}).GetInDate();
    ASSERT_TRUE(backend_->UpdateRankingScore("Score", "val", score, row).IsSuccess());
  }
  // Finds active objects only, so a hidden object counts as missing, just like a destroyed one.
  GameObject* Find(const std::string& name) {
    for (const auto& go : GetEngine().Objects()) {
      if (go->Name() == name && go->ActiveInHierarchy()) return go.get();
    }
    return nullptr;
  }
  std::string TextOf(const std::string& name) {
    GameObject* go = Find(name);
    return go != nullptr && go->GetComponent<Text>() != nullptr ? go->GetComponent<Text>()->GetText() : "<none>";
  }

  std::shared_ptr<EmbeddedBackend> backend_;
};

TEST_F(BackendLeaderboardTest, ListsTheBestEntriesAndCloses) {
  Player("a", "Alpha", 1500);
  Player("b", "Bravo", 90000);
  Player("c", "Charlie", 700);
  ASSERT_NE(BackendLeaderboard::Show("Best score"), nullptr);
  RunFrames(1);
  EXPECT_EQ(TextOf("LeaderboardTitle"), "Best score");
  // The players were added as 1500, 90000, 700, so this order needs sorting by score. The scores
  // are also shown with a comma between thousands.
  const char* expected[][3] = {{"1", "Bravo", "90,000"}, {"2", "Alpha", "1,500"}, {"3", "Charlie", "700"}};
  for (int i = 0; i < 3; ++i) {
    const std::string row = "LeaderboardRow" + std::to_string(i + 1);
    EXPECT_EQ(TextOf(row + "Rank"), expected[i][0]) << row;
    EXPECT_EQ(TextOf(row + "Name"), expected[i][1]) << row;
    EXPECT_EQ(TextOf(row + "Score"), expected[i][2]) << row;
  }
  EXPECT_EQ(Find("LeaderboardRow4Rank"), nullptr);

  GameObject* close = Find(BackendLeaderboard::kCloseButtonName);
  ASSERT_NE(close, nullptr);
  Tap(CentreOf(close));
  RunFrames(1);
  EXPECT_EQ(Find("BackendLeaderboard"), nullptr);
}

TEST_F(BackendLeaderboardTest, SaysWhyThereIsNothingToList) {
  struct Case {
    const char* name;
    const char* title;
    bool signedIn;
    const char* reason;
  };
  // The signed-out case has to come first: Player leaves its session in place for the cases after
  // it.
  const Case cases[] = {
      {"not signed in", "Best score", false, "Sign in first."},
      {"unknown ranking", "Weekly", true, "No such board."},
  };
  for (const Case& c : cases) {
    if (c.signedIn) Player(std::string("p-") + c.name, "Solo", 5);
    GameObject* overlay = BackendLeaderboard::Show(c.title);
    RunFrames(1);
    // A search from the end limited to position 0 is a test for a prefix, so the text may go on
    // after the reason.
    EXPECT_EQ(TextOf("LeaderboardEmpty").rfind(c.reason, 0), 0u) << c.name << ": " << TextOf("LeaderboardEmpty");
    Destroy(overlay);
    // Lets the destroyed overlay leave the scene, or the next case could read the text of this
    // one.
    RunFrames(1);
  }
}

}  // namespace
}  // namespace deepdrill::platform
