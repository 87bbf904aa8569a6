#pragma once
// SdlAudioDevice: the sound card through SDL. SDL's audio thread calls back for each block
// and the mixer renders straight into SDL's buffer.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/AudioDevice.h"

namespace deepdrill::platform {

class AudioMixer;

/// An open SDL playback device in the mixer's format (SDL converts if the card differs).
/// The mixer must outlive it; closing waits for the callback to finish.
class SdlAudioDevice final : public AudioDevice {
 public:
  /// Opens the default playback device and starts it; nullptr with *error set when SDL has
  /// no audio or no device opens.
  static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, std::string* error);
  /// Stops and closes the device; the callback has returned for good when this returns.
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  /// SDL's audio driver name ("pulseaudio", "alsa", "dummy", ...).
  std::string_view Name() const override { return driverName_; }
  /// Always false.
  bool IsNull() const override { return false; }
  /// The card keeps its own time: nothing to do.
  void AdvanceFrame(double unscaledSec) override { (void)unscaledSec; }

 private:
  SdlAudioDevice(std::uint32_t deviceId, std::string driverName);
  static void Callback(void* mixer, std::uint8_t* stream, int lengthBytes);

  std::uint32_t deviceId_;
  std::string driverName_;
};

}  // namespace deepdrill::platform
