// The notice of a save that could not be made, in the real game scene on a real store file.

#include "ui/SaveFailNotice.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "flow/FlowFixture.h"
#include "platform/KeyValueStore.h"
#include "platform/Text.h"
#include "services/StoredKeys.h"

namespace deepdrill {
namespace {

class SaveFailNoticeTest : public test::FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    folder_ = test::TestTempPath("deepdrill-savefail-");
    std::filesystem::remove_all(folder_);
    store_ = platform::KeyValueStore::OpenFile(folder_ / "store.db");
    store_->SetFailureReporter([this](std::string_view line) { reported_.emplace_back(line); });
    platform::KeyValueStore::SetActive(store_.get());
  }
  void TearDown() override {
    FlowFixture::TearDown();
    if (lock_ != nullptr) sqlite3_close(lock_);
    store_.reset();
    std::filesystem::remove_all(folder_);
  }
  // Another process takes the store's write lock and keeps it until Unlock.
  void Lock() {
    ASSERT_EQ(sqlite3_open((folder_ / "store.db").c_str(), &lock_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void Unlock() { ASSERT_EQ(sqlite3_exec(lock_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); }
  // The record as another reader of the file finds it.
  std::string RecordOnFile() const {
    return platform::KeyValueStore::OpenFile(folder_ / "store.db")->GetString(StoredKeys::kData);
  }
  static platform::GameObject* Notice() {
    SaveFailNotice* notice = platform::FindObjectOfType<SaveFailNotice>();
    return notice != nullptr ? notice->Tf_Notice.Get() : nullptr;
  }

  std::filesystem::path folder_;
  std::unique_ptr<platform::KeyValueStore> store_;
  std::vector<std::string> reported_;
  sqlite3* lock_ = nullptr;
};

TEST_F(SaveFailNoticeTest, ShowsWhileTheProgressIsUnsavedAndGoesOnceARetryWritesIt) {
  Lock();
  // The first load of the game scene unlocks mission 1 and saves.
  Boot();
  ASSERT_NE(Notice(), nullptr);
  EXPECT_TRUE(Shown(Notice()));
  const auto* caption = Notice()->GetComponentInChildren<platform::Text>();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetText(), platform::Localization::Term("UI_Label_SaveFailed"));
  EXPECT_TRUE(std::any_of(reported_.begin(), reported_.end(), [](const std::string& line) {
    return line.rfind("KeyValueStore: cannot write \"data\"", 0) == 0;
  })) << "the record's save was reported";
  EXPECT_TRUE(RecordOnFile().empty());
  const std::size_t reports = reported_.size();

  // Still refused a second later: the notice stays and a failed retry says nothing new.
  RunSeconds(SaveFailNotice::kRetryEverySec + 0.1);
  EXPECT_TRUE(Shown(Notice()));
  EXPECT_EQ(reported_.size(), reports);

  Unlock();
  RunSeconds(SaveFailNotice::kRetryEverySec + 0.1);
  EXPECT_FALSE(Shown(Notice()));
  EXPECT_EQ(RecordOnFile(), Manager()->data.ToJson()) << "the retry wrote the newest record";
}

TEST_F(SaveFailNoticeTest, StaysHiddenWhileSavesGoThrough) {
  Boot();
  ASSERT_NE(Notice(), nullptr);
  EXPECT_FALSE(Shown(Notice()));
  EXPECT_TRUE(reported_.empty());
  EXPECT_FALSE(RecordOnFile().empty());
}

}  // namespace
}  // namespace deepdrill
