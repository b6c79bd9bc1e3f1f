/*
 * Paints the lobby's race pictures and looping sprite sheets from shapes and noise. RaceArt scales
 * a Landscape into an arch through Sample, then lays a medallion and one of three signs over it
 * with a Sketch. SheetArt walks the cells of a sheet and draws one loop step in each, while Stamp
 * blends one finished image onto another. The arch and signs are laid out in units and multiplied
 * by the zoom as they are drawn. Y grows downwards and later shapes cover earlier ones, so the
 * order of the Fill calls is the order of the layers.
 */
#include "content/Ui/LobbyArt.h"

#include <array>
#include <cmath>
#include <numbers>

#include "content/Ui/Pictures.h"
#include "content/Ui/Sketch.h"

namespace zq::content {
namespace {

constexpr float ArtW = 740;
constexpr float ArtH = 482;
constexpr vec3 Brass = Rgb(0xD9A441);
constexpr vec3 Night = Rgb(0x161827);

/// The picture at a point from (0, 0) at its top left to (1, 1), between its pixels.
vec4 Sample(const Image& picture, vec2 uv) {
    // Pixel centres lie at half steps, so the shift by 0.5 makes a uv that points at a centre read
    // that pixel alone: in a picture 4 wide, uv.x 0.375 gives 1.0 and no blend. At uv 0 the base
    // is -1, and at uv 1 the right neighbour is the width itself, so At is asked for pixels one
    // step beyond the edges. Flooring comes before the cast because a cast alone would turn -0.5
    // into 0.
    const vec2 at = uv * vec2(picture.Width(), picture.Height()) - 0.5f;
    const vec2 base = glm::floor(at);
    const vec2 t = at - base;
    const int x = static_cast<int>(base.x), y = static_cast<int>(base.y);
    const vec4 top = glm::mix(picture.At(x, y), picture.At(x + 1, y), t.x);
    const vec4 bottom = glm::mix(picture.At(x, y + 1), picture.At(x + 1, y + 1), t.x);
    return glm::mix(top, bottom, t.y);
}

/// The window of the picture: straight sides under a round top.
float Arch(vec2 p) {
    // A signed distance in units, negative inside: the larger of a circle's and a box's distance,
    // which is their intersection. The box spans x 52 to 688 and y 20 to 472; the circle rounds
    // the top and also trims the lower corners. At (370, 246) the circle gives -236 and the box
    // -226, so the result is -226.
    const float round = glm::length(p - vec2(370, 330)) - 320;
    const vec2 d = glm::abs(p - vec2(370, 246)) - vec2(318, 226);
    const float box = glm::length(glm::max(d, vec2(0))) + std::min(std::max(d.x, d.y), 0.0f);
    return std::max(round, box);
}

/// A cog with a sheaf of wheat: the sign of the hill people, farmers and tinkers.
void HillSign(Sketch& s, vec2 c, float z) {
    const vec3 iron = Rgb(0xB9BFCB);
    for (int tooth = 0; tooth < 12; ++tooth) {
        // Degrees clockwise from the top: tooth 0 points up, tooth 3 to the right. Turned is given
        // the same angle, so each tooth follows its spoke.
        const float angle = static_cast<float>(tooth) * 30;
        const vec2 dir(std::sin(glm::radians(angle)), -std::cos(glm::radians(angle)));
        const vec2 at = c + dir * 84.0f * z;
        s.Fill(Turned(Box(at, vec2(11, 14) * z, 3 * z), at, angle), Bevel(iron, 1.5f * z));
    }
    // Painted after the teeth, which reach from 70 to 98 units out, so that the rim covers their
    // inner ends.
    s.Fill(Ring(c, 70 * z, 24 * z), Bevel(iron, 1.5f * z));
    const vec3 wheat = Rgb(0xF2C55C);
    s.Fill(Capsule(c + vec2(0, 48) * z, c + vec2(0, -40) * z, 3 * z), Bevel(Rgb(0xC9943A), 1 * z));
    for (int row = 0; row < 4; ++row) {
        const float y = -38 + 18 * static_cast<float>(row);
        for (const float side : {-1.0f, 1.0f}) {
            const vec2 from = c + vec2(0, y + 8) * z, to = c + vec2(side * 16, y - 4) * z;
            s.Fill(Capsule(from, to, 6 * z), Bevel(wheat, 1 * z));
        }
    }
    s.Fill(Capsule(c + vec2(0, -44) * z, c + vec2(0, -58) * z, 6 * z), Bevel(wheat, 1 * z));
}

/// A fox's head: the sign of the forest people.
void ForestSign(Sketch& s, vec2 c, float z) {
    const vec3 fur = Rgb(0xE27B35), cream = Rgb(0xFBE9D2), dark = Rgb(0x3A2420);
    const auto at = [&](float x, float y) { return c + vec2(x, y) * z; };
    for (const float side : {-1.0f, 1.0f}) {
        s.Fill(Triangle(at(side * 30, -30), at(side * 80, -34), at(side * 72, -104)), Bevel(fur, 1.5f * z));
        s.Fill(Triangle(at(side * 44, -40), at(side * 70, -42), at(side * 66, -84)), Solid(dark, 0.85f));
    }
    // The head comes after the ears so that it covers their lower edges.
    s.Fill(Triangle(at(-92, -34), at(92, -34), at(0, 84)), Bevel(fur, 1.5f * z));
    for (const float side : {-1.0f, 1.0f})
        s.Fill(Triangle(at(side * 92, -30), at(side * 12, 20), at(side * 8, 80)), Solid(cream, 0.95f));
    for (const float side : {-1.0f, 1.0f}) {
        s.Fill(Capsule(at(side * 34, -6), at(side * 20, 2), 6 * z), Solid(dark));
        s.Fill(Circle(at(side * 30, -6), 2 * z), Solid(vec3(1), 0.9f));
    }
    s.Fill(Circle(at(0, 76), 9 * z), Bevel(dark, 1 * z));
}

/// A standing stone with a lamp for a heart: the sign of the stone people.
void StoneSign(Sketch& s, vec2 c, float z) {
    const auto at = [&](float x, float y) { return c + vec2(x, y) * z; };
    const vec3 stone = Rgb(0xA9AEBB), lamp = Rgb(0xFFC65A);
    s.Fill(Box(at(0, 8), vec2(52, 92) * z, 26 * z), Bevel(stone, 2 * z));
    s.Fill(Box(at(0, -74), vec2(36, 18) * z, 12 * z), Bevel(glm::mix(stone, vec3(1), 0.15f), 1.5f * z));
    s.Fill(Capsule(at(-30, 40), at(-14, 70), 1.2f * z), Solid(stone * 0.55f));
    s.Fill(Capsule(at(-14, 70), at(-22, 92), 1.2f * z), Solid(stone * 0.55f));
    s.Fill(Capsule(at(34, -30), at(22, -4), 1.2f * z), Solid(stone * 0.55f));
    // From the widest ring, 50 units, to the narrowest, 10, with the alpha rising from 0.12 to
    // 0.32. The overlaps add up, so the light thickens towards the lamp.
    for (int ring = 5; ring >= 1; --ring) {
        const float radius = static_cast<float>(ring) * 10 * z;
        s.Fill(Circle(at(0, 10), radius), Solid(lamp, 0.12f + 0.05f * static_cast<float>(5 - ring)));
    }
    s.Fill(Circle(at(0, 10), 15 * z), {.Top = vec4(1, 0.97f, 0.85f, 1),
                                       .Bottom = vec4(lamp, 1),
                                       .Line = vec4(Rgb(0x8A5A1E), 1),
                                       .LineWidth = 1.5f * z});
    for (int ray = 0; ray < 8; ++ray) {
        // The half step of 22.5 degrees keeps every ray off the vertical and the horizontal.
        const float angle = glm::radians(22.5f + 45.0f * static_cast<float>(ray));
        const vec2 dir(std::cos(angle), std::sin(angle));
        s.Fill(Capsule(at(0, 10) + dir * 20.0f * z, at(0, 10) + dir * 30.0f * z, 1.5f * z), Solid(lamp, 0.8f));
    }
}

}  // namespace

void Stamp(Image& target, const Image& picture, vec4 rect, float alpha) {
    // `rect` holds x, y, width and height, cut to whole pixels. A width or height below 1 draws
    // nothing, so the division by them below never meets a zero.
    const int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
    const int w = static_cast<int>(rect.z), h = static_cast<int>(rect.w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const vec4 over = Sample(picture, (vec2(x, y) + 0.5f) / vec2(w, h));
            const float a = over.a * alpha;
            const vec4 under = target.At(x0 + x, y0 + y);
            // Both images keep their colour unmultiplied by alpha, so the blend weighs each colour
            // by its share and divides by the total. With 0.5 over 0.5 the result is 0.75 opaque,
            // two thirds of it the upper colour. Where both are clear the total is 0, and the
            // guard avoids dividing by it.
            const float out = a + under.a * (1 - a);
            const vec3 colour = out > 0 ? (vec3(over) * a + vec3(under) * under.a * (1 - a)) / out : vec3(0);
            target.Set(x0 + x, y0 + y, vec4(colour, out));
        }
    }
}

