/*
 * Draws the sprite sheet of a talking-head portrait, a bust that breathes and either blinks or
 * nods and raises a hand. PortraitSheet reads the zoom, loop and colours from the entry, turns
 * each frame number into a phase and passes the resulting pose to Bust, which paints it into the
 * cell that Within has selected.
 */
#include "content/Ui/Portraits.h"

#include <cmath>
#include <numbers>

#include "content/Ui/Controls.h"
#include "content/Ui/Sketch.h"

namespace zq::content {
namespace {

constexpr int Cell = 128;
// Both frame counts, 8 and 16, divide by this; a count that did not would lose its last row in the
// whole-number division that sizes the sheet.
constexpr int Columns = 4;

/// One picture of the bust: `breath` lifts the chest, `nod` tips the head, `hand` raises a hand from 0 to 1.
void Bust(Sketch& s, float z, vec3 robe, vec3 skin, vec3 hair, float breath, float nod, float hand, bool blink) {
    // Lengths are fractions of the cell or units times `z`, so the bust keeps its shape at any
    // zoom. The layers run from back to front, beginning with a backdrop that fills the cell.
    const float size = Cell * z;
    s.Fill(Box(vec2(size / 2), vec2(size / 2)),
           {.Top = vec4(0.16f, 0.17f, 0.2f, 1), .Bottom = vec4(0.04f, 0.04f, 0.05f, 1)});
    const vec2 chest(size / 2, size * 0.98f - breath * z);
    s.Fill(Circle(chest, size * 0.42f),
           {.Top = vec4(robe, 1), .Bottom = vec4(robe * 0.45f, 1), .Line = vec4(0, 0, 0, 0.7f), .LineWidth = 1.5f * z});
    s.Fill(Box(vec2(size / 2, size * 0.6f - breath * z), vec2(size * 0.07f, size * 0.08f), 3 * z),
           Bevel(skin * 0.85f, z));
    // The head rises half as far as the chest, and a positive nod moves it down and slightly to
    // the right.
    const vec2 head(size / 2 + nod * 0.3f * z, size * 0.42f + nod * z - breath * 0.5f * z);
    // The hair is a larger disc behind the face; the box after the face adds the fringe over the
    // forehead.
    s.Fill(Circle(head + vec2(0, -size * 0.04f), size * 0.2f), Bevel(hair, z));
    s.Fill(Circle(head, size * 0.17f), {.Top = vec4(glm::mix(skin, vec3(1), 0.15f), 1),
                                        .Bottom = vec4(skin * 0.8f, 1),
                                        .Line = vec4(0, 0, 0, 0.6f),
                                        .LineWidth = 1.2f * z});
    s.Fill(Box(head + vec2(0, -size * 0.13f), vec2(size * 0.15f, size * 0.05f), 4 * z), Solid(hair));
    for (const float side : {-1.0f, 1.0f}) {
        const vec2 eye = head + vec2(side * size * 0.065f, -size * 0.01f);
        if (blink) {
            s.Fill(Capsule(eye - vec2(3 * z, 0), eye + vec2(3 * z, 0), 0.8f * z), Solid(vec3(0.1f)));
        } else {
            s.Fill(Circle(eye, 2.6f * z), Solid(vec3(0.08f)));
            s.Fill(Circle(eye + vec2(-0.8f, -0.8f) * z, 0.8f * z), Solid(vec3(1), 0.8f));
        }
    }
    s.Fill(Capsule(head + vec2(-size * 0.04f, size * 0.08f), head + vec2(size * 0.04f, size * 0.08f), 1 * z),
           Solid(skin * 0.45f));
    if (hand > 0) {
        // The palm climbs from 0.95 of the cell's height to 0.53 as `hand` goes from 0 to 1, while
        // the sleeve stays rooted at the lower edge.
        const vec2 palm(size * 0.78f, size * (0.95f - 0.42f * hand));
        s.Fill(Capsule(vec2(size * 0.74f, size), palm, size * 0.06f), Bevel(robe * 0.85f, z));
        s.Fill(Circle(palm + vec2(0, -size * 0.05f), size * 0.06f), Bevel(skin, z));
    }
}

}  // namespace

Image PortraitSheet(const Json& entry) {
    const auto z = static_cast<float>(entry.Int("zoom", 1));
    const bool gesture = entry.Str("loop") == "gesture";
    const int frames = gesture ? 16 : 8;
    const int cell = static_cast<int>(Cell * z);
    const vec3 robe = ColourOf(entry["colour"], vec3(0.3f, 0.35f, 0.6f));
    const vec3 skin = ColourOf(entry["skin"], vec3(0.93f, 0.76f, 0.62f));
    const vec3 hair = ColourOf(entry["hair"], vec3(0.3f, 0.2f, 0.12f));
    Sketch s(Columns * cell, frames / Columns * cell);
    for (int n = 0; n < frames; ++n) {
        s.Within(n % Columns * cell, n / Columns * cell, cell, cell);
        const float phase = static_cast<float>(n) / static_cast<float>(frames);
        const float wave = std::sin(2 * std::numbers::pi_v<float> * phase);
        // Breath runs between 0 and 3 units and never goes negative.
        const float breath = 1.5f + 1.5f * wave;
        if (gesture) {
            // Half a sine wave raises the hand from 0 at frame 0 to its peak at frame 8 and down
            // again, so the loop closes with the hand lowered.
            Bust(s, z, robe, skin, hair, breath, 3 * wave, std::sin(std::numbers::pi_v<float> * phase), false);
        } else {
            // The eyes close in frame 6 of 8, where the wave is at -1 and the chest at its lowest.
            Bust(s, z, robe, skin, hair, breath, 0, 0, n == 6);
        }
    }
    return std::move(s.Picture());
}

}  // namespace zq::content
