#include "content/Maps/Scenery/Buildings.h"

#include "content/Characters/Paints.h"
#include "content/Maps/Scenery/Airship.h"
#include "content/Toolkit/JsonValues.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {
namespace {

constexpr Paint WindowLight{0xFFD776, Finish::Glow};

Area Around(vec2 centre, vec2 size) {
    return {centre - size / 2.0f, centre + size / 2.0f};
}

/// The same colour a little darker for odd numbers, to tell planks and rows of tiles apart.
Paint Alternate(Paint paint, int number) {
    return {number % 2 == 0 ? paint.Hex : paint.Hex - (paint.Hex >> 3 & 0x1F1F1F)};
}

void SculptWindow(Sculptor& s, const Theme& theme, vec3 at, float yaw) {
    const auto wall = s.Place(at, {0, yaw, 0});
    s.With(WindowLight).Box({}, {6, 7.5f, 1});
    s.With(DarkWood).Box({}, {0.7f, 7.5f, 1.4f}).Box({}, {6, 0.7f, 1.4f}).Box(-Above(4.2f), {8, 1, 2.6f});
    s.With(theme.Banner).Box({4.4f, 0, 0}, {2.6f, 8, 1.2f}).Box({-4.4f, 0, 0}, {2.6f, 8, 1.2f});
}

void SculptDoor(Sculptor& s, const Theme& theme, vec3 sill) {
    const std::vector<vec2> arch{{-5.5f, 0}, {5.5f, 0}, {5.5f, 14}, {3.4f, 18}, {0, 19.2f}, {-3.4f, 18}, {-5.5f, 14}};
    s.With(Wood).Slab(sill, arch, 2.4f);
    s.With(Gold).Faceted(4).Ball(sill + vec3(3.2f, 8.5f, 1.5f), 0.8f);
    s.With(theme.Stone).Box(sill + vec3(0, 0.2f, 2), {15, 1.6f, 5}, 0.4f);
    const auto frame = s.Place(sill, {}, {1.28f, 1.1f, 1});
    s.Slab({}, arch, 1.6f);
}

/// How far past a roof or an awning the ground is kept clear, so that the camera's boom can rise over its edge behind a
/// player who stands against it.
constexpr float CameraRoom = 5;

/// How far the tiles of a gable roof reach past the walls under it: across the slopes (x) and past the gables (y).
constexpr vec2 RoofOverhang{5, 4.5f};

/// Rows of tiles over a room of the given width (x) and depth (y), with the ridge along z.
void SculptGableRoof(Sculptor& s, const Theme& theme, float eaves, vec2 size) {
    constexpr int Rows = 5;
    constexpr float Pitch = 42;
    const float half = size.x / 2;
    const float ridge = eaves + half * std::tan(glm::radians(Pitch));
    const float rowWidth = (half + RoofOverhang.x) / std::cos(glm::radians(Pitch)) / Rows;
    s.With(theme.Plaster).Slab({}, {{-half, eaves}, {half, eaves}, {0, ridge}}, size.y);
    s.With(DarkWood).Box(Up * (ridge + 2.2f), {2.6f, 2.6f, size.y + 11}, 0.6f);
    s.Box(Up * (eaves + ridge) / 2.0f, {1.6f, ridge - eaves, size.y + 1});
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        const auto slope = s.Place(Up * (ridge + 1.6f), {0, 0, -Pitch});
        for (int row = 0; row < Rows; ++row) {
            const auto tiles = s.Place({rowWidth * (static_cast<float>(row) + 0.5f), 0, 0}, {0, 0, 8});
            s.With(Alternate(theme.Roof, row)).Box({}, {rowWidth + 1, 1.8f, size.y + 2 * RoofOverhang.y});
        }
    }
}

