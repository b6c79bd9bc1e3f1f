#include "View/Map/Environment/MapEnvironment.h"

#include <cmath>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Tables/TableRecords.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Environment/ZqShadows.h"

namespace zq {
namespace {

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
    try {
        const Path file = DataFile.empty() ? ZqPlatformPaths::DataDir() / "map_env.json" : DataFile;
        if (ZqFs::Exists(file)) {
            const Json all = MiniJson::Parse(ZqFs::ReadAllText(file));
            if (const Json* maps = all.Obj("maps")) {
                if (const Json* own = maps->Obj(ToLower(entry.code))) _settings = MapEnvEntry::From(*own);
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] map environment: {0}", error.what());
    }
    if (root) {
        _sun = root->CreateChild("ZQ Sun");
        const Handle<Light> light = _sun->Add<Light>(LightType::Directional);
        light->CastsShadows = true;
        light->ShadowStrength = 0.85f;
    }
    _active = true;
    Update(nullptr);
}

void MapEnvironment::Update(const Camera*) {
    if (!_active || !Engine::Exists()) return;
    // Only the Improved look follows the clock; the others keep a fixed morning light.
    const bool cycle = ZqEnvironment::Improved() && ZqEnvironment::Options().dayNight;
    float time = cycle || ZqDayNight::TimeOverride ? ZqDayNight::TimeOfDay() : FixedTime;
    if (!ZqEnvironment::Improved()) time = FixedTime;
    if (cycle && !ZqDayNight::TimeOverride) {
        const float steps = std::max(24.0f, std::max(1.0f, ZqDayNight::DayNightMinutes) * 60 / StepSeconds);
        time = std::floor(time * steps) / steps;
    }
    _time = time;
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
        light->ShadowStrength = ZqEnvironment::Improved() ? 0.85f : ZqShadows::Strength;
    }
    ZqEnvironment::Tick();
    Graphics& graphics = Engine::Current().GetGraphics();
    graphics.Globals.SetVector("_ZqNight", {1 - _state.Daylight, _state.Sunset, 0, 0});
    graphics.Globals.SetColor("_ZqSunColor", _state.MapLight);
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
}

void MapEnvironment::Unload() {
    _water.Unload();
    if (_sun) _sun->Destroy();
    _sun = {};
    if (_active && Engine::Exists()) {
        Graphics& graphics = Engine::Current().GetGraphics();
        graphics.Globals.SetVector("_ZqNight", Vec4(0));
        graphics.Globals.SetColor("_ZqSunColor", Color::Black);
        graphics.Lighting.Fog.Enabled = false;
        graphics.Lighting.Sun = {};
    }
    _active = false;
}

}  // namespace zq
