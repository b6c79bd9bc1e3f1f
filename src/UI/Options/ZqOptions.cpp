/*
 * Keeps one set of option values in step with the saved settings, the sound, the effects and the
 * picture. A table ties each text id to a struct member, and the JSON conversions and the setters
 * by id all work through it. Loading reads, repairs two fields and applies, without saving or
 * telling anyone. A setter changes the value, then applies, saves and emits in that order, so
 * listeners find the new value already in force.
 */
#include "UI/Options/ZqOptions.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <variant>

#include "Base/Json.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/PostVolume.h"
#include "Engine/Scene/Scene.h"
#include "Platform/Settings.h"
#include "Protocol/ZqWire.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqGlowRays.h"
#include "View/Effects/ZqItemGlow.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Sound/ZqSound.h"

namespace zq {

namespace {

using Field = std::variant<int32_t ZqOptionValues::*, bool ZqOptionValues::*>;

// Which alternative Member holds is the option's type: the code tests it to tell numbers from
// flags. Flags leave Max at 0, and nothing reads it for them.
struct Option {
    std::string_view Id;
    Field Member;
    int Max = 0;  ///< The upper end of a number's range.
};

// In field order, which is also the stored order of the keys.
constexpr Option Options[] = {
    {"sfx", &ZqOptionValues::sfx, 160},
    {"bgm", &ZqOptionValues::bgm, 160},
    {"gamma", &ZqOptionValues::gamma, 10},
    {"lighting", &ZqOptionValues::lighting, 3},
    {"shadow", &ZqOptionValues::shadow, 3},
    {"viewRange", &ZqOptionValues::viewRange, 6},
    {"sharpness", &ZqOptionValues::sharpness, 2},
    {"tellBlock", &ZqOptionValues::tellBlock},
    {"partyBlock", &ZqOptionValues::partyBlock},
    {"tradeBlock", &ZqOptionValues::tradeBlock},
    {"helpOn", &ZqOptionValues::helpOn},
    {"autoCam", &ZqOptionValues::autoCam},
    {"particleOff", &ZqOptionValues::particleOff},
    {"cameraMode", &ZqOptionValues::cameraMode, 4},
    {"effects", &ZqOptionValues::effects, 2},
    {"twGlow", &ZqOptionValues::twGlow},
    {"glowRays", &ZqOptionValues::glowRays},
};

// Indexed by the lighting level, so level 2 allows 6 lights. The 0 at level 0 also switches the
// effect lights off in ApplyAll.
constexpr int LightsByLevel[] = {0, 3, 6, 10};
constexpr float ShadowByLevel[] = {40, 40, 50, 60};

// The result points into the constant table, so it stays valid for the whole run; an unknown id
// gives null.
const Option* Find(std::string_view id) {
    const auto found = std::ranges::find(Options, id, &Option::Id);
    return found == std::end(Options) ? nullptr : &*found;
}

// The volume outlives every scene load; a destroyed one is made again by the next apply.
Handle<PostVolume> OptionsVolume;

// Save swallows standard exceptions, so a failed write still reaches the listeners. The id is only
// a view: a listener that keeps it must copy it.
void Finish(std::string_view id) {
    ZqOptions::ApplyAll();
    ZqOptions::Save();
    ZqOptions::Changed().Emit(id);
}

}  // namespace

// Built on first use, so code that runs during static initialisation can connect without depending
// on the order of source files.
Signal<std::string_view>& ZqOptions::Changed() {
    static Signal<std::string_view> changed;
    return changed;
}

std::string ZqOptions::ToJson(const ZqOptionValues& values) {
    Json json = Json::Object();
    for (const Option& option : Options) {
        // The generic lambda is compiled once for each member type, so Json receives a real
        // int32_t or a real bool.
        std::visit([&](auto member) { json.Set(option.Id, Json(values.*member)); }, option.Member);
    }
    return MiniJson::Write(json);
}

ZqOptionValues ZqOptions::FromJson(std::string_view text) {
    const Json json = MiniJson::Parse(text);
    ZqOptionValues values;
    // Text that parses but is no object, such as an array, gives the defaults instead of an
    // exception.
    if (!json.IsObject()) return values;
    for (const Option& option : Options) {
        const Json& value = json[option.Id];
        if (value.IsNull()) continue;
        if (const auto* number = std::get_if<int32_t ZqOptionValues::*>(&option.Member)) {
            // The default already in place serves as the fallback. Nothing is clamped to Max here:
            // a stored lighting of 9 stays 9 in V, and DynamicLights treats it as 3.
            values.*(*number) = value.ToInt<int32_t>(values.*(*number));
        } else {
            bool& flag = values.*std::get<bool ZqOptionValues::*>(option.Member);
            // Only a JSON boolean counts; a stored 1 or "true" leaves the default.
            flag = value.IsBool() ? value.ToBool(flag) : flag;
        }
    }
    return values;
}

void ZqOptions::Load() {
    const std::string text = Settings::Current().GetString(Key);
    // Empty text leaves V as it stands; it does not reset it to the defaults.
    if (!text.empty()) {
        try {
            V = FromJson(text);
        } catch (const std::exception&) {
            // Broken text gives the defaults; it stays stored until the next save overwrites it.
            V = ZqOptionValues{};
        }
    }
    // A bad step goes back to the default and not to the nearer end: 9 becomes 5, not 6.
    if (V.viewRange < 0 || V.viewRange > 6) V.viewRange = 5;
    // A brightness step far below 0 would take the logarithm of nothing or less, so a negative step is lifted to
    // 0; a step above the slider's end is kept, since its offset is bounded anyway. The volumes stay as stored.
    V.gamma = std::max(V.gamma, 0);
    ApplyAll();
}

void ZqOptions::Save() {
    try {
        Settings& settings = Settings::Current();
        settings.SetString(Key, ToJson(V));
        settings.Flush();
    } catch (const std::exception&) {
        // The values in memory stand; the next save tries again.
    }
}

void ZqOptions::Set(std::string_view id, int value) {
    if (const Option* option = Find(id)) {
        // The id of a flag gives null here, so its value stays as it was.
        if (const auto* number = std::get_if<int32_t ZqOptionValues::*>(&option->Member))
            V.*(*number) = std::clamp(value, 0, option->Max);
        // Choosing a view range ends the automatic one even when the number stays the same. The
        // signal names only viewRange, so whoever shows autoCam has to read it again then.
        if (id == "viewRange") V.autoCam = false;
    }
    Finish(id);
}

void ZqOptions::SetFlag(std::string_view id, bool on) {
    if (const Option* option = Find(id)) {
        if (const auto* flag = std::get_if<bool ZqOptionValues::*>(&option->Member)) V.*(*flag) = on;
    }
    Finish(id);
}

Bytes ZqOptions::BlockFrame(std::string_view id) {
    const auto report = std::ranges::find(BlockReports, id, &BlockReport::Id);
    if (report == std::end(BlockReports)) return {};
    // Needs each id in BlockReports to be a bool entry of Options. A report added without one
    // would dereference null here, or make std::get throw for a number.
    const Option& option = *Find(id);
    const bool on = V.*std::get<bool ZqOptionValues::*>(option.Member);
    const uint8_t body[] = {static_cast<uint8_t>(on ? 1 : 0)};
    return ZqWire::Build(report->Op, body);
}

float ZqOptions::ObjectDistance() {
    // Step 0 gives about 200, the default step 5 about 783 and step 6 about 900.
    return float(std::clamp(V.viewRange, 0, 6) + 1) * 116.67f + 83.3f;
}

float ZqOptions::Gamma() {
    // Step 0 gives 0.8, the default step 4 gives 1.2 and step 10 gives 1.8.
    return float(V.gamma) / 10 + 0.8f;
}

int ZqOptions::DynamicLights() {
    return LightsByLevel[std::clamp(V.lighting, 0, 3)];
}

float ZqOptions::ShadowDistanceOf(int level) {
    return ShadowByLevel[std::clamp(level, 0, 3)];
}

float ZqOptions::BloomIntensity() {
    // Anything other than 0 and 1 counts as the strongest step, including stored values outside
    // the range.
    return V.sharpness == 0 ? 0.0f : V.sharpness == 1 ? 0.35f : 0.8f;
}

float ZqOptions::GammaOffset() {
    // Step 2 is neutral, as its gamma is 1. Step 4 gives log2(1.2) * 0.8, about 0.21. The clamp
    // first matters at step 16, where the result would be about 1.01.
    return std::clamp(std::log2(Gamma()) * 0.8f, -1.0f, 1.0f);
}

PostVolume* ZqOptions::Volume() {
    return OptionsVolume ? &*OptionsVolume : nullptr;
}

void ZqOptions::ApplyAll() {
    ZqSound::SfxVolume = float(V.sfx) / 160;
    ZqFx::Quality = FxQuality(std::clamp(V.effects, 0, 2));
    ZqFx::ParticlesOff = V.particleOff;
    ZqFx::Lights = DynamicLights() > 0;
    ZqSound::BgmVolume = float(V.bgm) / 160;
    // The stored overlay switch drives nothing: the overlay stays off.
    ZqItemGlow::SetOverlay(false);
    ZqGlowRays::Enabled = V.glowRays;
    // The lines above only set static values and work without an engine. The picture has to wait
    // for an apply that runs while one exists.
    if (!Engine::Exists()) return;
    Scene& scene = Engine::Current().GetScene();
    if (!OptionsVolume) {
        const NodeHandle node = scene.Create("ZQ Options Volume");
        OptionsVolume = node->Add<PostVolume>();
        OptionsVolume->Priority = 100;
    }
    OptionsVolume->GammaOffset = GammaOffset();
    OptionsVolume->Bloom = BloomSettings{.Intensity = BloomIntensity(), .Threshold = 0.9f, .Clamp = 3};
    ZqEnvironment::SetSharpnessBloom(BloomIntensity());
    // The highest level asks for 10 lights, but the limit never goes above MaxPointLights.
    Engine::Current().GetGraphics().Settings.PointLightLimit = std::min(DynamicLights(), MaxPointLights);
    // Reaches only the cameras that the scene has now; one created later is not covered until the
    // next apply.
    for (const Handle<Camera>& camera : scene.FindAll<Camera>())
        camera->PostProcessing = true;
}

}  // namespace zq
