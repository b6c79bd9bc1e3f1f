#include "View/Map/Environment/MapEnvironment.h"

#include <algorithm>
#include <cmath>
#include <map>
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
    // A switch counts only when it is written as one.
    const auto flag = [](const Json& value, bool& field) {
        if (value.IsBool()) field = value.ToBool();
    };
    if (const Json* fog = entry.Obj("fog")) {
        settings.HasFog = true;
        settings.FogStart = fog->Float("start", settings.FogStart);
        settings.FogEnd = std::max(fog->Float("end", settings.FogEnd), settings.FogStart + 1);
        settings.FogColor = ParseColour(fog->Str("color")).value_or(settings.FogColor);
        flag((*fog)["range"], settings.FogRange);
    }
    if (const Json* sun = entry.Arr("flare_pos"); sun && sun->Size() == 3) {
        settings.HasFlare = true;
        settings.NoonSun = {(*sun)[0].ToFloat(), (*sun)[1].ToFloat(), (*sun)[2].ToFloat()};
    }
    flag(entry["no_sun"], settings.NoSun);
    flag(entry["no_fog_sky"], settings.NoFogSky);
    if (const Json* season = entry.Obj("season")) flag((*season)["snow"], settings.Snow);
    if (const Json* sway = entry.Obj("sway")) {
        for (const JsonMember& member : sway->Members()) {
            const std::optional<int> number = ParseInt<int>(member.Key);
            if (number && member.Value.IsArray() && member.Value.Size() == 3) {
                settings.Sway[*number] = {member.Value[0].ToFloat(), member.Value[1].ToFloat(),
                                          member.Value[2].ToFloat()};
            }
        }
    }
    return settings;
}

/// The environment file, read once for the process; a missing or broken one reads as an empty object.
static const Json& EnvironmentFile(const Path& file) {
    static std::map<Path, Json> read;
    auto [at, added] = read.try_emplace(file, Json::Object());
    if (!added) return at->second;
    try {
        if (ZqFs::Exists(file)) {
            Json root = MiniJson::Parse(ZqFs::ReadAllText(file));
            if (root.IsObject()) at->second = std::move(root);
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] map_env.json: {0}", error.what());
    }
    return at->second;
}

