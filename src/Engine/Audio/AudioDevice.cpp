/*
 * Opens SDL audio devices and passes their buffers on to a callback as float samples. Each object
 * holds its own share of SDL's audio subsystem, which SDL counts, so listing names while a device
 * is open doesn't shut that device down.
 */
#include "Engine/Audio/AudioDevice.h"

#include <utility>

#include <SDL.h>

namespace zq {
namespace {

/// About 21 ms at 48 kHz: short enough for hit sounds, long enough for a busy phone.
constexpr Uint16 BufferFrames = 1024;

// Runs on SDL's audio thread. The size arrives in bytes: 1024 stereo frames are 8192 bytes, or
// 2048 floats.
void RunCallback(void* callback, Uint8* stream, int bytes) {
    const std::span samples(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
    (*static_cast<AudioDevice::Callback*>(callback))(samples);
}

}  // namespace

AudioDevice::Driver::Driver() : Loaded(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}

AudioDevice::Driver::~Driver() {
    if (Loaded) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDevice::AudioDevice(Callback callback) : _callback(std::move(callback)) {}

AudioDevice::~AudioDevice() {
    // Closing waits for a running callback to return, so it has to happen before the members go:
    // `_callback` is still in use until then, and `_driver`, declared first, is released last.
    if (_id != 0) SDL_CloseAudioDevice(_id);
}

std::vector<std::string> AudioDevice::Names(Direction direction) {
    const Driver driver;
    const int capture = direction == Direction::Capture;
    const int count = driver.Loaded ? SDL_GetNumAudioDevices(capture) : 0;
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index) {
        if (const char* name = SDL_GetAudioDeviceName(index, capture)) names.emplace_back(name);
    }
    return names;
}

std::unique_ptr<AudioDevice> AudioDevice::Open(const Request& request, Callback callback) {
    std::unique_ptr<AudioDevice> device(new AudioDevice(std::move(callback)));
    if (!device->_driver.Loaded) return nullptr;

    SDL_AudioSpec wanted{};
    wanted.freq = request.Rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(request.Channels);
    wanted.samples = BufferFrames;
    wanted.callback = RunCallback;
    // SDL keeps this address while the device is open. It stays valid because the object lives on
    // the heap and can't be moved.
    wanted.userdata = &device->_callback;

    const char* name = request.Name.empty() ? nullptr : request.Name.c_str();
    // Passing null for the obtained format makes SDL convert to the requested one, so the callback
    // can rely on it.
    device->_id = SDL_OpenAudioDevice(name, request.Way == Direction::Capture, &wanted, nullptr, 0);
    if (device->_id == 0) return nullptr;
    // SDL opens devices paused; without this the callback would never run.
    SDL_PauseAudioDevice(device->_id, 0);
    return device;
}

}  // namespace zq
