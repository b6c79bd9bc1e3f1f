/*
 * Draws the pieces of the radar and the map as filled shapes on a Sketch that the caller supplies.
 * Each function works out its geometry from the size it is given, in pixels with y growing
 * downwards. It then fills from back to front, because a later fill paints over an earlier one. No
 * state passes between the functions, so their order is free. Where there is a `z`, it multiplies
 * line widths and offsets.
 */
#include "content/Ui/RadarArt.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "content/Ui/SkinColours.h"

namespace zq::content {

using namespace skin;

void RadarCase(Sketch& s, vec2 size, vec3 well, float z) {
    const vec2 c(well.x, well.y);
    // The panel, the disc and the plate are filled as one shape, so the brass outline follows the
    // outer contour and does not cross the overlaps. The plate starts 2z below the well's edge,
    // inside the disc's rim of 6z, so the two connect.
    const Shape body =
        Joined(Box(vec2(size.x / 2, 10 * z), vec2(size.x / 2 - 1, 9 * z), 5 * z), Circle(c, well.z + 6 * z));
    s.Fill(Joined(body, Box(vec2(c.x, c.y + well.z + 12 * z), vec2(well.z * 0.85f, 10 * z), 5 * z)),
           {.Top = vec4(glm::mix(Night, Dusk, 0.5f), 0.95f),
            .Bottom = vec4(Night * 0.8f, 0.95f),
            .Line = vec4(Brass, 1),
            .LineWidth = 1.6f * z});
    s.Fill(Circle(c, well.z + 1), {.Top = vec4(Rgb(0x18202A), 1),
                                   .Bottom = vec4(Rgb(0x0E1218), 1),
                                   .Line = vec4(Brass * 0.7f, 1),
                                   .LineWidth = 1.5f * z});
}

void Compass(Sketch& s, vec2 size, float z) {
    const vec2 c = size / 2.0f;
    const float r = std::min(c.x, c.y) - 1;
    s.Fill(Ring(c, r - 2 * z, 1.2f * z), Solid(Brass, 0.9f));
    for (int tick = 0; tick < 12; ++tick) {
        const float t = glm::radians(30.0f * static_cast<float>(tick));
        // With y downwards, (sin, -cos) starts at the top and runs clockwise: tick 3 is 90 degrees
        // and gives (1, 0), to the right.
        const vec2 d(std::sin(t), -std::cos(t));
        const float inner = tick % 3 == 0 ? r - 9 * z : r - 6 * z;
        s.Fill(Capsule(c + d * inner, c + d * (r - 2 * z), 0.8f * z), Solid(Brass, 0.9f));
    }
    s.Fill(Triangle(c + vec2(0, -r + 1), c + vec2(-4 * z, -r + 10 * z), c + vec2(4 * z, -r + 10 * z)),
           Solid(Rgb(0xE0402E)));
}

void Cone(Sketch& s, vec2 size, float z) {
    const vec2 c = size / 2.0f;
    const float r = std::min(c.x, c.y) - 4 * z;
    const float half = glm::radians(35.0f);
    // The gradient spans the whole area, not the wedge. The tip lies halfway down, so the alpha
    // there is about 0.4, between 0.05 and 0.75.
    s.Fill(Triangle(c, c + vec2(-std::sin(half), -std::cos(half)) * r, c + vec2(std::sin(half), -std::cos(half)) * r),
           {.Top = vec4(Rgb(0xFFF1C2), 0.05f), .Bottom = vec4(Rgb(0xFFF1C2), 0.75f)});
    s.Fill(Triangle(c + vec2(0, -4.5f * z), c + vec2(-3.5f * z, 3.5f * z), c + vec2(3.5f * z, 3.5f * z)),
           {.Top = vec4(1), .Bottom = vec4(1), .Line = vec4(0, 0, 0, 1), .LineWidth = 1});
}

void Pointer(Sketch& s, vec2 size, float z) {
    const vec2 c = size / 2.0f;
    const float r = std::min(c.x, c.y) - 1.5f * z;
    s.Fill(Joined(Triangle(c + vec2(0, -r), c + vec2(-r * 0.75f, r), c + vec2(0, r * 0.45f)),
                  Triangle(c + vec2(0, -r), c + vec2(r * 0.75f, r), c + vec2(0, r * 0.45f))),
           {.Top = vec4(1), .Bottom = vec4(Rgb(0xF2BE45), 1), .Line = vec4(Rgb(0x301A06), 1), .LineWidth = 1.5f * z});
}

void Sweep(Sketch& s, vec2 size, int height) {
    for (int row = 0; row < height; ++row) {
        // The divisor is at least 1, so a single row gives t = 0 instead of dividing by zero.
        // Squaring keeps the band faint for long: halfway down the alpha is 0.45 * 0.25, about
        // 0.11.
        const float t = static_cast<float>(row) / static_cast<float>(std::max(1, height - 1));
        s.Fill(Box(vec2(size.x / 2, static_cast<float>(row) + 0.5f), vec2(size.x / 2, 0.5f)),
               Solid(Rgb(0x6CFF8A), 0.45f * t * t));
    }
    s.Fill(Box(vec2(size.x / 2, size.y - 1.5f), vec2(size.x / 2, 1.5f)), Solid(Rgb(0xC8FFD2), 0.9f));
}

void ScanPlate(Sketch& s, vec2 size) {
    s.Fill(Box(size / 2.0f, size / 2.0f - 1.0f, 6), {.Top = vec4(Night, 0.85f),
                                                     .Bottom = vec4(Night * 0.7f, 0.85f),
                                                     .Line = vec4(Rgb(0x6CFF8A), 1),
                                                     .LineWidth = 1.5f});
    const vec2 c(size.x / 2, size.y * 0.8f);
    // The box starts at the rings' centre and reaches 40 down, which leaves the upper halves.
    // Their radii are 6, 12 and 18, with alphas of 0.8, 0.6 and 0.4.
    for (int arc = 1; arc <= 3; ++arc)
        s.Fill(Cut(Ring(c, 6.0f * static_cast<float>(arc), 1), Box(c + vec2(0, 20), vec2(40, 20))),
               Solid(Rgb(0x6CFF8A), 1 - 0.2f * static_cast<float>(arc)));
    for (const float side : {-1.0f, 1.0f})
        s.Fill(Box(vec2(size.x / 2 + side * 60, size.y / 2), vec2(30, 1.5f), 1), Solid(Rgb(0x6CFF8A), 0.7f));
}

}  // namespace zq::content
