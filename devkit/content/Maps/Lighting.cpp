/*
 * Bakes sunlight and skylight from two depth views, one from the sun and one from straight above.
 * The constructor draws the scene into them, and SunShare and SkyShare then ask how much covers a
 * point. LightAt turns the answers into a colour, while MapToRamp turns the sun's share into a
 * place in the picture that Ramp paints. The views work in the axes of model files, so points in
 * the server's axes pass through FlipZ first.
 */
#include "content/Maps/Lighting.h"

namespace zq::content {
namespace {

constexpr vec3 SkyLight{0.46f, 0.52f, 0.66f};
constexpr vec3 SunLight{0.84f, 0.72f, 0.47f};
constexpr float UnitsPerPixel = 1.5f;
constexpr float BrightestSky = 1.4f;
constexpr int RampPixels = 32;

constexpr std::array<vec2, 6> Taps{{{1, 0}, {0.5f, 0.87f}, {-0.5f, 0.87f}, {-1, 0}, {-0.5f, -0.87f}, {0.5f, -0.87f}}};

OrthoView ViewOf(const mat4& view, Area window, OrthoView::Keeps keeps) {
    const glm::ivec2 pixels(window.Size() / UnitsPerPixel);
    return {view, window, pixels.x, pixels.y, keeps};
}

OrthoView ViewFromSun(const MapPlan& plan, const Terrain& terrain) {
    const vec3 centre = FlipZ(terrain.Locate({plan.Bounds.Centre()}));
    // Half the diagonal reaches every corner of the bounds however the sun's view is turned: 250
    // units for a map of 300 by 400.
    const vec2 reach(glm::length(plan.Bounds.Size()) / 2);
    return ViewOf(glm::lookAt(centre + FlipZ(TowardsSun), centre, Up), {-reach, reach}, OrthoView::Keeps::Depth);
}

}  // namespace

Lighting::Lighting(const MapPlan& plan, const Terrain& terrain, const Furnishing& furnishing)
    : _fromSun(ViewFromSun(plan, terrain)),
      _fromAbove(ViewOf(glm::lookAt(vec3(0), -Up, {0, 0, -1}), plan.Bounds, OrthoView::Keeps::PictureAndDepth)) {
    const auto draw = [&](const Mesh& mesh, const mat4& transform) {
        _fromSun.Draw(mesh, transform);
        _fromAbove.Draw(mesh, transform);
    };
    // The ground goes into the sun's view alone, so that hills cast shadows but stay out of the
    // picture that FromAbove returns.
    if (plan.HasGround) {
        _fromSun.Draw(terrain.Shape(plan.Bounds));
    }
    for (const StandingBuilding& building : furnishing.Buildings) {
        draw(building.Design.Shape, building.Transform);
    }
    for (const StandingProp& prop : furnishing.Props) {
        for (const Surface& surface : furnishing.PropModels.at(prop.Kind->Name).Surfaces) {
            // A prop that casts no shadow is also missing from the picture from above.
            if (prop.Kind->CastsShadow) {
                draw(surface.Shape, prop.Transform());
            }
        }
    }
}

vec3 Lighting::LightAt(vec3 point, vec3 normal) const {
    // The point is lifted 2 units off its surface, so that the surface does not shade itself.
    const float sun = std::max(0.0f, glm::dot(normal, TowardsSun)) * SunShare(FlipZ(point + 2.0f * normal));
    return SkyLight * SkyShare(FlipZ(point)) + SunLight * sun;
}

Image Lighting::Ramp() {
    return Image::Painted(RampPixels, RampPixels,
                          [](vec2 uv) { return Encode(SunLight * uv.x + SkyLight * BrightestSky * uv.y); });
}

void Lighting::MapToRamp(Mesh& mesh) const {
    constexpr float Margin = 1.0f / RampPixels;
    for (Vertex& vertex : mesh.Vertices) {
        // Walls have few vertices, so their shadows stay faint; light from the ground fills in instead.
        const float facing = glm::dot(vertex.Normal, FlipZ(TowardsSun));
        const float open = glm::mix(0.7f, 1.0f, SunShare(vertex.Position + 3.0f * vertex.Normal));
        // The first coordinate is the sun's part: 0.22 facing away, 0.84 in full sun and about
        // 0.65 when facing the sun in full shadow.
        const vec2 mix(0.22f + 0.62f * Ease(-0.4f, 0.9f, facing) * open, 0.74f + 0.06f * vertex.Normal.y);
        vertex.LightUv = glm::clamp(vertex.Colour.Look == Finish::Glow ? vec2(1) : mix, Margin, 1 - Margin);
    }
}

float Lighting::SunShare(vec3 modelPoint) const {
    constexpr float Penumbra = 1.8f;
    float lit = 0;
    for (const vec2& tap : Taps) {
        // The limits run backwards: a tap is lit with up to 2 units of cover and dark from 6.
        // Three dark taps of six give 0.5, which softens the shadow's edge.
        lit += Ease(6, 2, _fromSun.Cover(modelPoint, tap * Penumbra));
    }
    return lit / Taps.size();
}

float Lighting::SkyShare(vec3 modelPoint) const {
    constexpr float Reach = 4.5f;
    constexpr float TooHighToMatter = 120;
    float covered = 0;
    for (const vec2& tap : Taps) {
        const float cover = _fromAbove.Cover(modelPoint, tap * Reach);
        covered += cover < TooHighToMatter ? Ease(1, 8, cover) : 0;
    }
    // Even full cover takes only 28 percent of the sky's light.
    return 1 - 0.28f * covered / Taps.size();
}

}  // namespace zq::content
