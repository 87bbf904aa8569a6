#include "platform/KeyValueStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "RawStoreFile.h"
#include "TempFolder.h"
#include "platform/Engine.h"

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
  // The default is 1, so reading 0 proves that a stored zero is not mistaken for an absent key.
  EXPECT_EQ(store->GetInt("SoundState", 1), 0);
  EXPECT_EQ(store->GetString("data"), "{\"Stage\":3}");

  store->SetInt("SoundState", -7);
  store->SetString("data", "");
  EXPECT_EQ(store->GetInt("SoundState", 1), -7);
  EXPECT_EQ(store->GetString("data", "none"), "") << "an empty string is a value, not an absent key";
  EXPECT_TRUE(store->HasKey("data"));

  store->DeleteKey("SoundState");
  // Deleting a key that does not exist is allowed and does nothing.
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

  // Writing the other type replaces the whole entry, so the old 5 is gone and an int read falls
  // back to its default.
  store->SetString("n", "now text");
  EXPECT_EQ(store->GetInt("n", -1), -1);
  EXPECT_EQ(store->GetString("n"), "now text");
}

TEST(KeyValueStoreTest, KeysAndValuesAreTakenLiterally) {
  auto store = KeyValueStore::OpenInMemory();
  // The quote would end a quoted SQL literal if the key were pasted into a statement. The later
  // check for "x" shows that the key was not cut off there either.
  const std::string awkwardKey = "x'; DROP TABLE kv; --";
  // The explicit length of 3 keeps the zero byte; without it the string would end after "a".
  const std::string withNul("a\0b", 3);
  store->SetString(awkwardKey, withNul);
  store->SetString("\xEB\x8D\xB0\xEC\x9D\xB4\xED\x84\xB0", "\xED\x95\x9C");
  store->SetInt("max", 2147483647);
  // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so the plain
  // negative literal would have a wider type.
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
  // This JSON type keeps insertion order, so the sorting has to come from the store. The order is
  // by byte value, which puts capitals before small letters: "VibrateState" comes before
  // "backend_id". Ints stay numbers, and JSON text held in a string is escaped, not nested.
  const nlohmann::ordered_json all = store->ToJson();
  EXPECT_EQ(all.dump(), R"({"LowHPAlert":1,"VibrateState":0,"backend_id":"","data":"{\"Coin\":1}"})");
  EXPECT_EQ(store->DumpJson(), all.dump());
  EXPECT_EQ(KeyValueStore::OpenInMemory()->DumpJson(), "{}");
}

