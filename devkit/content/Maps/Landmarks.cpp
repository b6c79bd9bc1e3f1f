/*
 * Paints marks onto a map's picture at the places that the plan's JSON names. PaintLandmarks turns
 * ground points into pixels with PictureOf and hands them to a Brush, whose shapes pass through
 * Fill twice, first grown in the outline colour and then as themselves; Frame picks between the
 * two colours pixel by pixel instead. Later marks cover earlier ones, so the order of the loops
 * decides what stays visible.
 */
#include "content/Maps/Landmarks.h"

#include "content/Toolkit/JsonValues.h"

namespace zq::content {
namespace {

/// Draws with a dark edge, so that a mark stands out on snow and sand alike.
class Brush {
public:
    Brush(Image& picture) : _picture(picture) {}

    void Disc(vec2 centre, float radius, std::uint32_t colour) {
        Fill(centre, radius + 1.5f, [&](vec2 d) { return glm::length(d) <= radius + 1.5f; }, Landmark::Outline);
        Fill(centre, radius, [&](vec2 d) { return glm::length(d) <= radius; }, colour);
    }

    // The colour reaches half the width to either side of the radius, and the outline 1.5 pixels
    // more: radius 6 and width 3 colour the distances from 4.5 to 7.5 and darken those from 3 to
    // 9.
    void Ring(vec2 centre, float radius, float width, std::uint32_t colour) {
        const auto band = [radius](float grow) {
            return [radius, grow](vec2 d) { return std::abs(glm::length(d) - radius) <= grow; };
        };
        Fill(centre, radius + width, band(width / 2 + 1.5f), Landmark::Outline);
        Fill(centre, radius + width, band(width / 2), colour);
    }

    void Diamond(vec2 centre, float radius, std::uint32_t colour) {
        const auto within = [](float r) { return [r](vec2 d) { return std::abs(d.x) + std::abs(d.y) <= r; }; };
        Fill(centre, radius + 2, within(radius + 2), Landmark::Outline);
        Fill(centre, radius, within(radius), colour);
    }

    void Square(vec2 centre, float half, std::uint32_t colour) {
        const auto within = [](float h) { return [h](vec2 d) { return std::max(std::abs(d.x), std::abs(d.y)) <= h; }; };
        Fill(centre, half + 1.5f, within(half + 1.5f), Landmark::Outline);
        Fill(centre, half, within(half), colour);
    }

    // |dx| and |dy| are nearly equal only along the diagonals, so this draws an X, cut off at
    // `half`. An offset of (5, 4) is coloured, (5, 3) is dark and (5, 2) stays untouched.
    void Cross(vec2 centre, float half, std::uint32_t colour) {
        const auto arms = [half](float w) {
            return [half, w](vec2 d) {
                return std::max(std::abs(d.x), std::abs(d.y)) <= half && std::abs(std::abs(d.x) - std::abs(d.y)) <= w;
            };
        };
        Fill(centre, half + 1.5f, arms(2.5f), Landmark::Outline);
        Fill(centre, half, arms(1.2f), colour);
    }

    // The corners may come in either order, which callers rely on: PictureOf turns y over and so
    // swaps low and high.
    void Frame(vec2 low, vec2 high, std::uint32_t colour) {
        const vec2 a = glm::min(low, high), b = glm::max(low, high);
        const auto edge = [a, b](float w) {
            return [a, b, w](vec2 p) {
                const bool inside = p.x >= a.x - w && p.x <= b.x + w && p.y >= a.y - w && p.y <= b.y + w;
                const bool core = p.x > a.x + w && p.x < b.x - w && p.y > a.y + w && p.y < b.y - w;
                return inside && !core;
            };
        };
        for (int y = int(a.y) - 4; y <= int(b.y) + 4; ++y) {
            for (int x = int(a.x) - 4; x <= int(b.x) + 4; ++x) {
                const vec2 p(x + 0.5f, y + 0.5f);
                // The narrow band lies inside the wide one, so it has to be tested first, or the
                // outline would swallow the colour.
                if (edge(1)(p))
                    _picture.Set(x, y, vec4(Rgb(colour), 1));
                else if (edge(2.5f)(p))
                    _picture.Set(x, y, vec4(Rgb(Landmark::Outline), 1));
            }
        }
    }

private:
    template <typename Inside>
    void Fill(vec2 centre, float reach, Inside inside, std::uint32_t colour) {
        const int r = int(std::ceil(reach)) + 1;
        for (int y = int(centre.y) - r; y <= int(centre.y) + r; ++y) {
            for (int x = int(centre.x) - r; x <= int(centre.x) + r; ++x) {
                if (inside(vec2(x + 0.5f, y + 0.5f) - centre)) _picture.Set(x, y, vec4(Rgb(colour), 1));
            }
        }
    }

    Image& _picture;
};

bool IsQuay(const Json& portal) {
    return Required(portal, "to_map").ToStr().starts_with("Transport");
}

}  // namespace

// A point a quarter along x and three quarters along y lands at (256, 256) in a picture of 1024 by
// 1024 pixels.
vec2 PictureOf(const MapPlan& plan, glm::ivec2 size, vec2 point) {
    const vec2 uv = (point - plan.Bounds.Min) / plan.Bounds.Size();
    return {uv.x * float(size.x), (1 - uv.y) * float(size.y)};
}

void PaintLandmarks(Image& picture, const MapPlan& plan) {
    const glm::ivec2 size(picture.Width(), picture.Height());
    const auto at = [&](vec2 point) { return PictureOf(plan, size, point); };
    const float perUnit = float(size.x) / plan.Bounds.Size().x;
    Brush brush(picture);
    // Broad marks first, so that the small ones on top of them stay whole.
    for (const Json& field : plan.Source["fields"].Items()) {
        // At half a pixel per unit, a radius of 40 gives a ring of 20 pixels, while a radius of 5
        // is raised to 6 to stay visible.
        brush.Ring(at(ToVec2(Required(field, "at"))), std::max(6.0f, field.Float("radius") * perUnit), 2,
                   Landmark::Herd);
    }
    for (const Json& mine : plan.Source["mines"].Items()) {
        const auto corner = [&mine](std::size_t first) {
            return vec2(mine[first].ToFloat(), mine[first + 1].ToFloat());
        };
        brush.Frame(at(corner(0)), at(corner(2)), Landmark::Mine);
    }
    if (!plan.Source.Has("home_of_race") && plan.Source.Has("spawn")) {
        brush.Cross(at(ReadSpot(plan.Source["spawn"]).At + TrainingDummyOffset), 7, Landmark::TrainingDummy);
    }
    for (const Json& portal : plan.Source["portals"].Items()) {
        const vec2 spot = at(ReadSpot(portal).At);
        // A dungeon wins over a quay when a portal is both.
        if (portal.Has("dungeon")) {
            brush.Square(spot, 6, Landmark::DungeonDoor);
        } else if (IsQuay(portal)) {
            // The disc's outline ends 4.5 pixels out, just where the ring's own colour begins, so
            // the two marks fit together.
            brush.Ring(spot, 6, 3, Landmark::Quay);
            brush.Disc(spot, 3, Landmark::Exit);
        } else {
            brush.Diamond(spot, 7, Landmark::Exit);
        }
    }
    // Last, since a townsperson may stand at the edge of a portal: a dot is smaller than a portal's mark and leaves
    // its middle showing.
    for (const Json& npc : plan.Source["npcs"].Items()) {
        brush.Disc(at(ReadSpot(npc).At), 3, Landmark::Townsfolk);
    }
}

}  // namespace zq::content