void SculptStorey(Sculptor& s, const Theme& theme, float floor, vec3 size) {
    const float middle = floor + size.y / 2;
    s.With(theme.Plaster).Box(Up * middle, size);
    s.With(DarkWood).Box(Up * (floor + size.y), {size.x + 1.4f, 2, size.z + 1.4f});
    for (const float side : BothSides) {
        s.With(DarkWood).Box({side * size.x / 2, middle, size.z / 2}, {2.6f, size.y, 2.6f});
        s.Box({side * size.x / 2, middle, -size.z / 2}, {2.6f, size.y, 2.6f});
        SculptWindow(s, theme, {side * size.x / 2, middle + 2, 0}, 90 * side);
        SculptWindow(s, theme, {side * size.x * 0.31f, middle + 2, size.z / 2}, 0);
    }
    SculptWindow(s, theme, {0, middle + 2, -size.z / 2}, 180);
}

Building MakeHouse(const Theme& theme, int storeys) {
    constexpr float StoreyHeight = 24;
    vec3 size(46, StoreyHeight, 40);
    Sculptor s;
    s.With(theme.Stone).Box(-Above(2.0f), {48.5f, 13, 42.5f}, 0.8f);
    SculptDoor(s, theme, {0, 0, 21});
    for (int storey = 0; storey < storeys; ++storey) {
        // Upper floors jut out.
        size += storey > 0 ? vec3(5, 0, 5) : vec3(0);
        SculptStorey(s, theme, StoreyHeight * static_cast<float>(storey), size);
    }
    const float eaves = StoreyHeight * static_cast<float>(storeys);
    SculptGableRoof(s, theme, eaves, {size.x, size.z});
    s.With(theme.Stone).Box({12, eaves + 17, -8}, {6.5f, 20, 6.5f}).Box({12, eaves + 27, -8}, {8.5f, 2.4f, 8.5f}, 0.5f);
    // The ground kept clear round the house reaches past the eaves and the jutting upper floor, with room beyond for
    // the camera: a player pressed against the house still has a boom that can rise clear of it behind her, where
    // under the eaves it would have none and end inside her head. Houses that stand eaves to eaves, a metre apart,
    // have footprints that meet, so that nobody slips into the gap between them, where no camera fits either.
    const vec2 roof(size.x + 2 * RoofOverhang.x, size.z + 2 * RoofOverhang.y);
    return {s.Take(), {Around({}, roof + 2 * CameraRoom)}};
}

Building MakeCottage(const Theme& theme) {
    return MakeHouse(theme, 1);
}

Building MakeInn(const Theme& theme) {
    return MakeHouse(theme, 2);
}

void SculptConeRoof(Sculptor& s, const Theme& theme, float eaves, float radius, float height) {
    constexpr int Rows = 4;
    for (int row = 0; row < Rows; ++row) {
        const auto width = [&](int at) { return radius * std::pow(1 - Fraction(at, Rows), 1.35f); };
        const float low = eaves + height * Fraction(row, Rows);
        s.With(Alternate(theme.Roof, row))
            .Lathe(Up * low, {{0, 0}, {width(row) + 1.2f, -0.8f}, {width(row + 1), height / Rows}});
    }
    s.With(Gold).Faceted(4).Ball(Up * (eaves + height), 1.8f);
}

Building MakeRoundHouse(const Theme& theme) {
    Sculptor s;
    s.With(theme.Stone).Faceted(10).Lathe({}, {{24, -8}, {23.5f, 4}, {0, 4}});
    s.With(theme.Plaster).Lathe({}, {{21.5f, 3}, {23, 14}, {21, 28}});
    SculptDoor(s, theme, {0, 0, 21.8f});
    for (const float yaw : {72.0f, 144.0f, 216.0f, 288.0f}) {
        SculptWindow(s, theme, OnCircle(yaw / 360, 21.7f, 16), yaw);
    }
    SculptConeRoof(s.Faceted(10), theme, 27, 29, 34);
    return {s.Take(), {Around({}, vec2(44))}};
}

