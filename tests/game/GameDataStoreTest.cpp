// What a save writes over what is already stored.

#include "game/GameDataStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/RecordFixture.h"
#include "services/StoredKeys.h"

namespace deepdrill {
namespace {

class GameDataStoreTest : public RecordFixture {};

GameData WithBest(int bestScore, int coin) {
  GameData data;
  data.BestScore = bestScore;
  data.Coin = coin;
  return data;
}

// However the live record came to hold less (a fresh record after a damaged read, an older
// copy), the best score on file never goes down; everything else is the live record's.
TEST_F(GameDataStoreTest, ASaveNeverLowersTheStoredBestScore) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;  // the "data" text on file; nullopt: none
    int liveBest;
    int writtenBest;
  } const cases[] = {
      {"a lower best than stored", WithBest(900, 1).ToJson(), 40, 900},
      {"a higher best than stored", WithBest(40, 1).ToJson(), 900, 900},
      {"the same best", WithBest(40, 1).ToJson(), 40, 40},
      {"nothing stored", std::nullopt, 40, 40},
      {"a stored text that cannot be read", std::string(R"({"BestScore":"many")"), 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store().DeleteKey(StoredKeys::kData);
    if (c.stored) Store().SetString(StoredKeys::kData, *c.stored);
    int written = -1;
    EXPECT_TRUE(GameDataStore::Write(Store(), WithBest(c.liveBest, 7), &written));
    EXPECT_EQ(written, c.writtenBest);
    EXPECT_EQ(Store().GetString(StoredKeys::kData), WithBest(c.writtenBest, 7).ToJson());
  }
}

TEST_F(GameDataStoreTest, TheGamesSaveRaisesItsLiveBestToTheStoredOne) {
  Store().SetString(StoredKeys::kData, WithBest(900, 1).ToJson());
  DigGameManager* manager = CreateManager();
  manager->data = WithBest(40, 5);
  manager->DataSave(false);
  EXPECT_EQ(manager->data.BestScore, 900) << "what the screens show matches what is kept";
  EXPECT_EQ(Store().GetString(StoredKeys::kData), WithBest(900, 5).ToJson());
}

}  // namespace
}  // namespace deepdrill
