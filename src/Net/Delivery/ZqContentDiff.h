#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Net/Delivery/ZqContentManifest.h"

namespace zq {

class ZqContentIndex;

/// What an update must bring: the manifest's files that the content folder lacks or holds wrongly, and the files of
/// the previous manifest that the new one dropped. Computed once, then only read.
struct ZqContentDiff {
    using Hasher = std::function<std::string(const std::string& rel, const Path& full)>;

    std::vector<ZqContentManifest::FileEntry> Need;     ///< in manifest order
    std::vector<ZqContentManifest::FileEntry> Unknown;  ///< of the right size but never hashed; also in Need
    std::vector<std::string> Obsolete;
    int UpToDate = 0;

    /// Bytes to transfer, each blob once.
    int64_t DownloadBytes() const;
    /// Bytes to write, each needed file.
    int64_t InstallBytes() const;

    /// `index`, `hasher`, `previous` and `cancelled` may be empty. A file whose size differs is needed without
    /// being read; one that the index knows is not read either. Throws Cancelled and what the hasher throws.
    static ZqContentDiff Compute(const ZqContentManifest& manifest, const Path& root, ZqContentIndex* index,
                                 const Hasher& hasher, const ZqContentManifest* previous,
                                 const std::function<bool()>& cancelled);
};

}  // namespace zq
