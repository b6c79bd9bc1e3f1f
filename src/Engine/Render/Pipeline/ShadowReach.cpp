#include "Engine/Render/Pipeline/ShadowReach.h"

namespace zq {

void ShadowReach::Clear(Quat sun) {
    _toSun = glm::mat4_cast(glm::conjugate(sun));
    _count = 0;
}

void ShadowReach::AddCascade(Vec4 sphere, float margin) {
    if (_count == _cascades.size()) return;
    Cascade& cascade = _cascades[_count++];
    cascade.Sphere = sphere;
    cascade.Margin = margin;
    cascade.Casters.clear();
}

void ShadowReach::AddCaster(const Bounds& worldBox) {
    if (_count == 0) return;
    Cascade& cascade = _cascades[_count - 1];
    const Box box = InSunSpace(worldBox);
    if (cascade.Casters.empty()) {
        cascade.All = box;
    } else {
        cascade.All = {glm::min(cascade.All.Min, box.Min), glm::max(cascade.All.Max, box.Max)};
    }
    cascade.Casters.push_back(box);
}

bool ShadowReach::MayShade(const Bounds& worldBox) const {
    const Box box = InSunSpace(worldBox);
    // A caster shades what lies across from it, and further along the light than its nearest point.
    const auto shades = [&](const Box& caster, float margin) {
        return box.Min.x <= caster.Max.x + margin && box.Max.x >= caster.Min.x - margin &&
               box.Min.y <= caster.Max.y + margin && box.Max.y >= caster.Min.y - margin &&
               box.Max.z >= caster.Min.z - margin;
    };
    for (const Cascade& cascade : std::span(_cascades).first(_count)) {
        if (cascade.Casters.empty() || !shades(cascade.All, cascade.Margin) ||
            !(worldBox.DistanceSquared(Vec3(cascade.Sphere)) < cascade.Sphere.w)) {
            continue;
        }
        for (const Box& caster : cascade.Casters) {
            if (shades(caster, cascade.Margin)) return true;
        }
    }
    return false;
}

bool ShadowReach::HasCasters() const {
    return std::ranges::any_of(std::span(_cascades).first(_count),
                               [](const Cascade& cascade) { return !cascade.Casters.empty(); });
}

ShadowReach::Box ShadowReach::InSunSpace(const Bounds& worldBox) const {
    const Bounds turned = worldBox.Transformed(_toSun);
    return {turned.Min(), turned.Max()};
}

}  // namespace zq
