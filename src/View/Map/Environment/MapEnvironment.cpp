#include "View/Map/Environment/MapEnvironment.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Tables/TableRecords.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Environment/ZqSeasons.h"
#include "View/Map/Environment/ZqShadows.h"

namespace zq {
namespace {

/// The options that change what the map shows, in one number: a change of any of them applies the look anew.
uint64_t OptionsKey(const EnvOptions& o) {
    const auto bits = [](uint64_t value, int at) { return value << at; };
    return bits(uint8_t(o.mode), 0) | bits(o.ssao, 8) | bits(o.waterReflections, 9) | bits(o.foliageWind, 10) |
           bits(uint8_t(ZqEnvironment::EffectiveSeason()), 11) | bits(uint8_t(o.snowfall), 19) | bits(o.dayNight, 27) |
           bits(uint32_t(o.dayNightMinutes) & 0xfffff, 28) | bits(o.denseGrass, 48) | bits(o.modernMaterials, 49) |
           bits(uint8_t(o.antiAliasing), 50);
}

/// While no time is fixed, the sky moves in steps of five real seconds.
constexpr float StepSeconds = 5;
/// The time of day of the looks without a clock.
constexpr float FixedTime = 0.42f;

std::optional<Color> ParseColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    uint32_t value = 0;
    for (const char c : text.substr(1)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | uint32_t(digit);
    }
    return Color{float(value >> 16 & 0xFF) / 255, float(value >> 8 & 0xFF) / 255, float(value & 0xFF) / 255, 1};
}

Color Times(Color a, Color b) {
    return {a.R * b.R, a.G * b.G, a.B * b.B, a.A};
}

}  // namespace

MapEnvEntry MapEnvEntry::From(const Json& entry) {
    MapEnvEntry settings;
    if (const Json* fog = entry.Obj("fog")) {
        settings.HasFog = true;
        settings.FogStart = fog->Float("start", settings.FogStart);
        settings.FogEnd = std::max(fog->Float("end", settings.FogEnd), settings.FogStart + 1);
        settings.FogColor = ParseColour(fog->Str("color")).value_or(settings.FogColor);
    }
    if (const Json* sun = entry.Arr("flare_pos"); sun && sun->Size() >= 3) {
        settings.NoonSun = {(*sun)[0].ToFloat(), (*sun)[1].ToFloat(), (*sun)[2].ToFloat()};
    }
    if (const Json* season = entry.Obj("season")) settings.Snow = season->Bool("snow");
    if (const Json* sway = entry.Obj("sway")) {
        for (const JsonMember& member : sway->Members()) {
            if (member.Value.Size() >= 3) {
                settings.Sway[std::atoi(member.Key.c_str())] = {member.Value[0].ToFloat(), member.Value[1].ToFloat(),
                                                                member.Value[2].ToFloat()};
            }
        }
    }
    return settings;
}

