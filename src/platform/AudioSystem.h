#pragma once
// AudioSystem: the one mixer of the process and the device that drives it. The start-up
// code picks the device once; without a start (plain tests) a null device is made on
// first use. Main thread only (the mixer itself is shared with the audio thread).

namespace deepdrill::platform {

class AudioDevice;
class AudioMixer;

/// Static front of the audio back end.
class AudioSystem {
 public:
  /// Opens the device: the null device when headless, else the sound card; when no card
  /// opens, logs one line and runs on the null device. A device already open is closed
  /// first. Voices and their state carry over.
  static void Start(bool headless);
  /// Closes the device (the sound card stops calling back before this returns). Voices
  /// keep their state; the next use runs on a fresh null device.
  static void Stop();
  /// The process-wide mixer, with a device open (a null one when none was started).
  static AudioMixer& Mixer();
  /// The open device, opening a null one when none is.
  static AudioDevice& Device();
  /// Moves a null device on by the frame's unscaled time; the engine calls it once a frame.
  static void AdvanceFrame(double unscaledSec);
};

}  // namespace deepdrill::platform
