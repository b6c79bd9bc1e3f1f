#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Platform/Files.h"
#include "Platform/WebAddress.h"

namespace zq {

/// The checked list of a published content tree: its version, the oldest app that may use it, an optional app
/// download, and every file with its size and SHA-256. Not changed after parsing, so workers may share it.
struct ZqContentManifest {
    struct FileEntry {
        std::string Path;  ///< relative, "/" between folders; passes SafeRel
        int64_t Size = 0;
        std::string Sha256;  ///< lower case
        bool Gz = false;
        int64_t CSize = 0;

        /// The size of the blob as it travels.
        int64_t Stored() const { return Gz && CSize > 0 ? CSize : Size; }
    };

    struct ApkEntry {
        std::optional<std::string> Version;
        std::optional<std::string> Url;
        std::optional<std::string> Sha256;
        int64_t Size = 0;
    };

    int Format = 0;
    std::string Version;
    std::optional<std::string> Platform;
    std::optional<std::string> Created;
    std::string Blobs = "blobs/";
    std::optional<std::string> MinApk;
    std::optional<ApkEntry> Apk;
    std::vector<FileEntry> Files;

    int64_t TotalSize() const;

    /// Throws DataError with a "manifest: " message at the first problem.
    static ZqContentManifest Parse(std::string_view json);

    static bool SafeRel(std::string_view rel);
    static bool IsSha(std::string_view text);
    /// The file names of the updater's own, which no manifest may use.
    static bool IsReserved(std::string_view rel);

    /// The address of the blob of `sha` below the download folder `dist`.
    WebAddress BlobUrl(const WebAddress& dist, std::string_view sha) const;

    /// -1, 0 or 1; pieces between ".", "-" and "+" compare as numbers when both are digits.
    static int CompareVersions(std::string_view a, std::string_view b);
    bool ApkTooOld(std::string_view apkVersion) const;

    static std::string Hex(ByteView bytes);
    static std::string Sha256Hex(ByteView bytes);

    /// Hashes a file in 64 KiB pieces. `progress` hears each piece's size; `cancelled` is asked before each piece
    /// and makes it throw Cancelled.
    static std::string Sha256File(const zq::Path& path, const std::function<void(int64_t)>& progress = {},
                                  const std::function<bool()>& cancelled = {});
};

}  // namespace zq