Building MakeTower(const Theme& theme) {
    Sculptor s;
    s.With(theme.Stone).Faceted(8).Lathe({}, {{22, -8}, {20, 22}, {17.5f, 24}, {16, 62}, {21, 68}, {21, 71}, {0, 71}});
    s.With(theme.Plaster).Rod(Above(71), Above(90), 18.5f, 18.5f);
    SculptDoor(s, theme, {0, 0, 19.2f});
    for (const float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SculptWindow(s, theme, OnCircle(yaw / 360, 17.2f, 80), yaw);
    }
    SculptConeRoof(s.Faceted(8), theme, 89, 25, 44);
    s.With(DarkWood).Rod(Above(133), Above(150), 0.6f, 0.5f);
    s.With(theme.Banner).Slab(Above(146), {{0, -4}, {16, 0}, {0, 4}}, 0.4f);
    s.Slab({0, 61, 16.6f}, {{-5, -22}, {0, -27}, {5, -22}, {5, 0}, {-5, 0}}, 0.8f);
    s.With(Gold).Slab({0, 49, 17.2f}, {{0, -4}, {2.8f, 0}, {0, 4}, {-2.8f, 0}}, 0.6f);
    return {s.Take(), {Around({}, vec2(40))}};
}

/// A roof on pillars, open all round.
Building MakeHall(const Theme& theme) {
    Sculptor s;
    std::vector<Area> pillars;
    for (const float x : {-30.0f, 30.0f}) {
        for (const float z : {-30.0f, 0.0f, 30.0f}) {
            s.With(theme.Stone).Faceted(8).Lathe({x, 0, z}, {{4.6f, -2}, {4.6f, 3}, {3, 4.5f}, {2.6f, 37}, {4.4f, 41}});
            pillars.push_back(Around({x, z}, vec2(7)));
        }
    }
    s.With(DarkWood).Box(Above(42), {68, 3, 70}, 0.6f);
    SculptGableRoof(s, theme, 43, {66, 68});
    return {s.Take(), pillars};
}

Building MakeStall(const Theme& theme) {
    constexpr int Stripes = 5;
    constexpr std::array<Paint, 4> Wares{{{0xE5484D}, Gold, Aether, {0x7DC455}}};
    Sculptor s;
    s.With(Wood).Box({0, 3, 2}, {19, 7, 6}).With(DarkWood).Box({0, 6.8f, 2}, {21, 1, 7.6f});
    for (const float side : BothSides) {
        s.Box({9.5f * side, 9.5f, 4.5f}, {1.1f, 20, 1.1f}).Box({9.5f * side, 11.5f, -5}, {1.1f, 24, 1.1f});
    }
    for (int ware = 0; ware < std::ssize(Wares); ++ware) {
        s.With(Wares.at(static_cast<std::size_t>(ware))).Faceted(5);
        s.Lathe({-6.6f + 4.4f * static_cast<float>(ware), 7.3f, 2.5f}, {{1, 0}, {1.6f, 1.4f}, {0.5f, 2.8f}, {0, 3.8f}});
    }
    for (int stripe = 0; stripe < Stripes; ++stripe) {
        const float x = 4.6f * static_cast<float>(stripe - Stripes / 2);
        s.With(stripe % 2 == 0 ? theme.Banner : Ivory);
        s.Slab({x, 19, 6.8f}, {{-2.3f, -1.4f}, {0, -2.8f}, {2.3f, -1.4f}, {2.3f, 0.2f}, {-2.3f, 0.2f}}, 0.4f);
        const auto awning = s.Place({x, 21.6f, 0}, {21, 0, 0});
        s.Box({}, {4.6f, 0.6f, 14.6f});
    }
    // Under the low edge of the awning its top lies within a step of the ground, and someone who walked there would
    // climb onto it: the footprint keeps people out from under all of it, and the camera's room beyond, as round a
    // house. Pressed against the awning itself, a player had a boom that met it at every pitch: the camera stood in
    // her hair in front of the stall and inside her behind it. The stalls of a row stand a metre apart, each turned a
    // little from the next: their footprints reach a little further to the sides, so that they meet from front to
    // back and leave nobody a narrow gap between them, where no camera fits either.
    constexpr vec2 SideRoom{3, 0};
    return {s.Take(), {Around({}, vec2(24, 15) + 2.0f * (CameraRoom + SideRoom))}};
}

