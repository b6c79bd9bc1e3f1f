#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Engine/Core/Math.h"

namespace zq {

/// One pixel, eight bits a channel.
struct Color32 {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 255;

    bool operator==(const Color32&) const = default;
};

/// A colour as people pick it: sRGB, with straight alpha. Lights and materials make it linear for the shaders.
struct Color {
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 1;

    static const Color White;
    static const Color Black;
    static const Color Clear;

    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {float(r) / 255, float(g) / 255, float(b) / 255, float(a) / 255};
    }
    static constexpr Color From(Color32 pixel) { return FromBytes(pixel.R, pixel.G, pixel.B, pixel.A); }
    static Color From(Vec4 channels) { return {channels.r, channels.g, channels.b, channels.a}; }
    static Color FromLinear(Vec4 linear);
    /// Reads "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or one of the basic HTML colour names.
    static std::optional<Color> Parse(std::string_view html);
    /// `t` is clamped to 0..1.
    static Color Lerp(Color from, Color to, float t);

    /// Clamped and rounded.
    Color32 ToBytes() const;
    Vec4 ToVector() const { return {R, G, B, A}; }
    Vec4 ToLinear() const;
    constexpr Color WithAlpha(float alpha) const { return {R, G, B, alpha}; }

    bool operator==(const Color&) const = default;
    constexpr Color operator+(Color o) const { return {R + o.R, G + o.G, B + o.B, A + o.A}; }
    constexpr Color operator-(Color o) const { return {R - o.R, G - o.G, B - o.B, A - o.A}; }
    constexpr Color operator*(Color o) const { return {R * o.R, G * o.G, B * o.B, A * o.A}; }
    constexpr Color operator*(float k) const { return {R * k, G * k, B * k, A * k}; }
};

inline constexpr Color Color::White{1, 1, 1, 1};
inline constexpr Color Color::Black{0, 0, 0, 1};
inline constexpr Color Color::Clear{0, 0, 0, 0};

float SrgbToLinear(float channel);
float LinearToSrgb(float channel);

}  // namespace zq
