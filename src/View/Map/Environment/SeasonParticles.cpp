/*
 * Runs one looping particle system for the current season and moves it with the camera. `Update`
 * decides each frame from the rate: none removes the system, a missing system or another season
 * builds a new one, and otherwise only the rate and position change. The look of a season is fixed
 * by `SettingsFor` when the system is built, so a change there shows only after a rebuild.
 */
#include "View/Map/Environment/SeasonParticles.h"

#include <numbers>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Shader.h"
#include "View/Assets/ZqObj.h"
#include "View/Map/Environment/ZqSeasons.h"

namespace zq {
namespace {

constexpr const char* SeasonNames[] = {"Spring", "Summer", "Autumn", "Winter"};
// Multiplying by this turns radians into degrees: the 3 used below becomes about 172 degrees a
// second.
constexpr float RadiansPerSecond = 180 / std::numbers::pi_v<float>;

// Winter differs from the rest in nearly every value. Summer would get the spring colours, but
// `Rate` gives it 0, so `Update` builds nothing for it.
ParticleSettings SettingsFor(Season season) {
    const bool winter = season == Season::Winter;
    ParticleSettings settings;
    settings.Looping = true;
    settings.Prewarm = true;
    settings.Duration = 5;
    settings.StartLifetime = winter ? 7.0f : 9.0f;
    settings.StartSpeed = 0.0f;
    // The cap has to exceed rate times lifetime, or emission would stall: autumn needs 22 * 9 =
    // 198 and spring 14 * 9 = 126, both under 400.
    settings.MaxParticles = winter ? 9000 : 400;
    settings.StartSize = winter ? Between<float>(0.025f, 0.06f) : Between<float>(0.07f, 0.12f);
    settings.StartRotation = {0.0f, 360.0f};
    if (winter) {
        settings.StartColor = Color{0.95f, 0.97f, 1, 0.9f};
    } else if (season == Season::Autumn) {
        settings.StartColor = {Color{0.85f, 0.35f, 0.08f, 1}, Color{0.95f, 0.72f, 0.18f, 1}};
    } else {
        settings.StartColor = {Color{1, 0.78f, 0.86f, 1}, Color{1, 0.92f, 0.95f, 1}};
    }
    settings.EmitterBox = {{0, winter ? 14.0f : 10.0f, 0}, {24, 0.5f, 24}};
    settings.VelocityOverLife = winter ? Between<Vec3>({0.15f, -1.6f, 0.05f}, {0.45f, -0.9f, 0.3f})
                                       : Between<Vec3>({0.3f, -1.0f, 0.1f}, {0.9f, -0.6f, 0.6f});
    settings.NoiseStrength = winter ? 0.35f : 0.8f;
    settings.NoiseFrequency = 0.25f;
    settings.RotationOverLife =
        winter ? Between<float>(0.0f) : Between<float>(-3 * RadiansPerSecond, 3 * RadiansPerSecond);
    // Fades in over the first 12% of life and out over the last 15%, so nothing pops up or
    // vanishes. For snow with its 7 s that is 0.84 s and 1.05 s.
    settings.AlphaOverLife = {{{0, 0}, {0.12f, 1}, {0.85f, 1}, {1, 0}}};
    settings.Billboard = BillboardMode::FacingCamera;
    settings.MaxScreenSize = 0.05f;
    return settings;
}

}  // namespace

// Snow takes its rate from the snowfall option and the look together. Blossoms and leaves fall in
// the Improved look only and ignore the option.
float SeasonParticles::Rate(EnvMode mode, Season season, int snowfall) {
    if (season == Season::Winter) return ZqSeasons::SnowRate(snowfall, mode);
    if (mode != EnvMode::Improved) return 0;
    return season == Season::Spring ? 14.0f : season == Season::Autumn ? 22.0f : 0.0f;
}

void SeasonParticles::Update(const Camera* cam, EnvMode mode, Season season, NodeHandle root) {
    const float rate = Rate(mode, season, ZqEnvironment::Options().snowfall);
    if (rate <= 0 || !cam || !root) {
        Kill();
        return;
    }
    // A season change needs a new system because material and settings differ.
    if (!_fx || _fxSeason != season) BuildParticles(season, root);
    // Still empty when the shader was not found; the build is then tried again on the next update.
    if (!_fx) return;
    // Set on every update, so a changed snowfall option takes effect without a rebuild.
    _fx->Settings.EmissionRate = rate;
    _fx->GetNode().SetPosition(cam->GetNode().Position());
}

void SeasonParticles::BuildParticles(Season season, NodeHandle root) {
    // The old system goes first, even if the new one then cannot be built.
    Kill();
    const Shader* shader = Shader::Find("ZQ/Particle");
    if (!shader || !root) return;
    // The mask keeps the index within the four names whatever the value of the season.
    const NodeHandle node = root->CreateChild(std::string("ZQ season particles ") + SeasonNames[int(season) & 3]);
    // The map's root is scaled; the snow keeps the world's size.
    const Vec3 parent = root->LossyScale();
    node->SetLocalScale(Vec3(1) / glm::max(parent, Vec3(1e-6f)));
    const MaterialPtr material = ZqObj::Own(node, Material::Create(*shader, "ZQ season particle"));
    const bool winter = season == Season::Winter;
    material->SetFloat("_Shape", winter ? 0.0f : 1.0f);
    material->SetFloat("_Lit", winter ? 0.6f : 1.0f);
    material->CastsShadows = false;
    // `Kill` removes the system through this node, so it must be kept together with `_fx`.
    _fxNode = node;
    _fx = node->Add<ParticleSystem>(material, SettingsFor(season));
    _fx->Shadows = ShadowCasting::Off;
    _fx->ReceivesShadows = false;
    _fx->Stop();
    _fx->Clear();
    _fxSeason = season;
    _fx->Play();
}

size_t SeasonParticles::SeasonParticleCount() const {
    return _fx ? _fx->ParticleCount() : 0;
}

// Does nothing while no system exists.
void SeasonParticles::Simulate(float seconds, bool restart) {
    if (_fx) _fx->FastForward(seconds, restart);
}

void SeasonParticles::Kill() {
    ZqObj::Kill(_fxNode);
    _fxNode = {};
    _fx = {};
}

// Puts the season back to its initial value, so `BuiltFor` no longer reports the old map's season.
void SeasonParticles::Unload() {
    Kill();
    _fxSeason = Season::Summer;
}

}  // namespace zq
