#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "Base/Bytes.h"

namespace zq {

/// The badge icons that the server puts on characters, by character serial, from (90,42). One per session; the
/// HUD reads the bits of each name plate and places the icons.
class ZqBadges {
public:
    static constexpr uint8_t Ver = 1;
    static constexpr int Max = 200;
    static constexpr size_t HeadSize = 3;
    static constexpr size_t EntrySize = 5;
    static constexpr uint8_t First = 1;
    static constexpr uint8_t Streamer = 2;
    static constexpr int W = 60;
    static constexpr int H = 25;
    static constexpr int Gap = 2;
    static constexpr std::array<uint8_t, 2> Order = {First, Streamer};
    /// The built-in images, by index in `Order`.
    static constexpr std::array<std::string_view, 2> Images = {"ZqBadges/first", "ZqBadges/streamer"};

    static bool Valid(ByteView body);
    bool OnList(ByteView body);
    void Clear();

    uint8_t BitsOf(uint32_t serial) const;
    int Count() const { return static_cast<int>(_bits.size()); }
    bool Known() const { return _known; }
    int Version() const { return _version; }

    static int CountOf(uint8_t bits);
    /// The index in `Order` of the k-th badge set in `bits`; -1 when there are fewer.
    static int Nth(uint8_t bits, int k);
    /// Where the first of `count` icons goes, in HUD pixels.
    static glm::vec2 Origin(bool plate, float iconX, float barsTop, float topText, int count);

private:
    std::unordered_map<uint32_t, uint8_t> _bits;
    bool _known = false;
    int _version = 0;
};

}  // namespace zq
