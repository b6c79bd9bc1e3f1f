#include "Game/Services/ZqCaseResolver.h"

#include <algorithm>
#include <mutex>

#include "Base/Text.h"

namespace zq::ZqCaseResolver {
namespace {

class ListingCache {
public:
    /// Listings are never changed or dropped, so the reference stays good without the lock.
    const CaseBlindSet& Of(const std::string& folder) {
        const std::lock_guard lock(_mutex);
        const auto [listing, isNew] = _dirs.try_emplace(folder);
        if (isNew) {
            for (const Path& entry : List(folder)) {
                listing->second.insert(entry.filename().string());
            }
        }
        return listing->second;
    }

private:
    std::mutex _mutex;
    TextMap<CaseBlindSet> _dirs;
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
        const CaseBlindSet& listing = Listings().Of(found);
        const auto name = listing.find(part);
        if (name == listing.end()) return std::nullopt;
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