TEST_F(KeyValueStoreFileTest, SurvivesCloseAndReopenInNewFolders) {
  // Two folder levels are missing, and opening the file has to create both.
  const std::filesystem::path file = folder_ / "nested" / "deeper" / "store.db";
  {
    // The block closes this handle before the file is checked and reopened, so the values below
    // must come from disk.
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
  // The reader was opened before the write and still sees it, with no close or flush in between.
  EXPECT_EQ(reader->GetInt("Coin"), 12);
}

TEST_F(KeyValueStoreFileTest, UnopenableFileThrowsAClearMessage) {
  std::filesystem::create_directories(folder_);
  // A folder where the file should be.
  const std::filesystem::path file = folder_ / "taken";
  std::filesystem::create_directories(file);
  try {
    // If this does not throw, FAIL records the failure and leaves the test; the handler then
    // checks that the message names the path.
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
  // Each temporary handle closes at the end of its statement, so both values are in the file
  // before the copy is taken.
  KeyValueStore::OpenFile(file)->SetString("data", "old");
  KeyValueStore::OpenFile(file)->SetInt("SoundState", 1);

  auto staged = KeyValueStore::OpenFileStaged(file);
  EXPECT_TRUE(staged->IsStaged());
  // A staged store reports the file it will commit to, not the place where its copy lives.
  EXPECT_EQ(staged->File(), file);
  EXPECT_EQ(staged->GetString("data"), "old") << "the copy starts with the file's content";
  staged->SetString("data", "new");
  staged->DeleteKey("SoundState");
  staged->SetInt("Coin", 7);

  auto onFile = KeyValueStore::OpenFile(file);
  EXPECT_EQ(onFile->DumpJson(), R"({"SoundState":1,"data":"old"})") << "nothing reaches the file before the commit";

  std::string error;
  ASSERT_TRUE(staged->CommitToFile(&error)) << error;
  // SoundState is gone, so a commit carries deletions over and does not merely add the written
  // keys. The handle was opened before the commit, so swapping the file underneath it could leave
  // it reading the old content.
  EXPECT_EQ(onFile->DumpJson(), R"({"Coin":7,"data":"new"})") << "an open handle sees the committed content";

  // Still staged after a commit: later writes wait for the next one.
  staged->SetInt("Coin", 8);
  EXPECT_EQ(onFile->GetInt("Coin"), 7);
  ASSERT_TRUE(staged->CommitToFile(&error)) << error;
  // The old handle is closed first, so the final check reads through a fresh one.
  onFile.reset();
  EXPECT_EQ(KeyValueStore::OpenFile(file)->DumpJson(), R"({"Coin":8,"data":"new"})");
}

// A game killed outright leaves its last saves in the write-ahead log beside the file; a
// staged run reads them too, so committing its copy never takes them back.
TEST_F(KeyValueStoreFileTest, StagedStoreReadsTheSavesAKilledGameLeftInTheLog) {
  const std::filesystem::path file = folder_ / "store.db";
  KeyValueStore::OpenFile(file)->SetString("data", "before");
  const pid_t game = ::fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    auto store = KeyValueStore::OpenFile(file);
    store->SetString("data", "last save");
    store->SetInt("Coin", 5);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(game, &status, 0), game);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(std::filesystem::exists(file.string() + "-wal")) << "the killed game left its log";

  auto staged = KeyValueStore::OpenFileStaged(file);
  EXPECT_EQ(staged->DumpJson(), R"({"Coin":5,"data":"last save"})");
  staged->SetInt("SoundState", 0);
  std::string error;
  ASSERT_TRUE(staged->CommitToFile(&error)) << error;
  staged.reset();
  EXPECT_EQ(KeyValueStore::OpenFile(file)->DumpJson(), R"({"Coin":5,"SoundState":0,"data":"last save"})");
}

TEST_F(KeyValueStoreFileTest, StagedStoreOfAMissingFileCreatesItOnlyOnCommit) {
  const std::filesystem::path file = folder_ / "nested" / "store.db";
  auto staged = KeyValueStore::OpenFileStaged(file);
  EXPECT_EQ(staged->DumpJson(), "{}");
  staged->SetString("data", "{}");
  EXPECT_FALSE(std::filesystem::exists(folder_)) << "neither the folder nor the file before the commit";

  std::string error;
  // The commit creates the missing folder as well as the file.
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
  // Nothing exists at this path yet, so staging succeeds, and a folder can then take the place of
  // the file.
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

// [SECTION] Writes the file refuses

using test::OtherConnection;

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store whose failed writes are collected instead of logged.
struct ReportedStore {
  explicit ReportedStore(const std::filesystem::path& file) : store(KeyValueStore::OpenFile(file)) {
    store->SetFailureReporter([this](std::string_view line) { lines.emplace_back(line); });
  }
  std::unique_ptr<KeyValueStore> store;
  std::vector<std::string> lines;
};

// Causes that pass: the write fails at once and is kept; once the cause is gone, the retry
// writes the newest value of every key in the file.
TEST_F(KeyValueStoreFileTest, AWriteRefusedForAWhileIsKeptReportedAndWrittenLater) {
  struct Refusal {
    const char* name;
    // Makes the open store's file refuse writes; the returned function lifts the refusal.
    std::function<std::function<void()>(const std::filesystem::path&)> apply;
  };
  const Refusal refusals[] = {
      {"another process holds the write lock",
       [](const std::filesystem::path& file) -> std::function<void()> {
         auto other = std::make_shared<OtherConnection>(file);
         other->Exec("BEGIN IMMEDIATE");
         return [other] { other->Exec("COMMIT"); };
       }},
      {"the disk is full",
       [](const std::filesystem::path&) -> std::function<void()> {
         // Files may not grow by a byte: every write of the journal is refused, as on a full disk.
         rlimit previous{};
         getrlimit(RLIMIT_FSIZE, &previous);
         auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
         rlimit none = previous;
         none.rlim_cur = 0;
         setrlimit(RLIMIT_FSIZE, &none);
         return [previous, previousSignal] {
           setrlimit(RLIMIT_FSIZE, &previous);
           std::signal(SIGXFSZ, previousSignal);
         };
       }},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    std::filesystem::remove_all(folder_);
    const std::filesystem::path file = folder_ / "store.db";
    ReportedStore reported(file);
    ASSERT_TRUE(reported.store->SetString("data", "stored"));
    ASSERT_TRUE(reported.store->SetInt("Coin", 3));
    KeyValueStore& store = *reported.store;

    std::function<void()> lift = refusal.apply(file);
    EXPECT_FALSE(store.SetString("data", "first"));
    EXPECT_FALSE(store.SetString("data", "newest"));
    EXPECT_FALSE(store.DeleteKey("Coin"));
    EXPECT_FALSE(store.SetInt("SoundState", 0));
    EXPECT_TRUE(store.HasUnsavedWrites());
    EXPECT_FALSE(store.LastWriteError().empty());
    ASSERT_EQ(reported.lines.size(), 4u) << "one line for each write that failed";
    EXPECT_NE(reported.lines[1].find("\"data\""), std::string::npos) << reported.lines[1];
    EXPECT_NE(reported.lines[1].find(file.string()), std::string::npos) << reported.lines[1];
    // The game reads back what it wrote, and the listing shows it the same way.
    EXPECT_EQ(store.GetString("data"), "newest");
    EXPECT_FALSE(store.HasKey("Coin"));
    EXPECT_EQ(store.GetInt("SoundState", 1), 0);
    EXPECT_EQ(store.DumpJson(), R"({"SoundState":0,"data":"newest"})");
    EXPECT_FALSE(store.RetryUnsavedWrites()) << "still refused";
    EXPECT_EQ(reported.lines.size(), 4u) << "a failed retry says nothing new";

    lift();
    EXPECT_EQ(KeyValueStore::OpenFile(file)->DumpJson(), R"({"Coin":3,"data":"stored"})")
        << "nothing stored was lost while the writes failed";
    EXPECT_TRUE(store.RetryUnsavedWrites());
    EXPECT_FALSE(store.HasUnsavedWrites());
    EXPECT_TRUE(store.LastWriteError().empty());
    EXPECT_EQ(KeyValueStore::OpenFile(file)->DumpJson(), R"({"SoundState":0,"data":"newest"})");
  }
}

// A write after a refusal takes the kept ones with it, in one transaction.
TEST_F(KeyValueStoreFileTest, TheNextWriteCarriesWhatWasKept) {
  const std::filesystem::path file = folder_ / "store.db";
  ReportedStore reported(file);
  {
    OtherConnection other(file);
    other.Exec("BEGIN IMMEDIATE");
    EXPECT_FALSE(reported.store->SetString("data", "kept"));
    other.Exec("COMMIT");
  }
  EXPECT_TRUE(reported.store->SetInt("Coin", 1));
  EXPECT_FALSE(reported.store->HasUnsavedWrites());
  EXPECT_EQ(KeyValueStore::OpenFile(file)->DumpJson(), R"({"Coin":1,"data":"kept"})");
}

// A damaged value set aside while the file refuses writes is kept as it was stored, and
// the fresh record written after it never takes its place in the copy.
TEST_F(KeyValueStoreFileTest, ACopyTheFileRefusesKeepsTheOriginalAsStored) {
  const std::filesystem::path file = folder_ / "store.db";
  ReportedStore reported(file);
  test::ExecOnStoreFile(file, "INSERT INTO kv VALUES ('data', x'00FF7B')");
  KeyValueStore& store = *reported.store;
  {
    OtherConnection other(file);
    other.Exec("BEGIN IMMEDIATE");
    EXPECT_FALSE(store.CopyValue("data", "data_damaged"));
    EXPECT_FALSE(store.SetString("data", "fresh"));
    EXPECT_EQ(store.KindOf("data_damaged"), KeyValueStore::ValueKind::Other);
    EXPECT_EQ(store.KindOf("data"), KeyValueStore::ValueKind::String);
    other.Exec("COMMIT");
  }
  EXPECT_EQ(reported.lines.size(), 2u);
  EXPECT_TRUE(store.RetryUnsavedWrites());
  EXPECT_EQ(test::StoredValueOf(file, "data_damaged"), "blob:00FF7B");
  EXPECT_EQ(test::StoredValueOf(file, "data"), "text:" + std::string("6672657368"));
}

// Files the store can never write: every write fails and says so, nothing in the file
// changes, and the game still reads back what it wrote.
TEST_F(KeyValueStoreFileTest, AFileThatCannotTakeWritesKeepsItsContent) {
  struct Damage {
    const char* name;
    std::function<void(const std::filesystem::path&)> apply;  // on the closed file
  };
  const Damage damages[] = {
      {"a kv table of another shape",
       [](const std::filesystem::path& file) {
         std::filesystem::remove(file);
         OtherConnection other(file);
         other.Exec("PRAGMA journal_mode=WAL");
         other.Exec("CREATE TABLE kv (name TEXT, payload BLOB, changed INTEGER)");
         other.Exec("INSERT INTO kv VALUES ('data', x'00ff', 1)");
       }},
      {"a damaged page",
       [](const std::filesystem::path& file) {
         // The header of the table's root page (the second) turned to noise.
         std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096);
         const std::string noise(16, '\x5a');
         io.write(noise.data(), static_cast<std::streamsize>(noise.size()));
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::filesystem::remove_all(folder_);
    const std::filesystem::path file = folder_ / "store.db";
    {
      auto store = KeyValueStore::OpenFile(file);
      for (int i = 0; i < 50; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    damage.apply(file);
    const std::string before = FileBytes(file);

    ReportedStore reported(file);
    EXPECT_FALSE(reported.store->SetString("data", "progress"));
    EXPECT_FALSE(reported.store->RetryUnsavedWrites());
    EXPECT_FALSE(reported.store->SetInt("Coin", 9));
    EXPECT_EQ(reported.lines.size(), 2u);
    EXPECT_TRUE(reported.store->HasUnsavedWrites());
    EXPECT_EQ(reported.store->GetString("data"), "progress");
    EXPECT_EQ(reported.store->GetInt("Coin"), 9);
    reported.store.reset();
    EXPECT_TRUE(FileBytes(file) == before) << "the file changed";
  }
}

// The store holds the player's progress: nobody else on the machine may read it, nor the
// journal files beside it.
TEST_F(KeyValueStoreFileTest, FilesAreTheOwnersAlone) {
  const std::filesystem::path file = folder_ / "store.db";
  auto store = KeyValueStore::OpenFile(file);
  store->SetInt("Coin", 1);
  const std::filesystem::path staged = folder_ / "staged.db";
  auto stagedStore = KeyValueStore::OpenFileStaged(staged);
  ASSERT_TRUE(stagedStore->CommitToFile());
  for (const std::filesystem::path& made : {file, std::filesystem::path(file.string() + "-wal"), staged}) {
    SCOPED_TRACE(made.string());
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

// A first store, from a staged run or a window's, is written whole beside its name and moved
// there: afterwards the folder holds the store alone, in the log mode every opening uses,
// the owner's alone, and it reads back what was saved; an empty file left where a store
// never got its first write is taken as none.
TEST_F(KeyValueStoreFileTest, AFirstStoreIsWrittenWholeAndLeavesNothingBesideIt) {
  const struct {
    const char* name;
    bool emptyFileThere;
    bool staged;
  } cases[] = {
      {"a staged run's commit", false, true},
      {"a staged run's commit over an empty file", true, true},
      {"a window's first opening", false, false},
      {"a window's opening of an empty file", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    const std::filesystem::path file = folder_ / "store.db";
    if (c.emptyFileThere) std::ofstream{file};
    if (c.staged) {
      auto staged = KeyValueStore::OpenFileStaged(file);
      staged->SetInt("Coin", 42);
      std::string error;
      ASSERT_TRUE(staged->CommitToFile(&error)) << error;
    } else {
      KeyValueStore::OpenFile(file)->SetInt("Coin", 42);
    }
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<std::filesystem::path>{file});
    const std::string bytes = FileBytes(file);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes[18], 2) << "written for the write-ahead log";
    EXPECT_EQ(bytes[19], 2);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(KeyValueStore::OpenFileStaged(file)->GetInt("Coin"), 42);
  }
}

TEST_F(KeyValueStoreFileTest, AFirstStoreThatCannotTakeItsNameLeavesNothingBehind) {
  // While the run plays, a folder with something in it comes to stand where the store goes:
  // the new file cannot be moved there.
  const std::filesystem::path file = folder_ / "store.db";
  auto staged = KeyValueStore::OpenFileStaged(file);
  staged->SetInt("Coin", 1);
  std::filesystem::create_directories(file);
  std::ofstream(file / "note.txt") << "kept";
  std::string error;
  EXPECT_FALSE(staged->CommitToFile(&error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<std::filesystem::path>{file}) << "nothing made beside it is left";
  EXPECT_TRUE(std::filesystem::exists(file / "note.txt"));
}

// Reading a file for a staged run leaves no journal files behind it.
TEST_F(KeyValueStoreFileTest, StagedStoreLeavesTheFolderAsItWas) {
  const std::filesystem::path file = folder_ / "store.db";
  KeyValueStore::OpenFile(file)->SetString("data", "old");
  ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal"));
  const std::string before = FileBytes(file);
  {
    auto staged = KeyValueStore::OpenFileStaged(file);
    EXPECT_EQ(staged->GetString("data"), "old");
    staged->SetString("data", "new");
  }
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<std::filesystem::path>{file});
  EXPECT_TRUE(FileBytes(file) == before) << "the file changed";
}

TEST(KeyValueStoreTest, ActiveFallsBackToAnInMemoryStore) {
  // The address of the fallback is kept to show that later returns to it reach the same object,
  // not a new one.
  KeyValueStore& fallback = KeyValueStore::Active();
  auto store = KeyValueStore::OpenInMemory();
  // Only a pointer is handed over; the test still owns the store and must keep it alive while it
  // is in use.
  KeyValueStore::SetActive(store.get());
  EXPECT_EQ(&KeyValueStore::Active(), store.get());
  KeyValueStore::Active().SetInt("k", 1);
  EXPECT_EQ(store->GetInt("k"), 1);

  KeyValueStore::SetActive(nullptr);
  EXPECT_EQ(&KeyValueStore::Active(), &fallback);

  // A store that goes away stops being active instead of dangling.
  KeyValueStore::SetActive(store.get());
  // Destroying the store must clear the active pointer by itself, because nothing calls SetActive
  // here.
  store.reset();
  EXPECT_EQ(&KeyValueStore::Active(), &fallback);
}

// With no store set, what one engine wrote in its own store in memory is gone in the next.
TEST(KeyValueStoreTest, EachEngineFallsBackToAStoreOfItsOwn) {
  EngineConfig config;
  config.headless = true;
  KeyValueStore::SetActive(nullptr);
  {
    Engine engine(config);
    KeyValueStore::Active().SetInt("k", 1);
    EXPECT_EQ(KeyValueStore::Active().GetInt("k"), 1);
    EXPECT_EQ(KeyValueStore::ActiveOrNull(), nullptr);
  }
  Engine engine(config);
  EXPECT_EQ(KeyValueStore::Active().KindOf("k"), KeyValueStore::ValueKind::Absent);
}

}  // namespace
}  // namespace deepdrill::platform
