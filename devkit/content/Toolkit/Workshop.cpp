/*
 * Reads sources below one folder and writes results below another, for steps that run on several
 * threads. Both listings return sorted paths relative to the source folder, which the read methods
 * accept. Every write goes through `Write`, which records its path under the mutex before touching
 * the disk.
 */
#include "content/Toolkit/Workshop.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace zq::content {
namespace {

// Indexed by the value of `Root`, so the order must match that enum: `Root::Hd` is 3 and gives
// "Assets/out_hd".
constexpr std::array RootFolders{"ZqData",        "Assets/out",       "Assets/client",
                                 "Assets/out_hd", "Assets/out_hd_bc", "Assets/astc",
                                 "Assets",        "ServerData",       ""};

}  // namespace

Json Workshop::ReadSource(std::string_view relative) const {
    try {
        return MiniJson::Parse(Files::ReadText(_sources / relative));
    } catch (const JsonError& error) {
        throw DataError(fmt::format("{}: {}", relative, error.what()));
    }
}

std::vector<std::string> Workshop::ListSources(std::string_view folder) const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(_sources / folder)) {
        if (entry.path().extension() == ".json") {
            paths.push_back((folder / entry.path().filename()).string());
        }
    }
    // Directory iteration has no specified order, so sorting keeps the result repeatable.
    std::ranges::sort(paths);
    return paths;
}

std::vector<std::string> Workshop::ListSourceTree(std::string_view folder) const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_sources / folder)) {
        if (entry.is_regular_file()) {
            paths.push_back(std::filesystem::relative(entry.path(), _sources).generic_string());
        }
    }
    std::ranges::sort(paths);
    return paths;
}

Bytes Workshop::ReadSourceBytes(std::string_view relative) const {
    return Files::ReadBytes(_sources / relative);
}

void Workshop::Write(Root root, std::string_view relative, ByteView bytes) {
    const Path path = _output / RootFolders.at(static_cast<std::size_t>(root)) / relative;
    {
        // The lock covers only the claim on the path, so writes of different files can overlap. A
        // path stays claimed and counted even if its write then throws.
        const std::scoped_lock lock(_mutex);
        if (!_written.insert(path).second) {
            throw std::logic_error(fmt::format("{} is written twice", relative));
        }
    }
    Files::Write(path, bytes);
    _bytesWritten += bytes.size();
}

void Workshop::WriteJson(Root root, std::string_view relative, const Json& json) {
    Write(root, relative, AsBytes(MiniJson::Write(json)));
}

std::size_t Workshop::FilesWritten() const {
    const std::scoped_lock lock(_mutex);
    return _written.size();
}

}  // namespace zq::content