Image RaceArt(const Theme& home, uint32_t seed, int race, int zoom) {
    const auto z = static_cast<float>(zoom);
    const Image land = Landscape(home, seed);
    // The land is wider than the arch: the middle of it shows, a little below its horizon.
    const float crop = ArtW / ArtH * static_cast<float>(land.Height()) / static_cast<float>(land.Width());
    Sketch s(static_cast<int>(ArtW * z), static_cast<int>(ArtH * z));
    // The painted land replaces the sketch's canvas and must have the same size; the fills that
    // follow go on top of it.
    s.Picture() = Image::Painted(static_cast<int>(ArtW * z), static_cast<int>(ArtH * z), [&](vec2 uv) {
        const vec2 p = uv * vec2(ArtW, ArtH);
        const float inside = -Arch(p);
        if (inside <= 0) return vec4(0);
        // `crop` comes to about 0.86, so the view takes uv.x from 0.07 to 0.93 of the land at its
        // full height, which keeps its proportions.
        vec3 colour = vec3(Sample(land, vec2(0.5f + (uv.x - 0.5f) * crop, uv.y)));
        // Darker towards the foot, so that the sign stands out, with a warm light behind it.
        colour = glm::mix(colour, Night, 0.55f * std::clamp((uv.y - 0.35f) / 0.65f, 0.0f, 1.0f));
        const float glow = std::exp(-glm::length((p - vec2(370, 290)) / vec2(210, 170)) * 2.2f);
        colour += vec3(0.35f, 0.27f, 0.12f) * glow;
        // Opacity rises smoothly over the outer 28 units: 7 units inside gives about 0.16, 14
        // gives 0.5, and from 28 on the picture is solid.
        const float edge = std::clamp(inside / 28, 0.0f, 1.0f);
        return vec4(colour, edge * edge * (3 - 2 * edge));
    });
    // A brass line just inside the fading edge, and the medallion that carries the sign.
    const vec2 c = vec2(370, 296) * z;
    // Arch works in units, so the pixel is divided by `z` and the distance multiplied back. The
    // line is 2.4 units wide and lies 30 units inside the arch, just past the 28 units of fade.
    s.Fill([z](vec2 p) { return std::abs(Arch(p / z) + 30) * z - 1.2f * z; }, Solid(Brass, 0.75f));
    // From here on shapes are placed relative to this box, 300 units a side, whose middle `local`
    // falls on `c`.
    s.Within(static_cast<int>(c.x - 150 * z), static_cast<int>(c.y - 150 * z), static_cast<int>(300 * z),
             static_cast<int>(300 * z));
    const vec2 local(150 * z);
    s.Fill(Circle(local, 128 * z), Solid(vec3(0), 0.35f));
    s.Fill(
        Circle(local, 122 * z),
        {.Top = vec4(Rgb(0x3B3F5C), 0.92f), .Bottom = vec4(Night, 0.92f), .Line = vec4(Brass, 1), .LineWidth = 3 * z});
    s.Fill(Ring(local, 112 * z, 1.2f * z), Solid(Brass, 0.6f));
    // Any other `race` leaves the medallion empty.
    if (race == 0) HillSign(s, local, z);
    if (race == 1) ForestSign(s, local, z);
    if (race == 2) StoneSign(s, local, z);
    return std::move(s.Picture());
}