Building MakeFountain(const Theme& theme) {
    Sculptor s;
    s.With(theme.Stone).Faceted(8).Lathe({}, {{19, -1}, {18, 3.6f}, {19, 4}, {19, 5.4f}, {15.5f, 5.4f}, {15.5f, 2}});
    s.Lathe({}, {{5, 2}, {2.6f, 7}, {2.6f, 11}, {8.5f, 14}, {8.5f, 15.4f}, {7, 15.4f}, {7, 14}});
    s.With(theme.Water).Lathe({}, {{16, 3.8f}, {0, 3.8f}}).Lathe({}, {{7.4f, 14.8f}, {0, 14.8f}});
    s.With(Gold).Lathe({}, {{2.4f, 14}, {1.2f, 17}, {3, 19}, {0, 19}});
    s.With(Aether).Faceted(5).Lathe({}, {{0, 20}, {3.8f, 26}, {0, 35}});
    return {s.Take(), {Around({}, vec2(35))}};
}

Building MakeGate(const Theme& theme) {
    constexpr int Stones = 7;
    constexpr float Span = 17;
    constexpr float Spring = 26;
    Sculptor s;
    for (const float side : BothSides) {
        s.With(theme.Stone).Box({Span * side, 1, 0}, {11, 8, 11}, 1).Box({Span * side, 15, 0}, {7.5f, 23, 7.5f}, 1);
        s.With(Aether).Slab({Span * side, 16, 0}, {{0, -4}, {1.8f, 0}, {0, 4}, {-1.8f, 0}}, 8.2f);
    }
    for (int stone = 0; stone < Stones; ++stone) {
        const auto voussoir = s.Place(Up * Spring, {0, 0, 180 * Fraction(2 * stone + 1, 2 * Stones) - 90});
        const bool key = stone == Stones / 2;
        s.With(key ? theme.Banner : Alternate(theme.Stone, stone))
            .Box(Up * Span, {8.6f, key ? 11 : 8, key ? 10 : 8.5f}, 1);
    }

    std::vector<Vertex> veil;
    for (const vec2& row : {vec2(14, 0), vec2(14, 30), vec2(11, 37), vec2(4, 41)}) {
        for (const float side : {-1.0f, 1.0f}) {
            veil.push_back({{row.x * side, row.y, 0}, {0, 0, 1}, vec2(row.x * side, row.y) / 30.0f});
        }
    }
    Building gate{s.Take(), {Around({Span, 0}, vec2(9)), Around({-Span, 0}, vec2(9))}};
    gate.Veil.AddSheet(veil, 2);
    gate.Veil.Append(Mesh(gate.Veil), Placement({}, {0, 180, 0}));
    return gate;
}

/// Arches along z, with both ends at the height of the origin.
Building MakeBridge(const Theme&) {
    constexpr int Planks = 18;
    constexpr float Length = 108;
    const auto deckAt = [](float along) { return vec3(0, 8 * Wave(along / 2) - 1, Length * (along - 0.5f)); };
    Sculptor s;
    for (int plank = 0; plank < Planks; ++plank) {
        const vec3 from = deckAt(Fraction(plank, Planks));
        const vec3 to = deckAt(Fraction(plank + 1, Planks));
        const auto board = s.Place((from + to) / 2.0f, {glm::degrees(std::atan2(from.y - to.y, to.z - from.z)), 0, 0});
        s.With(Alternate({0xBE8A55}, plank)).Box({}, {27, 1.6f, glm::distance(from, to) + 0.3f});
    }
    for (const float side : BothSides) {
        std::vector<Knot> rail;
        for (int post = 1; post < 6; ++post) {
            const vec3 foot = deckAt(Fraction(post, 6)) + vec3(13 * side, 0, 0);
            s.With(DarkWood).Faceted(4).Rod(foot - Above(22), foot + Above(10), 1.5f, 1.3f);
            rail.push_back({foot + Above(8), 0.9f});
        }
        s.With(Crimson).Tube(rail);
    }
    return {s.Take(), {Around({13.5f, 0}, {2, 72}), Around({-13.5f, 0}, {2, 72})}};
}

