#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace zq {

/// The name of a message: its group and its number in the group. (0,0) stands for no message.
struct ZqOp {
    uint8_t Type = 0;
    uint8_t Sub = 0;

    /// The two header bytes read as one little-endian number; the form for `switch` labels.
    constexpr uint16_t Packed() const { return static_cast<uint16_t>(Type | Sub << 8); }

    /// The type in the high byte, so that tables sort by group. Never compare it with `Packed`.
    constexpr uint16_t Key() const { return static_cast<uint16_t>(Type << 8 | Sub); }

    std::string ToString() const { return fmt::format("({},{})", Type, Sub); }

    friend constexpr auto operator<=>(ZqOp, ZqOp) = default;
};

}  // namespace zq

template <>
struct std::hash<zq::ZqOp> {
    size_t operator()(zq::ZqOp op) const noexcept { return op.Key(); }
};

template <>
struct fmt::formatter<zq::ZqOp> : fmt::formatter<std::string_view> {
    auto format(zq::ZqOp op, fmt::format_context& context) const {
        return fmt::formatter<std::string_view>::format(op.ToString(), context);
    }
};
