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

bool ShadowReach::Shades(const Box& box, const Box& caster, float margin) {
    // A caster shades what lies across from it, and further along the light than its nearest point.
    return box.Min.x <= caster.Max.x + margin && box.Max.x >= caster.Min.x - margin &&
           box.Min.y <= caster.Max.y + margin && box.Max.y >= caster.Min.y - margin &&
           box.Max.z >= caster.Min.z - margin;
}

template <class Visit>
void ShadowReach::ForCascadesOver(const Bounds& worldBox, const Box& box, Visit&& visit) const {
    for (const Cascade& cascade : std::span(_cascades).first(_count)) {
        if (!cascade.Casters.empty() && Shades(box, cascade.All, cascade.Margin) &&
            worldBox.DistanceSquared(Vec3(cascade.Sphere)) < cascade.Sphere.w) {
            if (!visit(cascade)) return;
        }
    }
}

bool ShadowReach::MayShade(const Bounds& worldBox) const {
    const Box box = InSunSpace(worldBox);
    bool found = false;
    ForCascadesOver(worldBox, box, [&](const Cascade& cascade) {
        found = std::ranges::any_of(cascade.Casters,
                                    [&](const Box& caster) { return Shades(box, caster, cascade.Margin); });
        return !found;
    });
    return found;
}

bool ShadowReach::ShadedHull(const Bounds& worldBox, std::vector<Vec3>& hull) const {
    hull.clear();
    const Box box = InSunSpace(worldBox);
    const Mat4 toWorld = glm::transpose(_toSun);
    // The box's faces in the sun's space, each corner numbered by which of its axes lie at the top.
    std::array<Vec3, 8> turned;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = worldBox.Min() + worldBox.Size() * Vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        turned[size_t(i)] = Vec3(_toSun * Vec4(corner, 1));
    }
    static constexpr int Faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // The shadow of a caster runs along the light from its nearest point on, as wide as the caster and the margin.
    // What of the box lies in it is bounded by the faces of the box cut to it, and by the corners of its near end
    // that lie in the box.
    const auto add = [&](Vec3 inSun) { hull.push_back(Vec3(toWorld * Vec4(inSun, 1))); };
    // A cut keeps at most a corner and a crossing for each corner it had, so a face of four cut by five planes keeps at
    // most 4 * 2^5, however rounding bends it (a flat face keeps nine). The cut runs in fixed arrays: this is asked for
    // every shaded draw and every caster that shades it, each frame.
    constexpr size_t MostCorners = 4 << 5;
    std::array<Vec3, MostCorners> polygon;
    std::array<Vec3, MostCorners> cut;
    size_t corners = 0;
    const auto clip = [&](int axis, float limit, float side) {
        size_t kept = 0;
        for (size_t i = 0; i < corners; ++i) {
            const Vec3 a = polygon[i];
            const Vec3 b = polygon[i + 1 == corners ? 0 : i + 1];
            const float da = side * (a[axis] - limit);
            const float db = side * (b[axis] - limit);
            if (da >= 0) cut[kept++] = a;
            if ((da >= 0) != (db >= 0)) cut[kept++] = a + (b - a) * (da / (da - db));
        }
        std::copy_n(cut.begin(), kept, polygon.begin());
        corners = kept;
    };
    ForCascadesOver(worldBox, box, [&](const Cascade& cascade) {
        for (const Box& caster : cascade.Casters) {
            if (!Shades(box, caster, cascade.Margin)) continue;
            const Vec3 low = caster.Min - cascade.Margin;
            const Vec3 high = caster.Max + cascade.Margin;
            for (const auto& face : Faces) {
                for (size_t i = 0; i < 4; ++i)
                    polygon[i] = turned[size_t(face[i])];
                corners = 4;
                for (int axis = 0; axis < 2; ++axis) {
                    clip(axis, low[axis], 1);
                    clip(axis, high[axis], -1);
                }
                clip(2, low.z, 1);
                for (size_t i = 0; i < corners; ++i)
                    add(polygon[i]);
            }
            for (int i = 0; i < 4; ++i) {
                const Vec3 end(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, low.z);
                const Vec3 world = Vec3(toWorld * Vec4(end, 1));
                if (worldBox.Contains(world)) add(end);
            }
        }
        return true;
    });
    return !hull.empty();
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
