/*
 * Builds fans of light ribbons on weapon blades and animates them on the CPU. Attach makes one fan
 * per blade through AttachOne, which sets level, colour, radius and count before Build sizes the
 * mesh from them. Tick then keeps the fan on its anchor, turns it with the camera and rewrites the
 * vertices when the time has changed. Texture and material are created by the first Build and
 * shared by later fans.
 */
#include "View/Effects/ZqGlowRays.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Base/Random.h"
#include "Base/Text.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "View/Assets/ZqObj.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqGlowMarks.h"
#include "View/Effects/ZqItemGlow.h"

namespace zq {

namespace {

constexpr std::array Counts{4, 5, 6, 8, 10};
constexpr std::array Scales{0.6f, 0.75f, 0.9f, 1.1f, 1.3f};
constexpr std::array Brights{0.7f, 0.85f, 1.0f, 1.15f, 1.3f};
constexpr std::array Halos{0.0f, 0.15f, 0.3f, 0.45f, 0.6f};
constexpr std::array KindHues{0.55f, 0.08f, 0.33f, 0.78f, 0.14f, 0.95f, 0.47f, 0.62f};
constexpr float Tau = 6.2832f;

// Level 4 reads the first entry and level 8 or more the last; below level 4 the result is zero.
template <class T, size_t N>
T ByLevel(const std::array<T, N>& table, int level) {
    if (level < ZqGlowRays::MinLevel) return T{};
    return table[size_t(std::min(level - ZqGlowRays::MinLevel, int(N) - 1))];
}

// The tolerance is relative: around 1000 seconds, times less than a millisecond apart count as
// equal. The tiny absolute term makes zero equal to zero, which a strict comparison with a zero
// tolerance would deny.
bool Near(double a, double b) {
    return std::abs(a - b) <
           std::max(1e-6 * std::max(std::abs(a), std::abs(b)), 8.0 * double(std::numeric_limits<float>::denorm_min()));
}

struct Shared {
    TexturePtr Texture;
    MaterialPtr Material;
};

Shared& Look() {
    static Shared shared;
    return shared;
}

/// A soft line across the ribbon's width: opaque in the middle, fading to both edges.
TexturePtr RayTexture() {
    Image image;
    image.Width = 64;
    image.Height = 4;
    image.Pixels.resize(64 * 4);
    for (int i = 0; i < 64; ++i) {
        const float a = (float(i) + 0.5f) / 64 - 0.5f;
        // The bell curve alone would leave a faint edge, so a linear ramp brings it down: the
        // outermost texel rounds to 0, while the two middle ones round to 255.
        const float alpha = 255 * std::exp(-a * a / 0.0578f) * std::clamp((0.5f - std::abs(a)) * 12, 0.0f, 1.0f);
        for (int row = 0; row < 4; ++row)
            image.At(i, row) = {255, 255, 255, uint8_t(std::nearbyint(alpha))};
    }
    TexturePtr texture = Texture::FromImage("zq glow ray", image, true, false);
    texture->Sampling = TextureSampling::Clamped();
    // The texture is shared for the process and outlives the graphics context it first went up in; it keeps its
    // pixels, so that a later context gets them and not an empty texture.
    texture->KeepReadable = true;
    return texture;
}

/// World units per server unit.
float RootScale() {
    // A missing root or a scale near zero counts as 1, so callers can divide by the result.
    const float scale = ZqFx::Root ? std::abs(ZqFx::Root->LossyScale().x) : 1;
    return scale > 1e-6f ? scale : 1;
}

}  // namespace

int ZqGlowRays::CountOf(int level) {
    return ByLevel(Counts, level);
}
float ZqGlowRays::ScaleOf(int level) {
    return ByLevel(Scales, level);
}
float ZqGlowRays::BrightOf(int level) {
    return ByLevel(Brights, level);
}
float ZqGlowRays::HaloOf(int level) {
    return ByLevel(Halos, level);
}

// A glow with some brightness keeps its hue but is made vivid, and a nearly grey one becomes a
// cool white. A nearly black glow carries no usable hue, so the kind's name picks one, the same
// for every item of that kind.
Color ZqGlowRays::ColourOf(Color glow, std::string_view kind) {
    if (std::max({glow.R, glow.G, glow.B}) > 0.03f) {
        const Vec3 hsv = ZqItemGlow::ToHsv(glow);
        if (hsv.y < 0.12f) return {0.85f, 0.92f, 1, 1};
        return ZqItemGlow::FromHsv({hsv.x, std::max(hsv.y, 0.6f), 1});
    }
    // The arithmetic is unsigned because signed overflow is undefined. Kind "A" gives 17 * 31 + 65
    // = 592, and 592 % 8 = 0 picks the hue 0.55.
    int32_t hash = 17;
    for (const char c : ToUpper(kind))
        hash = int32_t(uint32_t(hash) * 31u + uint32_t(uint8_t(c)));
    return ZqItemGlow::FromHsv({KindHues[size_t(hash & 0x7FFFFFFF) % KindHues.size()], 0.7f, 1});
}

Handle<ZqGlowRays> ZqGlowRays::Attach(NodeHandle held, int level, Color glow, std::string_view kind) {
    if (!held || level < MinLevel) return {};
    Handle<ZqGlowRays> first;
    for (const ZqItemGlow::Blade& blade : ZqItemGlow::Blades(held)) {
        const Handle<ZqGlowRays> rays = AttachOne(held, level, glow, kind, blade.Grip, blade.Far, blade.Dir, blade.On);
        if (!first) first = rays;
    }
    return first;
}

Handle<ZqGlowRays> ZqGlowRays::AttachOne(NodeHandle held, int level, Color glow, std::string_view kind, Vec3 grip,
                                         Vec3 far, Vec3 dir, Handle<Renderer> on) {
    if (!on || !held) return {};
    // Length is measured along the blade's direction; a blade of no length, or one that points
    // backwards, gets no fan.
    const float length = glm::dot(far - grip, dir);
    if (length <= 0.001f) return {};
    const NodeHandle node = held->CreateChild("glow rays");
    // Removal of an item's glow finds this node by its tag.
    node->Add<ZqGlowTag>()->Part = 6;
    const Handle<ZqGlowRays> rays = node->Add<ZqGlowRays>();
    // A bow glows at its middle; other weapons glow 8% of the blade's length short of the far end.
    const Vec3 p = ContainsIgnoreCase(kind, "BOW") ? on->WorldBounds().Center : far - dir * (0.08f * length);
    rays->_on = &on->GetNode();
    // Kept in the local space of the blade's node, so that Tick can follow the weapon as it moves.
    rays->_anchor = rays->_on->InverseTransformPoint(p);
    node->SetPosition(p);
    rays->Level = std::clamp(level, MinLevel, 8);
    rays->Colour = ColourOf(glow, kind);
    // The size of a fan is a matter of server units, the units of the world root, whatever the world's scale.
    rays->Radius = std::clamp(0.35f * length / RootScale(), 2.5f, 7.0f) * ScaleOf(rays->Level);
    rays->Count = CountOf(rays->Level);
    rays->Build();
    ++Attached;
    return rays;
}

void ZqGlowRays::Build() {
    Shared& look = Look();
    if (!look.Texture) look.Texture = RayTexture();
    if (!look.Material) {
        const Shader* shader = Shader::Find("ZQ/Effect");
        if (!shader) shader = Shader::Find("Engine/Unlit");
        look.Material = Material::Create(*shader, "zq glow rays");
        look.Material->SetTexture("_MainTex", look.Texture);
        look.Material->SetFloat("_SrcBlend", float(BlendFactor::SrcAlpha));
        look.Material->SetFloat("_DstBlend", float(BlendFactor::One));
        look.Material->SetFloat("_ZWrite", 0);
        look.Material->SetFloat("_ZTest", float(DepthTest::LessEqual));
        look.Material->SetFloat("_AlphaClip", 0);
        look.Material->SetFloat("_UseVC", 1);
        look.Material->SetFloat("_FogToBlack", 1);
        look.Material->Queue = 3020;
        look.Material->CastsShadows = false;
    }
    const bool halo = HaloOf(Level) > 0;
    // A ribbon has 11 pairs of vertices, one more than its segments; the halo has a centre and 16
    // rim points. Tick writes by the same layout, so Level and Count must not change after this.
    const size_t vertices = size_t(22 * Count + (halo ? 17 : 0));
    MeshData data;
    data.Positions.assign(vertices, Vec3(0));
    data.Colors.assign(vertices, Vec4(0));
    // The halo keeps this coordinate, the opaque middle of the texture; Tick overwrites it for
    // ribbons only.
    data.Uv0.assign(vertices, Vec2(0.5f));
    std::vector<uint32_t> triangles;
    triangles.reserve(size_t(60 * Count + (halo ? 48 : 0)));
    for (int j = 0; j < Count; ++j) {
        for (int k = 0; k < Seg; ++k) {
            const auto c = uint32_t(22 * j + 2 * k);
            triangles.insert(triangles.end(), {c, c + 2, c + 1, c + 1, c + 2, c + 3});
        }
    }
    if (halo) {
        const auto z = uint32_t(22 * Count);
        // The modulo closes the ring: the last triangle joins rim point 16 to rim point 1.
        for (uint32_t i = 1; i <= 16; ++i)
            triangles.insert(triangles.end(), {z, z + i, z + (i % 16) + 1});
    }
    data.Submeshes = {std::move(triangles)};
    _mesh = ZqObj::Own(&GetNode(), Mesh::Create("glow rays", std::move(data)));
    _mr = GetNode().Add<MeshRenderer>(_mesh, look.Material);
    _mr->Shadows = ShadowCasting::Off;
    _mr->ReceivesShadows = false;
    // Seeded by count and level, so fans of one level share their phases and look the same in each
    // run.
    Random random(uint64_t(Count + 7919 * Level));
    _phase.resize(size_t(Count));
    for (float& phase : _phase)
        phase = random.NextFloat() * Tau;
    // Fills the zeroed vertices at once; _last starts at -1 so that time 0 is not taken for
    // already built.
    Tick(0);
}

void ZqGlowRays::LateUpdate() {
    Tick(GetScene().Time.Now);
}

void ZqGlowRays::Tick(double now) {
    if (!_mr || !_mesh) return;
    if (_on && !_heldLooked) {
        _heldLooked = true;
        _held = ZqGlowParticles::HeldAbove(*_on);
    }
    if (!Enabled || !_on) {
        _mr->SetEnabled(false);
        return;
    }
    _mr->SetEnabled(!_held || !_held->ForcedOff);
    if (_held && _held->ForcedOff) return;
    Node& node = GetNode();
    // Placement comes before the time check, so the fan still follows weapon and camera while game
    // time stands still.
    node.SetPosition(_on->TransformPoint(_anchor));
    if (const Handle<Camera> camera = Camera::Main(GetScene()))
        node.SetRotation(LookRotation(camera->GetNode().Forward(), camera->GetNode().Up()));
    if (Near(now, _last)) return;
    _last = now;
    ++Rebuilds;
    const float t = float(now);
    // Converts server units to world units and then to the node's own: radius 2.1 at root scale
    // 0.01 under a node scale of 0.02 becomes 1.05.
    const float r = Radius * RootScale() / std::max(std::abs(node.LossyScale().x), 0.0001f);
    const float b = BrightOf(Level);
    const float s = std::sin(2.3f * t);
    const float pulse = 0.88f + 0.12f * s;
    MeshData& data = _mesh->Edit();
    for (int j = 0; j < Count; ++j) {
        const float phi = _phase[size_t(j)];
        const float theta =
            t * (0.25f + 0.06f * float(Level - 4)) + float(j) * Tau / float(Count) + 0.25f * std::sin(phi);
        // Ribbons 1, 4, 7 and so on bend the other way, and less.
        const float curl = j % 3 != 1 ? 0.45f : -0.27f;
        const float base = pulse * b * (0.75f + 0.25f * std::sin(2.9f * t + 1.3f * phi));
        // The inner radius is subtracted because it is added again in the curve below; an even
        // ribbon's tip thus swings between 0.6 and 1.0 of r, and an odd one's between 0.47 and
        // 0.78.
        const float length = (j % 2 == 1 ? 0.78f : 1.0f) * r * (0.8f + 0.2f * std::sin(1.7f * t + phi)) - 0.18f * r;
        const float r0 = 0.18f * r, w = 0.1f * r;
        const auto at = [&](float f) {
            const float angle = theta + curl * f * f, radius = r0 + length * f;
            return Vec3(radius * std::cos(angle), radius * std::sin(angle), 0);
        };
        for (int k = 0; k <= Seg; ++k) {
            const float f = float(k) / Seg;
            const Vec3 p = at(f);
            Vec3 tangent = at(std::min(f + 0.05f, 1.0f)) - p;
            // At the tip the look-ahead point is clamped onto the point itself, and normalizing a
            // zero vector would fail, so the outward direction stands in.
            if (LengthSquared(tangent) < 1e-8f) {
                const float angle = theta + curl * f * f;
                tangent = {std::cos(angle), std::sin(angle), 0};
            }
            const Vec3 u = Normalized(tangent);
            // Perpendicular to the curve; the ribbon narrows to a quarter of its root width at the
            // tip.
            const Vec3 side = w * (1 - 0.75f * f) * Vec3(u.y, -u.x, 0);
            const size_t v = size_t(22 * j + 2 * k);
            data.Positions[v] = p + side;
            data.Positions[v + 1] = p - side;
            data.Uv0[v] = {0, f};
            data.Uv0[v + 1] = {1, f};
            // Fades in over the first fifth of the ribbon and out to nothing at the tip, so
            // neither end shows a hard edge.
            const float alpha = std::clamp(base * std::pow(1 - f, 0.8f) * std::clamp(5 * f, 0.0f, 1.0f), 0.0f, 1.0f);
            data.Colors[v] = data.Colors[v + 1] = {Colour.R, Colour.G, Colour.B, alpha};
        }
    }
    if (const float halo = HaloOf(Level); halo > 0) {
        const size_t z = size_t(22 * Count);
        data.Positions[z] = Vec3(0);
        data.Colors[z] = {Colour.R, Colour.G, Colour.B, std::clamp(pulse * halo, 0.0f, 1.0f)};
        for (int i = 0; i < 16; ++i) {
            const float angle = float(i) * Tau / 16, radius = (0.38f + 0.04f * s) * r;
            data.Positions[z + 1 + size_t(i)] = {radius * std::cos(angle), radius * std::sin(angle), 0};
            // The clear rim makes the halo fade outwards from its centre.
            data.Colors[z + 1 + size_t(i)] = {Colour.R, Colour.G, Colour.B, 0};
        }
    }
}

}  // namespace zq
