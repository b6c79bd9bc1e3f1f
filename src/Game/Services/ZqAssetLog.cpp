/*
 * Queues tab-separated lines in memory and appends them to a file in batches. Note and Header hold
 * Mutex just long enough to queue, while Flush swaps the queue out and writes it under Io, so that
 * callers do not wait for the disk. The timer thread co-owns the shared state, which lets Shutdown
 * walk away from a flush that hangs. Without a timer, Shutdown flushes on the calling thread.
 */
#include "Game/Services/ZqAssetLog.h"

#include <chrono>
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

// The last -zqAssetLog that has a value after it wins; if that value is empty or there is none,
// the variable decides.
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
        // On() reads File without a lock, which works because File changes only in this
        // constructor. A failed first write clears it again, and the log stays off.
        _shared->File = FullPath(requested);
        Files::Write(_shared->File, Format("#\tstart\t{0:yyyy-MM-dd}T{0:HH:mm:ss.fff}0000Z\n", DateTime::UtcNow()));
    } catch (const FileError&) {
        _shared->File.clear();
    }
}

void AssetLogFile::Note(AssetAccess kind, const Path& path) {
    if (!On() || path.empty()) return;
    // The kind is part of the line, so a file that is first missing and later read gets two lines,
    // one with M and one with R.
    const std::string line = Format("{0}\t{1}\n", static_cast<char>(kind), FullPath(path));
    const std::lock_guard lock(_shared->Mutex);
    if (_shared->Seen.insert(line).second) _shared->Queued += line;
}

void AssetLogFile::Header(std::string_view line) {
    if (!On()) return;
    const std::lock_guard lock(_shared->Mutex);
    _shared->Queued += Format("#\t{0}\n", line);
}

void AssetLogFile::Init() {
    if (!On() || _timer.joinable()) return;
    // Captures the shared state and not this, because a detached thread may outlive the
    // AssetLogFile.
    _timer = std::thread([shared = _shared] {
        std::unique_lock lock(shared->TimerMutex);
        // A timeout returns false and leads to a flush. TimerMutex is free during that flush;
        // otherwise Shutdown would block on it and could not limit its wait.
        while (!shared->TimerWake.wait_for(lock, FlushInterval, [&] { return shared->Stopping; })) {
            lock.unlock();
            shared->Flush();
            lock.lock();
        }
        lock.unlock();
        // The last flush is the timer's too, so that one that hangs holds up no one.
        shared->Flush();
        lock.lock();
        shared->Stopped = true;
        shared->TimerWake.notify_all();
    });
}

void AssetLogFile::Flush() {
    _shared->Flush();
}

void AssetLogFile::Shared::Flush() {
    const std::lock_guard writing(Io);
    std::string lines;
    {
        const std::lock_guard lock(Mutex);
        // Lines noted during the write go to the emptied queue and wait for the next flush.
        lines.swap(Queued);
    }
    try {
        if (!lines.empty()) zq::File(File, zq::File::Mode::Append).Write(lines);
    } catch (const FileError&) {
        // These lines are lost; the log is only a developer's aid.
    }
}

void AssetLogFile::Shutdown() {
    // The hung flush may still hold Io, and another Flush would block on it.
    if (_gaveUp) return;
    if (!_timer.joinable()) {
        Flush();
        return;
    }
    std::unique_lock lock(_shared->TimerMutex);
    _shared->Stopping = true;
    _shared->TimerWake.notify_all();
    const bool stopped = _shared->TimerWake.wait_for(lock, ShutdownWait, [&] { return _shared->Stopped; });
    lock.unlock();
    if (stopped) {
        _timer.join();
    } else {
        _timer.detach();
        _gaveUp = true;
    }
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
