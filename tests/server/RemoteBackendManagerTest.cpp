// The backend manager signed in to a real deepdrill-server: its requests leave the frame and
// their answers are taken up by a later one; a server that is down at the start is asked
// again until it is back.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TempFolder.h"
#include "online/BackendManager.h"
#include "online/BackendWorker.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/services/DeviceIdentifier.h"
#include "platform/services/HttpBackend.h"
#include "server/ServerProcess.h"
#include "services/StoredKeys.h"

namespace deepdrill::test {
namespace {

class RemoteBackendManagerTest : public EngineFixture {
 protected:
  RemoteBackendManagerTest() : folder_("deepdrill-remote-") { std::filesystem::create_directories(folder_.Path()); }

  void SetUp() override {
    store_ = platform::KeyValueStore::OpenInMemory();
    platform::KeyValueStore::SetActive(store_.get());
    platform::DeviceIdentifier::SetDataFolder(folder_.Path() / "device");
    platform::Clock::UseSimulated(platform::DateTime::FromCivil(2026, 12, 22, 12, 0, 0), [] { return 0.0; });
  }
  void TearDown() override {
    EngineFixture::TearDown();
    platform::BackendClient::SetDefault(nullptr);
    client_.reset();
    platform::KeyValueStore::SetActive(nullptr);
    platform::DeviceIdentifier::SetDataFolder({});
  }

  void StartServer(unsigned short port = 0) {
    std::vector<std::string> extra = {"--rate-per-address", "0"};
    // A later server serves where the game was told to look: on the port the first one had
    // (the last --port given wins).
    if (port != 0) extra.insert(extra.end(), {"--port", std::to_string(port)});
    server_.reset();
    server_ = std::make_unique<ServerProcess>(folder_.Path() / "data", folder_.Path() / "server.log", extra);
    ASSERT_NE(server_->Port(), 0) << FileText(folder_.Path() / "server.log");
  }
  void UseClient(unsigned short port) {
    platform::HttpBackend::Options options;
    options.url = "http://127.0.0.1:" + std::to_string(port);
    client_ = std::make_shared<platform::HttpBackend>(options);
    platform::BackendClient::SetDefault(client_);
  }
  // Frames with every answer in between, as a headless run takes them.
  void Settle(BackendManager* manager, int frames = 16) {
    for (int i = 0; i < frames; ++i) {
      client_->WaitIdle();
      manager->WaitIdle();
      client_->WaitIdle();
      RunFrames(1);
    }
  }

