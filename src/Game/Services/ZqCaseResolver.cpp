#include "Game/Services/ZqCaseResolver.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "Base/Text.h"

namespace zq::ZqCaseResolver {
namespace {

class ListingCache {
public:
    /// The name in `folder` that equals `name` but for case. A folder is listed on its first lookup; a name it lacks
    /// has the folder listed again if the folder changed since, so that a file written while the process runs is
    /// found too.
    std::optional<std::string> Match(const std::string& folder, std::string_view name) {
        const std::lock_guard lock(_mutex);
        const auto [listing, isNew] = _dirs.try_emplace(folder);
        if (isNew) listing->second.Take(folder);
        if (const auto found = listing->second.Names.find(name); found != listing->second.Names.end()) return *found;
        if (!listing->second.Outdated(folder)) return std::nullopt;
        listing->second.Take(folder);
        const auto found = listing->second.Names.find(name);
        return found != listing->second.Names.end() ? std::optional(*found) : std::nullopt;
    }

private:
    struct Listing {
        CaseBlindSet Names;
        std::filesystem::file_time_type Stamp;
        /// Whether the folder's time was old enough when it was listed that a later change must move it. A folder
        /// changed within the clock's coarse step of the listing may show the same time after a new entry.
        bool Settled = false;

        void Take(const std::string& folder) {
            std::error_code error;
            Stamp = std::filesystem::last_write_time(folder, error);
            Settled = !error && std::filesystem::file_time_type::clock::now() - Stamp > std::chrono::seconds(2);
            Names.clear();
            for (const Path& entry : List(folder)) {
                Names.insert(entry.filename().string());
            }
        }

        bool Outdated(const std::string& folder) const {
            std::error_code error;
            const auto stamp = std::filesystem::last_write_time(folder, error);
            return !error && (!Settled || stamp != Stamp);
        }
    };

    std::mutex _mutex;
    TextMap<Listing> _dirs;
};

ListingCache& Listings() {
    // Never destroyed: a loader thread may still resolve a path while the process exits.
    static auto* const cache = new ListingCache;
    return *cache;
}

std::string FolderBefore(std::string_view path, size_t slash) {
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

/// The position of the slash that follows the deepest folder which exists as it is spelled, or npos.
size_t EndOfExistingPart(std::string_view path) {
    size_t slash = path.rfind('/');
    while (slash != std::string_view::npos && !Files::IsFolder(FolderBefore(path, slash))) {
        slash = path.substr(0, slash).rfind('/');
    }
    return slash;
}

}  // namespace

std::optional<std::string> Find(std::string_view path) {
    const size_t slash = EndOfExistingPart(path);
    if (slash == std::string_view::npos) return std::nullopt;

    std::string found = FolderBefore(path, slash);
    for (const std::string_view part : Split(path.substr(slash), "/", EmptyParts::Skip)) {
        const std::optional<std::string> name = Listings().Match(found, part);
        if (!name) return std::nullopt;
        if (!found.ends_with('/')) found += '/';
        found += *name;
    }
    return found;
}

std::vector<Path> List(const Path& folder) {
    std::vector<Path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        entries.push_back(entry->path());
    }
    std::ranges::sort(entries);
    return entries;
}

}  // namespace zq::ZqCaseResolver
