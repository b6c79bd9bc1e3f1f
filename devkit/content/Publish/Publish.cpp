#include "content/Publish/Publish.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "Base/ThreadPool.h"
#include "Platform/Digest.h"
#include "Platform/Gzip.h"

namespace zq::content {
namespace {

/// A blob is stored compressed only when that saves at least this share of it; pictures and music rarely shrink.
constexpr double WorthCompressing = 0.9;

struct Entry {
    std::string Relative;
    Path File;
    std::uint64_t Size = 0;
    std::string Digest;
    std::uint64_t Compressed = 0;  ///< 0 when the blob is stored as it is.
};

std::vector<Entry> ListContent(const Path& game) {
    std::vector<Entry> entries;
    if (std::filesystem::exists(game / IntegrityFile))
        entries.push_back({std::string(IntegrityFile), game / IntegrityFile});
    for (const std::string_view folder : ContentFolders) {
        if (!std::filesystem::is_directory(game / folder)) continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(game / folder)) {
            if (file.is_regular_file()) {
                // Lexically, so that a file reached through a link keeps its place in the game folder.
                entries.push_back({file.path().lexically_relative(game).generic_string(), file.path()});
            }
        }
    }
    std::ranges::sort(entries, {}, &Entry::Relative);
    return entries;
}

/// What an earlier run left whole at `blob` for these bytes: 0 when it stored them as they are, else the size that
/// they packed to. Nothing when there is no blob, or one that does not give the bytes back (cut short, or damaged).
std::optional<std::uint64_t> StoredBefore(const Path& blob, ByteView bytes) {
    const std::optional<Files::Info> there = Files::Stat(blob);
    if (!there) return std::nullopt;
    const bool packed = there->Size != bytes.size();
    if (packed && !(static_cast<double>(there->Size) < WorthCompressing * static_cast<double>(bytes.size())))
        return std::nullopt;
    try {
        const Bytes stored = Files::ReadBytes(blob);
        const bool same =
            packed ? std::ranges::equal(Gunzip(stored, bytes.size()), bytes) : std::ranges::equal(stored, bytes);
        if (same) return packed ? stored.size() : 0;
    } catch (const DataError&) {
        // A damaged or cut-short blob is written again.
    }
    return std::nullopt;
}

void Store(const Path& site, Entry& entry) {
    const Bytes bytes = Files::ReadBytes(entry.File);
    entry.Size = bytes.size();
    entry.Digest = ToHex(Sha256(bytes));
    const Path blob = site / "dist" / "blobs" / entry.Digest.substr(0, 2) / entry.Digest;
    // Blobs are named by their content, and packing always gives the same bytes: a blob that an earlier publish left
    // whole is what this one would write, and checking it costs a small part of packing it again at the top level,
    // which took most of the time of publishing an unchanged game anew at each start of the stand-in.
    if (const std::optional<std::uint64_t> kept = StoredBefore(blob, bytes)) {
        entry.Compressed = *kept;
        return;
    }
    const Bytes packed = Gzip(bytes, 9);
    const bool compress = static_cast<double>(packed.size()) < WorthCompressing * static_cast<double>(bytes.size());
    entry.Compressed = compress ? packed.size() : 0;
    // Each blob is written whole or not at all, for the site may be serving while it is published.
    Files::WriteAtomically(blob, compress ? ByteView(packed) : ByteView(bytes));
}

}  // namespace

Json PublishTree(const Path& game, const Path& site, const PublishOptions& options, const PublishProgress& progress) {
    std::vector<Entry> entries = ListContent(game);
    if (entries.empty()) throw DataError("publish: " + game.string() + " holds no game");
    std::atomic<std::size_t> done = 0;
    std::atomic<std::uint64_t> bytes = 0;
    std::mutex reporting;
    ThreadPool::Shared().ParallelFor(entries.size(), [&](std::size_t index) {
        Store(site, entries[index]);
        bytes += entries[index].Size;
        const std::size_t count = ++done;
        const std::scoped_lock lock(reporting);
        if (progress) progress(count, entries.size(), bytes);
    });

    Json files = Json::Array();
    for (const Entry& entry : entries) {
        Json file = Json::Object(
            {{"path", entry.Relative}, {"size", static_cast<double>(entry.Size)}, {"sha256", entry.Digest}});
        if (entry.Compressed > 0) {
            file.Set("gz", true);
            file.Set("csize", static_cast<double>(entry.Compressed));
        }
        files.Add(file);
    }
    Json manifest = Json::Object({{"format", 3},
                                  {"version", options.Version},
                                  {"platform", options.Platform},
                                  {"blobs", "blobs/"},
                                  {"files", files}});
    if (!options.MinApk.empty()) manifest.Set("minApk", options.MinApk);
    const std::string text = MiniJson::Write(manifest);
    Files::WriteAtomically(site / "dist" / ManifestName, AsBytes(text));
    Files::WriteAtomically(site / "dist" / (std::string(ManifestName) + ".gz"), Gzip(AsBytes(text), 9));
    Files::WriteAtomically(site / VotePageName, AsBytes(VotePage));
    return manifest;
}

}  // namespace zq::content
