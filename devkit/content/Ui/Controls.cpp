#include "content/Ui/Controls.h"

#include <array>

#include "Base/Bytes.h"
#include "content/Ui/DigitFont.h"
#include "content/Ui/Emblems.h"
#include "content/Ui/IconTiles.h"
#include "content/Ui/Icons.h"
#include "content/Ui/Lettering.h"
#include "content/Ui/LobbyArt.h"
#include "content/Ui/Portraits.h"
#include "content/Ui/RadarArt.h"
#include "content/Ui/Sketch.h"
#include "content/Ui/SkinColours.h"

namespace zq::content {
namespace {

using namespace skin;

vec3 StateTint(vec3 colour, std::string_view state) {
    if (state == "hover") return glm::mix(colour, vec3(1), 0.22f);
    if (state == "pressed") return colour * 0.75f;
    if (state == "disabled") return glm::mix(colour, vec3(0.45f), 0.7f);
    if (state == "on") return glm::mix(colour, Brass, 0.45f) * 1.15f;
    return colour;
}

// A board is opaque: whatever lies behind a window, the world's names and figures included, must not show through it.
void Panel(Sketch& s, vec2 size, vec3 colour) {
    s.Fill(Box(size / 2.0f, size / 2.0f - 1.0f, 8), {.Top = vec4(glm::mix(colour, Dusk, 0.3f), 1),
                                                     .Bottom = vec4(colour * 0.8f, 1),
                                                     .Line = vec4(Brass, 1),
                                                     .LineWidth = 2});
    s.Fill(Box(size / 2.0f, size / 2.0f - 5.0f, 5),
           {.Top = vec4(0), .Bottom = vec4(0), .Line = vec4(Brass * 0.55f, 0.8f), .LineWidth = 1});
}

void Button(Sketch& s, vec2 size, vec3 colour, std::string_view state) {
    const vec3 face = StateTint(colour, state);
    const float corner = std::min(size.y / 2 - 1, 6.0f);
    if (state == "disabled") {
        // Greyed out, a button is flat and dark, without its shine, so that the grey word it then carries still reads.
        const vec3 dim = face * 0.45f;
        s.Fill(Box(size / 2.0f, size / 2.0f - 0.5f, corner), {.Top = vec4(dim * 1.1f, 1),
                                                              .Bottom = vec4(dim * 0.8f, 1),
                                                              .Line = vec4(dim * 0.5f, 1),
                                                              .LineWidth = 1.5f});
        return;
    }
    s.Fill(Box(size / 2.0f, size / 2.0f - 0.5f, corner), Bevel(face, 1.5f));
    if (state != "pressed") {
        s.Fill(Box(vec2(size.x / 2, size.y * 0.3f), vec2(size.x / 2 - 4, size.y * 0.14f), corner / 2),
               Solid(vec3(1), 0.18f));
    }
}

/// A tab of a row whose words the window writes in one grey for every tab: a flat dark face without a shine, so that
/// the grey word reads on it, a rim that lights under the pointer, and for the chosen tab a bright rim and a bar of
/// light along its foot.
void FlatTab(Sketch& s, vec2 size, vec3 colour, std::string_view state) {
    const float corner = std::min(size.y / 2 - 1, 6.0f);
    const bool chosen = state == "on", hover = state == "hover";
    const vec3 face = state == "pressed" ? colour * 0.75f : colour;
    const vec3 rim = chosen ? glm::mix(Brass, vec3(1), 0.25f) : hover ? Brass : Brass * 0.5f;
    s.Fill(Box(size / 2.0f, size / 2.0f - 1.0f, corner), {.Top = vec4(face * 1.15f, 1),
                                                          .Bottom = vec4(face * 0.85f, 1),
                                                          .Line = vec4(rim, 1),
                                                          .LineWidth = chosen ? 2.0f : 1.5f});
    if (chosen) s.Fill(Box(vec2(size.x / 2, size.y - 4), vec2(size.x / 2 - 7, 1), 1), Solid(Brass));
}

/// Sunken fields on a panel, where the client puts a line that the player types into: each [x, y, w, h] of `wells`,
/// at the pack's own size.
void Wells(Sketch& s, const Json& wells, float z) {
    for (const Json& well : wells.Items()) {
        const vec2 at(well[0].ToFloat() * z, well[1].ToFloat() * z),
            half(well[2].ToFloat() * z / 2, well[3].ToFloat() * z / 2);
        s.Fill(Box(at + half, half, 3 * z), {.Top = vec4(Night * 0.35f, 0.95f),
                                             .Bottom = vec4(Night * 0.6f, 0.95f),
                                             .Line = vec4(Brass * 0.8f, 1),
                                             .LineWidth = 1.2f * z});
    }
}

/// A padlock in the middle of a button, shut in its "on" state and open otherwise: the button that locks an offer.
void Padlock(Sketch& s, vec2 size, bool shut, float z) {
    const vec2 c = size / 2.0f;
    const float h = size.y * 0.2f, w = h * 1.25f;
    const Ink metal{.Top = vec4(Rgb(0xFFE9A8), 1),
                    .Bottom = vec4(Rgb(0xD9A441), 1),
                    .Line = vec4(Rgb(0x5A3A12), 1),
                    .LineWidth = 1.0f * z};
    // The shackle: an arch over the body, raised and set aside when open.
    const vec2 arch = c + vec2(shut ? 0 : w * 0.5f, shut ? -h * 0.9f : -h * 1.5f);
    const float r = w * 0.62f, top = c.y - h * 0.5f;
    s.Fill(Cut(Ring(arch, r, 1.1f * z), Box(arch + vec2(0, w), vec2(w, w))), Solid(Rgb(0xFFE9A8)));
    s.Fill(Capsule(arch + vec2(r, 0), vec2(arch.x + r, top + h * 0.2f), 1.1f * z), Solid(Rgb(0xFFE9A8)));
    s.Fill(Capsule(arch - vec2(r, 0), vec2(arch.x - r, shut ? top + h * 0.2f : arch.y + h * 0.3f), 1.1f * z),
           Solid(Rgb(0xFFE9A8)));
    s.Fill(Box(c + vec2(0, h * 0.35f), vec2(w, h * 0.85f), 1.5f * z), metal);
    s.Fill(Circle(c + vec2(0, h * 0.3f), 1.1f * z), Solid(Rgb(0x5A3A12)));
}

/// A lobby button: a bevelled plate with a brass rim, and an arrow at one end when it leads somewhere. `inset` leaves
/// that much clear on the left and right, for a button whose rect reaches past the frame it sits in.
void Plate(Sketch& s, vec2 size, vec3 colour, std::string_view state, std::string_view dir, float z, float inset = 0) {
    // Under the pointer a plate shows by its brighter rims and keeps its face: a lighter one would take the contrast
    // from its light word.
    const bool hover = state == "hover";
    const vec3 face = hover ? colour : StateTint(colour, state);
    const vec2 c = size / 2.0f;
    const vec2 half = c - vec2(inset, 0);
    const float corner = std::min(size.y / 2 - 1, 5 * z);
    const vec3 rim = hover ? glm::mix(Brass, vec3(1), 0.35f) : Brass * 0.85f;
    s.Fill(Box(c, half - 0.5f, corner), {.Top = vec4(glm::mix(face, vec3(1), 0.22f), 1),
                                         .Bottom = vec4(face * 0.62f, 1),
                                         .Line = vec4(rim, 1),
                                         .LineWidth = (hover ? 2.2f : 1.3f) * z});
    s.Fill(Box(c, half - 2.6f * z, std::max(1.0f, corner - 2 * z)),
           {.Top = vec4(0),
            .Bottom = vec4(0),
            .Line = hover ? vec4(glm::mix(Brass, vec3(1), 0.5f), 0.7f) : vec4(1, 1, 1, 0.16f),
            .LineWidth = (hover ? 1.2f : 0.8f) * z});
    if (state != "pressed") {
        s.Fill(Box(vec2(c.x, size.y * 0.3f), vec2(half.x - 4 * z, size.y * 0.14f), corner / 2), Solid(vec3(1), 0.12f));
    }
    if (dir.empty()) return;
    const float sign = dir == "left" ? -1.0f : 1.0f;
    const vec2 tip(dir == "left" ? inset + size.y * 0.38f : size.x - inset - size.y * 0.38f, size.y / 2);
    const vec2 back = tip - vec2(sign * size.y * 0.28f, 0), spread(0, size.y * 0.24f);
    s.Fill(Triangle(tip, back - spread, back + spread), Bevel(rim, 0.8f * z));
}

/// A panel, or with no fill the trim alone to lay over one: a brass rim with studs at the corners, an optional
/// header band and recessed wells where fields go.
void Frame(Sketch& s, vec2 size, const Json& frame, float z) {
    // An open band at the bottom leaves room for what the interface hangs below the frame, such as a row of buttons.
    size.y -= static_cast<float>(frame.Int("open", 0)) * z;
    const vec2 c = size / 2.0f;
    if (frame.Has("fill")) {
        const vec3 fill = ColourOf(frame["fill"], Night);
        s.Fill(Box(c, c - 1.0f, 8 * z), {.Top = vec4(glm::mix(fill, Dusk, 0.35f), 1),
                                         .Bottom = vec4(fill * 0.75f, 1),
                                         .Line = vec4(0, 0, 0, 0.6f),
                                         .LineWidth = 1});
    }
    if (const float header = static_cast<float>(frame.Int("header", 0)) * z; header > 0) {
        s.Fill(Box(vec2(c.x, 3 * z + header / 2), vec2(c.x - 6 * z, header / 2), 4 * z),
               {.Top = vec4(Dusk * 1.3f, 0.92f),
                .Bottom = vec4(Night, 0.92f),
                .Line = vec4(Brass * 0.7f, 1),
                .LineWidth = 1 * z});
    }
    for (const Json& well : frame["wells"].Items()) {
        const auto number = [&well](std::size_t at) { return static_cast<float>(well[at].ToInt<int>()); };
        const vec2 at(number(0), number(1));
        const vec2 half(number(2) / 2, number(3) / 2);
        s.Fill(Box((at + half) * z, half * z, 3 * z), {.Top = vec4(0.02f, 0.03f, 0.05f, 0.9f),
                                                       .Bottom = vec4(0.09f, 0.1f, 0.14f, 0.9f),
                                                       .Line = vec4(Brass * 0.5f, 1),
                                                       .LineWidth = 1 * z});
        // A well may hold a picture, such as the ore a mining cell stands for.
        if (well.Items().size() >= 6) {
            Sketch icon(64, 64);
            DrawIcon(icon, well[4].ToStr(), ColourOf(well[5], Accent));
            const float side = std::min(half.x, half.y) * 2 - 2;
            Stamp(s.Picture(), icon.Picture(),
                  vec4((at.x + half.x - side / 2) * z, (at.y + half.y - side / 2) * z, side * z, side * z), 0.8f);
        }
    }
    // A rule across the middle, open where an emblem stands.
    if (const float gap = static_cast<float>(frame.Int("flourish", 0)) * z; gap > 0) {
        const vec2 mid(c.x, frame.Has("rule") ? static_cast<float>(frame.Int("rule")) * z : c.y);
        for (const float side : {-1.0f, 1.0f}) {
            const vec2 inner(mid.x + side * gap / 2, mid.y), outer(mid.x + side * (c.x - 28 * z), mid.y);
            s.Fill(Capsule(inner, outer, 0.7f * z), Solid(Brass, 0.7f));
            s.Fill(Turned(Box(outer, vec2(3 * z), 0.5f * z), outer, 45), Bevel(Brass, 0.6f * z));
            s.Fill(Turned(Box(inner, vec2(2.2f * z), 0.5f * z), inner, 45), Bevel(Brass, 0.6f * z));
        }
        s.Fill(Ring(mid, gap / 2 - 2 * z, 0.8f * z), Solid(Brass, 0.55f));
    }
    s.Fill(Box(c, c - 1.0f, 8 * z), {.Top = vec4(0), .Bottom = vec4(0), .Line = vec4(Brass, 1), .LineWidth = 1.6f * z});
    s.Fill(Box(c, c - 4.5f * z, 6 * z),
           {.Top = vec4(0), .Bottom = vec4(0), .Line = vec4(Brass * 0.55f, 0.9f), .LineWidth = 0.8f * z});
    for (const vec2& corner : {vec2(1, 1), vec2(-1, 1), vec2(1, -1), vec2(-1, -1)}) {
        const vec2 at = c + corner * (c - 4.5f * z);
        s.Fill(Turned(Box(at, vec2(2.6f * z), 0.5f * z), at, 45), Bevel(Brass, 0.6f * z));
    }
}

/// The round enter button: a bevelled disc with a brass rim and an arrow.
void Round(Sketch& s, vec2 size, vec3 colour, std::string_view state, float z, std::string_view mark = "play") {
    const vec2 c = size / 2.0f;
    const float r = std::min(c.x, c.y) - 1.5f * z;
    const vec3 face = StateTint(colour, state);
    s.Fill(Circle(c, r), {.Top = vec4(glm::mix(face, vec3(1), 0.3f), 1),
                          .Bottom = vec4(face * 0.5f, 1),
                          .Line = vec4(Brass, 1),
                          .LineWidth = 2.2f * z});
    if (r > 12 * z) s.Fill(Ring(c, r - 6 * z, 1 * z), Solid(Brass * 0.8f, 0.7f));
    if (state != "pressed") s.Fill(Circle(c + vec2(0, -r * 0.42f), r * 0.5f), Solid(vec3(1), 0.1f));
    // A switch that is on is lit: a glowing middle and a bright ring, so that on and off tell apart at a glance.
    if (state == "on") {
        s.Fill(Circle(c, r * 0.78f), Solid(Rgb(0xFFF1B8), 0.55f));
        s.Fill(Ring(c, r - 2.2f * z, 2.4f * z), Solid(Rgb(0xFFF6D0)));
    }
    const float a = r * 0.42f;
    const Ink gold{.Top = vec4(Rgb(0xFFE9A8), 1),
                   .Bottom = vec4(Rgb(0xD9A441), 1),
                   .Line = vec4(Rgb(0x5A3A12), 1),
                   .LineWidth = 1.2f * z};
    if (mark == "play") {
        s.Fill(Triangle(c + vec2(-a * 0.6f, -a), c + vec2(-a * 0.6f, a), c + vec2(a, 0)), gold);
    } else if (mark == "blades") {
        // Two crossed blades: the auto-attack switch.
        s.Fill(Capsule(c + vec2(-a, a), c + vec2(a, -a), 1.6f * z), gold);
        s.Fill(Capsule(c + vec2(a, a), c + vec2(-a, -a), 1.6f * z), gold);
        s.Fill(Capsule(c + vec2(-a * 0.9f, a * 0.3f), c + vec2(-a * 0.3f, a * 0.9f), 1.2f * z), gold);
        s.Fill(Capsule(c + vec2(a * 0.9f, a * 0.3f), c + vec2(a * 0.3f, a * 0.9f), 1.2f * z), gold);
    } else if (mark == "stride") {
        // Two footprints, one ahead of the other: walking or running.
        s.Fill(Box(c + vec2(-a * 0.45f, a * 0.35f), vec2(a * 0.28f, a * 0.5f), a * 0.25f), gold);
        s.Fill(Box(c + vec2(a * 0.45f, -a * 0.35f), vec2(a * 0.28f, a * 0.5f), a * 0.25f), gold);
    } else if (mark == "plus" || mark == "minus") {
        s.Fill(Capsule(c - vec2(a, 0), c + vec2(a, 0), 1.4f * z), gold);
        if (mark == "plus") s.Fill(Capsule(c - vec2(0, a), c + vec2(0, a), 1.4f * z), gold);
    } else if (mark == "map") {
        // A folded sheet: the big map.
        s.Fill(Joined(Triangle(c + vec2(-a, -a * 0.8f), c + vec2(-a, a), c + vec2(0, a * 0.8f)),
                      Triangle(c + vec2(-a, -a * 0.8f), c + vec2(0, -a), c + vec2(0, a * 0.8f))),
               gold);
        s.Fill(Joined(Triangle(c + vec2(0, -a), c + vec2(a, -a * 0.8f), c + vec2(a, a)),
                      Triangle(c + vec2(0, -a), c + vec2(a, a), c + vec2(0, a * 0.8f))),
               {.Top = vec4(Rgb(0xD9A441), 1),
                .Bottom = vec4(Rgb(0x9A6E22), 1),
                .Line = gold.Line,
                .LineWidth = gold.LineWidth});
    } else if (mark == "fold") {
        // An upward chevron: fold the radar away.
        s.Fill(Capsule(c + vec2(-a, a * 0.4f), c + vec2(0, -a * 0.4f), 1.4f * z), gold);
        s.Fill(Capsule(c + vec2(a, a * 0.4f), c + vec2(0, -a * 0.4f), 1.4f * z), gold);
    } else if (mark == "compass") {
        s.Fill(Triangle(c + vec2(0, -a * 1.2f), c + vec2(-a * 0.45f, 0), c + vec2(a * 0.45f, 0)), Solid(Rgb(0xE0402E)));
        s.Fill(Triangle(c + vec2(0, a * 1.2f), c + vec2(-a * 0.45f, 0), c + vec2(a * 0.45f, 0)), gold);
    } else if (mark == "crest") {
        // A shield: peace or combat.
        s.Fill(Joined(Box(c + vec2(0, -a * 0.35f), vec2(a * 0.8f, a * 0.55f), a * 0.15f),
                      Triangle(c + vec2(-a * 0.8f, 0), c + vec2(a * 0.8f, 0), c + vec2(0, a * 1.05f))),
               gold);
    }
}

/// A small crest to set between two buttons: a gem on brass wings.
void Ornament(Sketch& s, vec2 size, vec3 colour, float z) {
    const vec2 c(size.x / 2, size.y * 0.42f);
    for (const float side : {-1.0f, 1.0f}) {
        s.Fill(Triangle(c + vec2(side * 8, -5) * z, c + vec2(side * 23, -1) * z, c + vec2(side * 8, 6) * z),
               Bevel(Brass, 0.8f * z));
    }
    s.Fill(Turned(Box(c, vec2(8.5f * z), 1.5f * z), c, 45), Bevel(colour, 1.2f * z));
    s.Fill(Circle(c + vec2(-2.5f, -2.5f) * z, 2 * z), Solid(vec3(1), 0.75f));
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
    const auto z = static_cast<float>(frame.Int("zoom", 1));
    Sketch s(width, height);
    if (style == "badge") return Badge(frame, state);
    if (style == "tabstrip") return TabStrip(frame);
    if (style == "tabicon") {
        TabTile(s, vec4(0, 0, size), frame.Str("glyph"), true, z);
        return std::move(s.Picture());
    }
    if (style == "event") return EventIcon(frame, state);
    if (style == "portrait") return PortraitSheet(frame);
    if (style == "emblems") return EmblemSheet(frame);
    if (style == "sheet") {
        const int cols = std::max(1, frame.Int("cols", 1)), rows = std::max(1, frame.Int("rows", 1));
        Image sheet = SheetArt(frame.Str("loop"), cols, rows, frame.Int("frames", 1),
                               std::min(width / cols, height / rows), ColourOf(frame["colour"], Accent));
        if (frame.Int("fit", 0) == 0) return sheet;
        // Stretched to the size asked, for cells that are not square.
        return Image::Painted(width, height, [&sheet](vec2 uv) {
            return sheet.At(std::min(sheet.Width() - 1, int(uv.x * float(sheet.Width()))),
                            std::min(sheet.Height() - 1, int(uv.y * float(sheet.Height()))));
        });
    }
    if (style == "iconsheet") {
        // Pictures in cells of one size, row by row, such as the icons of the classes.
        // The cell is given at the pack's own size, as the frame's width and height are.
        const int cell = std::max(1, frame.Int("cell", 32) * frame.Int("zoom", 1));
        const int cols = std::max(1, width / cell);
        int n = 0;
        for (const Json& entry : frame["glyphs"].Items()) {
            Sketch icon(64, 64);
            DrawIcon(icon, entry[0].ToStr(), ColourOf(entry[1], Accent));
            Stamp(s.Picture(), icon.Picture(),
                  vec4(static_cast<float>(n % cols * cell), static_cast<float>(n / cols * cell), cell, cell));
            ++n;
        }
        return std::move(s.Picture());
    }
    if (style == "panel") {
        Panel(s, size, ColourOf(frame["colour"], Night));
        Wells(s, frame["wells"], z);
        // A window's panel may carry its title and captions, each a word lettered in the middle of its own rect.
        for (const Json& words : frame["words"].Items()) {
            const std::string word = words[0].ToStr();
            if (!CanLetter(word)) throw DataError("ui/skin.json: no lettering for \"" + word + "\"");
            const auto number = [&words, z](std::size_t at) { return static_cast<float>(words[at].ToInt<int>()) * z; };
            const vec2 room(number(3), number(4));
            Letter(s, word, vec2(number(1), number(2)) + room / 2.0f, room, Rgb(0xFFE7A8));
        }
    } else if (style == "tab" && frame.Int("flat", 0) != 0) {
        FlatTab(s, size, ColourOf(frame["colour"], Night), state);
    } else if (style == "button" || style == "tab") {
        Button(s, size, ColourOf(frame["colour"], style == "tab" ? Dusk : Accent), state);
        if (frame.Str("mark", "") == "padlock") Padlock(s, size, state == "on", z);
    } else if (style == "slot") {
        // A slot may be the board of a strip on the world, such as the chat line's.
        s.Fill(
            Box(size / 2.0f, size / 2.0f - 1.0f, 4),
            {.Top = vec4(Night * 0.6f, 1), .Bottom = vec4(Dusk, 1), .Line = vec4(Brass * 0.7f, 1), .LineWidth = 1.5f});
    } else if (style == "figure") {
        // The equipment panel's middle: a slot with a standing person, where the worn pieces belong.
        s.Fill(Box(size / 2.0f, size / 2.0f - 1.0f, 4), {.Top = vec4(Night * 0.6f, 0.95f),
                                                         .Bottom = vec4(Dusk, 0.95f),
                                                         .Line = vec4(Brass * 0.7f, 1),
                                                         .LineWidth = 1.5f});
        const vec2 k = size / vec2(116, 222);
        const auto at = [k](float x, float y) { return vec2(x, y) * k; };
        const float r = std::min(k.x, k.y);
        const Ink body = {.Top = vec4(glm::mix(Dusk, vec3(0.8f, 0.84f, 0.92f), 0.45f), 0.8f),
                          .Bottom = vec4(glm::mix(Dusk, vec3(0.8f, 0.84f, 0.92f), 0.25f), 0.8f),
                          .Line = vec4(Brass * 0.6f, 0.8f),
                          .LineWidth = 1};
        s.Fill(Circle(at(58, 34), 15 * r), body);
        s.Fill(Capsule(at(58, 48), at(58, 56), 6 * r), body);
        s.Fill(Capsule(at(40, 68), at(76, 68), 10 * r), body);
        s.Fill(Box(at(58, 96), vec2(19, 30) * k, 8 * r), body);
        for (const float side : {-1.0f, 1.0f}) {
            s.Fill(Capsule(at(58 + side * 26, 70), at(58 + side * 34, 138), 7 * r), body);
            s.Fill(Capsule(at(58 + side * 10, 124), at(58 + side * 13, 204), 9 * r), body);
        }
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
        const std::string dir = frame.Str("dir", "right");
        const vec2 c = size / 2.0f;
        if (dir == "up" || dir == "down") {
            const float sign = dir == "up" ? -1.0f : 1.0f;
            const vec2 d(0, size.y * 0.2f * sign), e(size.x * 0.25f, 0);
            s.Fill(Triangle(c + d, c - d - e, c - d + e), Solid(vec3(1)));
        } else {
            const float sign = dir == "left" ? -1.0f : 1.0f;
            const vec2 d(size.x * 0.18f * sign, 0), e(0, size.y * 0.25f);
            s.Fill(Triangle(c + d, c - d - e, c - d + e), Solid(vec3(1)));
        }
    } else if (style == "grip") {
        // A resize grip: a low plate with ridges in its middle that a thumb finds.
        Plate(s, size, ColourOf(frame["colour"], Dusk), state, "", z);
        for (int ridge = -2; ridge <= 2; ++ridge) {
            const float x = size.x / 2 + static_cast<float>(ridge) * 5 * z;
            s.Fill(Capsule(vec2(x, size.y * 0.3f), vec2(x, size.y * 0.7f), 0.8f * z), Solid(Brass, 0.85f));
        }
    } else if (style == "highlight") {
        // Four frames side by side of a square glow that swells and fades: the chosen tab's pulse.
        const float cell = size.y;
        constexpr std::array<float, 4> Pulse{0.45f, 0.7f, 1.0f, 0.7f};
        for (std::size_t f = 0; f < Pulse.size(); ++f) {
            const vec2 c(cell * (static_cast<float>(f) + 0.5f), cell / 2);
            s.Fill(Box(c, vec2(cell / 2 - 1.5f * z), 4 * z),
                   {.Top = vec4(Brass, 0.22f * Pulse[f]),
                    .Bottom = vec4(Brass, 0.08f * Pulse[f]),
                    .Line = vec4(glm::mix(Brass, vec3(1), 0.3f * Pulse[f]), Pulse[f]),
                    .LineWidth = 2 * z});
        }
    } else if (style == "check") {
        s.Fill(Box(size / 2.0f, size / 2.0f - 1.0f, 3), Bevel(Dusk, 1.5f));
        if (state == "pressed") {
            s.Fill(Capsule(size * vec2(0.25f, 0.5f), size * vec2(0.45f, 0.72f), 1.6f), Solid(Brass));
            s.Fill(Capsule(size * vec2(0.45f, 0.72f), size * vec2(0.78f, 0.28f), 1.6f), Solid(Brass));
        }
    } else if (style == "track") {
        // A slider's groove: a dark recess with a brass line along its middle.
        s.Fill(Box(size / 2.0f, size / 2.0f - vec2(0, 2), 3), {.Top = vec4(0.02f, 0.03f, 0.05f, 0.95f),
                                                               .Bottom = vec4(Night, 0.95f),
                                                               .Line = vec4(Brass * 0.5f, 1),
                                                               .LineWidth = 1});
        s.Fill(Box(size / 2.0f, vec2(size.x / 2 - 3, 0.5f)), Solid(Brass, 0.45f));
    } else if (style == "knob") {
        // A slider's thumb: an upright brass bar.
        s.Fill(Box(size / 2.0f, size / 2.0f - 0.5f, 2), Bevel(StateTint(Brass, state), 1));
        s.Fill(Box(size / 2.0f, vec2(0.6f, size.y / 2 - 3)), Solid(Night, 0.7f));
    } else if (style == "ramp") {
        // Dark to bright, below the brightness slider.
        for (int column = 0; column < width; ++column) {
            const float t = static_cast<float>(column) / static_cast<float>(std::max(1, width - 1));
            s.Fill(Box(vec2(static_cast<float>(column) + 0.5f, size.y / 2), vec2(0.5f, size.y / 2 - 1)),
                   Solid(vec3(0.08f + 0.9f * t)));
        }
    } else if (style == "camera") {
        // A camera mode: a small plate with as many dots as its number, lit when it is the one chosen.
        const bool lit = state == "pressed";
        s.Fill(Box(size / 2.0f, size / 2.0f - 0.5f, 3), Bevel(lit ? glm::mix(Dusk, Brass, 0.5f) : Dusk, 1));
        const int dots = std::clamp(frame.Int("mode", -1) + 1, 0, 5);
        for (int dot = 0; dot < dots; ++dot)
            s.Fill(Circle(vec2(size.x / 2, 4 + 3.2f * static_cast<float>(dot)), 1.2f), Solid(lit ? vec3(1) : Brass));
    } else if (style == "closetab" || style == "pagetab") {
        // The small buttons of a window's title: close, and the page that opens beside it.
        const vec3 face = StateTint(style == "closetab" ? Rgb(0xC8453F) : Dusk, state);
        s.Fill(Box(size / 2.0f, size / 2.0f - 0.5f, 3), Bevel(face, 1));
        const vec2 c = size / 2.0f;
        if (style == "closetab") {
            const vec2 r(size.y * 0.22f);
            s.Fill(Capsule(c - r, c + r, 1.2f), Solid(vec3(1)));
            s.Fill(Capsule(c + vec2(r.x, -r.y), c + vec2(-r.x, r.y), 1.2f), Solid(vec3(1)));
        } else {
            // Three short sliders: the settings that the page holds.
            for (int line = -1; line <= 1; ++line) {
                const float y = c.y + static_cast<float>(line) * size.y * 0.22f;
                s.Fill(Capsule(vec2(c.x - 6, y), vec2(c.x + 6, y), 0.6f), Solid(vec3(0.9f)));
                s.Fill(Circle(vec2(c.x + static_cast<float>(line) * 3.5f, y), 1.5f), Solid(Brass));
            }
        }
    } else if (style == "plate") {
        Plate(s, size, ColourOf(frame["colour"], Accent), state, frame.Str("dir", ""), z,
              static_cast<float>(frame.Int("inset", 0)) * z);
        // A plate may carry a word, lettered round a point across it (`word_at`, a share of its width), which leaves
        // the rest of the plate to the text that the client writes over it.
        if (const std::string word = frame.Str("word", ""); !word.empty()) {
            if (!CanLetter(word)) throw DataError("ui/skin.json: no lettering for \"" + word + "\"");
            const float at = static_cast<float>(frame.Int("word_at", 50)) / 100.0f;
            const float room = std::min(at, 1 - at) * 2 * size.x - 8 * z;
            Letter(s, word, vec2(size.x * at, size.y / 2), vec2(room, size.y * 0.36f), Rgb(0xE8D9B0));
        }
    } else if (style == "frame") {
        Frame(s, size, frame, z);
    } else if (style == "round") {
        Round(s, size, ColourOf(frame["colour"], Accent), state, z, frame.Str("mark", "play"));
    } else if (style == "radar") {
        RadarCase(s, size, vec3(frame.Int("wx", width / 2), frame.Int("wy", width / 2), frame.Int("wr", width / 3)) * z,
                  z);
    } else if (style == "ribbon") {
        // A war banner's word piece: a swallow-tailed ribbon in the side's colour, lettered with its word when it has
        // one.
        const vec3 colour = ColourOf(frame["colour"], Accent);
        const std::string word = frame.Str("word", "");
        const vec2 c = size / 2.0f;
        const float hy = size.y * 0.3f;
        for (const float side : {-1.0f, 1.0f}) {
            const float x0 = c.x + side * (size.x * 0.5f - 2), x1 = c.x + side * (size.x * 0.36f);
            s.Fill(Joined(Triangle(vec2(x0, c.y - hy + 8), vec2(x1, c.y - hy + 8), vec2(x1, c.y)),
                          Triangle(vec2(x0, c.y + hy + 8), vec2(x1, c.y + hy + 8), vec2(x1, c.y))),
                   Bevel(colour * 0.7f, 1.5f * z));
        }
        s.Fill(Box(c, vec2(size.x * 0.38f, hy), 4 * z), {.Top = vec4(glm::mix(colour, vec3(1), 0.25f), 1),
                                                         .Bottom = vec4(colour * 0.75f, 1),
                                                         .Line = vec4(Brass, 1),
                                                         .LineWidth = 2.5f * z});
        if (word.empty()) {
            s.Fill(Box(c, vec2(size.x * 0.34f, 1.5f * z)), Solid(Brass, 0.8f));
        } else {
            if (!CanLetter(word)) throw DataError("ui/skin.json: no lettering for \"" + word + "\"");
            Letter(s, word, c, vec2(size.x * 0.68f, hy * 1.25f), Rgb(0xFFE7A8));
        }
    } else if (style == "sweep") {
        Sweep(s, size, height);
    } else if (style == "scanplate") {
        ScanPlate(s, size);
    } else if (style == "compass") {
        Compass(s, size, z);
    } else if (style == "cone") {
        Cone(s, size, z);
    } else if (style == "pointer") {
        Pointer(s, size, z);
    } else if (style == "ornament") {
        Ornament(s, size, ColourOf(frame["colour"], Accent), z);
    } else if (style == "digits") {
        DigitStrip(s, size, ColourOf(frame["colour"], Rgb(0xFBEFD2)), std::max(10, frame.Int("glyphs", 10)));
    } else if (style == "keys") {
        SlotKeyLabels(s, size, ColourOf(frame["colour"], Rgb(0xFBEFD2)), std::clamp(frame.Int("keys", 10), 1, 20),
                      static_cast<float>(frame.Int("step", 40)) * z, static_cast<float>(frame.Int("cell", 36)) * z);
    } else if (style == "rule") {
        // The experience strip's frame: an outline with a tick at every tenth, open in between.
        s.Fill(Cut(Box(size / 2.0f, size / 2.0f), Box(size / 2.0f, size / 2.0f - 1.0f)), Solid(Brass * 0.8f));
        for (int tick = 1; tick < 10; ++tick) {
            const float x = size.x * static_cast<float>(tick) / 10;
            s.Fill(Box(vec2(x, size.y / 2), vec2(0.75f, size.y / 2)), Solid(Night, 0.9f));
        }
    } else if (style == "band") {
        // The bar's wide-screen filling: a dark band with a brass line at its top, and an end cap when asked.
        s.Fill(Box(vec2(size.x / 2, size.y / 2 + 4), vec2(size.x / 2, size.y / 2 - 4)),
               {.Top = vec4(Dusk, 1), .Bottom = vec4(Night * 0.8f, 1)});
        s.Fill(Box(vec2(size.x / 2, 9), vec2(size.x / 2, 1)), Solid(Brass));
        if (frame.Int("edge", 0) != 0)
            s.Fill(Box(vec2(size.x / 2, size.y / 2 + 4), vec2(1, size.y / 2 - 4)), Solid(Brass));
    } else if (style == "icon") {
        Sketch cell(64, 64);
        DrawIcon(cell, frame.Str("glyph"), ColourOf(frame["colour"], Accent));
        return Image::Painted(width, height,
                              [&](vec2 uv) { return cell.Picture().At(int(uv.x * 64), int(uv.y * 64)); });
    }
    return std::move(s.Picture());
}

}  // namespace zq::content