void MapEnvironment::BeginMap(const MapEntry& entry, NodeHandle root) {
    Unload();
    _settings = {};
    const Path file = DataFile.empty() ? ZqPlatformPaths::DataDir() / "map_env.json" : DataFile;
    try {
        if (ZqFs::Exists(file)) {
            const Json all = MiniJson::Parse(ZqFs::ReadAllText(file));
            if (const Json* maps = all.Obj("maps")) {
                if (const Json* own = maps->Obj(ToLower(entry.code))) _settings = MapEnvEntry::From(*own);
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] map environment {0}: {1}", file.filename().string(), error.what());
    }
    _root = root;
    ZqEnvironment::MapSeasonal = _settings.Snow;
    // A change of look shows or hides the spray of the falls at once.
    _looks = ZqEnvironment::Changed().Connect([this] { _water.Mist().MistApplyMode(ZqEnvironment::Improved()); });
    _sky = root ? root->FindChild("Sky") : NodeHandle();
    if (_sky && ZqEnvironment::Improved()) DressSky(*_sky);
    if (root) {
        _sun = root->CreateChild("ZQ Sun");
        const Handle<Light> light = _sun->Add<Light>(LightType::Directional);
        light->CastsShadows = true;
        light->ShadowStrength = 0.85f;
    }
    _active = true;
    Update(nullptr);
}

void MapEnvironment::Update(const Camera* camera) {
    if (!_active || !Engine::Exists()) return;
    // Only the Improved look of a map that takes part in the seasons follows the clock; the others keep noon.
    _cycleOn = ZqEnvironment::Improved() && _settings.Snow && ZqEnvironment::Options().dayNight;
    float time = _cycleOn ? ZqDayNight::TimeOfDay() : 0.5f;
    if (!ZqEnvironment::Improved()) time = FixedTime;
    if (_cycleOn && !ZqDayNight::TimeOverride) {
        const float steps = std::max(24.0f, std::max(1.0f, ZqDayNight::DayNightMinutes) * 60 / StepSeconds);
        time = std::floor(time * steps) / steps;
    }
    const Vec3 noon = ZqCoords::DirToVantor(_settings.NoonSun);
    _state = ZqDayNight::Evaluate(time, noon, BaseSun, BaseIntensity);

    if (_sun) {
        _sun->SetRotation(
            LookRotation(-_state.LightDir, std::abs(_state.LightDir.y) > 0.99f ? Axis::Forward : Axis::Up));
        if (const Handle<Light> light = _sun->Get<Light>()) {
            light->Tint = _state.LightColor;
            light->Intensity = _state.LightIntensity;
        }
    }

    if (const Handle<Light> light = _sun ? _sun->Get<Light>() : Handle<Light>()) {
        if (!_shadowOrig) _shadowOrig = ZqEnvironment::Improved() ? 0.85f : ZqShadows::Strength;
        // Shadows fade as the light sinks, and are gone when it stands low.
        const float x = std::clamp((_state.LightDir.y - 0.22f) / 0.23f, 0.0f, 1.0f);
        light->ShadowStrength = *_shadowOrig * (_cycleOn ? x * x * (3 - 2 * x) : 1.0f);
    }
    ZqEnvironment::Tick();
    Graphics& graphics = Engine::Current().GetGraphics();
    PropertyBlock& globals = graphics.Globals;
    globals.SetVector("_ZqNight", {1 - _state.Daylight, _state.Sunset, 0, 0});
    globals.SetColor("_ZqDayLight", _state.MapLight);
    globals.SetVector("_ZqSunDirW", {_state.SunDir, 0});
    globals.SetVector("_ZqMoonDirW", {_state.MoonDir, 0});
    const float strength = std::max(0.2f, _state.LightIntensity / std::max(0.1f, BaseIntensity));
    globals.SetColor("_ZqSunColor", {_state.LightColor.R * strength, _state.LightColor.G * strength,
                                     _state.LightColor.B * strength, 1});
    const Color horizon = ZqEnvironment::Improved() ? Times(_settings.FogColor, _state.FogTint) : _settings.FogColor;
    globals.SetColor("_ZqSkyHorizon", horizon);
    globals.SetFloat("_ZqShadowStrength", ZqEnvironment::Improved() ? ImprovedShadowStrength : ZqShadows::Strength);
    globals.SetColor("_ZqSkyZenith", Times(Color{0.26f, 0.46f, 0.84f, 1}, _state.MapLight));
    Clouds(camera, ZqEnvironment::Improved() && _settings.Snow);
    if (ZqEnvironment::Improved()) {
        _water.Depth().Update(camera, _water.StillWater > 0, true);
        EnvProbe(camera, horizon);
    } else if (_probe) {
        _probe->SetActive(false);
    }
    EnvSeasonUpdate(camera, ZqEnvironment::Mode());
    SceneLighting& lighting = graphics.Lighting;
    lighting.Sun = _sun ? _sun->Get<Light>() : Handle<Light>();
    const Color sky = Times(Color{0.62f, 0.7f, 0.82f, 1}, _state.MapLight);
    lighting.Ambient = {Times(sky, Color{0.55f + 0.45f * _state.Daylight, 0.55f + 0.45f * _state.Daylight,
                                         0.6f + 0.4f * _state.Daylight, 1}),
                        Times(Color{0.5f, 0.5f, 0.52f, 1}, _state.MapLight),
                        Times(Color{0.3f, 0.28f, 0.25f, 1}, _state.MapLight)};
    // The tint falls on a copy of the map's own colour every frame, so that it never compounds.
    lighting.Fog.Enabled = true;
    lighting.Fog.Tint = ZqEnvironment::Improved() ? Times(_settings.FogColor, _state.FogTint) : _settings.FogColor;
    lighting.Fog.Start = _settings.FogStart * ZqCoords::Scale;
    lighting.Fog.End = _settings.FogEnd * ZqCoords::Scale;

    // The look's own light comes last, over the day's: the gradient of the Improved look, a flat grey otherwise.
    const EnvMode mode = ZqEnvironment::Mode();
    // The look sets the anti-aliasing of the camera that the view hands in to be drawn.
    Camera* drawing = const_cast<Camera*>(camera);
    // The options may have been loaded without being applied, as at start-up: the globals follow them here, and with
    // them ambient occlusion and the post-processing of the look.
    const uint64_t key = OptionsKey(ZqEnvironment::Options());
    const bool optionsChanged = _optionsKey != key;
    if (optionsChanged) {
        ZqEnvironment::ApplyGlobals();
        _optionsKey = key;
    }
    if (optionsChanged || _remasterMode != mode ||
        (drawing && drawing->Smoothing != MapRemaster::EffectiveAntiAliasing())) {
        if (_remasterMode != mode) {
            // A new look shows its own materials on what is already loaded.
            ApplyGrassLayers(mode);
            _foliage.ApplyMode(mode == EnvMode::Improved);
            _water.ApplyMode(mode == EnvMode::Improved);
        }
        _remasterMode = mode;
        EnvCamera(drawing, mode);
        _remaster.RemasterApplyMode(mode, drawing);
    }
    _remaster.Smoothing().ApplySmoothJobs();
    if (mode == EnvMode::Improved) {
        MapRemaster::RemasterUpdate(camera, lighting.Fog.Tint, _state.LightColor, _state.LightIntensity,
                                    _state.Daylight);
    } else {
        lighting.Ambient = AmbientLight::Flat(MapRemaster::FlatAmbient);
    }
}

void MapEnvironment::Unload() {
    _looks = {};
    EnvSeasonUnload();
    _winter.WinterUnload();
    _ships.Unload();
    _decor.Unload();
    _hd.UndoHdSwaps();
    _remaster.RemasterUnload();
    _remasterMode.reset();
    _optionsKey.reset();
    if (const NodeHandle fill = MapRemaster::FillLight()) fill->SetActive(false);
    _water.Unload();
    _foliage.Unload();
    if (_sun) _sun->Destroy();
    if (_probe) _probe->Destroy();
    _probe = {};
    _grassNodes.clear();
    ProbeRenders = 0;
    if (_clouds) _clouds->Destroy();
    _sun = _clouds = _sky = _root = {};
    _cloudMat = nullptr;
    _shadowOrig.reset();
    _cycleOn = false;
    ZqEnvironment::MapSeasonal = false;
    if (_active && Engine::Exists()) {
        Graphics& graphics = Engine::Current().GetGraphics();
        graphics.Globals.SetVector("_ZqNight", Vec4(0));
        graphics.Globals.SetColor("_ZqSunColor", Color::Black);
        graphics.Lighting.Fog.Enabled = false;
        graphics.Globals.SetFloat("_ZqSnow", 0);
        graphics.GlobalKeywords.Set("_ZQ_SNOW", false);
        graphics.Globals.SetVector("_ZqSeasonLeaf", Vec4(0));
        graphics.Lighting.Sun = {};
    }
    _active = false;
}

}  // namespace zq

