/*
 * Checks that ParseServerCommandLine turns a list of arguments into options or an error text, and
 * that ServerCommandLineHelp keeps up with the README. No server is started: the tests read the
 * returned result, where an empty error means the options can be used. The last test takes its
 * expectations from the README itself, so a new row in that table is checked without a change
 * here.
 */
#include "server/ServerCommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace deepdrill::server {
namespace {

TEST(ServerCommandLineTest, GoodCommandLines) {
  // Several values sit on the edge of what is allowed: 0 is accepted for the address rate and for
  // the session check, while the table of bad lines below has -1 refused for the latter.
  const ServerCommandLineResult serve = ParseServerCommandLine(
      {"--data-dir", "d", "--port", "8080", "--listen", "0.0.0.0", "--cert", "c.pem", "--key", "k.pem",
       "--rate-per-address", "0", "--max-body", "4096", "--password-cost", "minimum", "--session-check-ms", "0"});
  ASSERT_EQ(serve.error, "");
  EXPECT_EQ(serve.options.dataDir, "d");
  EXPECT_EQ(serve.options.port, 8080);
  EXPECT_EQ(serve.options.listen, "0.0.0.0");
  EXPECT_EQ(serve.options.certificate, "c.pem");
  EXPECT_EQ(serve.options.ratePerAddress, 0);
  EXPECT_EQ(serve.options.maxBodyBytes, 4096);
  EXPECT_TRUE(serve.options.minimumPasswordCost);
  EXPECT_EQ(serve.options.sessionCheckMs, 0);
  // With --top no --port is needed, and listen keeps its loopback default because nothing set it.
  const ServerCommandLineResult top = ParseServerCommandLine({"--data-dir", "d", "--top", "3"});
  ASSERT_EQ(top.error, "");
  EXPECT_EQ(top.options.top, 3);
  EXPECT_EQ(top.options.listen, "127.0.0.1");
  EXPECT_TRUE(ParseServerCommandLine({"--help"}).options.help);
}

TEST(ServerCommandLineTest, EachBadCommandLineNamesItsProblem) {
  struct Case {
    std::vector<std::string> args;
    const char* names;
  };
  // Most rows are a good line with one thing wrong, so the error can only be about that. 65536 is
  // one past the highest TCP port. "nan" is there because number parsers commonly accept it and it
  // fails every comparison, so a plain "less than 0" check would let it through.
  const Case cases[] = {
      {{"--port", "1"}, "--data-dir"},
      {{"--data-dir", "d"}, "--port"},
      {{"--data-dir", "d", "--port", "1", "--top", "2"}, "one of them"},
      {{"--data-dir", "d", "--port", "65536"}, "--port"},
      {{"--data-dir", "d", "--port", "-1"}, "--port"},
      {{"--data-dir", "d", "--port"}, "--port"},
      {{"--data-dir", "d", "--top", "0"}, "--top"},
      {{"--data-dir", "d", "--port", "1", "--cert", "c.pem"}, "--key"},
      {{"--data-dir", "d", "--port", "1", "--threads", "0"}, "--threads"},
      {{"--data-dir", "d", "--port", "1", "--max-body", "10"}, "--max-body"},
      {{"--data-dir", "d", "--port", "1", "--rate-per-session", "-2"}, "--rate-per-session"},
      {{"--data-dir", "d", "--port", "1", "--rate-per-address", "nan"}, "--rate-per-address"},
      {{"--data-dir", "d", "--port", "1", "--session-hours", "0"}, "--session-hours"},
      {{"--data-dir", "d", "--port", "1", "--session-check-ms", "-1"}, "--session-check-ms"},
      {{"--data-dir", "d", "--port", "1", "--session-check-ms", "60001"}, "--session-check-ms"},
      {{"--data-dir", "d", "--port", "1", "--password-cost", "cheap"}, "--password-cost"},
      {{"--data-dir", "d", "--port", "1", "--verbose"}, "unknown option"},
  };
  for (const Case& c : cases) {
    const ServerCommandLineResult result = ParseServerCommandLine(c.args);
    EXPECT_NE(result.error.find(c.names), std::string::npos) << c.names << ": " << result.error;
  }
}

TEST(ServerCommandLineTest, HelpListsEveryOptionOfTheReadmesServerTable) {
  // The README's table is what an operator reads; the program must not drift from it.
  std::ifstream readme(std::filesystem::path(DEEPDRILL_SOURCE_DATA_DIR).parent_path() / "README.md");
  ASSERT_TRUE(readme.good());
  // Captures the option alone from the first cell: a row starting "| `--port N`" gives "--port",
  // as the space ends the match.
  const std::regex row(R"(^\| `(--[a-z-]+))");
  std::vector<std::string> options;
  bool serverSection = false;
  for (std::string line; std::getline(readme, line);) {
    // Each second-level heading sets the flag anew, so the section ends at the next one; a "### "
    // heading does not match and leaves it as it is.
    if (line.rfind("## ", 0) == 0) serverSection = line == "## Ranking server";
    std::smatch match;
    if (serverSection && std::regex_search(line, match, row)) options.push_back(match[1]);
  }
  ASSERT_GE(options.size(), 10u) << "the README's server table was not found";
  const std::string help = ServerCommandLineHelp();
  for (const std::string& option : options) {
    // The two spaces before and the one after make this a match of a whole option at the start of
    // its help entry, not of a longer option that begins with the same letters.
    EXPECT_NE(help.find("  " + option + " "), std::string::npos) << option << " missing from:\n" << help;
  }
}

}  // namespace
}  // namespace deepdrill::server
