#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Json.h"
#include "Base/Text.h"

namespace zq {

/// What "sounds.json" says of effects and music. Paths are relative to the client's root folder.
class SoundTable {
public:
    SoundTable() = default;
    explicit SoundTable(const Json& root);

    std::optional<std::string> FileOf(int id) const;
    std::vector<std::string> TracksOf(int group) const;
    /// The music group of the map's first area that has one, or -1.
    int GroupOfMap(std::string_view mapFolder) const;

private:
    TextMap<std::string> _files;
    Json _bgm;
};

}  // namespace zq
