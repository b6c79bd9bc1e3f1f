#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Base/Text.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationClip.h"

namespace zq {

class GltfCache;

/// Which animation clips each player race has, in which file each lies and how long it is, and the clips added
/// to a character's animation on demand, each file loaded once. The character factory owns one. Main thread.
class ZqClipLibrary {
public:
    using ClipPtr = std::shared_ptr<const AnimationClip>;

    struct ClipEntry {
        std::string name;
        std::string file;
        float length = 0;
        int64_t bytes = 0;
    };
    struct Race {
        std::map<std::string, ClipEntry, std::less<>> ByName;
        std::vector<std::string> Names;
    };

    static std::string IndexPath(std::string_view race);

    explicit ZqClipLibrary(GltfCache& cache) : _cache(cache) {}

    const Race* Get(std::string_view race);
    bool HasIndex(std::string_view race) { return Get(race) != nullptr; }
    std::span<const std::string> ClipNames(std::string_view race);
    float Length(std::string_view race, std::string_view clipName);
    /// `exact` when the race has it, else the first clip, in index order, whose name holds the first word of
    /// `contains` that any name holds.
    std::optional<std::string> Find(std::string_view race, std::string_view exact,
                                    std::span<const std::string_view> contains);
    Task<ClipPtr> Load(std::string race, std::string clipName);
    /// Adds the named clips that the animation lacks; false when one of them could not be had.
    Task<bool> Ensure(Handle<Animation> animation, std::string race, std::vector<std::string> clipNames);

private:
    struct CaseLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return ToLower(a) < ToLower(b); }
    };

    GltfCache& _cache;
    std::map<std::string, std::optional<Race>, CaseLess> _races;
    std::map<std::string, Task<ClipPtr>> _clips;
};

}  // namespace zq
