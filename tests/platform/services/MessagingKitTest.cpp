// Push messaging: what an inbox file must look like, delivery from the kit's thread to the
// main thread, refused files, files caught while their sender writes them, and the
// registration token.
//
// The kit's thread also looks at the inbox of its own accord, at any moment: every test
// writes what the kit may read under a dot name renamed into place, or in place only where
// a file caught half-written is the point, and asks for the looks it checks.

#include "platform/services/MessagingKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "platform/Engine.h"

namespace deepdrill::platform {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

class MessagingKitTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    folder_ = test::TestTempPath("deepdrill-messaging-");
    fs::remove_all(folder_);
    MessagingKit::MessageReceived().Add([this](const PushMessage& message) {
      messages_.push_back(message);
      onMainThread_ = onMainThread_ && std::this_thread::get_id() == mainThread_;
    });
  }
  void TearDown() override {
    EngineFixture::TearDown();  // joins the kit's thread
    fs::remove_all(folder_);
  }
  fs::path Inbox() const { return folder_ / MessagingKit::kInboxFolder; }
  fs::path Refused() const { return Inbox() / MessagingKit::kRefusedFolder; }
  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Writes a file whole in one step, as a sender that renames it into place.
  static void WriteWhole(const fs::path& file, const std::string& text) {
    fs::path part = file;
    part.replace_filename(".part-" + file.filename().string());
    std::ofstream(part, std::ios::binary) << text;
    fs::rename(part, file);
  }
  // One look of the kit's thread, begun after everything written so far, then one frame to
  // hand over what it read.
  void Look() {
    MessagingKit::ScanNowAndWait();
    RunFrames(1);
  }
  void Drop(const std::string& name, const std::string& text) {
    WriteWhole(Inbox() / name, text);
    Look();
  }
  // Lets the kit's clock pass seconds (a little more, so that sums of frames reach them), then looks.
  void LookAfter(double seconds) {
    RunSeconds(seconds + 0.1);
    Look();
  }

  fs::path folder_;
  std::vector<PushMessage> messages_;
  bool onMainThread_ = true;
  std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST(MessagingKitParseTest, OnlyAnObjectWithAStringDataMapIsAMessage) {
  struct Case {
    const char* text;
    bool valid;
    bool opened;
    Entries data;
  };
  // "data" is required and all its values must be strings, while "opened" may be left out and then
  // counts as false. Entries keep the order of the text: b stays ahead of a. The last JSON text
  // lacks its closing brace.
  const Case cases[] = {
      {R"({"opened": true, "data": {"url": "https://a.example", "id": "7"}})", true, true,
       {{"url", "https://a.example"}, {"id", "7"}}},
      {R"({"data": {"b": "1", "a": "2"}})", true, false, {{"b", "1"}, {"a", "2"}}},
      {R"({"opened": false, "data": {}})", true, false, {}},
      {R"(["opened", true])", false, false, {}},
      {R"("text")", false, false, {}},
      {R"({"opened": true})", false, false, {}},
      {R"({"opened": "yes", "data": {}})", false, false, {}},
      {R"({"opened": true, "data": ["url"]})", false, false, {}},
      {R"({"opened": true, "data": {"url": 3}})", false, false, {}},
      {R"({"opened": true, "data": {"url": "x"})", false, false, {}},
      {"", false, false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<PushMessage> message = MessagingKit::ParseMessage(c.text);
    ASSERT_EQ(message.has_value(), c.valid) << c.text;
    if (!message) continue;
    EXPECT_EQ(message->notificationOpened, c.opened) << c.text;
    EXPECT_EQ(message->data, c.data) << c.text;
  }
}

TEST_F(MessagingKitTest, AnInboxFileReachesTheHandlersOnTheMainThreadAndIsRemoved) {
  MessagingKit::Start(folder_);
  RunFrames(1);
  Drop("001.json", R"({"opened": true, "data": {"url": "https://deepdrill.example/news", "campaign": "spring"}})");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].notificationOpened);
  EXPECT_EQ(messages_[0].data, (Entries{{"url", "https://deepdrill.example/news"}, {"campaign", "spring"}}));
  EXPECT_TRUE(onMainThread_);
  EXPECT_FALSE(fs::exists(Inbox() / "001.json"));
}

TEST_F(MessagingKitTest, AFileThatIsNoMessageOrTooLargeIsRefusedWithOneLineAndKeptAside) {
  struct Case {
    const char* name;
    std::string text;
    bool refusedAtFirstLook;  // no sender still writing could make it a message
  };
  const std::string padded = R"({"opened": true, "data": {"url": "https://a.example"}})";
  const Case cases[] = {
      {"broken.json", "{not json", false},
      {"list.json", R"([{"opened": true}])", false},
      {"numbers.json", R"({"opened": true, "data": {"n": 1}})", false},
      {"large.json", padded + std::string(MessagingKit::kMaxMessageBytes + 1 - padded.size(), ' '), true},
  };
  MessagingKit::Start(folder_);
  RunFrames(1);
  LogCapture log;
  for (const Case& c : cases) {
    const std::string line = std::string("refused inbox file \"") + c.name + "\"";
    Drop(c.name, c.text);
    EXPECT_EQ(log.Count(line), c.refusedAtFirstLook ? 1 : 0) << c.name;
    LookAfter(MessagingKit::kSettleSec);
    Look();
    EXPECT_EQ(log.Count(line), 1) << c.name;
    EXPECT_FALSE(fs::exists(Inbox() / c.name)) << c.name;
    EXPECT_EQ(Bytes(Refused() / c.name), c.text) << c.name;
  }
  EXPECT_TRUE(messages_.empty());
  // A message exactly at the limit is still taken.
  Drop("limit.json", padded + std::string(MessagingKit::kMaxMessageBytes - padded.size(), ' '));
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(MessagingKitTest, ARefusedNameRefusedAgainKeepsBothFiles) {
  MessagingKit::Start(folder_);
  RunFrames(1);
  LogCapture log;
  Drop("bad.json", "first");
  LookAfter(MessagingKit::kSettleSec);
  ASSERT_TRUE(fs::exists(Refused() / "bad.json"));
  Drop("bad.json", "second");
  LookAfter(MessagingKit::kSettleSec);
  ASSERT_TRUE(fs::exists(Refused() / "bad.json.2"));
  EXPECT_EQ(Bytes(Refused() / "bad.json"), "first");
  EXPECT_EQ(Bytes(Refused() / "bad.json.2"), "second");
  EXPECT_EQ(log.Count("refused inbox file"), 2);
}

TEST_F(MessagingKitTest, AMessageCaughtHalfWrittenIsLeftInPlaceAndDeliveredWholeOnceWritten) {
  const std::string text = R"({"opened": true, "data": {"url": "https://deepdrill.example/news", "campaign": "spring"}})";
  // Where the sender's first write ends: the file only made, half of it, all but its last byte.
  const std::size_t cuts[] = {0, text.size() / 2, text.size() - 1};
  MessagingKit::Start(folder_);
  RunFrames(1);
  LogCapture log;
  for (const std::size_t cut : cuts) {
    messages_.clear();
    std::ofstream out(Inbox() / "001.json", std::ios::binary);  // in place, no rename
    out << text.substr(0, cut) << std::flush;
    Look();
    // The sender pauses for less than the settle time, the kit looking on.
    LookAfter(MessagingKit::kSettleSec / 2);
    EXPECT_TRUE(fs::exists(Inbox() / "001.json")) << cut;
    EXPECT_TRUE(messages_.empty()) << cut;
    out << text.substr(cut);
    out.close();
    Look();
    ASSERT_EQ(messages_.size(), 1u) << cut;
    EXPECT_TRUE(messages_[0].notificationOpened) << cut;
    EXPECT_EQ(messages_[0].data, (Entries{{"url", "https://deepdrill.example/news"}, {"campaign", "spring"}})) << cut;
    EXPECT_FALSE(fs::exists(Inbox() / "001.json")) << cut;
  }
  EXPECT_EQ(log.Count("refused"), 0);
  EXPECT_FALSE(fs::exists(Refused()));
}

TEST_F(MessagingKitTest, AFileThatStaysBrokenIsRefusedOnceItHasSettled) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"broken.json", "{not json"},
      {"empty.json", ""},
      {"cut.json", R"({"opened": true, "data": {"url": "https://a.exa)"},
  };
  MessagingKit::Start(folder_);
  RunFrames(1);
  LogCapture log;
  for (const Case& c : cases) {
    const std::string line = std::string("refused inbox file \"") + c.name + "\": not a message object";
    std::ofstream(Inbox() / c.name, std::ios::binary) << c.text;  // in place, by a sender that stops there
    Look();
    LookAfter(MessagingKit::kSettleSec / 2);
    EXPECT_TRUE(fs::exists(Inbox() / c.name)) << c.name;
    EXPECT_EQ(log.Count(line), 0) << c.name;
    LookAfter(MessagingKit::kSettleSec / 2);
    EXPECT_EQ(log.Count(line), 1) << c.name;
    EXPECT_FALSE(fs::exists(Inbox() / c.name)) << c.name;
    EXPECT_EQ(Bytes(Refused() / c.name), c.text) << c.name;
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MessagingKitTest, AFileStillBeingWrittenIsRefusedOnlyOnceItHasStoodStillForTheSettleTime) {
  MessagingKit::Start(folder_);
  RunFrames(1);
  LogCapture log;
  std::ofstream out(Inbox() / "slow.json", std::ios::binary);
  std::string written;
  // Each write comes within the settle time of the one before; together they outlast it.
  for (const char* piece : {R"({"opened": )", R"(true, "da)", R"(ta": {"url")"}) {
    out << piece << std::flush;
    written += piece;
    Look();
    LookAfter(MessagingKit::kSettleSec * 0.7);
    EXPECT_TRUE(fs::exists(Inbox() / "slow.json")) << written;
  }
  EXPECT_EQ(log.Count("refused"), 0);
  // The sender stopped: the file has stood still long enough by the next look.
  out.close();
  LookAfter(MessagingKit::kSettleSec * 0.5);
  EXPECT_EQ(log.Count("refused inbox file \"slow.json\": not a message object"), 1);
  EXPECT_EQ(Bytes(Refused() / "slow.json"), written);
}

TEST_F(MessagingKitTest, ALinkedInboxIsNeverReadAndWhatItPointsAtIsKept) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directories(elsewhere);
  const std::string message = R"({"opened": true, "data": {"url": "https://a.example"}})";
  std::ofstream(elsewhere / "001.json") << message;
  std::ofstream(elsewhere / "notes.txt") << "not a message";
  fs::create_directory_symlink(elsewhere, Inbox());
  LogCapture log;
  MessagingKit::Start(folder_);
  MessagingKit::ScanNow();
  RunFrames(20);
  EXPECT_EQ(log.Count("the inbox is not a folder of the data folder"), 1);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Bytes(elsewhere / "001.json"), message);
  EXPECT_EQ(Bytes(elsewhere / "notes.txt"), "not a message");
  EXPECT_FALSE(fs::exists(elsewhere / MessagingKit::kRefusedFolder));
  EXPECT_TRUE(fs::is_symlink(Inbox()));
}

