/*
 * Answers lookups on the parsed sound table: file names are copied into a map at construction,
 * while the music section stays JSON and is walked on each query. A map folder leads to a group
 * number, and that number to its tracks.
 */
#include "View/Sound/SoundTable.h"

namespace zq {

SoundTable::SoundTable(const Json& root) : _bgm(root["bgm"]) {
    for (const auto& [id, file] : root["files"].Members()) {
        if (file.IsString()) _files.emplace(id, file.ToStr());
    }
}

std::optional<std::string> SoundTable::FileOf(int id) const {
    const auto found = _files.find(std::to_string(id));
    if (found == _files.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> SoundTable::TracksOf(int group) const {
    std::vector<std::string> tracks;
    if (group < 0) return tracks;
    for (const Json& entry : _bgm["groups"].Items()) {
        // An entry without a number reads as -1, which no request can match after the check above.
        if (entry.Int("group", -1) != group) continue;
        for (const Json& track : entry["tracks"].Items()) {
            if (track["file"].IsString()) tracks.push_back(track.Str("file"));
        }
    }
    return tracks;
}

int SoundTable::GroupOfMap(std::string_view mapFolder) const {
    for (const Json& area : _bgm["per_map_areas"][mapFolder].Items()) {
        if (const int group = area.Int("bgm_group", -1); group >= 0) return group;
    }
    return -1;
}

}  // namespace zq
