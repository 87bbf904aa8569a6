// Fuzz target: a replay file as the verifier reads it, before anything plays. The input is
// read as it is (its checksum mostly refuses it), and once more sealed with a checksum made
// for it, so the header and every step behind the checksum are read too. Beyond not
// crashing, a replay that reads must write back as a file that reads as the same replay,
// and a refusal must say why in one line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "platform/services/Sha256.h"
#include "replay/Replay.h"
#include "replay/ReplayStepReader.h"

namespace {

void ReadAndCheck(std::string_view bytes) {
  using deepdrill::Replay;
  deepdrill::ReplayError error;
  const std::optional<Replay> replay = Replay::Decode(bytes, &error);
  if (!replay) {
    deepdrill::fuzz::Check(!error.message.empty(), "a refused replay gives no reason");
    return;
  }
  const std::optional<Replay> again = Replay::Decode(replay->Encode(), &error);
  deepdrill::fuzz::Check(again.has_value(), "a replay read from a file does not read back once written");
  deepdrill::fuzz::Check(*again == *replay, "a replay written and read back is not the same replay");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadAndCheck(bytes);

  constexpr std::size_t kSum = deepdrill::platform::Sha256::kDigestSize;
  std::string sealed(bytes.substr(0, size >= kSum ? size - kSum : 0));
  const deepdrill::platform::Sha256::Digest sum = deepdrill::platform::Sha256::Hash(sealed);
  sealed.append(reinterpret_cast<const char*>(sum.data()), sum.size());
  ReadAndCheck(sealed);

  // The packed steps alone, from either pointer state; a long run of quiet steps is no
  // different after its first few thousand.
  constexpr std::int64_t kMaxReadSteps = 10000;
  for (const bool held : {false, true}) {
    deepdrill::platform::Input::FrameState before;
    before.held = held;
    deepdrill::ReplayStepReader reader(bytes, before);
    deepdrill::ReplayStep step;
    std::int64_t steps = 0;
    while (reader.Next(step) && ++steps < kMaxReadSteps) {
    }
  }
  return 0;
}