Image SheetArt(std::string_view loop, int cols, int rows, int frames, int cell, vec3 colour) {
    Sketch s(cols * cell, rows * cell);
    const float size = static_cast<float>(cell);
    const vec2 c(size / 2);
    // Frames that find no cell are dropped, yet `phase` still divides by `frames`, so a sheet that
    // is too small holds only the start of the loop.
    for (int n = 0; n < frames && n < cols * rows; ++n) {
        s.Within(n % cols * cell, n / cols * cell, cell, cell);
        // The phase stops short of 1, so the last frame leads into the first without repeating it.
        // `swell` is 1 at frame 0 and 0 halfway through.
        const float phase = static_cast<float>(n) / static_cast<float>(frames);
        const float swell = 0.5f + 0.5f * std::cos(2 * std::numbers::pi_v<float> * phase);
        if (loop == "pulse") {
            for (int ring = 4; ring >= 1; --ring) {
                // At full swell the widest ring is 0.44 * 1.1 = 0.484 of the cell, just within its
                // half; larger factors would cut the glow at the cell's edge.
                const float radius = size * (0.16f + 0.07f * static_cast<float>(ring)) * (0.85f + 0.25f * swell);
                s.Fill(Circle(c, radius), Solid(colour, 0.04f + 0.05f * swell));
            }
            const float h = size * 0.34f, w = size * 0.18f;
            const vec4 edge(colour * 0.3f, 1);
            s.Fill(Triangle(c + vec2(0, -h), c + vec2(-w, 0), c + vec2(w, 0)),
                   {.Top = vec4(glm::mix(colour, vec3(1), 0.45f), 1),
                    .Bottom = vec4(colour, 1),
                    .Line = edge,
                    .LineWidth = 1});
            s.Fill(Triangle(c + vec2(-w, 0), c + vec2(w, 0), c + vec2(0, h)),
                   {.Top = vec4(colour * 0.75f, 1), .Bottom = vec4(colour * 0.4f, 1), .Line = edge, .LineWidth = 1});
            // A glint that turns with the glow.
            const vec2 glint = c + vec2(-w * 0.35f, -h * 0.35f);
            const float arm = size * (0.06f + 0.1f * swell);
            // The two arms form an even cross, which looks the same after a quarter turn, so 90
            // degrees over the loop closes it without a jump.
            s.Fill(Turned(Capsule(glint - vec2(arm, 0), glint + vec2(arm, 0), 0.8f), glint, 90 * phase),
                   Solid(vec3(1), 0.5f + 0.5f * swell));
            s.Fill(Turned(Capsule(glint - vec2(0, arm), glint + vec2(0, arm), 0.8f), glint, 90 * phase),
                   Solid(vec3(1), 0.5f + 0.5f * swell));
        } else {
            constexpr int Lights = 12;
            const float radius = size * 0.43f;
            s.Fill(Ring(c, radius, size * 0.012f + 0.5f), Solid(colour, 0.5f));
            const float head = 360 * phase;
            for (int light = 0; light < Lights; ++light) {
                const float angle = 360.0f * static_cast<float>(light) / Lights;
                // Brightest at the head, fading along the trail behind it.
                const float behind = std::fmod(head - angle + 720, 360.0f);
                const float bright = 0.2f + 0.8f * std::max(0.0f, 1 - behind / 200);
                const vec2 at = c + radius * vec2(std::sin(glm::radians(angle)), -std::cos(glm::radians(angle)));
                s.Fill(Circle(at, size * 0.055f), Solid(colour, 0.4f * bright));
                s.Fill(Circle(at, size * 0.028f), Solid(glm::mix(colour, vec3(1), 0.5f * bright), bright));
            }
        }
    }
    return std::move(s.Picture());
}

}  // namespace zq::content