/// A landing stage with a mooring mast at its back.
Building MakeDock(const Theme& theme) {
    constexpr int Planks = 9;
    Sculptor s;
    for (int plank = 0; plank < Planks; ++plank) {
        s.With(Alternate({0xBE8A55}, plank)).Box({0, -1, 6 * (plank - Planks / 2)}, {44, 3.2f, 6});
    }
    for (const float side : BothSides) {
        s.With(DarkWood).Faceted(6).Rod({20 * side, 0, -24}, {17 * side, 52, -24}, 2.2f, 1.5f);
        s.Rod({20 * side, 0, 24}, {20 * side, 9, 24}, 1.8f, 1.8f);
        s.With(WindowLight).Ball({20 * side, 11, 24}, 2.2f);
    }
    s.With(DarkWood).Box({0, 48, -24}, {48, 2.6f, 2.6f});
    s.With(theme.Banner).Slab({0, 47, -24}, {{-9, -16}, {0, -21}, {9, -16}, {9, 0}, {-9, 0}}, 0.6f);
    s.With(Ivory)
        .Slab({0, 37, -24}, {{-6, 1}, {-3, -3}, {3, -3}, {6, 1}}, 1)
        .Slab({0, 39, -24}, {{-2, 0}, {4, 0}, {-2, 6}}, 1);
    return {s.Take(), {Around({20, -24}, vec2(5)), Around({-20, -24}, vec2(5))}};
}

Building MakeTent(const Theme& theme) {
    Sculptor s;
    s.With(Ivory).Faceted(8).Lathe({}, {{19, -4}, {17, 16}});
    s.With(theme.Banner).Lathe({}, {{0, 15}, {20, 13}, {19.5f, 16.5f}, {7, 25}, {0, 35}});
    s.With(DarkWood).Slab({0, 0, 17}, {{-6, 0}, {6, 0}, {0, 15}}, 1.6f);
    s.With(Gold).Faceted(4).Ball(Above(35), 1.5f);
    return {s.Take(), {Around({}, vec2(34))}};
}

/// A rock adrift in the sky, with a lawn at the height of the origin.
Building MakeSkyIsland(const Theme& theme) {
    constexpr int Crags = 9;
    Sculptor s;
    s.With(theme.Grass).Faceted(18).Lathe({}, {{178, -10}, {188, -6}, {180, 0}, {0, 0}});
    s.With(theme.Rock).Lathe({}, {{0, -150}, {70, -95}, {150, -48}, {182, -7}});
    for (int crag = 0; crag < Crags; ++crag) {
        s.Faceted(6).Lump(OnCircle(Fraction(crag, Crags), 118, -68), {48, 52, 48}, static_cast<uint32_t>(crag));
    }
    return {s.Take(), {}};
}

Building MakeShip(const Theme& theme) {
    return {SculptAirship(theme), AirshipSolids()};
}

struct Design {
    std::string_view Name;
    Building (*Make)(const Theme&);
};

constexpr Design Designs[] = {
    {"cottage", MakeCottage},   {"inn", MakeInn},   {"round house", MakeRoundHouse},
    {"tower", MakeTower},       {"hall", MakeHall}, {"stall", MakeStall},
    {"fountain", MakeFountain}, {"gate", MakeGate}, {"bridge", MakeBridge},
    {"dock", MakeDock},         {"tent", MakeTent}, {"sky island", MakeSkyIsland},
    {"airship", MakeShip},
};

}  // namespace

Building MakeBuilding(std::string_view kind, const Theme& theme) {
    return RowNamed(Designs, kind).Make(theme);
}

}  // namespace zq::content
