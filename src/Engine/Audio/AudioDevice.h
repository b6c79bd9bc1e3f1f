#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zq {

/// An open loudspeaker or microphone, which runs a callback on its own thread until it is destroyed.
class AudioDevice {
public:
    enum class Direction { Playback, Capture };
    /// Gets interleaved samples to fill (playback) or to read (capture).
    using Callback = std::function<void(std::span<float>)>;

    struct Request {
        Direction Way = Direction::Playback;
        /// Empty for the system's default.
        std::string Name;
        int Rate = 0;
        int Channels = 0;
    };

    static std::vector<std::string> Names(Direction direction);

    /// None when there is no such device. Samples are converted to and from what the hardware wants.
    static std::unique_ptr<AudioDevice> Open(const Request& request, Callback callback);

    ~AudioDevice();

private:
    /// Keeps the system's audio layer loaded.
    struct Driver {
        Driver();
        Driver(const Driver&) = delete;
        Driver& operator=(const Driver&) = delete;
        ~Driver();

        const bool Loaded;
    };

    explicit AudioDevice(Callback callback);

    Driver _driver;
    Callback _callback;
    uint32_t _id = 0;
};

}  // namespace zq
