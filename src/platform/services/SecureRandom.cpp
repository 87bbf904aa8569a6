/*
 * Fills a buffer from the kernel's random source, giving either the full count or an exception,
 * never a short result.
 */
#include "platform/services/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "platform/services/Sha256.h"

namespace deepdrill::platform {

std::vector<std::uint8_t> SecureRandom::Bytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::size_t filled = 0;
  while (filled < count) {
    // One call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from filled.
    const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the system random source is not available");
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::string SecureRandom::Hex(std::size_t count) { return Sha256::ToHex(Bytes(count)); }

}  // namespace deepdrill::platform
