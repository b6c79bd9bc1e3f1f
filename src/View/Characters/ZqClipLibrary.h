#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Engine/Animation/Animation.h"

namespace zq {

class GltfCache;

/// The clip index of each player race, read once from "Character/Player/Anim/<race>/index.json", and the loading
/// of the named clips that a model still lacks from the files that the index names. Owned by the character
/// factory; main thread only.
class ZqClipLibrary {
public:
    explicit ZqClipLibrary(GltfCache& cache) : _cache(cache) {}

    bool HasIndex(const std::string& race);
    /// `exact` when listed, else the first listed name that holds a keyword, keyword by keyword, ignoring case.
    std::optional<std::string> Find(const std::string& race, const std::string& exact,
                                    const std::vector<std::string>& keywords);
    /// Adds the named clips the component lacks; true when all are there afterwards.
    Task<bool> Ensure(Handle<Animation> anim, std::string race, std::vector<std::string> names);

private:
    struct Index {
        std::vector<std::string> Names;
        std::map<std::string, std::string> FileOf;
    };
    const Index* IndexOf(const std::string& race);

    GltfCache& _cache;
    std::map<std::string, std::optional<Index>> _indexes;
};

/// Whether `text` holds `word`, letter case aside.
bool ContainsNoCase(std::string_view text, std::string_view word);

}  // namespace zq
