#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Base/Json.h"
#include "Engine/Core/Math.h"

namespace zq {

/// One ambient sound of a map, as the "ambient" section of "sounds.json" places it: a looping bed or a sound played
/// now and then, heard within its distances. Places and distances are in server units.
struct AmbientEmitter {
    static constexpr int Spherical = 1;
    static constexpr int Looping = 4;
    static constexpr float ShortestEvent = 0.5f;

    /// Below the client's root folder.
    std::string File;
    int Flags = 0;
    float Min = 0;
    float Max = 0;
    /// Mean seconds between two plays of a sound that does not loop.
    float Event = ShortestEvent;
    Vec3 Pos{0};
    Vec3 Box{1};
    /// The share of the box that is heard at full volume.
    float Inner = 1;

    bool IsSpherical() const { return (Flags & Spherical) != 0; }
    bool IsLooping() const { return (Flags & Looping) != 0; }

    /// How loud the emitter is for a listener there, from 0 to 1; 0 out of range.
    float Weight(Vec3 listener) const;
};

/// Adds the emitters of one map, by its code, to `out`, entity by entity, so that what was read before a failure
/// stays. Entities that name no sound file are skipped. Throws on a section that is not what it should be.
void ReadAmbientMap(const Json& sounds, std::string_view mapCode, std::vector<AmbientEmitter>& out);

}  // namespace zq
