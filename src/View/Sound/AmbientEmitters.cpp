/*
 * Reads a map's ambient emitters from JSON and computes how loudly each is heard from a position,
 * fading by distance for spheres and by share of the box for the others.
 */
#include "View/Sound/AmbientEmitters.h"

#include <algorithm>
#include <cmath>

#include "Base/Bytes.h"

namespace zq {
namespace {

Vec3 ReadVector(const Json& list, Vec3 fallback) {
    if (!list.IsArray()) return fallback;
    if (list.Size() < 3) throw DataError("an ambient place or size needs three numbers");
    return {list[0].ToFloat(), list[1].ToFloat(), list[2].ToFloat()};
}

}  // namespace

float AmbientEmitter::Weight(Vec3 listener) const {
    const Vec3 d = glm::abs(listener - Pos);
    // Applies to both shapes, so a box larger than `Max` is still cut off there.
    if (d.x > Max || d.y > Max || d.z > Max) return 0;
    if (IsSpherical()) {
        if (Max <= Min) return 1;
        // Full volume up to `Min`, then a linear fall: with `Min` 10 and `Max` 30, a distance of
        // 20 gives 0.5.
        return (Max - std::clamp(glm::length(d), Min, Max)) / (Max - Min);
    }
    // The axis nearest its box side decides, with `Box` as half sizes of at least 1. For `Inner`
    // 0.5, n = 0.75 gives 0.5.
    const float n = std::max({d.x / std::max(1.0f, Box.x), d.y / std::max(1.0f, Box.y), d.z / std::max(1.0f, Box.z)});
    if (n <= Inner) return 1;
    // An `Inner` of 1 leaves no band to fade in, and the division below would be by zero.
    if (Inner >= 1) return 0;
    return std::clamp((1 - n) / (1 - Inner), 0.0f, 1.0f);
}

void ReadAmbientMap(const Json& sounds, std::string_view mapCode, std::vector<AmbientEmitter>& out) {
    const Json& map = sounds["ambient"]["maps"][mapCode];
    const std::span<const Json> names = map["names"].Items();
    for (const Json& entity : map["entities"].Items()) {
        const int name = entity.Int("name", 0);
        if (name < 0 || static_cast<size_t>(name) >= names.size()) continue;
        std::string file = names[static_cast<size_t>(name)].Str("file");
        if (file.empty()) continue;
        out.push_back({.File = std::move(file),
                       .Flags = entity.Int("flags", 0),
                       .Min = entity.Float("min_dist", 0),
                       .Max = entity.Float("max_dist", 0),
                       .Event = std::max(AmbientEmitter::ShortestEvent, entity.Float("event_time_s", 0)),
                       .Pos = ReadVector(entity["pos"], Vec3(0)),
                       .Box = ReadVector(entity["box_scale"], Vec3(1)),
                       .Inner = entity.Float("box_inner", 1)});
    }
}

}  // namespace zq
