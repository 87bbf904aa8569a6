// Fuzz target: one request to the ranking server's service, as the transport hands it over.
// The input's first line is the method, the second the target, the third "session" to send
// a signed-in player's token (anything else sends what it holds as the token), the rest the
// body. Beyond not crashing: no request is a storage fault (500), every answer but 204 is a
// JSON object with a message, and every log line is one safe line.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "platform/Log.h"
#include "platform/services/PasswordHash.h"
#include "server/RankingService.h"
#include "server/RankingStore.h"

namespace {

namespace fs = std::filesystem;
using deepdrill::server::RankingService;
using deepdrill::server::RankingStore;

// One store for the whole run, in the working folder beside the fuzzer's own findings, so a
// crash leaves nothing in the temporary folder; gone when the process ends normally.
struct Service {
  Service() {
    folder = fs::current_path() / ("ServiceRequestFuzz-scratch-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    deepdrill::platform::Log::SetEnabled(false);
    RankingStore::Options options;
    options.file = folder / "ranking.db";
    options.passwordCost = deepdrill::platform::PasswordHash::Minimum();
    store = std::make_unique<RankingStore>(options);
    token = store->SignUp("fuzz-device", "fuzz-device", "fuzz-device").SessionToken();
    const std::int64_t account = *store->SessionAccount(token);
    store->Insert(account, "Score", {{"val", 1}});
    RankingService::Options serviceOptions;
    serviceOptions.ratePerAddress = 0;
    serviceOptions.ratePerSession = 0;
    serviceOptions.log = [](std::string_view line) {
      deepdrill::fuzz::Check(deepdrill::fuzz::IsOneSafeLine(line), "a log line holds a control byte");
    };
    service = std::make_unique<RankingService>(*store, serviceOptions);
  }
  ~Service() {
    service.reset();
    store.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  std::unique_ptr<RankingStore> store;
  std::unique_ptr<RankingService> service;
  std::string token;
};

std::string_view Line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Service service;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  deepdrill::server::ServiceRequest request;
  request.method = std::string(Line(text));
  request.target = std::string(Line(text));
  const std::string_view session = Line(text);
  request.bearer = session == "session" ? service.token : std::string(session);
  request.body = std::string(text);
  request.address = "127.0.0.1";
  const deepdrill::server::ServiceResponse response = service.service->Handle(request);
  static const std::set<int> kStatuses = {200, 201, 204, 400, 401, 404, 405, 409, 413, 422, 429};
  deepdrill::fuzz::Check(kStatuses.count(response.status) == 1, "a request answered an unexpected status");
  if (response.status == 204) {
    deepdrill::fuzz::Check(response.body.empty(), "an answer without content has a body");
  } else if (response.contentType == "application/json") {
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    deepdrill::fuzz::Check(body.is_object() && body.contains("message") && body["message"].is_string(),
                           "an answer is no JSON object with a message");
  }
  return 0;
}
