#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/Files.h"

namespace zq {

/// Checks the installed content against the release's digest list, "integrity.json", off the main thread, and
/// decides whether the world may be entered. The application owns one; it checks once per run.
class ZqIntegrity {
public:
    enum class Status { NotStarted = 0, Checking = 1, Ok = 2, Failed = 3, NoManifest = 4 };

    /// What a finished check found. It is published whole, once, when the check ends.
    struct Result {
        Status State = Status::NotStarted;
        std::optional<std::string> Problem;
        std::string ManifestHash;
        int32_t FilesChecked = 0;
        double Seconds = 0;
        bool Strict = false;
    };

    struct Folder {
        std::string_view Root;
        std::string_view Sub;
    };
    static constexpr Folder Covered[] = {{"zqdata", ""},         {"out", "Item"},
                                         {"out", "SpriteImage"}, {"out_v2", "SpriteImage"},
                                         {"out_v2", "Effect"},   {"out_v2", "Item"}};

    /// `cachePath` keeps the stamps of verified files between runs; empty keeps none.
    explicit ZqIntegrity(Path cachePath = {}) : _cachePath(std::move(cachePath)) {}
    ZqIntegrity(const ZqIntegrity&) = delete;
    ZqIntegrity& operator=(const ZqIntegrity&) = delete;
    /// Stops a running check at its next file and waits for it.
    ~ZqIntegrity();

    /// Starts the check once; a second call does nothing.
    void StartCheck(Path manifestPath, Path zqData, Path assetsOut, bool requireManifest);
    Status State() const { return _state.load(); }
    /// The finished check's findings; while it runs, only `State` is meaningful.
    Result Published() const;
    /// Ok, no list, or a failed list that is not strict.
    bool WorldAllowed() const;
    /// Forgets the check (a running one is stopped first).
    void Reset();

    /// The folder of a root name, or none for a name that is not known.
    static std::optional<Path> RootDir(std::string_view root, const Path& zqData, const Path& assetsOut);
    static std::string Sha256(const Path& path);
    static bool IsCritical(std::string_view key);
    /// The digest list for the covered folders of a content tree. `log` hears of folders that are missing.
    static std::string BuildManifest(const Path& zqData, const Path& assetsOut,
                                     const std::function<void(const std::string&)>& log = {});

    using Stamps = std::map<std::string, std::string, std::less<>>;
    Stamps LoadCache() const;
    void SaveCache(const Stamps& fresh) const;
    const Path& CachePath() const { return _cachePath; }

private:
    Result Run(const Path& manifestPath, const Path& zqData, const Path& assetsOut, bool requireManifest);
    void Join();

    Path _cachePath;
    std::atomic<Status> _state = Status::NotStarted;
    std::atomic<bool> _stop = false;
    mutable std::mutex _mutex;
    Result _result;
    std::thread _task;
};

}  // namespace zq