namespace zq {

MaterialPtr MapEnvironment::SkyMaterial(const MaterialPtr& source, int order, bool clearSky) {
    const Shader* shader = Shader::Find("ZQ/Sky");
    if (!source || !shader) return nullptr;
    MaterialPtr sky = Material::Create(*shader, source->Name + " (ZQ sky)");
    TexturePtr picture = source->Has("_BaseMap") ? source->GetTexture("_BaseMap") : nullptr;
    if (!picture && source->Has("baseColorTexture")) picture = source->GetTexture("baseColorTexture");
    if (picture) sky->SetTexture("_BaseMap", picture);
    const bool blended = source->Keywords.Has("_SURFACE_TYPE_TRANSPARENT") || source->Queue > 2999;
    sky->SetFloat("_Blend", blended ? 1.0f : 0.0f);
    sky->SetBlend(blended ? BlendFactor::SrcAlpha : BlendFactor::One,
                  blended ? BlendFactor::OneMinusSrcAlpha : BlendFactor::Zero);
    sky->SetFloat("_HorizonFog", clearSky ? 0.4f : 1.0f);
    sky->Queue = order < 400 ? 1000 + order : 1400;
    sky->CastsShadows = false;
    return sky;
}

void MapEnvironment::DressSky(Node& sky) {
    int order = 0;
    for (const Handle<Renderer>& renderer : sky.GetAllInChildren<Renderer>(Search::All)) {
        for (MaterialPtr& material : renderer->Materials) {
            if (MaterialPtr dressed = SkyMaterial(material, order, false)) material = std::move(dressed);
        }
        ++order;
    }
}

const MeshPtr& MapEnvironment::CloudMesh() {
    // The clouds are fully transparent a little below the horizon and lower: the sphere's triangles that lie wholly
    // there blend nothing, and only cost the pixels they cover. Its corners all stay, so that its bounds do too and
    // the clouds keep their place last among the transparent surfaces.
    static const MeshPtr mesh = [] {
        MeshData data = Primitives::Sphere()->Data();
        const float radius = Primitives::Sphere()->LocalBounds().Extents.y;
        for (std::vector<uint32_t>& triangles : data.Submeshes) {
            std::vector<uint32_t> kept;
            for (size_t first = 0; first + 3 <= triangles.size(); first += 3) {
                const auto corners = std::span(triangles).subspan(first, 3);
                if (std::ranges::all_of(
                        corners, [&](uint32_t corner) { return data.Positions[corner].y < CloudFloor * radius; })) {
                    continue;
                }
                kept.insert(kept.end(), corners.begin(), corners.end());
            }
            triangles = std::move(kept);
        }
        return Mesh::Create("ZQ cloud dome", std::move(data));
    }();
    return mesh;
}

void MapEnvironment::CloudsSeenFrom(Vec3 eye) {
    if (!_clouds || !_clouds->IsActiveInHierarchy()) return;
    const Handle<MeshRenderer> renderer = _clouds->Get<MeshRenderer>();
    if (!renderer) return;
    // From near the centre, every view above the dome's floor meets the dome above it; from farther off (a probe's
    // eye, a mirror's) a view that clears the horizon can meet the sphere below it.
    const float radius = Primitives::Sphere()->LocalBounds().Extents.y * _clouds->LossyScale().y;
    const bool centred = glm::distance(eye, _clouds->Position()) <= CloudCentre * radius;
    const MeshPtr& mesh = centred ? CloudMesh() : Primitives::Sphere();
    if (renderer->SharedMesh != mesh) renderer->SharedMesh = mesh;
}

void MapEnvironment::Clouds(const Camera* camera, bool on) {
    if (!on || !camera || !_root) {
        if (_clouds) _clouds->SetActive(false);
        return;
    }
    if (!_clouds) {
        const Shader* shader = Shader::Find("ZQ/Clouds");
        if (!shader) return;
        _cloudMat = Material::Create(*shader, "ZQ clouds");
        _cloudMat->CastsShadows = false;
        _clouds = _root->CreateChild("ZQ clouds + stars");
        const Handle<MeshRenderer> renderer = _clouds->Add<MeshRenderer>(Primitives::Sphere(), _cloudMat);
        renderer->Shadows = ShadowCasting::Off;
        renderer->ReceivesShadows = false;
    }
    _clouds->SetActive(true);
    _clouds->SetPosition(camera->GetNode().Position());
    _clouds->SetRotation(Quat(1, 0, 0, 0));
    const Vec3 parent = _clouds->Parent() ? _clouds->Parent()->LossyScale() : Vec3(1);
    _clouds->SetLocalScale(Vec3(60) / glm::max(parent, Vec3(1e-6f)));
    _cloudMat->SetFloat("_Winter", ZqEnvironment::Options().season == int(Season::Winter) ? 1.0f : 0.0f);
}

void MapEnvironment::ApplyGrassLayers(EnvMode mode) {
    std::erase_if(_grassNodes, [](const auto& entry) { return !entry.first; });
    for (const auto& [node, layer] : _grassNodes)
        node->SetLayer(mode == EnvMode::Original ? layer : ZqEnvironment::GrassLayer);
}

void MapEnvironment::EnvCamera(Camera* cam, EnvMode mode) {
    if (!cam) return;
    // Low grass is gone beyond 60 m in the Low look, and just past its fade in the Improved one.
    cam->LayerCullDistances[ZqEnvironment::GrassLayer] = mode == EnvMode::Low        ? 60.0f
                                                         : mode == EnvMode::Improved ? MapFoliage::GrassFadeEnd + 5
                                                                                     : 0.0f;
}

void MapEnvironment::EnvProbe(const Camera* camera, Color fog) {
    if (!ZqEnvironment::Options().waterReflections || _water.StillWater + _water.Falls == 0 || !camera || !_root) {
        if (_probe) _probe->SetActive(false);
        return;
    }
    if (!_probe) {
        _probe = _root->CreateChild("ZQ Env Probe");
        const Handle<ReflectionProbe> probe = _probe->Add<ReflectionProbe>();
        probe->Side = 128;
        probe->Near = 0.3f;
        // Grass and pick boxes show nothing worth mirroring.
        probe->Layers = 0x9FFFFFFF;
        // A whole refresh in one frame was the longest frame of a run; a face a frame spreads it over six.
        probe->FacesPerFrame = 1;
        _probeTime = -100;
    }
    _probe->SetActive(true);
    const Handle<ReflectionProbe> probe = _probe->Get<ReflectionProbe>();
    probe->Far = std::min(ProbeFar, camera->Far);
    probe->LeftOut = ProbeLeavesOut;
    probe->Background = fog;
    const double now = Engine::Current().Time().Now;
    const Vec3 eye = camera->GetNode().Position();
    const Vec3 moved = eye - _probeAt;
    // The mirror is redrawn where the player has gone, and now and then while the light of the day moves.
    const bool due = _probeTime < -50 || (now - _probeTime > 8 && glm::dot(moved, moved) > 3600) ||
                     (now - _probeTime > 20 && _cycleOn);
    if (!due) return;
    _probe->SetPosition(eye);
    _probeAt = eye;
    _probeTime = now;
    probe->Refresh();
    ++ProbeRenders;
}

bool MapEnvironment::EnvProbeRefreshing() const {
    if (!_probe || !_probe->IsActiveInHierarchy()) return false;
    const Handle<ReflectionProbe> probe = _probe->Get<ReflectionProbe>();
    return probe && (_probeTime < -50 || probe->IsRefreshing());
}

void MapEnvironment::PrepareEntity(const MapEntityInfo& record, Node& copy) {
    if (MapFoliage::IsGrass(record, copy, _settings.Sway)) {
        for (const Handle<MeshRenderer>& renderer : copy.GetAllInChildren<MeshRenderer>(Search::All)) {
            Node& node = renderer->GetNode();
            _grassNodes.emplace_back(NodeHandle(&node), node.Layer());
            if (ZqEnvironment::Mode() != EnvMode::Original) node.SetLayer(ZqEnvironment::GrassLayer);
        }
    }
    for (const Handle<MeshRenderer>& renderer : copy.GetAllInChildren<MeshRenderer>(Search::All))
        _remaster.RemasterPrepareRenderer(*renderer);
    _foliage.PrepareEntity(record, copy, _settings.Sway, &_grass);
}

void MapEnvironment::EnvSeasonUpdate(const Camera* cam, EnvMode mode) {
    const Season season = ZqEnvironment::EffectiveSeason();
    const bool improved = mode == EnvMode::Improved;
    const bool winter = season == Season::Winter;
    PropertyBlock& globals = Engine::Current().GetGraphics().Globals;
    globals.SetFloat("_ZqSnow", improved && winter ? 1.0f : 0.0f);
    Engine::Current().GetGraphics().GlobalKeywords.Set("_ZQ_SNOW", improved && winter);
    globals.SetVector("_ZqSeasonLeaf",
                      improved ? Vec4(season == Season::Autumn, season == Season::Spring, winter, 0) : Vec4(0));
    globals.SetTexture("_ZqNoiseTex", MapWater::WaterNormal());
    if (!cam || !_root) return;
    if (improved && winter && !SnowOcclusion::NoSnowOcclusion) {
        _occlusion.Update(cam->GetNode().Position());
    } else {
        globals.SetVector("_ZqSnowOcclRect", Vec4(0));
    }
    _winter.WinterUpdate(cam, improved && winter, _root);
    _grass.DenseGrassUpdate(cam, improved && ZqEnvironment::Options().denseGrass);
    _particles.Update(cam, mode, season, _root);
}

void MapEnvironment::EnvSeasonUnload() {
    _particles.Unload();
    _grass.DenseGrassUnload();
    _occlusion.Unload();
    if (Engine::Exists()) Engine::Current().GetGraphics().Globals.SetVector("_ZqSnowOcclRect", Vec4(0));
    ZqEnvironment::MapSeasonal = false;
}

void MapEnvironment::EnvSimulateParticles(float seconds, bool restart) {
    _water.Mist().MistSimulate(seconds, restart);
    _particles.Simulate(seconds, restart);
}

float MapEnvironment::SkyOffset(const Camera* camera) const {
    if (!camera) return 0;
    const Vec3 eye = camera->GetNode().Position();
    float offset = 0;
    if (_sky) offset = glm::length(Vec2(eye.x - _sky->Position().x, eye.z - _sky->Position().z));
    if (_clouds && _clouds->IsActiveInHierarchy()) offset = std::max(offset, glm::length(eye - _clouds->Position()));
    return offset;
}

}  // namespace zq