void MapEnvironment::ReadSettings(const MapEntry& entry) {
    _settings = {};
    _entityMats.clear();
    const Path file = DataFile.empty() ? ZqPlatformPaths::DataDir() / "map_env.json" : DataFile;
    try {
        const Json& all = EnvironmentFile(file);
        // Maps are listed by their folder, as the content lays them out; an entry without one has the defaults.
        if (const Json* maps = all.Obj("maps"); maps && !entry.folder.empty()) {
            if (const Json* own = maps->Obj(ToLower(entry.folder))) _settings = MapEnvEntry::From(*own);
        }
        if (const Json* models = all.Obj("entity_materials")) {
            for (const JsonMember& model : models->Members()) {
                if (!model.Value.IsObject()) continue;
                auto& materials = _entityMats[ToLower(model.Key)];
                for (const JsonMember& material : model.Value.Members()) {
                    if (material.Value.IsNumber()) materials[material.Key] = material.Value.ToInt();
                }
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] map_env.json: {0}", error.what());
    }
}

int MapEnvironment::EntityAlphaType(std::string_view glb, std::string_view material) const {
    const auto model = _entityMats.find(ToLower(glb));
    if (model == _entityMats.end()) return -1;
    const auto type = model->second.find(material);
    return type == model->second.end() ? -1 : type->second;
}

void MapEnvironment::TakeSun(NodeHandle root) {
    Handle<Light> scene = Engine::Current().GetGraphics().Lighting.Sun;
    if (scene && scene->IsRunning() && scene->Type == LightType::Directional) {
        Node& node = scene->GetNode();
        _sunOrig = SunWas{node.Rotation(), scene->Tint, scene->Intensity, scene->ShadowStrength, scene->CastsShadows};
        _sun = scene;
        _ownSun = false;
    } else if (root) {
        // A scene without a sun of its own, as a tool's or a test's: the map brings one and takes it away again.
        _sun = root->CreateChild("ZQ Sun")->Add<Light>(LightType::Directional);
        _ownSun = true;
    }
    if (!_sun) return;
    _sun->CastsShadows = true;
    Engine::Current().GetGraphics().Lighting.Sun = _sun;
}

void MapEnvironment::GiveSunBack() {
    if (_sun && _ownSun) {
        _sun->GetNode().Destroy();
        if (Engine::Exists() && Engine::Current().GetGraphics().Lighting.Sun == _sun)
            Engine::Current().GetGraphics().Lighting.Sun = {};
    } else if (_sun && _sunOrig) {
        _sun->GetNode().SetRotation(_sunOrig->Rotation);
        _sun->Tint = _sunOrig->Tint;
        _sun->Intensity = _sunOrig->Intensity;
        _sun->ShadowStrength = _sunOrig->ShadowStrength;
        _sun->CastsShadows = _sunOrig->CastsShadows;
    }
    _sun = {};
    _sunOrig.reset();
    _ownSun = false;
}

void MapEnvironment::BeginMap(const MapEntry& entry, NodeHandle root) {
    Unload();
    ReadSettings(entry);
    _root = root;
    ZqEnvironment::MapSeasonal = _settings.Snow;
    // A change of look shows or hides the spray of the falls at once.
    _looks = ZqEnvironment::Changed().Connect([this] { _water.Mist().MistApplyMode(ZqEnvironment::Improved()); });
    _sky = root ? root->FindChild("Sky") : NodeHandle();
    if (_sky) PrepareSky(*_sky);
    if (Engine::Exists()) TakeSun(root);
    _active = true;
    Update(nullptr);
}

void MapEnvironment::Update(const Camera* camera) {
    if (!_active || !Engine::Exists()) return;
    // Only the Improved look of a map that takes part in the seasons follows the clock; the others keep noon.
    const bool improved = ZqEnvironment::Improved();
    // The clock and the clouds belong to the map's sky: a seasonal map without one has neither.
    const bool seasonalSky = _settings.Snow && _sky;
    _cycleOn = improved && seasonalSky && ZqEnvironment::Options().dayNight;
    float time = _cycleOn ? ZqDayNight::TimeOfDay() : 0.5f;
    if (_cycleOn && !ZqDayNight::TimeOverride) {
        const float steps = std::max(24.0f, std::max(1.0f, ZqDayNight::DayNightMinutes) * 60 / StepSeconds);
        time = std::floor(time * steps) / steps;
    }
    _time = time;
    // The day's light is the scene sun's own, as it was when the map began; only a sun of the map's own has the
    // map's base light.
    const Color baseColour = _sunOrig ? _sunOrig->Tint : BaseSun;
    const float baseIntensity = _sunOrig ? _sunOrig->Intensity : BaseIntensity;
    // The flare stands for the sun at noon; a map without one, or whose flare is no sun, keeps the scene's noon.
    // A flare is a place, far off: only its direction counts, and one at the eye gives none.
    Vec3 noon = glm::normalize(ZqCoords::DirToVantor(MapEnvEntry{}.NoonSun));
    const Vec3 flare = ZqCoords::DirToVantor(_settings.NoonSun);
    if (_settings.HasFlare && !_settings.NoSun && glm::length(flare) > 1e-5f)
        noon = glm::normalize(flare);
    else if (_sunOrig)
        noon = _sunOrig->Rotation * -Axis::Forward;
    if (_cycleOn) {
        _state = ZqDayNight::Evaluate(time, noon, baseColour, baseIntensity);
    } else {
        // Without the clock the light stands at a fixed noon in full day.
        _state = {.SunDir = noon, .LightDir = noon, .LightColor = baseColour, .LightIntensity = baseIntensity};
    }

    if (_sun && !improved && _sunOrig) {
        // The looks without the sky's own light show the scene's sun as it was before the map.
        _sun->GetNode().SetRotation(_sunOrig->Rotation);
        _sun->Tint = _sunOrig->Tint;
        _sun->Intensity = _sunOrig->Intensity;
        if (_shadowOrig) _sun->ShadowStrength = *_shadowOrig;
    } else if (_sun) {
        _sun->GetNode().SetRotation(
            LookRotation(-_state.LightDir, std::abs(_state.LightDir.y) > 0.99f ? Axis::Forward : Axis::Up));
        _sun->Tint = _state.LightColor;
        _sun->Intensity = _state.LightIntensity;
        if (_cycleOn) {
            // The sun's own strength, as it was before the clock first changed it; shadows fade as the light sinks,
            // and are gone when it stands low.
            if (!_shadowOrig) _shadowOrig = _sun->ShadowStrength;
            const float x = std::clamp((_state.LightDir.y - 0.22f) / 0.23f, 0.0f, 1.0f);
            _sun->ShadowStrength = *_shadowOrig * x * x * (3 - 2 * x);
        } else if (_shadowOrig) {
            _sun->ShadowStrength = *_shadowOrig;
        }
    }
    ZqEnvironment::Tick();
    Graphics& graphics = Engine::Current().GetGraphics();
    PropertyBlock& globals = graphics.Globals;
    globals.SetVector("_ZqNight", {1 - _state.Daylight, _state.Sunset, 0, 0});
    globals.SetColor("_ZqDayLight", _state.MapLight);
    globals.SetVector("_ZqSunDirW", {_state.SunDir, 0});
    globals.SetVector("_ZqMoonDirW", {_state.MoonDir, 0});
    const float strength = std::max(0.2f, _state.LightIntensity / std::max(0.1f, baseIntensity));
    globals.SetColor("_ZqSunColor", {_state.LightColor.R * strength, _state.LightColor.G * strength,
                                     _state.LightColor.B * strength, 1});
    globals.SetFloat("_ZqShadowStrength", ZqEnvironment::Improved() ? ImprovedShadowStrength : ZqShadows::Strength);
    Clouds(camera, ZqEnvironment::Improved() && seasonalSky);
    if (ZqEnvironment::Improved()) {
        _water.Depth().Update(camera, _water.StillWater > 0, true);
        EnvProbe(camera, graphics.Lighting.Fog.Tint);
    } else if (_probe) {
        _probe->SetActive(false);
    }
    EnvSeasonUpdate(camera, ZqEnvironment::Mode());
    SceneLighting& lighting = graphics.Lighting;
    if (_sun) lighting.Sun = _sun;
    const Color sky = Times(Color{0.62f, 0.7f, 0.82f, 1}, _state.MapLight);
    lighting.Ambient = {Times(sky, Color{0.55f + 0.45f * _state.Daylight, 0.55f + 0.45f * _state.Daylight,
                                         0.6f + 0.4f * _state.Daylight, 1}),
                        Times(Color{0.5f, 0.5f, 0.52f, 1}, _state.MapLight),
                        Times(Color{0.3f, 0.28f, 0.25f, 1}, _state.MapLight)};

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
    // A camera that the look has not yet been applied to on this map gets it too: the map's start applies it
    // without one, and the fog that the classic looks set there was taken away with the map before.
    const uint64_t drawingId = drawing ? drawing->Id() : 0;
    if (optionsChanged || _remasterMode != mode || (drawing && drawingId != _lookCamera) ||
        (drawing && drawing->Smoothing != MapRemaster::EffectiveAntiAliasing())) {
        if (_remasterMode != mode) {
            // A new look shows its own materials on what is already loaded.
            ApplyGrassLayers(mode);
            _foliage.ApplyMode(mode == EnvMode::Improved);
            _water.ApplyMode(mode == EnvMode::Improved);
            ApplySky(mode);
        }
        _remasterMode = mode;
        if (drawing) _lookCamera = drawingId;
        EnvCamera(drawing, mode);
        _remaster.RemasterApplyMode(mode, drawing);
    }
    // The Original look keeps the fog that the look and the view distance gave it; the others follow each frame.
    if (mode != EnvMode::Original) EnvFog(drawing, mode == EnvMode::Improved);
    _remaster.Smoothing().ApplySmoothJobs();
    if (mode == EnvMode::Improved) {
        MapRemaster::RemasterUpdate(camera, lighting.Fog.Tint, _state.LightColor, _state.LightIntensity,
                                    _state.Daylight);
    } else {
        lighting.Ambient = AmbientLight::Flat(MapRemaster::FlatAmbient);
    }
}

void MapEnvironment::EnvFog(Camera* cam, bool improved) {
    if (!cam || !Engine::Exists()) return;
    FogSettings& fog = Engine::Current().GetGraphics().Lighting.Fog;
    fog.Enabled = true;
    if (!improved) {
        fog.Tint = OriginalFog;
        fog.End = std::max(100.0f, cam->Far * 0.95f);
        fog.Start = fog.End * 0.2f;
    } else if (_settings.HasFog) {
        Color colour = _settings.FogColor;
        if (ZqEnvironment::EffectiveSeason() == Season::Winter) {
            // Winter air: the map's colour drawn most of the way towards a cold grey of its own brightness.
            const float l = 0.3f * colour.R + 0.59f * colour.G + 0.11f * colour.B;
            const Color cold{0.92f * l + 0.08f, 0.97f * l + 0.09f, 1.05f * l + 0.12f, 1};
            colour = {colour.R + (cold.R - colour.R) * 0.65f, colour.G + (cold.G - colour.G) * 0.65f,
                      colour.B + (cold.B - colour.B) * 0.65f, 1};
        }
        // The tint falls on a copy of the map's own colour every frame, so that it never compounds.
        if (_cycleOn) colour = Times(colour, _state.FogTint);
        colour.A = 1;
        fog.Tint = colour;
        fog.End = std::min(_settings.FogEnd * ZqCoords::Scale, cam->Far * 0.98f);
        fog.Start = std::min(_settings.FogStart * ZqCoords::Scale, fog.End * 0.9f);
    }
    // A map without fog of its own keeps the fog it had.
    if (!improved || _settings.HasFog) cam->Background = fog.Tint;
    PropertyBlock& globals = Engine::Current().GetGraphics().Globals;
    const Vec4 horizon = fog.Tint.ToLinear();
    globals.SetColor("_ZqSkyHorizon", fog.Tint);
    globals.SetVector("_ZqSkyZenith", horizon + (Vec4(0.1f, 0.22f, 0.55f, 1) - horizon) * 0.55f);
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
    _lookCamera = 0;
    if (const NodeHandle fill = MapRemaster::FillLight()) fill->SetActive(false);
    _water.Unload();
    _foliage.Unload();
    if (_active) GiveSunBack();
    if (_probe) _probe->Destroy();
    _probe = {};
    _grassNodes.clear();
    _skySwaps.clear();
    ProbeRenders = 0;
    if (_clouds) _clouds->Destroy();
    _clouds = _sky = _root = {};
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

void MapEnvironment::PrepareSky(Node& sky) {
    _skySwaps.clear();
    _skyY = sky.LocalPosition().y;
    int order = 0;
    bool first = true;
    // A material shared by several parts of the sky gets one sky material, in the place of its first slot.
    std::map<const Material*, MaterialPtr> made;
    // One sky per child, in the map's order: the Improved look draws the first with its own shader and hides the
    // others, which the classic looks lay over it.
    for (const NodeHandle& layer : sky.Children()) {
        for (const Handle<Renderer>& renderer : layer->GetAllInChildren<Renderer>(Search::All)) {
            SkySwap swap{.Target = renderer, .Own = renderer->Materials};
            if (first) {
                for (const MaterialPtr& material : renderer->Materials) {
                    const int slot = order++;
                    const auto [at, fresh] = made.try_emplace(material.get());
                    if (fresh) at->second = SkyMaterial(material, slot, _settings.NoFogSky);
                    swap.Improved.push_back(at->second ? at->second : material);
                }
            }
            _skySwaps.push_back(std::move(swap));
        }
        first = false;
    }
    ApplySky(ZqEnvironment::Mode());
}

void MapEnvironment::ApplySky(EnvMode mode) {
    const bool improved = mode == EnvMode::Improved;
    std::erase_if(_skySwaps, [](const SkySwap& swap) { return !swap.Target; });
    for (const SkySwap& swap : _skySwaps) {
        const bool has = !swap.Improved.empty();
        swap.Target->SetEnabled(!improved || has);
        swap.Target->Materials = improved && has ? swap.Improved : swap.Own;
    }
    // The classic sky keeps the height it was laid at; the Improved one follows the eye.
    if (!improved && _sky) {
        const Vec3 at = _sky->LocalPosition();
        _sky->SetLocalPosition({at.x, _skyY, at.z});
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
    _cloudMat->SetFloat("_Winter", ZqEnvironment::EffectiveSeason() == Season::Winter ? 1.0f : 0.0f);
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
    // The Low look spares the copies of the opaque scene that transparent surfaces may read; their shaders then take
    // the fog's colour and the far plane.
    cam->AllowSceneCopies = mode != EnvMode::Low;
    if (mode != EnvMode::Improved) EnvFog(cam, false);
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
    // A whole refresh in one frame was the longest frame of a run; a face a frame spreads it over six.
    probe->FacesPerFrame = std::exchange(_probeWhole, false) ? 6 : 1;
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
