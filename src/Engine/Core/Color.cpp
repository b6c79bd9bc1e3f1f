/*
 * Converts colours between text, bytes and floats, and between sRGB and linear light. Colour names
 * resolve to hex digits and go through the same parser as written ones. The linear conversions
 * bend red, green and blue and leave alpha as it is.
 */
#include "Engine/Core/Color.h"

#include <array>
#include <cctype>
#include <charconv>

namespace zq {
namespace {

struct NamedColor {
    std::string_view Name;
    std::string_view Digits;
};

constexpr NamedColor NamedColors[] = {
    {"aqua", "00FFFF"},     {"black", "000000"},   {"blue", "0000FF"},   {"brown", "A52A2A"},  {"cyan", "00FFFF"},
    {"darkblue", "00008B"}, {"fuchsia", "FF00FF"}, {"green", "008000"},  {"grey", "808080"},   {"lightblue", "ADD8E6"},
    {"lime", "00FF00"},     {"magenta", "FF00FF"}, {"maroon", "800000"}, {"navy", "000080"},   {"olive", "808000"},
    {"orange", "FFA500"},   {"purple", "800080"},  {"red", "FF0000"},    {"silver", "C0C0C0"}, {"teal", "008080"},
    {"white", "FFFFFF"},    {"yellow", "FFFF00"},
};

std::optional<Color> ParseDigits(std::string_view digits) {
    // Up to four digits are the short form, one per channel. Five or seven count as the long form
    // and then fail the length check.
    const size_t width = digits.size() > 4 ? 2 : 1;
    if (digits.size() != 3 * width && digits.size() != 4 * width) return std::nullopt;
    std::array<uint8_t, 4> channels{0, 0, 0, 255};
    for (size_t i = 0; i * width < digits.size(); ++i) {
        const char* first = digits.data() + i * width;
        // Stopping early means a character that is no hex digit: "1G" is read only up to the G.
        if (std::from_chars(first, first + width, channels[i], 16).ptr != first + width) return std::nullopt;
        // Repeats the digit: 8 becomes 0x88 and F becomes 0xFF.
        if (width == 1) channels[i] *= 0x11;
    }
    return Color::FromBytes(channels[0], channels[1], channels[2], channels[3]);
}

uint8_t ToByte(float channel) {
    // Negative values and NaN fail the comparison and give 0; 0.5 gives 128.
    return channel > 0 ? uint8_t(std::min(channel, 1.0f) * 255 + 0.5f) : 0;
}

}  // namespace

float SrgbToLinear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float channel) {
    // Negative input stays on the straight part, so `pow` never gets it.
    return channel <= 0.0031308f ? channel * 12.92f : 1.055f * std::pow(channel, 1 / 2.4f) - 0.055f;
}

Color Color::FromLinear(Vec4 linear) {
    return {LinearToSrgb(linear.r), LinearToSrgb(linear.g), LinearToSrgb(linear.b), linear.a};
}

std::optional<Color> Color::Parse(std::string_view html) {
    if (html.starts_with('#')) return ParseDigits(html.substr(1));
    const auto lower = [](unsigned char letter) { return std::tolower(letter); };
    for (const NamedColor& named : NamedColors) {
        // Only the given text is lowered, so the table's names must be in lower case.
        if (std::ranges::equal(html, named.Name, {}, lower)) return ParseDigits(named.Digits);
    }
    return std::nullopt;
}

Color Color::Lerp(Color from, Color to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

Color32 Color::ToBytes() const {
    return {ToByte(R), ToByte(G), ToByte(B), ToByte(A)};
}

Vec4 Color::ToLinear() const {
    return {SrgbToLinear(R), SrgbToLinear(G), SrgbToLinear(B), A};
}

}  // namespace zq
