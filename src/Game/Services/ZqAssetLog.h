#pragma once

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

    bool On() const { return !_file.empty(); }
    void Note(AssetAccess kind, const Path& path);
    void Header(std::string_view line);

    /// Starts the periodic flush.
    void Init();
    void Flush();
    /// Ends the periodic flush and writes what is left.
    void Shutdown();

private:
    Path _file;
    std::mutex _io;  ///< Held for a whole flush, and taken before `_mutex`.
    std::mutex _mutex;
    CaseBlindSet _seen;
    std::string _queued;
    std::jthread _timer;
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
