/*
 * Compares the installed files with the digest list and sums the findings up in one Result. The
 * calling thread reads the list and the stamp cache, a pool of workers draws entries from a shared
 * counter, and after the join the caller saves the stamps and sets the state. A file whose stamp
 * is unchanged passes without being hashed, except a critical one under a strict list. A bad file
 * is noted as the problem, while an exception in a worker is carried back to the caller; both end
 * as Failed.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "App/Integrity/ZqIntegrity.h"
#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Base/Json.h"
#include "Base/Text.h"
#include "Platform/Digest.h"

namespace zq {

namespace {

// Counted in steps of 100 ns, which is why the stamp divides the file's nanoseconds by 100 before
// adding this.
constexpr int64_t TicksAtUnixEpoch = 621'355'968'000'000'000;

struct Entry {
    std::string Key;
    std::optional<std::string> Expected;  ///< None when the list gave no text, which never matches.
    bool Optional = false;
};

// A member that is absent or not an object adds nothing, so a list may leave out "optional". A
// value that is not text still makes an entry, so its file is not silently passed over.
void AddEntries(const Json& root, std::string_view member, bool optional, std::vector<Entry>& entries) {
    const Json* list = root.IsObject() ? root.Obj(member) : nullptr;
    if (!list || !list->IsObject()) return;
    for (const auto& [key, value] : list->Members()) {
        entries.push_back({key, value.IsString() ? std::optional(value.ToStr()) : std::nullopt, optional});
    }
}

}  // namespace

ZqIntegrity::Result ZqIntegrity::Run(const Path& manifestPath, const Path& zqData, const Path& assetsOut,
                                     bool requireManifest) {
    const auto began = std::chrono::steady_clock::now();
    Result result;
    try {
        if (!Files::IsFile(manifestPath)) {
            result.State = requireManifest ? Status::Failed : Status::NoManifest;
            result.Problem = "integrity.json missing";
        } else {
            const std::string text = Files::ReadText(manifestPath);
            const auto digest = zq::Sha256(ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
            result.ManifestHash = ToHex(ByteView(digest.data(), digest.size()));
            const Json root = MiniJson::Parse(text);
            std::vector<Entry> entries;
            AddEntries(root, "files", false, entries);
            AddEntries(root, "optional", true, entries);
            // Set before the workers start, since they read it without a lock. Anything but a JSON
            // true counts as not strict.
            result.Strict = root.IsObject() && root["strict"].IsBool() && root["strict"].ToBool();

            // The workers only read this map, so it needs no lock; new stamps go to `fresh`, which
            // is guarded.
            const Stamps cache = LoadCache();
            Stamps fresh;
            std::mutex freshMutex;
            std::optional<std::string> problem;
            std::exception_ptr failure;
            std::atomic<size_t> next = 0;
            std::atomic<int32_t> checked = 0;
            std::atomic<bool> halt = false;

            const auto checkOne = [&](const Entry& entry) {
                // "out/Item/a" splits into the root "out" and the path "Item/a". A key with no
                // slash, a leading slash or an unknown root leaves `file` empty and is reported as
                // missing.
                const auto slash = entry.Key.find('/');
                std::optional<Path> file;
                if (slash != std::string::npos && slash != 0) {
                    // A listed path is confined to its root, so that a list cannot make the check read elsewhere.
                    if (const auto folder = RootDir(entry.Key.substr(0, slash), zqData, assetsOut)) {
                        file = Files::Confine(*folder, std::string_view(entry.Key).substr(slash + 1));
                    }
                }
                const auto info = file ? Files::Stat(*file) : std::nullopt;
                // An optional file may be absent, but its key must still lead to a path; a present
                // one is checked like the others.
                if (!info && entry.Optional && file) return;
                std::string bad;
                if (!info) {
                    bad = "missing: " + entry.Key;
                } else {
                    // A size of 10, a time of one second after the epoch and digest "ab" give
                    // "10:621355968010000000:ab". Because the expected digest is part of the
                    // stamp, a changed list entry forces a new hash even when the file is
                    // untouched.
                    const std::string stamp =
                        Format("{0}:{1}:{2}", info->Size, info->ModifiedUnixNs / 100 + TicksAtUnixEpoch,
                               entry.Expected.value_or(""));
                    const std::string pathText = file->string();
                    const auto cached = cache.find(ToLower(pathText));
                    const bool hash =
                        (result.Strict && IsCritical(entry.Key)) || cached == cache.end() || cached->second != stamp;
                    if (hash && (!entry.Expected || ToLower(Sha256(*file)) != ToLower(*entry.Expected))) {
                        bad = "modified: " + entry.Key;
                    } else {
                        // Reached by hashed files and by those the cache vouched for, so both
                        // count as checked.
                        const std::lock_guard lock(freshMutex);
                        fresh[ToLower(pathText)] = stamp;
                        ++checked;
                    }
                }
                if (!bad.empty()) {
                    const std::lock_guard lock(freshMutex);
                    // The first problem found is the one reported. A strict list stops the pool
                    // here, while otherwise the rest is still checked and stamped.
                    if (!problem) problem = bad;
                    if (result.Strict) halt = true;
                }
            };

            // The hardware count may be 0 when it is unknown, and 0 or 1 halves to 0, so at least
            // one worker is forced; 8 gives 4.
            const unsigned workers = std::max(1u, std::thread::hardware_concurrency() / 2);
            std::vector<std::thread> pool;
            for (unsigned i = 0; i < workers; ++i) {
                pool.emplace_back([&] {
                    // The atomic increment hands each index to one worker. The stop flags are read
                    // between entries, so a file being hashed is finished first.
                    for (size_t at = next++; at < entries.size() && !halt && !_stop; at = next++) {
                        try {
                            checkOne(entries[at]);
                        } catch (...) {
                            // An exception that left the thread's function would terminate the
                            // program, so the first one is kept for the caller to rethrow.
                            const std::lock_guard lock(freshMutex);
                            if (!failure) failure = std::current_exception();
                            halt = true;
                        }
                    }
                });
            }
            for (auto& worker : pool)
                worker.join();
            // Must follow the join, when no worker can still write `failure`. Rethrowing here also
            // skips saving the cache.
            if (failure) std::rethrow_exception(failure);

            result.FilesChecked = checked;
            // Starts from the old stamps so that files not reached after a halt keep theirs.
            Stamps merged = cache;
            for (auto& [path, stamp] : fresh)
                merged[path] = stamp;
            SaveCache(merged);
            result.Problem = problem;
            result.State = problem ? Status::Failed : Status::Ok;
        }
    } catch (const std::exception& error) {
        result.Problem = error.what();
        result.State = Status::Failed;
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return result;
}

}  // namespace zq
