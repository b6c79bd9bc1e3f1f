/*
 * Draws the skin's digits and a few signs as round-ended strokes, without a font. DigitGlyph does
 * the drawing for one cell; DigitStrip and SlotKeyLabels only work out where the cells go and call
 * it for each character.
 */
#include "content/Ui/DigitFont.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace zq::content {

void DigitGlyph(Sketch& s, char c, float left, float w, float h, vec3 colour) {
    // Segments a to g as bits 0 to 6; A, P and F are drawn from them as well.
    constexpr std::array<uint8_t, 13> Segments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D,
                                                  0x07, 0x7F, 0x6F, 0x77, 0x73, 0x71};
    // A stroke is a fifth of the cell's width but at least 1.4 thick, so that small digits stay
    // legible: a width of 10 gives 2, a width of 5 gives 1.4 instead of 1.
    const float t = std::max(1.4f, w * 0.2f);
    const auto stroke = [&](vec2 a, vec2 b) { s.Fill(Capsule(a, b, t / 2), Solid(colour)); };
    const float x0 = left + w * 0.18f + t / 2;
    const float x1 = left + w - w * 0.18f - t / 2;
    const float y0 = t / 2 + 0.5f, y1 = h * 0.5f, y2 = h - t / 2 - 0.5f, xm = (x0 + x1) / 2;
    // The index into Segments: digits by value, then A, P and F. 99 lies past the table's end and
    // sends the other characters to the branches below.
    const std::size_t segmented = c >= '0' && c <= '9' ? std::size_t(c - '0')
                                  : c == 'A'           ? 10
                                  : c == 'P'           ? 11
                                  : c == 'F'           ? 12
                                                       : 99;
    if (segmented < Segments.size()) {
        const std::array<std::pair<vec2, vec2>, 7> lines = {{{{x0, y0}, {x1, y0}},
                                                             {{x1, y0}, {x1, y1}},
                                                             {{x1, y1}, {x1, y2}},
                                                             {{x0, y2}, {x1, y2}},
                                                             {{x0, y1}, {x0, y2}},
                                                             {{x0, y0}, {x0, y1}},
                                                             {{x0, y1}, {x1, y1}}}};
        for (std::size_t segment = 0; segment < lines.size(); ++segment) {
            // Bit n lights line n, so the order of `lines` must match the table. For '2', 0x5B has
            // bits 0, 1, 3, 4 and 6: top, upper right, bottom, lower left and middle.
            if (Segments[segmented] >> segment & 1) stroke(lines[segment].first, lines[segment].second);
        }
    } else if (c == '%') {
        stroke({x1, y0}, {x0, y2});
        s.Fill(Circle({x0 + t / 2, y0 + t / 2}, t * 0.7f), Solid(colour));
        s.Fill(Circle({x1 - t / 2, y2 - t / 2}, t * 0.7f), Solid(colour));
    } else if (c == '.') {
        s.Fill(Circle({xm, y2}, t * 0.7f), Solid(colour));
    } else if (c == '/') {
        stroke({x1, y0}, {x0, y2});
    } else if (c == ':') {
        s.Fill(Circle({xm, h * 0.3f}, t * 0.7f), Solid(colour));
        s.Fill(Circle({xm, h * 0.75f}, t * 0.7f), Solid(colour));
    } else if (c == '-') {
        stroke({x0, y1}, {x1, y1});
    } else if (c == 'M') {
        stroke({x0, y2}, {x0, y0});
        stroke({x0, y0}, {xm, y1});
        stroke({xm, y1}, {x1, y0});
        stroke({x1, y0}, {x1, y2});
    }
}

void DigitStrip(Sketch& s, vec2 size, vec3 colour, int count) {
    constexpr std::string_view All = "0123456789%./:APM-";
    // A negative count turns into a huge unsigned number in the cast and is held at 18; 0 is
    // raised to 10.
    const std::string_view Glyphs =
        All.substr(0, std::clamp<std::size_t>(static_cast<std::size_t>(count), 10, All.size()));
    const float w = size.x / static_cast<float>(Glyphs.size());
    for (std::size_t glyph = 0; glyph < Glyphs.size(); ++glyph)
        DigitGlyph(s, Glyphs[glyph], static_cast<float>(glyph) * w, w, size.y, colour);
}

void SlotKeyLabels(Sketch& s, vec2 size, vec3 colour, int count, float step, float cell) {
    const float w = size.y * 0.72f;
    for (int key = 0; key < count; ++key) {
        const std::string label = "F" + std::to_string(key + 1);
        const float centre = cell / 2 + step * static_cast<float>(key);
        // Centring uses the label's own length, so "F10" with its three cells begins half a cell
        // further left of its slot's centre than "F1" does.
        const float left = centre - w * static_cast<float>(label.size()) / 2;
        for (std::size_t k = 0; k < label.size(); ++k)
            DigitGlyph(s, label[k], left + w * static_cast<float>(k), w, size.y, colour);
    }
}

}  // namespace zq::content
