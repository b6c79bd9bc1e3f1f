#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "Base/Text.h"
#include "Platform/Files.h"

namespace zq {

class Launch;

/// What happened to a file; the value is its letter in the log.
enum class AssetAccess : char { Read = 'R', Present = 'H', Missing = 'M' };

/// A list of every distinct file that the client looked for or read. Lines are queued and written once a second,
/// and no failure of the log reaches the game. Safe on any thread.
class AssetLogFile {
public:
    /// Starts the file that "-zqAssetLog" or "ZQ_ASSET_LOG" names; stays off without one.
    explicit AssetLogFile(const Launch& launch);
    ~AssetLogFile() { Shutdown(); }

    bool On() const { return !_shared->File.empty(); }
    void Note(AssetAccess kind, const Path& path);
    void Header(std::string_view line);

    /// Starts the periodic flush.
    void Init();
    void Flush();
    /// Ends the periodic flush and writes what is left. A flush that hangs on the disk is given up after
    /// `ShutdownWait`, with what it held, so that a quit never waits for the log.
    void Shutdown();

    static constexpr std::chrono::milliseconds ShutdownWait{2000};

private:
    /// Shared with the timer, which may outlive the log when its flush hangs.
    struct Shared {
        Path File;
        std::mutex Io;  ///< Held for a whole flush, and taken before `Mutex`.
        std::mutex Mutex;
        CaseBlindSet Seen;
        std::string Queued;
        std::mutex TimerMutex;
        std::condition_variable TimerWake;
        bool Stopping = false;
        bool Stopped = false;

        void Flush();
    };

    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    std::thread _timer;
    bool _gaveUp = false;  ///< A flush hung at the shutdown; the file is left to it.
};

/// The asset log of the process, started by its first use.
namespace ZqAssetLog {

AssetLogFile& Current();

inline bool On() {
    return Current().On();
}
inline void Note(AssetAccess kind, const Path& path) {
    Current().Note(kind, path);
}
inline void Header(std::string_view line) {
    Current().Header(line);
}
inline void Init() {
    Current().Init();
}
inline void Flush() {
    Current().Flush();
}
inline void Shutdown() {
    Current().Shutdown();
}

}  // namespace ZqAssetLog
}  // namespace zq
