#pragma once
// RunDigest: a fingerprint of everything of a run that plays on: the random generator, the
// controller's run state and record, the drill, the shaft (every pooled block, heal and wall
// with its place and numbers), the camera and the time scale. Two plays of a run that
// agree on it agree on everything a later step could depend on; what is only shown (the
// particles, the text meshes, the sounds) is left out.

#include <cstdint>
#include <string>

#include "platform/services/Sha256.h"

namespace deepdrill {

class DigGameManager;

class RunDigest {
 public:
  RunDigest() = delete;

  /// The fingerprint of manager's scene now.
  static platform::Sha256::Digest Compute(const DigGameManager& manager);
  /// Compute as lower-case hex.
  static std::string ComputeHex(const DigGameManager& manager);
  /// A short mix of the same for the scene's controller, cheap enough for every half second
  /// of play; a fixed value when there is no controller.
  static std::uint32_t Checkpoint();
};

}  // namespace deepdrill
