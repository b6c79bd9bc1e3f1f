#include "View/Map/Remaster/MapRemaster.h"

#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Lighting.h"
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

/// The picture properties of the map's materials whose filtering the look sharpens.
constexpr std::string_view FilteredProperties[] = {"_BaseMap", "_DetailMap", "_Tex1", "_Tex2", "_Tex3", "_Tex4"};
constexpr int SharpAnisotropy = 16;

NodeHandle& Fill() {
    static NodeHandle fill;
    return fill;
}

Color Lerp(Color a, Color b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

void AddDirectional(AmbientProbe& probe, Vec3 towardsLight, Vec3 colour, float intensity) {
    const std::array<float, 9> basis = AmbientBasis(glm::normalize(towardsLight));
    for (size_t i = 0; i < 9; ++i)
        probe[i] += colour * (2 * intensity * basis[i]);
}

}  // namespace

void MapRemaster::RemasterPrepareRenderer(Renderer& r) {
    if (const auto* mesh = dynamic_cast<MeshRenderer*>(&r)) _smoothing.QueueSmooth(mesh->SharedMesh);
    for (const MaterialPtr& material : r.Materials) {
        if (!material) continue;
        for (const std::string_view property : FilteredProperties) {
            if (!material->Has(property)) continue;
            const TexturePtr texture = material->GetTexture(property);
            if (!texture || _texAniso.contains(texture->Id())) continue;
            _texAniso.emplace(texture->Id(), Noted{texture, texture->Sampling.Anisotropy});
            // What streams in later is as sharp as what the look found.
            if (ZqEnvironment::Improved()) texture->Sampling.Anisotropy = SharpAnisotropy;
        }
    }
}

void MapRemaster::RemasterApplyMode(EnvMode mode, Camera* cam) {
    const bool improved = mode == EnvMode::Improved;
    std::erase_if(_texAniso, [](const auto& entry) { return entry.second.Target.expired(); });
    for (const auto& [id, noted] : _texAniso) {
        if (const TexturePtr texture = noted.Target.lock())
            texture->Sampling.Anisotropy = improved ? SharpAnisotropy : noted.Level;
    }
    if (!improved) {
        if (Engine::Exists()) Engine::Current().GetGraphics().Lighting.Ambient = AmbientLight::Flat(FlatAmbient);
        if (NodeHandle& fill = Fill()) fill->SetActive(false);
    }
    ApplyAntiAliasing(cam);
}

void MapRemaster::RemasterUpdate(const Camera* cam, Color skyCol, Color, float, float daylight) {
    if (!Engine::Exists()) return;
    const Color f = skyCol;
    const float d = daylight;
    const Color blue{0.42f, 0.56f, 0.82f, 1};
    const Color sky = Lerp(f, blue, 0.45f) * (0.62f + 0.38f * d);
    const Color equator = Lerp(f, Color{0.6f, 0.6f, 0.6f, 0.6f}, 0.3f) * (0.52f + 0.4f * d);
    const float g = 0.4f + 0.6f * d;
    const Color ground{0.36f * g, 0.33f * g, 0.3f * g, g};
    SetGradientAmbient(sky * 0.95f, equator * 0.95f, ground);

    // A darkened, slightly paler copy of the sky's hue, for what lies in the sun's shadow.
    const float l = std::max({sky.R, sky.G, sky.B, 0.05f});
    const auto tint = [l](float c) { return ((c / l - 1) * 0.55f + 1) * 0.62f; };
    Engine::Current().GetGraphics().Globals.SetColor("_ZqShadowTint", {tint(sky.R), tint(sky.G), tint(sky.B), 1});

    NodeHandle& fill = Fill();
    if (!fill) {
        fill = Engine::Current().GetScene().Create("ZQ Env Fill Light");
        const Handle<Light> light = fill->Add<Light>(LightType::Directional);
        light->CastsShadows = false;
    }
    fill->SetActive(true);
    if (cam) {
        Vec3 h = cam->GetNode().Forward();
        h.y = 0;
        h = h.x * h.x + h.z * h.z < 0.0001f ? Vec3(0, 0, 1) : glm::normalize(h);
        // From in front of the camera back towards it and down, so that the sides it sees are lit.
        fill->SetRotation(LookRotation(glm::normalize(Vec3(0, -0.55f, 0) - h), Axis::Up));
    }
    if (const Handle<Light> light = fill->Get<Light>()) {
        light->Tint = sky + (Color{1, 1, 1, 1} - sky) * 0.4f;
        light->Tint.A = 1;
        light->Intensity = 0.55f;
    }
}

void MapRemaster::SetGradientAmbient(Color sky, Color equator, Color ground) {
    // The probe adds light, so it is built from the colours as the shaders light with them: linear.
    const Vec3 s(sky.ToLinear()), e(equator.ToLinear()), g(ground.ToLinear());
    zq::AmbientProbe probe{};
    // The constant term is what every direction sees; the probe evaluates to it where nothing else adds.
    probe[0] = (e + (g - e) * 0.35f) / 0.282095f;
    AddDirectional(probe, {0, 1, 0}, s - e, 1.6f);
    AddDirectional(probe, {0, -1, 0}, g - e * 0.6f, 0.6f);
    AmbientProbe = probe;
    if (Engine::Exists()) Engine::Current().GetGraphics().Lighting.Ambient = {sky, equator, ground, probe};
}

AntiAliasing MapRemaster::EffectiveAntiAliasing() {
    switch (ZqEnvironment::Options().antiAliasing) {
        case 1: return NoTaa ? AntiAliasing::Smaa : AntiAliasing::Temporal;
        case 2: return AntiAliasing::None;
        default: return AntiAliasing::Smaa;
    }
}

void MapRemaster::ApplyAntiAliasing(Camera* cam) {
    if (!cam) return;
    const AntiAliasing mode = EffectiveAntiAliasing();
    cam->Smoothing = mode;
    if (!Engine::Exists()) return;
    // The temporal upscaler gathers over frames and needs the temporal smoothing to do so.
    RenderSettings& settings = Engine::Current().GetGraphics().Settings;
    if (settings.Upscaling == Upscaler::Temporal && mode != AntiAliasing::Temporal)
        settings.Upscaling = Upscaler::EdgeAdaptive;
}

NodeHandle MapRemaster::FillLight() {
    return Fill();
}

void MapRemaster::RemasterUnload() {
    _smoothing.Clear();
    _texAniso.clear();
}

}  // namespace zq