  TempFolder folder_;
  std::unique_ptr<platform::KeyValueStore> store_;
  std::unique_ptr<ServerProcess> server_;
  std::shared_ptr<platform::HttpBackend> client_;
};

TEST_F(RemoteBackendManagerTest, SignsInAndReportsOffTheFrameWithTheAnswersInALaterFrame) {
  StartServer();
  UseClient(server_->Port());
  BackendManager* manager = Make("BackendManager")->AddComponent<BackendManager>();
  Settle(manager);
  ASSERT_TRUE(manager->isLoginSuccess);
  EXPECT_EQ(store_->GetString(StoredKeys::kBackendId), platform::DeviceIdentifier::Get());
  const platform::BackendResult user = client_->GetUserInfo();
  nlohmann::json row = user.GetReturnValuetoJSON();
  EXPECT_EQ(row["row"]["nickname"].dump().size(), 12u) << user.ToString();

  // The reports leave at once; the row the first makes is known only once a frame has
  // taken its answer, and the second, asked before that, keeps to the same row.
  manager->ReportScore(120);
  manager->ReportScore(130);
  EXPECT_EQ(store_->GetString(StoredKeys::kReportScoreIndate), "");
  manager->WaitIdle();
  EXPECT_EQ(store_->GetString(StoredKeys::kReportScoreIndate), "");
  RunFrames(1);
  const std::string inDate = store_->GetString(StoredKeys::kReportScoreIndate);
  ASSERT_FALSE(inDate.empty());
  const platform::BackendResult rows = client_->GetMyData("Score");
  nlohmann::json body = rows.GetReturnValuetoJSON();
  nlohmann::json list = body["rows"];
  ASSERT_EQ(list.size(), 1u) << rows.ToString();
  EXPECT_EQ(list[0]["inDate"]["S"], inDate);
  // Neither report sent the best's run: the row waits for it, holding no score.
  EXPECT_FALSE(list[0].contains("val")) << rows.ToString();

  // The rank panel's load answers in a later frame too (none here: no best without its run).
  int calls = 0;
  manager->LoadScore([&calls](int, int, int, std::string) { ++calls; });
  Settle(manager, 2);
  EXPECT_EQ(calls, 0);
}

// The game ends (its engine goes) right after asking: what it asked still reaches the
// server before the program waits no more, in the order asked; only the answers, which no
// frame is left to take, are dropped.
TEST_F(RemoteBackendManagerTest, RequestsAskedAsTheGameEndsStillReachTheServer) {
  StartServer();
  UseClient(server_->Port());
  BackendManager* manager = Make("BackendManager")->AddComponent<BackendManager>();
  Settle(manager);
  ASSERT_TRUE(manager->isLoginSuccess);
  // The rank panel's requests go first, so the reports wait behind them as the engine goes.
  manager->LoadScore([](int, int, int, std::string) {});
  manager->ReportScore(140);
  manager->ReportScore(150);
  RestartEngine();
  ASSERT_TRUE(BackendWorker::WaitForLeftRequests(std::chrono::seconds(30)));
  const platform::BackendResult rows = client_->GetMyData("Score");
  nlohmann::json list = rows.GetReturnValuetoJSON()["rows"];
  ASSERT_EQ(list.size(), 1u) << rows.ToString();
  EXPECT_FALSE(list[0].contains("val")) << "neither best had its run: " << rows.ToString();
  EXPECT_EQ(store_->GetString(StoredKeys::kReportScoreIndate), "") << "an answer taken with no frame left";
}

// A fresh player's first best is refused (here: no run sent), so his row holds no score. At
// the next login that row is still his: known, with no best read from it, so the game
// reports its best again, into that row.
TEST_F(RemoteBackendManagerTest, ARowWithoutAScoreIsKnownAtTheNextLoginSoTheBestIsReportedAgain) {
  StartServer();
  UseClient(server_->Port());
  BackendManager* first = Make("BackendManager")->AddComponent<BackendManager>();
  Settle(first);
  ASSERT_TRUE(first->isLoginSuccess);
  first->ReportScore(120);
  Settle(first, 2);
  const std::string inDate = store_->GetString(StoredKeys::kReportScoreIndate);
  ASSERT_FALSE(inDate.empty());

  RestartEngine();
  // As after a reinstall: the row is learnt from the server alone.
  store_->SetString(StoredKeys::kReportScoreIndate, "");
  BackendManager* again = Make("BackendManager")->AddComponent<BackendManager>();
  Settle(again);
  ASSERT_TRUE(again->isLoginSuccess);
  EXPECT_TRUE(again->IsScoreRowKnown());
  EXPECT_FALSE(again->OnlineBestScore().has_value()) << "the row holds no score to take";
  EXPECT_EQ(store_->GetString(StoredKeys::kReportScoreIndate), inDate);
  again->ReportScore(120);
  Settle(again, 2);
  const platform::BackendResult rows = client_->GetMyData("Score");
  EXPECT_EQ(rows.GetReturnValuetoJSON()["rows"].size(), 1u) << "the report went into the known row: "
                                                             << rows.ToString();
}

TEST_F(RemoteBackendManagerTest, AServerDownAtTheStartIsAskedAgainUntilItIsBack) {
  StartServer();
  const unsigned short port = server_->Port();
  server_.reset();
  UseClient(port);
  BackendManager* manager = Make("BackendManager")->AddComponent<BackendManager>();
  Settle(manager);
  EXPECT_FALSE(manager->isLoginSuccess);
  EXPECT_EQ(store_->GetString(StoredKeys::kBackendId), "");
  StartServer(port);
  // Not before the pause between tries is over.
  RunSeconds(BackendManager::kSignInRetrySec / 2);
  Settle(manager, 4);
  EXPECT_FALSE(manager->isLoginSuccess);
  RunSeconds(BackendManager::kSignInRetrySec / 2);
  Settle(manager);
  EXPECT_TRUE(manager->isLoginSuccess);
  EXPECT_EQ(store_->GetString(StoredKeys::kBackendId), platform::DeviceIdentifier::Get());
}

}  // namespace
}  // namespace deepdrill::test
