#include "content/Maps/Scenery/Airship.h"

#include "content/Characters/Paints.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {
namespace {

constexpr float HalfBeam = 62;
constexpr float HalfLength = 160;
constexpr float Slimness = HalfLength / HalfBeam;
/// Where the middle of the cabin stands astern, and how deep its walls and its roof are.
constexpr float CabinAt = -115;
constexpr float CabinDepth = 34;
constexpr float RoofDepth = 42;
/// How far beyond the roof's front edge the deck is kept clear for the camera behind someone facing forward: at its
/// usual pitch the camera then stands nearly two metres behind her, under the roof's edge, where nearer her head
/// would fill the picture.
constexpr float CameraRoom = 16;

/// A point of the deck's edge.
vec3 Gunwale(float turns, float height) {
    return OnCircle(turns, HalfBeam - 2, height) * vec3(1, 1, Slimness);
}

void SculptHull(Sculptor& s, const Theme& theme) {
    constexpr int Planks = 15;
    constexpr int Posts = 24;
    s.With(Wood).Faceted(Posts).Lathe({}, {{0, -52}, {30, -46}, {52, -26}, {HalfBeam, -7}}, Slimness);
    s.With(theme.Banner)
        .Lathe({}, {{HalfBeam, -7}, {HalfBeam + 1, 2}, {HalfBeam - 4, 2}, {HalfBeam - 4, -1}}, Slimness);
    s.With({0xB98450}).Lathe({}, {{HalfBeam - 2, -0.3f}, {0, -0.3f}}, Slimness);
    for (int plank = 0; plank < Planks; plank += 2) {
        const float across = Fraction(2 * plank + 1, Planks) - 1;
        const float length = 2 * (HalfLength - 14) * std::sqrt(1 - across * across);
        s.With({0xCB9860}).Box({across * (HalfBeam - 5), -0.5f, 0}, {7.5f, 1, length});
    }
    std::vector<Knot> rail;
    for (int post = 0; post <= Posts; ++post) {
        const float around = Fraction(2 * post + 1, 2 * Posts);
        s.With(DarkWood).Faceted(4).Rod(Gunwale(around, 0), Gunwale(around, 11), 1.2f, 1.2f);
        rail.push_back({Gunwale(around, 11), 1.3f});
    }
    s.With(Gold).Tube(rail).Rod({0, 0, HalfLength - 6}, {0, 20, HalfLength + 40}, 4, 0.6f);
}

void SculptCabin(Sculptor& s, const Theme& theme) {
    const auto stern = s.Place({0, 0, CabinAt});
    s.With(theme.Plaster).Box(Above(13), {54, 26, CabinDepth});
    s.With(theme.Roof).Box(Above(28), {62, 6, RoofDepth}, 2.5f);
    s.With(DarkWood).Box({0, 9.5f, CabinDepth / 2}, {11, 19, 1.4f}, 0.5f);
    for (const float side : BothSides) {
        s.With(Gold).Faceted(8).Rod({17 * side, 15, 16}, {17 * side, 15, 18}, 5, 5);
        s.With(Aether).Ball({17 * side, 15, 18}, {3.8f, 3.8f, 0.6f});
    }
}

void SculptBalloon(Sculptor& s, const Theme& theme) {
    constexpr int Bands = 9;
    constexpr float Altitude = 165;
    for (const float around : {0.1f, 0.25f, 0.4f, 0.6f, 0.75f, 0.9f}) {
        s.With(DarkWood).Faceted(4).Rod(Gunwale(around, 2), Gunwale(around, Altitude - 10), 0.7f, 0.7f);
    }
    const auto lying = s.Place(Up * Altitude, {90, 0, 0});
    const auto girth = [](int band) {
        return vec2(74 * Wave(Fraction(band, 2 * Bands)), -205 * Wave(Fraction(band, 2 * Bands) + 0.25f));
    };
    for (int band = 0; band < Bands; ++band) {
        s.With(band % 2 == 0 ? theme.Banner : Ivory).Faceted(14).Lathe({}, {girth(band), girth(band + 1)});
    }
    for (const float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const auto fin = s.Place({}, {0, yaw, 0});
        s.With(Gold).Slab({}, {{20, -195}, {78, -215}, {80, -170}, {50, -130}}, 2);
    }
}

}  // namespace

Mesh SculptAirship(const Theme& theme) {
    Sculptor s;
    SculptHull(s, theme);
    SculptCabin(s, theme);
    SculptBalloon(s, theme);
    return s.Take();
}

std::vector<Area> AirshipSolids() {
    // Astern the deck ends beyond the cabin's eaves, with room for the camera: someone standing with her back to the
    // cabin stands where a camera still fits behind her, where under the eaves it would fit nowhere but over her head.
    constexpr float Astern = CabinAt + RoofDepth / 2 + CameraRoom;
    return {{{44, -HalfLength}, {HalfBeam, HalfLength}},
            {{-HalfBeam, -HalfLength}, {-44, HalfLength}},
            {{-HalfBeam, 100}, {HalfBeam, HalfLength}},
            {{-HalfBeam, -HalfLength}, {HalfBeam, Astern}}};
}

}  // namespace zq::content
