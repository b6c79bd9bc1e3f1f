/*
 * Copies console output to Player.log and keeps the log before it as Player-prev.log. Start opens
 * the file, writes a heading and then registers a listener that passes console lines to Write,
 * which also changes to a fresh file when the current one has grown too large. The console takes
 * Gate inside its own lock, so the listener is set and reset while Gate is free; the reverse order
 * could deadlock.
 */
#include "Game/Services/ZqDeviceLog.h"

#include <mutex>
#include <optional>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Game/Services/AppVersion.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Platform/Device.h"
#include "Platform/Launch.h"

namespace zq::ZqDeviceLog {
namespace {

struct Log {
    std::mutex Gate;
    Path Location;
    std::optional<File> Writer;
    size_t Size = 0;
    std::optional<Console::Listener> Listener;  ///< Changed outside `Gate`, which the console takes inside its lock.

    // Needs Gate held and Location set. The old file is closed first, since Windows may refuse to
    // rename an open one. A failed rename is ignored, as on a first run with nothing to rename.
    void Open() {
        Writer.reset();
        std::error_code ignored;
        std::filesystem::rename(Location, Location.parent_path() / "Player-prev.log", ignored);
        Writer.emplace(Location, File::Mode::Create);
        Size = 0;
    }
};

Log& Current() {
    // Never destroyed, so that it still hears what is logged while the process exits.
    static auto* const log = new Log;
    return *log;
}

}  // namespace

void AutoStart() {
    if (ZqPlatformPaths::IsMobile()) Start(Launch::Current().PersistentFolder());
}

bool Start(const Path& dir) {
    Log& log = Current();
    try {
        const std::lock_guard lock(log.Gate);
        // A second Start keeps the first folder and adds no second listener.
        if (log.Writer) return true;
        log.Location = dir / "Player.log";
        Files::CreateFolders(dir);
        log.Open();
    } catch (const FileError&) {
        // Unwinding has already released the lock of the try block, so taking Gate again does not
        // deadlock.
        const std::lock_guard lock(log.Gate);
        log.Location.clear();
        return false;
    }

    const Device& device = Device::Current();
    // Runs after Gate is released, because Write locks it and the mutex is not recursive.
    Write(Format("ZQ Vantor {0} on {1}, {2}, {3:yyyy-MM-dd HH:mm:ss} UTC\n", AppVersion(), device.Model,
                 device.OperatingSystem, DateTime::UtcNow()));
    log.Listener.emplace([](Severity, std::string_view text) { Write(Format("{0}\n", text)); });
    return true;
}

void Stop() {
    Log& log = Current();
    log.Listener.reset();
    const std::lock_guard lock(log.Gate);
    log.Writer.reset();
    log.Location.clear();
}

void Write(std::string_view text) {
    Log& log = Current();
    const std::lock_guard lock(log.Gate);
    if (!log.Writer) return;
    try {
        // Tested before the write, so a file may pass the limit by its last text. If reopening
        // fails, Writer stays empty and later calls return early.
        if (log.Size > MaxBytes) log.Open();
        log.Writer->Write(text);
        log.Size += Utf16Length(text);
    } catch (const FileError&) {
        // Reporting it would only come back here.
    }
}

Path FilePath() {
    Log& log = Current();
    const std::lock_guard lock(log.Gate);
    return log.Location;
}

}  // namespace zq::ZqDeviceLog
