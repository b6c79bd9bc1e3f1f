#include "Net/Delivery/ZqContentDiff.h"

#include <unordered_set>

#include "Base/Task.h"
#include "Base/Text.h"
#include "Net/Delivery/ZqContentFiles.h"
#include "Net/Delivery/ZqContentIndex.h"

namespace zq {

int64_t ZqContentDiff::DownloadBytes() const {
    std::unordered_set<std::string_view> counted;
    int64_t total = 0;
    for (const ZqContentManifest::FileEntry& file : Need) {
        if (counted.insert(file.Sha256).second) total += file.Stored();
    }
    return total;
}

int64_t ZqContentDiff::InstallBytes() const {
    int64_t total = 0;
    for (const ZqContentManifest::FileEntry& file : Need)
        total += file.Size;
    return total;
}

ZqContentDiff ZqContentDiff::Compute(const ZqContentManifest& manifest, const Path& root, ZqContentIndex* index,
                                     const Hasher& hasher, const ZqContentManifest* previous,
                                     const std::function<bool()>& cancelled) {
    ZqContentDiff diff;
    // Each file is looked up below the open content folder, so that a check of an unchanged tree walks only the
    // names inside it; the full path is made only for a file that must be hashed.
    const Files::Folder folder(root);
    for (const ZqContentManifest::FileEntry& entry : manifest.Files) {
        if (cancelled && cancelled()) throw Cancelled("content check cancelled");
        const std::optional<Files::Info> file =
            entry.Path.starts_with('/') ? Files::Stat(ZqContentFiles::Full(root, entry.Path)) : folder.Stat(entry.Path);
        if (!file || static_cast<int64_t>(file->Size) != entry.Size) {
            diff.Need.push_back(entry);
            continue;
        }
        std::optional<bool> current = index ? index->KnownAs(entry.Path, *file, entry.Sha256) : std::nullopt;
        if (!current) {
            if (!hasher) {
                diff.Unknown.push_back(entry);
                diff.Need.push_back(entry);
                continue;
            }
            const Path full = ZqContentFiles::Full(root, entry.Path);
            const std::string digest = hasher(entry.Path, full);
            // Recorded after hashing, so that the stamp is the one that the digest belongs to.
            if (index) index->Set(entry.Path, full, digest);
            current = EqualsIgnoreCase(digest, entry.Sha256);
        }
        if (*current) {
            ++diff.UpToDate;
        } else {
            diff.Need.push_back(entry);
        }
    }
    if (previous) {
        // Paths match without regard to case. Most of them are spelt as before, and mostly in the same place of the
        // list: a path is first compared with the one at its place, the set of all paths is made only when that one
        // differs, and the case-folded set only when a path is not found as it stands.
        std::unordered_set<std::string_view> exact;
        std::unordered_set<std::string> folded;
        for (size_t at = 0; at < previous->Files.size(); ++at) {
            const ZqContentManifest::FileEntry& entry = previous->Files[at];
            if (at < manifest.Files.size() && manifest.Files[at].Path == entry.Path) continue;
            if (exact.empty()) {
                for (const ZqContentManifest::FileEntry& now : manifest.Files)
                    exact.insert(now.Path);
            }
            if (exact.contains(entry.Path)) continue;
            if (folded.empty()) {
                for (const ZqContentManifest::FileEntry& now : manifest.Files)
                    folded.insert(ToLower(now.Path));
            }
            if (!folded.contains(ToLower(entry.Path))) diff.Obsolete.push_back(entry.Path);
        }
    }
    return diff;
}

}  // namespace zq
