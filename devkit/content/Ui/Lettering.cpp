/*
 * Draws words as thick, rimmed strokes from a built-in table of capital letters, Latin and
 * Cyrillic, kept as polylines. Both public functions turn the UTF-8 word into glyph pointers
 * through Glyphs and Find, where null marks a character without a shape. CanLetter reports whether
 * such a gap exists, while Letter leaves a blank space for it and goes on. Letter measures the
 * word first, picks the letter height from the room, and then paints the whole word three times,
 * from shadow to face. The table is built on the first lookup and never changes afterwards, so the
 * pointers stay valid.
 */
#include "content/Ui/Lettering.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Base/Text.h"

namespace zq::content {
namespace {

/// A letter as polylines, y down from the cap line at 0 to the base line at 1, and x from 0 to 1 across its `Width`,
/// which is in units of its height.
struct Glyph {
    // Multiplies the x of each point, so the same points give a wider or narrower letter.
    float Width = 0.72f;
    std::vector<std::vector<vec2>> Lines;
};

using Line = std::initializer_list<vec2>;

// Copies the points into vectors. An initializer_list only refers to its array, and the arrays
// written inside a call to this function are gone once that statement ends.
Glyph Of(float width, std::initializer_list<Line> lines) {
    Glyph glyph{.Width = width, .Lines = {}};
    for (const Line& line : lines)
        glyph.Lines.emplace_back(line);
    return glyph;
}

// Shapes shared by several letters.
const Line Ring8{{0.3f, 0}, {0.7f, 0},     {0.9f, 0.22f}, {0.9f, 0.78f}, {0.7f, 1},
                 {0.3f, 1}, {0.1f, 0.78f}, {0.1f, 0.22f}, {0.3f, 0}};
const Line EStem{{0.88f, 0}, {0.12f, 0}, {0.12f, 1}, {0.88f, 1}};
const Line EBar{{0.12f, 0.5f}, {0.74f, 0.5f}};
// One continuous line: up the stem from its foot, round the bowl and back to the stem at 0.55. R
// adds a leg to it.
const Line PBowl{{0.12f, 1}, {0.12f, 0}, {0.68f, 0}, {0.88f, 0.14f}, {0.88f, 0.41f}, {0.68f, 0.55f}, {0.12f, 0.55f}};
const Line IStem{{0.5f, 0}, {0.5f, 1}};
// Holds just the left stem, at x 0.12.
const Line NStems{{0.12f, 0}, {0.12f, 1}};
// Climbs from the foot of the left stem to the top of the right one, then runs down it. This is
// the Cyrillic letter; the Latin N falls the other way and has a line of its own in the table.
const Line NDiagonal{{0.12f, 1}, {0.88f, 0}, {0.88f, 1}};
const Line KArm{{0.86f, 0}, {0.12f, 0.56f}};
// Starts on the arm, which is at y 0.38 where x is 0.36, so the two strokes join without touching
// the stem there.
const Line KLeg{{0.36f, 0.4f}, {0.9f, 1}};
const Line MLine{{0.1f, 1}, {0.1f, 0}, {0.5f, 0.62f}, {0.9f, 0}, {0.9f, 1}};

// Returns null for a character not in the table, small letters included; words have to come in
// capitals. The search is linear, and the first match counts.
const Glyph* Find(char32_t c) {
    static const std::vector<std::pair<char32_t, Glyph>> Table = [] {
        std::vector<std::pair<char32_t, Glyph>> t;
        // Stores a copy of the glyph under each listed character, so that Latin and Cyrillic
        // letters of the same look share one definition.
        const auto add = [&t](std::initializer_list<char32_t> chars, const Glyph& glyph) {
            for (const char32_t c : chars)
                t.emplace_back(c, glyph);
        };
        add({U'A', U'\u0410'}, Of(0.76f, {{{0.04f, 1}, {0.5f, 0}, {0.96f, 1}}, {{0.24f, 0.64f}, {0.76f, 0.64f}}}));
        add({U'B', U'\u0412'},
            Of(0.72f,
               {{{0.12f, 1}, {0.12f, 0}, {0.62f, 0}, {0.84f, 0.12f}, {0.84f, 0.36f}, {0.62f, 0.48f}, {0.12f, 0.48f}},
                {{0.62f, 0.48f}, {0.9f, 0.62f}, {0.9f, 0.86f}, {0.66f, 1}, {0.12f, 1}}}));
        add({U'\u0411'}, Of(0.72f, {{{0.88f, 0},
                                     {0.12f, 0},
                                     {0.12f, 1},
                                     {0.66f, 1},
                                     {0.9f, 0.86f},
                                     {0.9f, 0.62f},
                                     {0.66f, 0.48f},
                                     {0.12f, 0.48f}}}));
        add({U'C', U'\u0421'}, Of(0.72f, {{{0.9f, 0.16f},
                                           {0.7f, 0},
                                           {0.3f, 0},
                                           {0.1f, 0.2f},
                                           {0.1f, 0.8f},
                                           {0.3f, 1},
                                           {0.7f, 1},
                                           {0.9f, 0.84f}}}));
        add({U'D'},
            Of(0.74f, {{{0.12f, 0}, {0.12f, 1}, {0.58f, 1}, {0.9f, 0.74f}, {0.9f, 0.26f}, {0.58f, 0}, {0.12f, 0}}}));
        add({U'E', U'\u0415'}, Of(0.66f, {EStem, EBar}));
        add({U'F'}, Of(0.64f, {{{0.88f, 0}, {0.12f, 0}, {0.12f, 1}}, EBar}));
        add({U'\u0413'}, Of(0.62f, {{{0.88f, 0}, {0.12f, 0}, {0.12f, 1}}}));
        add({U'H', U'\u041D'}, Of(0.74f, {NStems, {{0.88f, 0}, {0.88f, 1}}, {{0.12f, 0.5f}, {0.88f, 0.5f}}}));
        add({U'I', U'\u0406'}, Of(0.3f, {IStem}));
        add({U'\u0418'}, Of(0.74f, {NStems, NDiagonal}));
        // The breve has negative y, which puts it above the cap line; Letter allows for this when
        // it chooses the height.
        add({U'\u0419'}, Of(0.74f, {NStems, NDiagonal, {{0.3f, -0.2f}, {0.5f, -0.1f}, {0.7f, -0.2f}}}));
        add({U'K', U'\u041A'}, Of(0.72f, {NStems, KArm, KLeg}));
        add({U'L'}, Of(0.62f, {{{0.12f, 0}, {0.12f, 1}, {0.86f, 1}}}));
        add({U'M', U'\u041C'}, Of(0.86f, {MLine}));
        add({U'N'}, Of(0.74f, {{{0.12f, 1}, {0.12f, 0}, {0.88f, 1}, {0.88f, 0}}}));
        add({U'O', U'\u041E'}, Of(0.78f, {Ring8}));
        add({U'P', U'\u0420'}, Of(0.7f, {PBowl}));
        add({U'\u041F'}, Of(0.72f, {{{0.12f, 1}, {0.12f, 0}, {0.88f, 0}, {0.88f, 1}}}));
        add({U'R'}, Of(0.72f, {PBowl, {{0.5f, 0.55f}, {0.9f, 1}}}));
        add({U'S'}, Of(0.7f, {{{0.88f, 0.14f},
                               {0.68f, 0},
                               {0.3f, 0},
                               {0.1f, 0.16f},
                               {0.1f, 0.36f},
                               {0.3f, 0.5f},
                               {0.7f, 0.5f},
                               {0.9f, 0.64f},
                               {0.9f, 0.86f},
                               {0.7f, 1},
                               {0.3f, 1},
                               {0.1f, 0.86f}}}));
        add({U'T', U'\u0422'}, Of(0.7f, {{{0.04f, 0}, {0.96f, 0}}, IStem}));
        add({U'U'}, Of(0.74f, {{{0.12f, 0}, {0.12f, 0.78f}, {0.32f, 1}, {0.68f, 1}, {0.88f, 0.78f}, {0.88f, 0}}}));
        add({U'V'}, Of(0.76f, {{{0.04f, 0}, {0.5f, 1}, {0.96f, 0}}}));
        add({U'W'}, Of(0.98f, {{{0.02f, 0}, {0.26f, 1}, {0.5f, 0.34f}, {0.74f, 1}, {0.98f, 0}}}));
        add({U'Y'}, Of(0.74f, {{{0.04f, 0}, {0.5f, 0.5f}, {0.96f, 0}}, {{0.5f, 0.5f}, {0.5f, 1}}}));
        // The tails of these two hang below the base line, as written by hand.
        add({U'\u0414'}, Of(0.8f, {{{0.16f, 1}, {0.36f, 0}, {0.8f, 0}, {0.8f, 1}},
                                   {{0.04f, 1.16f}, {0.04f, 1}, {0.96f, 1}, {0.96f, 1.16f}}}));
        add({U'\u0426'},
            Of(0.76f, {{{0.12f, 0}, {0.12f, 1}, {0.8f, 1}, {0.8f, 0}}, {{0.8f, 1}, {0.94f, 1}, {0.94f, 1.16f}}}));
        add({U'\u0427'},
            Of(0.72f, {{{0.12f, 0}, {0.12f, 0.36f}, {0.3f, 0.56f}, {0.88f, 0.56f}}, {{0.88f, 0}, {0.88f, 1}}}));
        // The bowl is PBowl mirrored, each x replaced by 1 - x.
        add({U'\u042F'},
            Of(0.72f,
               {{{0.88f, 1}, {0.88f, 0}, {0.32f, 0}, {0.12f, 0.14f}, {0.12f, 0.41f}, {0.32f, 0.55f}, {0.88f, 0.55f}},
                {{0.46f, 0.55f}, {0.1f, 1}}}));
        add({U'\u0417'},
            Of(0.7f, {{{0.1f, 0.12f}, {0.3f, 0}, {0.7f, 0}, {0.9f, 0.14f}, {0.9f, 0.34f}, {0.66f, 0.5f}, {0.36f, 0.5f}},
                      {{0.66f, 0.5f}, {0.9f, 0.64f}, {0.9f, 0.86f}, {0.7f, 1}, {0.3f, 1}, {0.1f, 0.88f}}}));
        // The dot is a line only 0.01 long, which the round ends of the stroke turn into a spot.
        // It needs two points, since a line of one point has no segment to paint.
        add({U'!'}, Of(0.3f, {{{0.5f, 0}, {0.5f, 0.64f}}, {{0.5f, 0.93f}, {0.5f, 0.94f}}}));
        // Has no lines but is in the table, so a space counts as known to CanLetter and takes 0.4
        // of the height.
        add({U' '}, Of(0.4f, {}));
        return t;
    }();
    const auto found = std::ranges::find(Table, c, &std::pair<char32_t, Glyph>::first);
    return found == Table.end() ? nullptr : &found->second;
}

std::vector<const Glyph*> Glyphs(std::string_view word) {
    std::vector<const Glyph*> glyphs;
    // NextCodePoint moves `at` on past each character, which is what ends the loop. Unknown
    // characters stay in the list as null, so that the word keeps its length.
    for (size_t at = 0; at < word.size();)
        glyphs.push_back(Find(NextCodePoint(word, at)));
    return glyphs;
}

}  // namespace

// An empty word gives true.
bool CanLetter(std::string_view word) {
    return std::ranges::none_of(Glyphs(word), [](const Glyph* g) { return g == nullptr; });
}

// Centres the word on `centre` at the largest height that both sides of `room` allow.
void Letter(Sketch& s, std::string_view word, vec2 centre, vec2 room, vec3 colour) {
    // Both are shares of the letter height, so gaps and strokes grow with the letters.
    constexpr float Spacing = 0.32f, Stroke = 0.16f;
    const std::vector<const Glyph*> glyphs = Glyphs(word);
    // The length of the word in letter heights: "AB" gives 0.76 + 0.32 + 0.72 + 0.32 = 2.12, less
    // the gap after the last letter, 1.80. The lower bound of 0.1 keeps an empty word from
    // dividing by a negative number.
    float advance = 0;
    for (const Glyph* glyph : glyphs)
        advance += (glyph ? glyph->Width : 0.72f) + Spacing;
    advance = std::max(advance - Spacing, 0.1f);
    // The breve of a short i reaches above the cap line, so the height leaves room for it.
    const float h = std::min(room.y / 1.25f, room.x / advance);
    // At height 40 the stroke is 6.4 wide and the rim 2.4. Below a height of 20 the rim stays at
    // 1.2, so that it does not fade away.
    const float width = h * Stroke, rim = std::max(1.2f, h * 0.06f);
    // The word starts half its length left of the centre and sits 0.08 of the height lower than
    // the middle, which leaves more space for marks above the cap line.
    vec2 at(centre.x - advance * h / 2, centre.y - h / 2 + h * 0.08f);
    const auto strokes = [&](const Glyph& glyph, vec2 origin, const auto& paint) {
        for (const std::vector<vec2>& line : glyph.Lines) {
            // Each neighbouring pair of points becomes one segment. Writing i + 1 < size, not i <
            // size - 1, matters for an empty line, where the unsigned size would wrap round.
            for (size_t i = 0; i + 1 < line.size(); ++i)
                paint(origin + vec2(line[i].x * glyph.Width, line[i].y) * h,
                      origin + vec2(line[i + 1].x * glyph.Width, line[i + 1].y) * h);
        }
    };
    // A dark rim first under every letter, so that neighbouring strokes never cut into each other's rims.
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass starts from the same place, so that the three layers lie on top of each other.
        vec2 origin = at;
        for (const Glyph* glyph : glyphs) {
            if (glyph) {
                strokes(*glyph, origin, [&](vec2 from, vec2 to) {
                    // Pass 0 is the shadow, lowered by the rim's width; pass 1 is the rim, wider
                    // than the stroke by that width on each side; pass 2 is the face, lighter at
                    // the top and darker at the bottom than `colour`. At height 40 the radii are
                    // 5.6, 5.6 and 3.2.
                    if (pass == 0)
                        s.Fill(Capsule(from + vec2(0, rim), to + vec2(0, rim), width / 2 + rim),
                               Solid(vec3(0.05f, 0.03f, 0.02f), 0.55f));
                    else if (pass == 1)
                        s.Fill(Capsule(from, to, width / 2 + rim), Solid(vec3(0.12f, 0.07f, 0.03f)));
                    else
                        s.Fill(Capsule(from, to, width / 2),
                               {.Top = vec4(glm::mix(colour, vec3(1), 0.6f), 1), .Bottom = vec4(colour * 0.78f, 1)});
                });
            }
            // Must add up exactly as the measuring loop does, with 0.72 for an unknown character
            // too, or the word drifts off its centre.
            origin.x += ((glyph ? glyph->Width : 0.72f) + Spacing) * h;
        }
    }
}

}  // namespace zq::content
