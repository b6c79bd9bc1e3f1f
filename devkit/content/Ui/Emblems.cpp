/*
 * Builds a sheet of grey emblem shapes, either shields or symbols, as the entry's layer asks.
 * EmblemSheet steps through a grid of four columns and three rows and fills each cell with the
 * shape that Back or Mark returns for its number, shaded by Raised. Shapes are described in a
 * 64-unit cell and multiplied by the zoom, so that one description serves each size.
 */
#include "content/Ui/Emblems.h"

#include <cmath>
#include <numbers>

#include "content/Ui/Sketch.h"

namespace zq::content {
namespace {

constexpr int Columns = 4, Rows = 3;
constexpr float Cell = 64;
constexpr vec3 Face{0.96f, 0.96f, 0.96f};
constexpr vec3 Shade{0.72f, 0.72f, 0.72f};

// The bevel grows with the zoom to keep its proportion to the shape, and its outline is replaced
// by a near-black grey.
Ink Raised(vec3 colour, float z) {
    Ink ink = Bevel(colour, 2 * z);
    ink.Line = vec4(0.12f, 0.12f, 0.12f, 1);
    return ink;
}

/// A star of `points` points about c.
Shape Star(vec2 c, float outer, float inner, int points, float turn = -90) {
    Shape star;
    for (int i = 0; i < points; ++i) {
        const float a =
            (turn + 360.0f * static_cast<float>(i) / static_cast<float>(points)) * std::numbers::pi_v<float> / 180;
        // The spike's base corners lie half a step to either side of its tip, so neighbouring
        // spikes share a corner. With 5 points the tips are 72 degrees apart and the corners 36
        // from each tip.
        const float l = a - std::numbers::pi_v<float> / static_cast<float>(points);
        const float r = a + std::numbers::pi_v<float> / static_cast<float>(points);
        const Shape spike =
            Triangle(c + outer * vec2(std::cos(a), std::sin(a)), c + inner * vec2(std::cos(l), std::sin(l)),
                     c + inner * vec2(std::cos(r), std::sin(r)));
        // The shape starts out empty and cannot be joined yet, so the first spike becomes the star
        // itself.
        star = star ? Joined(star, spike) : spike;
    }
    // The spikes only reach in as far as their bases; the disc fills the middle that they leave
    // open.
    return Joined(star, Circle(c, inner));
}

// Lengths and radii need the factor z just as points do; `p` applies it to pairs, the single
// numbers carry it themselves. At zoom 2, p(24, 16) is (48, 32).
Shape Back(int n, float z) {
    const vec2 c = vec2(32, 32) * z;
    const auto p = [z](float x, float y) { return vec2(x, y) * z; };
    switch (n) {
        case 0: return Joined(Box(p(32, 22), p(24, 16), 3 * z), Triangle(p(8, 36), p(56, 36), p(32, 60)));
        case 1: return Circle(c, 27 * z);
        case 2: return Turned(Box(c, p(20, 20), 3 * z), c, 45);
        case 3: return Box(c, p(26, 26), 9 * z);
        case 4:
            return Joined(Box(c, p(27, 14)),
                          Joined(Triangle(p(5, 18), p(59, 18), p(32, 4)), Triangle(p(5, 46), p(59, 46), p(32, 60))));
        case 5: return Ring(c, 23 * z, 8 * z);
        case 6:
            return Joined(Box(p(32, 20), p(26, 14), 2 * z),
                          Joined(Circle(p(16, 38), 16 * z), Circle(p(48, 38), 16 * z)));
        case 7: return Star(c, 30 * z, 18 * z, 8, -90);
        case 8: return Triangle(p(4, 8), p(60, 8), p(32, 60));
        case 9: return Joined(Box(p(32, 26), p(22, 20), 4 * z), Triangle(p(10, 44), p(54, 44), p(32, 62)));
        case 10: return Cut(Circle(c, 28 * z), Box(c, p(6, 30)));
        // Number 11 lands here, as would any number past it.
        default: return Joined(Circle(p(32, 20), 16 * z), Box(p(32, 42), p(20, 16), 6 * z));
    }
}

// Follows the same numbering and scaling as Back, with smaller shapes that leave some of the
// shield visible around them.
Shape Mark(int n, float z) {
    const vec2 c = vec2(32, 32) * z;
    const auto p = [z](float x, float y) { return vec2(x, y) * z; };
    switch (n) {
        case 0: return Star(c, 20 * z, 8 * z, 5);
        case 1: return Joined(Box(c, p(5, 19)), Box(c, p(19, 5)));
        case 2: return Cut(Circle(c, 17 * z), Circle(p(40, 28), 14 * z));
        case 3: return Turned(Box(c, p(11, 11), 2 * z), c, 45);
        case 4: return Joined(Triangle(p(32, 12), p(50, 34), p(14, 34)), Box(p(32, 42), p(6, 10)));
        case 5: return Ring(c, 14 * z, 5 * z);
        case 6: return Joined(Box(p(22, 32), p(4, 16)), Joined(Box(p(32, 32), p(4, 16)), Box(p(42, 32), p(4, 16))));
        case 7: return Star(c, 19 * z, 9 * z, 4, -90);
        case 8:
            return Joined(Circle(p(24, 26), 9 * z),
                          Joined(Circle(p(40, 26), 9 * z), Triangle(p(15, 30), p(49, 30), p(32, 50))));
        case 9: return Joined(Capsule(p(18, 46), p(46, 18), 4 * z), Capsule(p(18, 18), p(46, 46), 4 * z));
        case 10: return Joined(Triangle(p(32, 10), p(48, 32), p(16, 32)), Triangle(p(16, 32), p(48, 32), p(32, 54)));
        default: return Circle(c, 12 * z);
    }
}

}  // namespace

Image EmblemSheet(const Json& entry) {
    const auto z = static_cast<float>(entry.Int("zoom", 1));
    // Any layer other than "mark", a missing one included, gives the shields.
    const bool marks = entry.Str("layer") == "mark";
    const int cell = static_cast<int>(Cell * z);
    Sketch s(Columns * cell, Rows * cell);
    for (int n = 0; n < Columns * Rows; ++n) {
        // The cell must be set before the fill, as the shapes know only coordinates inside one
        // cell. At zoom 1, number 6 goes to column 2 and row 1, at (128, 64).
        s.Within(n % Columns * cell, n / Columns * cell, cell, cell);
        if (marks) {
            s.Fill(Mark(n, z), Raised(Face, z));
        } else {
            s.Fill(Back(n, z), Raised(Shade, z));
        }
    }
    return std::move(s.Picture());
}

}  // namespace zq::content
