#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Json.h"
#include "Base/ThreadPool.h"
#include "Platform/Files.h"

namespace zq::content {

/// The folders of a generated game.
enum class Root {
    Data,      ///< Tables and texts.
    Assets,    ///< Models, maps, sprites and effects.
    Client,    ///< Sounds, fonts, cursors, walls and camera tracks.
    Hd,        ///< Larger twins of pictures in `Assets`, and the physically based character maps.
    HdBlocks,  ///< `Hd` pictures, block-compressed for desktops.
    Astc,      ///< Pictures compressed for phones, below "out/" or "out_hd/".
    Packages,  ///< The folder that holds the five above, and the material library's mapping.
    Server,    ///< What only the stand-in server reads.
    Game,      ///< The game folder itself, which holds all of the above.
};

/// Where the generator steps read their source files and put their results. Steps share it across threads.
class Workshop {
public:
    Workshop(Path sources, Path output) : _sources(std::move(sources)), _output(std::move(output)) {}

    /// Throws, naming the file, when it is missing or malformed.
    Json ReadSource(std::string_view relative) const;

    /// The paths, as `ReadSource` takes them, of the JSON files in a source folder, in name order.
    std::vector<std::string> ListSources(std::string_view folder) const;
    /// The paths of every file below a source folder, in sub-folders too, in name order.
    std::vector<std::string> ListSourceTree(std::string_view folder) const;
    Bytes ReadSourceBytes(std::string_view relative) const;

    /// Throws when two steps write the same file, since the result would depend on their timing.
    void Write(Root root, std::string_view relative, ByteView bytes);
    void WriteJson(Root root, std::string_view relative, const Json& json);

    std::size_t FilesWritten() const;
    const Path& Output() const { return _output; }
    std::size_t BytesWritten() const { return _bytesWritten; }

private:
    Path _sources;
    Path _output;
    mutable std::mutex _mutex;
    std::set<Path> _written;
    std::atomic<std::size_t> _bytesWritten = 0;
};

/// Calls `body` for every item on the shared threads.
void ForEach(const auto& items, const auto& body) {
    ThreadPool::Shared().ParallelFor(std::size(items), [&](std::size_t index) { body(items[index]); });
}

}  // namespace zq::content
