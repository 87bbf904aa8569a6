/*
 * Connects an AudioMixer to the system's playback through SDL. Open starts SDL's audio subsystem,
 * opens a device and sets it playing; from then on SDL calls Callback on its own audio thread
 * whenever it needs samples, until the destructor closes the device.
 */
#include "platform/SdlAudioDevice.h"

#include <SDL.h>

#include "platform/AudioMixer.h"

namespace deepdrill::platform {

namespace {

// About 21 ms a block at 48 kHz: short enough for effects to feel immediate.
constexpr Uint16 kBlockFrames = 1024;

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer, std::string* error) {
  auto fail = [error](std::string what) {
    if (error != nullptr) *error = std::move(what);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("SDL audio: ") + SDL_GetError());
  SDL_AudioSpec wanted{};
  wanted.freq = AudioMixer::kOutputRateHz;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = AudioMixer::kOutputChannels;
  wanted.samples = kBlockFrames;
  wanted.callback = &SdlAudioDevice::Callback;
  // SDL keeps this bare pointer, so the mixer must outlive the device.
  wanted.userdata = &mixer;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to the card's format, so the mixer renders one format.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (id == 0) {
    // The message is copied before the subsystem shuts down, since SDL calls may change it.
    std::string what = std::string("no playback device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(std::move(what));
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(id, driver != nullptr ? driver : "sdl"));
  // SDL opens devices paused; no sound is requested before this.
  SDL_PauseAudioDevice(id, 0);
  return device;
}

SdlAudioDevice::SdlAudioDevice(std::uint32_t deviceId, std::string driverName)
    : deviceId_(deviceId), driverName_(std::move(driverName)) {}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing first ends the callbacks before the subsystem goes.
  SDL_CloseAudioDevice(deviceId_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* mixer, std::uint8_t* stream, int lengthBytes) {
  // SDL counts bytes, the mixer frames: with two channels, 8192 bytes are 1024 frames.
  const int frames = lengthBytes / static_cast<int>(sizeof(float) * AudioMixer::kOutputChannels);
  static_cast<AudioMixer*>(mixer)->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace deepdrill::platform