TEST_F(MessagingKitTest, ALinkInTheInboxIsReportedOnceAndLeftInPlace) {
  const fs::path outside = folder_ / "outside";
  fs::create_directories(outside);
  const std::string message = R"({"opened": true, "data": {"url": "https://a.example"}})";
  std::ofstream(outside / "secret.json") << message;
  MessagingKit::Start(folder_);
  RunFrames(1);
  LogCapture log;
  fs::create_symlink(outside / "secret.json", Inbox() / "001.json");  // to a file holding a message
  fs::create_directory_symlink(outside, Inbox() / "002");             // to a folder
  fs::create_symlink(folder_ / "missing", Inbox() / "003.json");       // to nothing
  // Without a link to refused/ the kit would move the next refusal out of the inbox.
  fs::create_directory_symlink(outside, Inbox() / MessagingKit::kRefusedFolder);
  for (int scan = 0; scan < 3; ++scan) {
    Drop("004.json", message);
    ASSERT_EQ(messages_.size(), static_cast<std::size_t>(scan + 1)) << scan;
  }
  Drop("bad.json", "{not json");
  LookAfter(MessagingKit::kSettleSec);
  ASSERT_EQ(log.Count("refused inbox file \"bad.json\""), 1);
  for (const char* name : {"001.json", "002", "003.json", MessagingKit::kRefusedFolder}) {
    EXPECT_EQ(log.Count(std::string("refused inbox entry \"") + name + "\": a link"), 1) << name;
    EXPECT_TRUE(fs::is_symlink(Inbox() / name)) << name;
  }
  EXPECT_TRUE(fs::exists(Inbox() / "bad.json")) << "a refused file is left when refused/ is a link";
  // Nothing was moved into, or taken out of, the folder the links point at.
  std::vector<std::string> outsideNames;
  for (const fs::directory_entry& e : fs::directory_iterator(outside)) outsideNames.push_back(e.path().filename());
  EXPECT_EQ(outsideNames, std::vector<std::string>{"secret.json"});
  EXPECT_EQ(Bytes(outside / "secret.json"), message);
}

