#include "platform/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "LogCapture.h"
#include "RawStoreFile.h"
#include "TempFolder.h"

namespace deepdrill::platform {
namespace {

// A fresh folder per test under the system's temporary directory, removed afterwards.
class KeyValueStoreFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::TestTempPath("deepdrill-kv-");
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST(KeyValueStoreTest, IntsStringsDefaultsOverwriteAndDelete) {
  auto store = KeyValueStore::OpenInMemory();
  EXPECT_FALSE(store->HasKey("SoundState"));
  EXPECT_EQ(store->GetInt("SoundState", 1), 1);
  EXPECT_EQ(store->GetString("data", "none"), "none");

  store->SetInt("SoundState", 0);
  store->SetString("data", "{\"Stage\":3}");
  EXPECT_TRUE(store->HasKey("SoundState"));
  EXPECT_EQ(store->GetInt("SoundState", 1), 0);
  EXPECT_EQ(store->GetString("data"), "{\"Stage\":3}");

  store->SetInt("SoundState", -7);
  store->SetString("data", "");
  EXPECT_EQ(store->GetInt("SoundState", 1), -7);
  EXPECT_EQ(store->GetString("data", "none"), "") << "an empty string is a value, not an absent key";
  EXPECT_TRUE(store->HasKey("data"));

  store->DeleteKey("SoundState");
  store->DeleteKey("never-there");
  EXPECT_FALSE(store->HasKey("SoundState"));
  EXPECT_EQ(store->GetInt("SoundState", 1), 1);
}

TEST(KeyValueStoreTest, AKeyHoldsOneTypeAndTheOtherReadsAsDefault) {
  auto store = KeyValueStore::OpenInMemory();
  store->SetInt("n", 5);
  store->SetString("s", "12");
  EXPECT_EQ(store->GetString("n", "dflt"), "dflt");
  EXPECT_EQ(store->GetInt("s", -1), -1) << "a digit string is not an int";

  store->SetString("n", "now text");
  EXPECT_EQ(store->GetInt("n", -1), -1);
  EXPECT_EQ(store->GetString("n"), "now text");
}

TEST(KeyValueStoreTest, KeysAndValuesAreTakenLiterally) {
  auto store = KeyValueStore::OpenInMemory();
  const std::string awkwardKey = "x'; DROP TABLE kv; --";
  const std::string withNul("a\0b", 3);
  store->SetString(awkwardKey, withNul);
  store->SetString("\xEB\x8D\xB0\xEC\x9D\xB4\xED\x84\xB0", "\xED\x95\x9C");
  store->SetInt("max", 2147483647);
  store->SetInt("min", -2147483647 - 1);
  EXPECT_EQ(store->GetString(awkwardKey), withNul);
  EXPECT_EQ(store->GetString("\xEB\x8D\xB0\xEC\x9D\xB4\xED\x84\xB0"), "\xED\x95\x9C");
  EXPECT_EQ(store->GetInt("max"), 2147483647);
  EXPECT_EQ(store->GetInt("min"), -2147483647 - 1);
  EXPECT_FALSE(store->HasKey("x"));
}

TEST(KeyValueStoreTest, ToJsonListsEveryKeySortedWithItsType) {
  auto store = KeyValueStore::OpenInMemory();
  store->SetString("data", "{\"Coin\":1}");
  store->SetInt("VibrateState", 0);
  store->SetInt("LowHPAlert", 1);
  store->SetString("backend_id", "");
  const nlohmann::ordered_json all = store->ToJson();
  EXPECT_EQ(all.dump(), R"({"LowHPAlert":1,"VibrateState":0,"backend_id":"","data":"{\"Coin\":1}"})");
  EXPECT_EQ(store->DumpJson(), all.dump());
  EXPECT_EQ(KeyValueStore::OpenInMemory()->DumpJson(), "{}");
}

TEST_F(KeyValueStoreFileTest, SurvivesCloseAndReopenInNewFolders) {
  const std::filesystem::path file = folder_ / "nested" / "deeper" / "store.db";
  {
    auto store = KeyValueStore::OpenFile(file);
    EXPECT_EQ(store->File(), file);
    store->SetInt("SoundState", 0);
    store->SetString("lastShowStarrate", "20261222");
    store->SetString("gone", "x");
    store->DeleteKey("gone");
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  auto reopened = KeyValueStore::OpenFile(file);
  EXPECT_EQ(reopened->GetInt("SoundState", 1), 0);
  EXPECT_EQ(reopened->GetString("lastShowStarrate"), "20261222");
  EXPECT_FALSE(reopened->HasKey("gone"));
}

TEST_F(KeyValueStoreFileTest, TwoHandlesOnOneFileSeeEachOthersWrites) {
  const std::filesystem::path file = folder_ / "store.db";
  auto writer = KeyValueStore::OpenFile(file);
  auto reader = KeyValueStore::OpenFile(file);
  writer->SetInt("Coin", 12);
  EXPECT_EQ(reader->GetInt("Coin"), 12);
}

TEST_F(KeyValueStoreFileTest, UnopenableFileThrowsAClearMessage) {
  std::filesystem::create_directories(folder_);
  // A folder where the file should be.
  const std::filesystem::path file = folder_ / "taken";
  std::filesystem::create_directories(file);
  try {
    KeyValueStore::OpenFile(file);
    FAIL() << "opening a folder as a store must fail";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(KeyValueStore::OpenFile(""), std::runtime_error);
}

// A staged store plays on a copy: the file only changes when the copy is committed.
TEST_F(KeyValueStoreFileTest, StagedStoreLeavesTheFileAloneUntilCommitted) {
  const std::filesystem::path file = folder_ / "store.db";
  KeyValueStore::OpenFile(file)->SetString("data", "old");
  KeyValueStore::OpenFile(file)->SetInt("SoundState", 1);

  auto staged = KeyValueStore::OpenFileStaged(file);
  EXPECT_TRUE(staged->IsStaged());
  EXPECT_EQ(staged->File(), file);
  EXPECT_EQ(staged->GetString("data"), "old") << "the copy starts with the file's content";
  staged->SetString("data", "new");
  staged->DeleteKey("SoundState");
  staged->SetInt("Coin", 7);

  auto onFile = KeyValueStore::OpenFile(file);
  EXPECT_EQ(onFile->DumpJson(), R"({"SoundState":1,"data":"old"})") << "nothing reaches the file before the commit";

  std::string error;
  ASSERT_TRUE(staged->CommitToFile(&error)) << error;
  EXPECT_EQ(onFile->DumpJson(), R"({"Coin":7,"data":"new"})") << "an open handle sees the committed content";

  // Still staged after a commit: later writes wait for the next one.
  staged->SetInt("Coin", 8);
  EXPECT_EQ(onFile->GetInt("Coin"), 7);
  ASSERT_TRUE(staged->CommitToFile(&error)) << error;
  onFile.reset();
  EXPECT_EQ(KeyValueStore::OpenFile(file)->DumpJson(), R"({"Coin":8,"data":"new"})");
}

TEST_F(KeyValueStoreFileTest, StagedStoreOfAMissingFileCreatesItOnlyOnCommit) {
  const std::filesystem::path file = folder_ / "nested" / "store.db";
  auto staged = KeyValueStore::OpenFileStaged(file);
  EXPECT_EQ(staged->DumpJson(), "{}");
  staged->SetString("data", "{}");
  EXPECT_FALSE(std::filesystem::exists(folder_)) << "neither the folder nor the file before the commit";

  std::string error;
  ASSERT_TRUE(staged->CommitToFile(&error)) << error;
  EXPECT_EQ(KeyValueStore::OpenFile(file)->GetString("data"), "{}");
}

TEST_F(KeyValueStoreFileTest, StagedStoreProblemsAreReportedAndKeepTheFile) {
  std::filesystem::create_directories(folder_);
  const std::filesystem::path notADatabase = folder_ / "text.db";
  { std::ofstream(notADatabase) << "this is not a database, it is a note to myself about the game\n"; }
  try {
    KeyValueStore::OpenFileStaged(notADatabase);
    FAIL() << "a damaged file must not open as an empty copy";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(notADatabase.string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(KeyValueStore::OpenFileStaged(""), std::runtime_error);

  // The file became a folder while the run played: the commit fails and says where.
  const std::filesystem::path file = folder_ / "store.db";
  auto staged = KeyValueStore::OpenFileStaged(file);
  staged->SetInt("Coin", 1);
  std::filesystem::create_directories(file);
  std::string error;
  EXPECT_FALSE(staged->CommitToFile(&error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

// Another program may leave values of kinds no setter writes; they read as absent but are
// there, and a copy keeps them byte for byte.
TEST_F(KeyValueStoreFileTest, ValuesOfEveryKindAreToldApartAndCopiedAsStored) {
  struct Case {
    const char* key;
    const char* sqlValue;
    KeyValueStore::ValueKind kind;
    const char* stored;  // typeof and hex of the value
  };
  const Case cases[] = {
      {"text", "'{\"Coin\":1}'", KeyValueStore::ValueKind::String, "text:7B22436F696E223A317D"},
      {"int", "35", KeyValueStore::ValueKind::Int, "integer:3335"},
      {"huge", "9000000000", KeyValueStore::ValueKind::Int, "integer:39303030303030303030"},
      {"real", "2.5", KeyValueStore::ValueKind::Other, "real:322E35"},
      {"blob", "x'00FF7B'", KeyValueStore::ValueKind::Other, "blob:00FF7B"},
      {"null", "NULL", KeyValueStore::ValueKind::Other, "null:"},
  };
  const std::filesystem::path file = folder_ / "store.db";
  auto store = KeyValueStore::OpenFile(file);
  for (const Case& c : cases) {
    test::ExecOnStoreFile(file, std::string("INSERT INTO kv VALUES ('") + c.key + "', " + c.sqlValue + ")");
  }
  EXPECT_EQ(store->KindOf("never-there"), KeyValueStore::ValueKind::Absent);
  EXPECT_FALSE(store->CopyValue("never-there", "copy")) << "nothing to copy";
  EXPECT_EQ(test::StoredValueOf(file, "copy"), "absent");
  for (const Case& c : cases) {
    EXPECT_EQ(store->KindOf(c.key), c.kind) << c.key;
    const std::string copy = std::string(c.key) + "-copy";
    store->SetString(copy, "taken before");
    EXPECT_TRUE(store->CopyValue(c.key, copy)) << c.key;
    EXPECT_EQ(test::StoredValueOf(file, copy), c.stored) << c.key;
    EXPECT_EQ(test::StoredValueOf(file, c.key), c.stored) << c.key << ": the original stays";
  }
}

TEST(KeyValueStoreTest, ActiveFallsBackToAnInMemoryStore) {
  KeyValueStore& fallback = KeyValueStore::Active();
  auto store = KeyValueStore::OpenInMemory();
  KeyValueStore::SetActive(store.get());
  EXPECT_EQ(&KeyValueStore::Active(), store.get());
  KeyValueStore::Active().SetInt("k", 1);
  EXPECT_EQ(store->GetInt("k"), 1);

  KeyValueStore::SetActive(nullptr);
  EXPECT_EQ(&KeyValueStore::Active(), &fallback);

  // A store that goes away stops being active instead of dangling.
  KeyValueStore::SetActive(store.get());
  store.reset();
  EXPECT_EQ(&KeyValueStore::Active(), &fallback);
}

}  // namespace
}  // namespace deepdrill::platform
