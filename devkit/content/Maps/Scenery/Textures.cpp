/*
 * Computes each picture as a function of uv, pixel by pixel, and wraps the one of the sky round a
 * globe. Most patterns start from WavyCells, whose distance to the nearest border and number per
 * cell are turned into colours by Ease. Colours come from the theme, save for lava, veil and
 * ground detail, which look the same in all of them. The noise has fixed seeds, so equal arguments
 * give equal pictures.
 */
#include "content/Maps/Scenery/Textures.h"

#include "content/Toolkit/Noise.h"
#include "content/Toolkit/PaintedModel.h"

namespace zq::content {
namespace {

constexpr vec3 White{1};

/// Cells with wavy borders, `count` of them across the picture.
NoiseCell WavyCells(vec2 uv, int count, float waviness) {
    const vec2 point = uv * static_cast<float>(count);
    // The bend is sampled at twice the scale, so its period is twice `count`. Both noises then
    // repeat exactly where uv wraps, and a period that did not match would show as a seam.
    const vec2 bend(SmoothNoise(point * 2.0f, 1, 2 * count), SmoothNoise(point * 2.0f, 2, 2 * count));
    return CellNoise(point + (bend - 0.5f) * waviness, 3, count);
}

vec4 SkyColour(const Theme& theme, vec2 uv) {
    constexpr int CloudsAround = 14;
    // 1 at the top of the picture, 0 at the horizon, -1 at the bottom.
    const float elevation = 1 - 2 * uv.y;
    vec3 colour = glm::mix(Rgb(theme.Horizon.Hex), Rgb(theme.Zenith.Hex), Ease(-0.05f, 0.5f, elevation));
    // Rises between 0.02 and 0.14 and falls again between 0.25 and 0.6, as Ease runs backwards
    // when its first bound is the larger. Near those limits the density drops, so clouds grow
    // sparse there instead of turning pale.
    const float belt = Ease(0.02f, 0.14f, elevation) * Ease(0.6f, 0.25f, elevation);
    if (belt > 0) {
        const auto density = [&](float lift) {
            return FractalNoise({uv.x * CloudsAround, 11 * (elevation + lift)}, 4, 5, CloudsAround) - 0.3f * (1 - belt);
        };
        const float here = density(0);
        // Compares the cloud here with the cloud slightly higher up. Where it thins out above,
        // this is an upper edge and turns white; where it thickens, this is an underside and keeps
        // some of the horizon's colour.
        const vec3 lit = glm::mix(glm::mix(Rgb(theme.Horizon.Hex), White, 0.35f), White,
                                  Ease(-0.06f, 0.04f, here - density(0.015f)));
        colour = glm::mix(colour, lit, 0.92f * Ease(0.55f, 0.6f, here));
    }
    return {colour, 1};
}

}  // namespace

Image PaintCobbles(const Theme& theme, int size) {
    return Image::Painted(size, size, [&](vec2 uv) {
        const NoiseCell stone = WavyCells(uv, 8, 0.12f);
        // Multiplying by 7 and keeping the fraction draws a second number from the same Id, so
        // that soil tint and brightness vary separately. An Id of 0.9 gives 0.3 here, a tint of
        // 0.27, yet one of the brighter tones.
        const vec3 face = glm::mix(Rgb(theme.Stone.Hex), Rgb(theme.Soil.Hex), 0.15f + 0.4f * glm::fract(stone.Id * 7));
        const float tone = 0.9f + 0.12f * stone.Id + 0.07f * Ease(0.05f, 0.3f, stone.Edge);
        const vec3 joint = Rgb(theme.Stone.Hex) * vec3(0.7f, 0.68f, 0.68f);
        return vec4(glm::mix(joint, face * tone, Ease(0.03f, 0.09f, stone.Edge)), 1);
    });
}

Image PaintWater(const Theme& theme, int size) {
    return Image::Painted(size, size, [&](vec2 uv) {
        const float glitter = Ease(0.12f, 0.01f, WavyCells(uv, 4, 0.5f).Edge);
        return vec4(glm::mix(Rgb(theme.Water.Hex), White, 0.28f * glitter), 1);
    });
}

Image PaintFall(const Theme& theme, int size) {
    return Image::Painted(size, size, [&](vec2 uv) {
        // Each period divides both factors of its scale (2 into 16 and 2, 6 into 12 and 6), which
        // keeps the picture tiling. The larger factor across draws the noise out into vertical
        // streaks.
        const float streaks = 0.7f * SmoothNoise(uv * vec2(16, 2), 1, 2) + 0.3f * SmoothNoise(uv * vec2(12, 6), 2, 6);
        const vec3 colour = glm::mix(Rgb(theme.Water.Hex), White, 0.2f + 0.7f * Ease(0.45f, 0.65f, streaks));
        // Opaque in the middle, fading out over the outer tenth on either side.
        return vec4(colour, Ease(0.5f, 0.4f, std::abs(uv.x - 0.5f)));
    });
}

Image PaintLava(const Theme&, int size) {
    return Image::Painted(size, size, [](vec2 uv) {
        const NoiseCell crust = WavyCells(uv, 4, 0.4f);
        const vec3 melt = glm::mix(Rgb(0xFFD23F), Rgb(0xF2551B), Ease(0, 0.14f, crust.Edge));
        // The Id sets how far the crust closes: at 0 it is solid from 0.3 off the border, while at
        // 1 it would need 1.3, so such a cell glows throughout.
        return vec4(glm::mix(melt, Rgb(0x7A1E16), Ease(0.14f, 0.3f + crust.Id, crust.Edge)), 1);
    });
}

Image PaintVeil(const Theme&, int size) {
    return Image::Painted(size, size, [](vec2 uv) {
        const float glow = Ease(0.3f, 0, WavyCells(uv, 3, 0.7f).Edge);
        return vec4(glm::mix(Rgb(0x3C7BE8), Rgb(0xB6F6FF), glow), 1);
    });
}

Image PaintGroundDetail(const Theme&, int size) {
    return Image::Painted(size, size, [](vec2 uv) {
        const NoiseCell dab = WavyCells(uv, 24, 0.6f);
        // Strays at most 0.035 from the mid grey and returns to it at the borders, so the dabs
        // have no outlines.
        return vec4(vec3(0.5f + 0.07f * (dab.Id - 0.5f) * Ease(0, 0.15f, dab.Edge)), 1);
    });
}

Image PaintGrassBlades(const Theme& theme) {
    constexpr int Blades = 7;
    return Image::Painted(128, 64, [&](vec2 uv) {
        const float rise = 1 - uv.y;
        float cover = 0;
        for (int blade = 0; blade < Blades; ++blade) {
            const float across = Fraction(blade, Blades - 1) - 0.5f;
            // Reaches 1 at the tip of the blade, which lies between 0.6 and 1 of the picture's
            // height.
            const float along = rise / (0.6f + 0.4f * HashNoise(blade, 0, 1));
            const float centre = 0.5f + across * (0.55f + 0.35f * along * along);
            // Half the blade's width less the distance from its middle: 0.05 wide at the foot, 0
            // at the tip and negative beyond, so nothing is drawn above it.
            const float margin = 0.05f * (1 - along * along) - std::abs(uv.x - centre);
            cover = std::max(cover, Ease(-0.006f, 0.006f, margin));
        }
        // Pixels outside the blades get the colour too, so that filtering brings no foreign tint
        // into their edges.
        return vec4(glm::mix(Rgb(theme.LushGrass.Hex) * 0.92f, Rgb(theme.Grass.Hex) * 1.15f, rise), cover);
    });
}

Model MakeSky(const Theme& theme) {
    constexpr int Columns = 24;
    constexpr int Rows = 12;
    constexpr float Radius = 2400;
    std::vector<Vertex> vertices;
    for (int row = 0; row <= Rows; ++row) {
        // Includes the last column, which lies on the first but has the other end of the picture's
        // u. Sharing one vertex would squeeze the whole picture backwards into the last strip.
        for (int column = 0; column <= Columns; ++column) {
            const vec2 uv(Fraction(column, Columns), 1 - Fraction(row, Rows));
            // Runs round against u because the globe is seen from inside. Row 0 is the bottom,
            // where uv.y is 1.
            const vec3 direction = OnCircle(-uv.x, std::sin(Pi * uv.y), std::cos(Pi * uv.y));
            // Short of the picture's first and last row, which would blend with each other.
            vertices.push_back({direction * Radius, -direction, {uv.x, glm::clamp(uv.y, 0.02f, 0.98f)}});
        }
    }
    Mesh globe;
    globe.AddSheet(vertices, Columns + 1);
    Model model = RigidModel("sky", std::move(globe));
    model.Materials = {
        {.Name = "sky", .Base = {"sky", Image::Painted(1024, 512, [&](vec2 uv) { return SkyColour(theme, uv); })}}};
    return model;
}

}  // namespace zq::content
