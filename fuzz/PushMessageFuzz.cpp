// Fuzz target: the text of a push message file as the inbox reader checks it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzTarget.h"
#include "platform/services/MessagingKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  deepdrill::platform::MessagingKit::ParseMessage(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
