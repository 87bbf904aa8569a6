#include "platform/AudioSystem.h"

#include <memory>
#include <string>

#include "platform/AudioMixer.h"
#include "platform/Log.h"
#include "platform/NullAudioDevice.h"
#include "platform/SdlAudioDevice.h"

namespace deepdrill::platform {

namespace {

// The mixer outlives every device and every voice holder; it is never destroyed, so a
// source torn down late at exit still finds it.
AudioMixer& TheMixer() {
  static AudioMixer* mixer = new AudioMixer();
  return *mixer;
}

std::unique_ptr<AudioDevice>& TheDevice() {
  static std::unique_ptr<AudioDevice> device;
  return device;
}

}  // namespace

void AudioSystem::Start(bool headless) {
  Stop();
  if (headless) {
    TheDevice() = std::make_unique<NullAudioDevice>(TheMixer());
    return;
  }
  std::string error;
  if (auto card = SdlAudioDevice::Open(TheMixer(), &error)) {
    TheDevice() = std::move(card);
    return;
  }
  Log::Warning("Audio: " + error + "; the game runs on without sound");
  TheDevice() = std::make_unique<NullAudioDevice>(TheMixer());
}

void AudioSystem::Stop() { TheDevice().reset(); }

AudioMixer& AudioSystem::Mixer() {
  Device();
  return TheMixer();
}

AudioDevice& AudioSystem::Device() {
  auto& device = TheDevice();
  if (!device) device = std::make_unique<NullAudioDevice>(TheMixer());
  return *device;
}

void AudioSystem::AdvanceFrame(double unscaledSec) {
  if (auto& device = TheDevice()) device->AdvanceFrame(unscaledSec);
}

}  // namespace deepdrill::platform
