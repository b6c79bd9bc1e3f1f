#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Base/Text.h"
#include "Platform/Files.h"

namespace zq {

/// Remembers, for each installed file, the size and write time it had when its digest was computed, so that an
/// unchanged file is never read again. Kept as ".zqindex" in the content folder. Every call is thread-safe.
class ZqContentIndex {
public:
    static constexpr std::string_view FileName = ".zqindex";

    struct Entry {
        int64_t Size = 0;
        int64_t Stamp = 0;  ///< write time in 100 ns steps since 0001-01-01 UTC
        /// Held in the entry itself: an index of the whole game is loaded and dropped at every check.
        std::array<char, 64> Sha256{};

        std::string_view Digest() const { return {Sha256.data(), Sha256.size()}; }
    };

    explicit ZqContentIndex(Path root) : Root(std::move(root)) {}

    /// Reads the folder's index; a missing or damaged file gives an index without the lines it cannot use.
    static std::shared_ptr<ZqContentIndex> Load(const Path& root);

    /// Takes the usable lines of an index file's text; a later line for a path replaces an earlier one.
    void Read(std::string_view text);

    /// Writes the whole index, whether or not it changed. File errors throw.
    void Save();

    /// The digest recorded for `rel` if the file still has the size and write time of then.
    std::optional<std::string> Known(std::string_view rel, const Files::Info& file) const;
    /// Whether the digest that Known would answer is `sha`, regardless of letter case; nothing where Known answers
    /// nothing. Copies no digest.
    std::optional<bool> KnownAs(std::string_view rel, const Files::Info& file, std::string_view sha) const;
    /// Records `sha` with the file's size and write time as they are now on the disk. A text that is not a digest
    /// is not recorded, and the path's earlier entry goes, as it no longer describes the file.
    void Set(std::string_view rel, const Path& file, std::string_view sha);
    void Remove(std::string_view rel);

    size_t Count() const;
    bool Dirty() const;
    void SetDirty(bool dirty);

    static int64_t StampOf(const Files::Info& file);

    const Path Root;

private:
    /// The entry of `rel` if it still describes the file; under the lock.
    const Entry* Current(std::string_view rel, const Files::Info& file) const;

    mutable std::mutex _lock;
    std::mutex _saveLock;  // two saves must not share the temporary file
    // Hashed, as a check looks up every file of the game; the file is written in the order of the paths.
    TextMap<Entry> _map;
    bool _dirty = false;
};

}  // namespace zq
