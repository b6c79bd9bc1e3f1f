#pragma once

#include <cstdint>
#include <string>

namespace zq {

class Json;

/// The address of a skin sprite: pack, group and frame. Valid for packs 0 to 254; a plain value.
struct ZqSpriteRef {
    int32_t Pack = -1;
    int32_t Group = 0;
    int32_t Frame = 0;

    constexpr ZqSpriteRef() = default;
    constexpr ZqSpriteRef(int32_t pack, int32_t group, int32_t frame) : Pack(pack), Group(group), Frame(frame) {}

    /// Pack -1, group 0, frame 0.
    static constexpr ZqSpriteRef Invalid() { return {}; }
    /// From an object with "pack" and optional "group" and "frame"; anything else is invalid.
    static ZqSpriteRef From(const Json& value);

    constexpr bool Valid() const { return uint32_t(Pack) <= 254; }
    constexpr ZqSpriteRef WithFrame(int32_t frame) const { return {Pack, Group, frame}; }
    /// "4/13/5".
    std::string ToString() const;

    bool operator==(const ZqSpriteRef&) const = default;
};

}  // namespace zq
