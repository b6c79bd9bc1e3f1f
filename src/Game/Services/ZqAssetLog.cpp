#include "Game/Services/ZqAssetLog.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>

#include "Base/Format.h"
#include "Platform/Launch.h"

namespace zq {
namespace {

constexpr std::chrono::seconds FlushInterval{1};

Path FullPath(const Path& path) {
    std::error_code error;
    const Path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal();
}

std::string RequestedFile(const Launch& launch) {
    std::string file;
    for (size_t index = 0; index + 1 < launch.Arguments.size(); ++index) {
        if (launch.Arguments[index] == "-zqAssetLog") file = launch.Arguments[index + 1];
    }
    return file.empty() ? launch.Variable("ZQ_ASSET_LOG").value_or("") : file;
}

}  // namespace

AssetLogFile::AssetLogFile(const Launch& launch) {
    const std::string requested = RequestedFile(launch);
    if (requested.empty()) return;
    try {
        _file = FullPath(requested);
        Files::Write(_file, Format("#\tstart\t{0:yyyy-MM-dd}T{0:HH:mm:ss.fff}0000Z\n", DateTime::UtcNow()));
    } catch (const FileError&) {
        _file.clear();
    }
}

void AssetLogFile::Note(AssetAccess kind, const Path& path) {
    if (!On() || path.empty()) return;
    const std::string line = Format("{0}\t{1}\n", static_cast<char>(kind), FullPath(path));
    const std::lock_guard lock(_mutex);
    if (_seen.insert(line).second) _queued += line;
}

void AssetLogFile::Header(std::string_view line) {
    if (!On()) return;
    const std::lock_guard lock(_mutex);
    _queued += Format("#\t{0}\n", line);
}

void AssetLogFile::Init() {
    if (!On() || _timer.joinable()) return;
    _timer = std::jthread([this](const std::stop_token& stop) {
        std::mutex mutex;
        std::condition_variable_any sleeper;
        std::unique_lock lock(mutex);
        while (!sleeper.wait_for(lock, stop, FlushInterval, [&] { return stop.stop_requested(); })) {
            Flush();
        }
    });
}

void AssetLogFile::Flush() {
    const std::lock_guard writing(_io);
    std::string lines;
    {
        const std::lock_guard lock(_mutex);
        lines.swap(_queued);
    }
    try {
        if (!lines.empty()) File(_file, File::Mode::Append).Write(lines);
    } catch (const FileError&) {
        // These lines are lost; the log is only a developer's aid.
    }
}

void AssetLogFile::Shutdown() {
    _timer = {};
    Flush();
}

AssetLogFile& ZqAssetLog::Current() {
    // Shut down but never destroyed: a loader thread may still note a file while the process exits.
    static AssetLogFile* const log = [] {
        std::atexit(ZqAssetLog::Shutdown);
        return new AssetLogFile(Launch::Current());
    }();
    return *log;
}

}  // namespace zq
