#include "content/Ui/Controls.h"

#include <array>

#include "Base/Bytes.h"
#include "content/Ui/Icons.h"
#include "content/Ui/Sketch.h"

namespace zq::content {
namespace {

// The skin's own colours: deep blue panels trimmed with brass, warm text and bright accents.
constexpr vec3 Night = Rgb(0x23263A);
constexpr vec3 Dusk = Rgb(0x3B3F5C);
constexpr vec3 Brass = Rgb(0xD9A441);
constexpr vec3 Accent = Rgb(0x3B86C9);

vec3 StateTint(vec3 colour, std::string_view state) {
    if (state == "hover") return glm::mix(colour, vec3(1), 0.22f);
    if (state == "pressed") return colour * 0.75f;
    if (state == "disabled") return glm::mix(colour, vec3(0.45f), 0.7f);
    return colour;
}

void Panel(Sketch& s, vec2 size, vec3 colour) {
    s.Fill(Box(size / 2.0f, size / 2.0f - 1.0f, 8), {.Top = vec4(glm::mix(colour, Dusk, 0.3f), 0.96f),
                                                     .Bottom = vec4(colour * 0.8f, 0.96f),
                                                     .Line = vec4(Brass, 1),
                                                     .LineWidth = 2});
    s.Fill(Box(size / 2.0f, size / 2.0f - 5.0f, 5),
           {.Top = vec4(0), .Bottom = vec4(0), .Line = vec4(Brass * 0.55f, 0.8f), .LineWidth = 1});
}

void Button(Sketch& s, vec2 size, vec3 colour, std::string_view state) {
    const vec3 face = StateTint(colour, state);
    const float corner = std::min(size.y / 2 - 1, 6.0f);
    s.Fill(Box(size / 2.0f, size / 2.0f - 0.5f, corner), Bevel(face, 1.5f));
    if (state != "pressed") {
        s.Fill(Box(vec2(size.x / 2, size.y * 0.3f), vec2(size.x / 2 - 4, size.y * 0.14f), corner / 2),
               Solid(vec3(1), 0.18f));
    }
}

/// Ten digits side by side in a strip, drawn from segments.
void Digits(Sketch& s, vec2 size, vec3 colour) {
    constexpr std::array<uint8_t, 10> Segments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float w = size.x / 10, h = size.y, t = std::max(1.0f, w * 0.16f);
    for (int digit = 0; digit < 10; ++digit) {
        const float x0 = static_cast<float>(digit) * w + w * 0.2f, x1 = static_cast<float>(digit + 1) * w - w * 0.2f;
        const float y0 = h * 0.12f, y1 = h * 0.5f, y2 = h * 0.88f;
        const std::array<std::pair<vec2, vec2>, 7> lines = {{{{x0, y0}, {x1, y0}},
                                                             {{x1, y0}, {x1, y1}},
                                                             {{x1, y1}, {x1, y2}},
                                                             {{x0, y2}, {x1, y2}},
                                                             {{x0, y1}, {x0, y2}},
                                                             {{x0, y0}, {x0, y1}},
                                                             {{x0, y1}, {x1, y1}}}};
        for (std::size_t segment = 0; segment < lines.size(); ++segment) {
            if (Segments[static_cast<std::size_t>(digit)] >> segment & 1) {
                s.Fill(Capsule(lines[segment].first, lines[segment].second, t / 2), Solid(colour));
            }
        }
    }
}

}  // namespace

vec3 ColourOf(const Json& text, vec3 fallback) {
    const std::string digits = text.ToStr();
    if (digits.size() != 7 || digits[0] != '#') return fallback;
    const Bytes channels = FromHex(digits.substr(1));
    return channels.size() == 3 ? Rgb(static_cast<uint32_t>(channels[0] << 16 | channels[1] << 8 | channels[2]))
                                : fallback;
}

Image DrawControl(const Json& frame, std::string_view state) {
    const std::string style = frame.Str("style", "blank");
    const int width = std::max(1, frame.Int("w", 8)), height = std::max(1, frame.Int("h", 8));
    const vec2 size(width, height);
    Sketch s(width, height);
    if (style == "panel") {
        Panel(s, size, ColourOf(frame["colour"], Night));
    } else if (style == "button" || style == "tab") {
        Button(s, size, ColourOf(frame["colour"], style == "tab" ? Dusk : Accent), state);
    } else if (style == "slot") {
        s.Fill(Box(size / 2.0f, size / 2.0f - 1.0f, 4), {.Top = vec4(Night * 0.6f, 0.95f),
                                                         .Bottom = vec4(Dusk, 0.95f),
                                                         .Line = vec4(Brass * 0.7f, 1),
                                                         .LineWidth = 1.5f});
    } else if (style == "gauge") {
        s.Fill(Box(size / 2.0f, size / 2.0f, std::min(size.y / 2, 3.0f)), Bevel(ColourOf(frame["colour"], Accent), 0));
    } else if (style == "title") {
        s.Fill(Box(size / 2.0f, size / 2.0f - 0.5f, 4), Bevel(ColourOf(frame["colour"], Dusk), 1));
        s.Fill(Box(vec2(size.x / 2, size.y - 2), vec2(size.x / 2 - 6, 1)), Solid(Brass));
    } else if (style == "close") {
        s.Fill(Circle(size / 2.0f, size.x / 2 - 1), Bevel(StateTint(Rgb(0xC8453F), state), 1));
        const float r = size.x * 0.22f;
        s.Fill(Capsule(size / 2.0f - r, size / 2.0f + r, 1.5f), Solid(vec3(1)));
        s.Fill(Capsule(size / 2.0f + vec2(r, -r), size / 2.0f + vec2(-r, r), 1.5f), Solid(vec3(1)));
    } else if (style == "arrow") {
        Button(s, size, ColourOf(frame["colour"], Dusk), state);
        const float sign = frame.Str("dir", "right") == "left" ? -1.0f : 1.0f;
        const vec2 c = size / 2.0f, d(size.x * 0.18f * sign, 0), e(0, size.y * 0.25f);
        s.Fill(Triangle(c + d, c - d - e, c - d + e), Solid(vec3(1)));
    } else if (style == "check") {
        s.Fill(Box(size / 2.0f, size / 2.0f - 1.0f, 3), Bevel(Dusk, 1.5f));
        if (state == "pressed") {
            s.Fill(Capsule(size * vec2(0.25f, 0.5f), size * vec2(0.45f, 0.72f), 1.6f), Solid(Brass));
            s.Fill(Capsule(size * vec2(0.45f, 0.72f), size * vec2(0.78f, 0.28f), 1.6f), Solid(Brass));
        }
    } else if (style == "digits") {
        Digits(s, size, ColourOf(frame["colour"], Rgb(0xFBEFD2)));
    } else if (style == "icon") {
        Sketch cell(64, 64);
        DrawIcon(cell, frame.Str("glyph"), ColourOf(frame["colour"], Accent));
        return Image::Painted(width, height,
                              [&](vec2 uv) { return cell.Picture().At(int(uv.x * 64), int(uv.y * 64)); });
    }
    return std::move(s.Picture());
}

}  // namespace zq::content
