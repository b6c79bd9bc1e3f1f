// The radar's figures: which characters get a dot and where, their colours, the zoom steps, the coordinates and the
// map name's fit.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Game/Presentation/ZqRadarRules.h"

namespace zq {
namespace {

using namespace ZqRadarRules;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

TEST(RadarRules, ADotIsDrawnOnlyInsideHalfTheRangeAndOnlyForFinitePositions) {
    struct Case {
        float Dx, Dz, Range;
        bool Drawn;
    };
    const Case cases[] = {
        {339, 0, 680, true},     {341, 0, 680, false}, {0, -339, 680, true}, {-240, 240, 680, true},
        {-241, 241, 680, false}, {169, 0, 340, true},  {171, 0, 340, false}, {679, 0, 1360, true},
        {NaN, 0, 680, false},    {0, NaN, 680, false}, {Inf, 0, 680, false}, {0, -Inf, 680, false},
        {0, 0, 680, true},
    };
    for (const Case& c : cases) {
        const auto at = DotAt(c.Dx, c.Dz, c.Range, 180);
        EXPECT_EQ(at.has_value(), c.Drawn) << c.Dx << ", " << c.Dz << " at " << c.Range;
        if (at) {
            EXPECT_GE(at->x, -2);
            EXPECT_LE(at->x, 97);
            EXPECT_TRUE(std::isfinite(at->y));
        }
    }
    EXPECT_FALSE(DotAt(10, 10, 680, NaN));
}

TEST(RadarRules, DotsTurnWithTheCompass) {
    // At a turn of 180 (camera yaw 0) +x lies to the right of the centre and +z below it, at the rim.
    EXPECT_EQ(DotAt(340, 0, 680, 180), glm::vec2(96, 47));
    EXPECT_EQ(DotAt(0, 340, 680, 180), glm::vec2(47, 96));
    // A quarter turn moves the same monster a quarter round the picture.
    const glm::vec2 turned = *DotAt(340, 0, 680, 270);
    EXPECT_EQ(turned, glm::vec2(47, 96));
    // Halves go to the even neighbour: at range 194 a unit is half a pixel.
    EXPECT_EQ(DotAt(1, 0, 194, 180)->x, 48);
    EXPECT_EQ(DotAt(3, 0, 194, 180)->x, 48);
}

TEST(RadarRules, ZoomStopsAtBothEndsAndColoursFollowTheKind) {
    EXPECT_EQ(ZoomIn(0), 0);
    EXPECT_EQ(ZoomOut(4), 4);
    EXPECT_EQ(ZoomIn(StartZoom), 1);
    EXPECT_EQ(RadarRanges[StartZoom], 680);
    EXPECT_EQ(DotColour(ObjKind::Monster, false), glm::vec3(1, 0.2f, 0.15f));
    EXPECT_EQ(DotColour(ObjKind::Npc, true), glm::vec3(1, 0.9f, 0.2f));
    EXPECT_EQ(DotColour(ObjKind::Player, true), glm::vec3(0.4f, 0.8f, 1));
    EXPECT_EQ(DotColour(ObjKind::Player, false), glm::vec3(0.3f, 1, 0.3f));
    EXPECT_EQ(DotColour(ObjKind::Tower, true), glm::vec3(0.3f, 1, 0.3f));
}

TEST(RadarRules, CoordinatesAreTruncatedTowardZeroAndPadded) {
    EXPECT_EQ(CoordsText({1234.9f, 0, -56.7f}), "123  -5");
    EXPECT_EQ(CoordsText({5, 0, 99999}), "  0 9999");
    EXPECT_EQ(CoordsText({NaN, 0, 10}), "  0   1");
}

TEST(RadarRules, TheMapNameTakesTheLargestSizeThatFitsInTheNarrowBoxThenTheWideOne) {
    // A name 10 units wide per font size point.
    const auto fit = [](float perPoint) {
        return FitMapName([perPoint](int size) { return perPoint * static_cast<float>(size); });
    };
    const NameFit shortName = fit(5);
    EXPECT_EQ(shortName.Size, 12);
    EXPECT_EQ(shortName.X, 31);
    EXPECT_EQ(shortName.W, 114);
    const NameFit middle = fit(13);  // 117 at 9 in the narrow box; 143 at 11 in the wide one
    EXPECT_EQ(middle.Size, 11);
    EXPECT_EQ(middle.X, 0);
    EXPECT_EQ(middle.W, 145);
    const NameFit longName = fit(40);
    EXPECT_EQ(longName.Size, 9);
    EXPECT_EQ(longName.W, 145);
}

}  // namespace
}  // namespace zq
