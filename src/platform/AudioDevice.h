#pragma once
// AudioDevice: what drives the mixer. A sound card pulls the mix on its own thread; the
// null device moves the voices on in step with the game's frames.

#include <string_view>

namespace deepdrill::platform {

/// Drives one AudioMixer. Owned by AudioSystem; one is open at a time.
class AudioDevice {
 public:
  /// Closes the device.
  virtual ~AudioDevice() = default;
  /// A short name for logs ("null", or the driver's name).
  virtual std::string_view Name() const = 0;
  /// True for the silent device that runs on the game's clock.
  virtual bool IsNull() const = 0;
  /// Called once a frame with the frame's unscaled time; a real card ignores it.
  virtual void AdvanceFrame(double unscaledSec) = 0;
};

}  // namespace deepdrill::platform