TEST_F(MessagingKitTest, AHeldInboxIsLeftAsItIsUntilReleased) {
  const std::string text = R"({"opened": true, "data": {"url": "https://a.example"}})";
  fs::create_directories(Inbox());
  WriteWhole(Inbox() / "001.json", text);  // waiting before the start
  MessagingKit::Start(folder_);
  MessagingKit::HoldInbox(true);
  // The kit's thread may have read the first file before the hold: it is not raised either.
  Drop("002.json", text);
  RunFrames(30);
  EXPECT_TRUE(fs::exists(Inbox() / "002.json"));
  EXPECT_TRUE(messages_.empty());

  MessagingKit::HoldInbox(false);
  Look();
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_FALSE(fs::exists(Inbox() / "001.json"));
  EXPECT_FALSE(fs::exists(Inbox() / "002.json"));
}

// A hold is the engine's: a run that ends holding it leaves the next run's inbox free.
TEST_F(MessagingKitTest, ANewEngineFindsTheInboxFree) {
  MessagingKit::HoldInbox(true);
  RestartEngine();
  MessagingKit::MessageReceived().Add([this](const PushMessage& message) { messages_.push_back(message); });
  MessagingKit::Start(folder_);
  Drop("001.json", R"({"opened": true, "data": {"url": "https://a.example"}})");
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_FALSE(fs::exists(Inbox() / "001.json"));
}

TEST_F(MessagingKitTest, TheTokenGoesToTheFirstHandlersOnceAndNeverToTheLog) {
  // Capturing starts before the kit does, so a token logged during start-up would be caught as
  // well.
  LogCapture log;
  MessagingKit::Start(folder_);
  std::vector<std::string> tokens;
  // Registered after Start but before the first frame, and it must still receive the token.
  const int id = MessagingKit::TokenReceived().Add([&](const std::string& token) { tokens.push_back(token); });
  // More than one frame, so that a repeated delivery would show as a second entry.
  RunFrames(3);
  // The handler refers to a local vector and must be removed before that vector goes out of scope.
  MessagingKit::TokenReceived().Remove(id);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0], MessagingKit::RegistrationToken());
  EXPECT_GE(tokens[0].size(), 32u);
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(tokens[0]), std::string::npos) << line;
}

}  // namespace
}  // namespace deepdrill::platform
