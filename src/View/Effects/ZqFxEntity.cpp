/*
 * Shows one mesh of an effect from its start to the end of its life. Init settles the life and
 * starts the load, and Arrive clones the shared template below the node and sets up lights and
 * animation. Tick then advances the age, and Apply writes colour, fade and time into each
 * renderer's property block. An entity that does not loop kills its node when its life is over.
 */
#include "View/Effects/ZqFxEntity.h"

#include <algorithm>

#include "Engine/Animation/Animation.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"
#include "View/Assets/ZqObj.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqFxGroundDecal.h"
#include "View/Effects/ZqMagic.h"

namespace zq {

// Built once and shared: a unit square in the XZ plane around the origin. The triangle order 0, 2,
// 1 makes the cross product of its edges point along +Y.
MeshPtr ZqFxEntity::FlatQuad() {
    static const MeshPtr quad = [] {
        MeshData data;
        data.Positions = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
        data.Uv0 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        data.Colors = std::vector<Vec4>(4, Vec4(1));
        data.Submeshes = {{0, 2, 1, 0, 3, 2}};
        return Mesh::Create("fx ground quad", std::move(data));
    }();
    return quad;
}

// All three are fractions of the life: the fade-in ends at `appear` and the fade-out starts at
// `disappear`, the lower value winning. With 0.2 and 0.8, both u = 0.1 and u = 0.9 give 0.5. The
// tests on 1 and 0 avoid dividing by zero.
float ZqFxEntity::Alpha(float u, float appear, float disappear) {
    u = std::clamp(u, 0.0f, 1.0f);
    const float out = disappear >= 1 ? 1 : std::min(1.0f, (1 - u) / (1 - disappear));
    const float alpha = appear > 0 ? std::min(out, u / appear) : out;
    return std::clamp(alpha, 0.0f, 1.0f);
}

bool ZqFxEntity::Looping() const {
    return Owner && Owner->Looping();
}

void ZqFxEntity::Init(const MagicTrack& track) {
    _t = track;
    const auto info = ZqFxData::MeshInfo(track.Ref);
    _life = track.EntityLife > 0 ? track.EntityLife : info ? info->Duration : 0;
    if (_life <= 0) _life = 0.1f;
    Spawn(Load(Handle<ZqFxEntity>(this), info ? info->Glb : std::string()));
}

Task<> ZqFxEntity::Load(Handle<ZqFxEntity> self, std::string glb) {
    const std::string ref = self->_t.Ref;
    const FxTemplatePtr made = co_await ZqFx::Template(std::move(glb), ref);
    // The entity may have been killed during the wait, so the handle is tested before use.
    if (self) self->Arrive(made);
}

void ZqFxEntity::Arrive(const FxTemplatePtr& made) {
    _waiting = false;
    if (!made || !made->Go) {
        ZqObj::Kill(&GetNode());
        return;
    }
    _inst = made->Go->Clone(&GetNode());
    _inst->Name = "mesh";
    _inst->SetLocalPose({});
    const auto renderers = _inst->GetAllInChildren<Renderer>(Search::All);
    if (_t.ZDisable) {
        for (const Handle<Renderer>& renderer : renderers) {
            for (MaterialPtr& material : renderer->Materials) {
                const TexturePtr texture = material ? material->GetTexture("_MainTex") : nullptr;
                // Swaps the slot for another material instead of changing the present one, which
                // other effects share. The -1 keeps the layer's own type.
                material = ZqFx::MaterialFor(texture, FxLayer{}, -1, true);
            }
        }
    }
    if (_t.MagicLight) {
        _decal = GetNode().Add<ZqFxGroundDecal>();
        _decal->Init(_inst, ZqFxGroundDecal::ModeCircle);
    } else if (_t.DynLight && GroundLight) {
        _decal = GetNode().Add<ZqFxGroundDecal>();
        _decal->Init(_inst, ZqFxGroundDecal::ModeLight);
    } else if (_t.DynLight) {
        // A plain dynamic light shows only as its point light.
        for (const Handle<Renderer>& renderer : renderers)
            renderer->SetEnabled(false);
    }
    _rs = renderers;
    for (const Handle<Animation>& animation : _inst->GetAllInChildren<Animation>(Search::All)) {
        AnimationState* state =
            !animation->States().empty() ? &animation->States().front() : animation->State(animation->DefaultClip);
        if (!state) continue;
        state->Wrap = Looping() ? WrapMode::Loop : WrapMode::ClampForever;
        state->Speed = 1;
        animation->Play(state->Name());
        // The age also runs while the mesh loads, so the animation catches up: a mesh arriving
        // after 0.3 seconds starts 0.3 seconds in, at most at its end.
        state->Time = std::min(_age, state->Length());
        // Applies to any life up to 0.11 seconds, so a very short one set by the track is replaced
        // as well.
        if (_life <= 0.11f && state->Length() > 0) _life = state->Length();
    }
    _hasBlock = true;
    // Fills the blocks at once, so the mesh is not drawn with unset values before the next Tick.
    Apply();
}

void ZqFxEntity::Update() {
    Tick(GetScene().Time.Delta);
}

void ZqFxEntity::Tick(float dt) {
    _age += dt;
    if (_waiting) {
        if (_age > WaitLimit) ZqObj::Kill(&GetNode());
        return;
    }
    // Subtracting keeps the remainder: with a life of 2, an age of 4.5 becomes 0.5. The lower
    // bound keeps a life near zero from spinning here.
    if (Looping() && _life > 0.001f)
        while (_age >= _life)
            _age -= _life;
    if (_t.Billboard) {
        if (const Handle<Camera> camera = Camera::Main(GetScene())) GetNode().SetRotation(camera->GetNode().Rotation());
    }
    // Written before the end check, so the last step still gets its final alpha.
    Apply();
    if (!Looping() && _age >= _life) ZqObj::Kill(&GetNode());
}

void ZqFxEntity::Apply() {
    if (!_hasBlock) return;
    static const PropertyId color("_Color"), time("_FxTime"), decal("_Decal"), peak("_DecalPeak");
    const float alpha = Looping() ? 1 : Alpha(_age / std::max(_life, 0.001f), _t.AlphaAppear, _t.AlphaDisappear);
    Vec3 gain(1);
    if (_t.MagicLight) {
        // Halves the tint's distance from 1 before the gain: a channel of 0 gives 0.5 times
        // MagicLightGain, a channel of 1 the full gain.
        const auto of = [](float channel) { return ((channel - 1) * 0.5f + 1) * MagicLightGain; };
        gain = {of(LightTint.R), of(LightTint.G), of(LightTint.B)};
    }
    // Keeps the colour before linear conversion; only its alpha goes on to the shader value.
    _drawn = {_t.Argb.R * gain.x, _t.Argb.G * gain.y, _t.Argb.B * gain.z, alpha * _t.Argb.A};
    // The file's colour is made linear before the gain, which may take it past 1 and is meant as it stands.
    const Vec4 linear = _t.Argb.ToLinear();
    const Vec4 value(Vec3(linear) * gain, _drawn.A);
    for (const Handle<Renderer>& renderer : _rs) {
        if (!renderer) continue;
        PropertyBlock& block = renderer->Properties;
        block.SetVector(color, value);
        block.SetFloat(time, _age);
        block.SetFloat(decal, _decal ? _decal->Mode : 0);
        block.SetFloat(peak, 0.5f);
        ZqFx::QualityProps(block);
    }
}

}  // namespace zq
