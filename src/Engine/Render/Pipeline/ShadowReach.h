#pragma once

#include <array>
#include <vector>

#include "Engine/Core/Geometry.h"
#include "Engine/Render/RenderSettings.h"

namespace zq {

/// Where the sun's shadow map can darken anything: in each cascade's sphere, the boxes of its casters as the sun
/// sees them, and what lies behind them. Anywhere else the map reads as open sky, so a draw there may leave its
/// samples out. Filled by the sun's shadows for each camera, asked by the mesh drawer.
class ShadowReach {
public:
    /// Forgets every cascade; nothing is in reach.
    void Clear(Quat sun);
    /// A cascade within `sphere` (centre and squared radius), whose filter reaches `margin` around a point.
    void AddCascade(Vec4 sphere, float margin);
    /// Something drawn into the last cascade added.
    void AddCaster(const Bounds& worldBox);

    /// Whether some caster can shade some point of the box.
    bool MayShade(const Bounds& worldBox) const;
    /// Fills `hull` with points whose hull holds every point of the box that some caster can shade. False, with none,
    /// when no caster can shade any point of it.
    bool ShadedHull(const Bounds& worldBox, std::vector<Vec3>& hull) const;
    /// Whether any cascade has a caster at all.
    bool HasCasters() const;

private:
    /// A box in the sun's space, where +z runs along the light.
    struct Box {
        Vec3 Min{0};
        Vec3 Max{0};
    };
    struct Cascade {
        Vec4 Sphere{0};
        float Margin = 0;
        /// All of its casters together, to turn most boxes away at once.
        Box All;
        std::vector<Box> Casters;
    };

    Box InSunSpace(const Bounds& worldBox) const;
    /// Whether the caster, widened by the margin, can shade some point of the box (both in the sun's space).
    static bool Shades(const Box& box, const Box& caster, float margin);
    /// The cascades whose sphere meets the box and whose casters together can shade it.
    template <class Visit>
    void ForCascadesOver(const Bounds& worldBox, const Box& box, Visit&& visit) const;

    Mat4 _toSun{1};
    std::array<Cascade, MaxShadowCascades> _cascades;
    size_t _count = 0;
};

}  // namespace zq
