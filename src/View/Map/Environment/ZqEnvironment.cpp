/*
 * Holds the player's choice of look for the process and carries it into shader globals, ambient
 * occlusion and a post-processing volume. Options loads the saved choice on first use, and changes
 * go through Set, which stores them, optionally saves them, calls ApplyGlobals and then tells the
 * listeners. ApplyGlobals ends in Tick and ApplyVolume, so one call brings the rendering in line
 * with the options. The first switch of ambient occlusion on an engine records the setting found
 * there, and RestoreProject puts it back. Without an engine the options still change, but nothing
 * is drawn from them.
 */
#include "View/Map/Environment/ZqEnvironment.h"

#include <stdexcept>

#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/PostVolume.h"
#include "Engine/Scene/Scene.h"
#include "Platform/Settings.h"
#include "View/Assets/ZqMaterialLib.h"
#include "View/Map/Environment/ZqDayNight.h"
#include "View/Map/Environment/ZqSeasons.h"
#include "View/Map/Remaster/MapRemaster.h"

namespace zq {

Json EnvOptions::ToJson() const {
    return Json::Object({{"mode", mode},
                         {"waterReflections", waterReflections},
                         {"foliageWind", foliageWind},
                         {"ssao", ssao},
                         {"season", season},
                         {"snowfall", snowfall},
                         {"dayNight", dayNight},
                         {"dayNightMinutes", dayNightMinutes},
                         {"denseGrass", denseGrass},
                         {"modernMaterials", modernMaterials},
                         {"modernCharacters", modernCharacters},
                         {"antiAliasing", antiAliasing}});
}

// The keys must match those in ToJson; an option missing on either side would not survive a save
// and a load.
void ReadJson(const Json& json, EnvOptions& o) {
    json.Read("mode", o.mode);
    json.Read("waterReflections", o.waterReflections);
    json.Read("foliageWind", o.foliageWind);
    json.Read("ssao", o.ssao);
    json.Read("season", o.season);
    json.Read("snowfall", o.snowfall);
    json.Read("dayNight", o.dayNight);
    json.Read("dayNightMinutes", o.dayNightMinutes);
    json.Read("denseGrass", o.denseGrass);
    json.Read("modernMaterials", o.modernMaterials);
    json.Read("modernCharacters", o.modernCharacters);
    json.Read("antiAliasing", o.antiAliasing);
}

namespace ZqEnvironment {
namespace {

struct State {
    std::optional<EnvOptions> Current;
    Signal<> Changed;
    // Negative until the first Tick, which then has no earlier time to report.
    float LastTime = -1;
    float PrevTime = 0;
    // Made by ApplyVolume when a look first needs it; empty until then.
    NodeHandle Volume;
    float SharpnessBloom = 0;
    /// The pipeline's ambient occlusion before the looks first switched it, and the engine it was read from.
    std::optional<bool> SsaoWas;
    // Compared with the running engine's serial, so that a setting read from one engine is never
    // written into another.
    uint64_t SsaoEngine = 0;
    Subscription SsaoQuit;
};

// Built on first use, so code that runs during static initialisation can reach it too.
State& Held() {
    static State state;
    return state;
}

// Takes a name or a plain number. The number is not checked against the modes here; Mode() clamps
// it, so 7 reads as 2.
std::optional<EnvMode> ParseMode(std::string_view token) {
    if (token == "Low") return EnvMode::Low;
    if (token == "Original") return EnvMode::Original;
    if (token == "Improved") return EnvMode::Improved;
    if (const std::optional<int> number = ParseInt<int>(token)) return EnvMode(*number);
    return std::nullopt;
}

// The index is stored as the season number, so the order of the names has to follow the values of
// Season.
std::optional<int> ParseSeason(std::string_view token) {
    constexpr std::string_view Names[] = {"Spring", "Summer", "Autumn", "Winter"};
    for (int i = 0; i < 4; ++i) {
        if (token == Names[i]) return i;
    }
    return std::nullopt;
}

}  // namespace

// The reference shows the held options, which Set overwrites in place; a caller that wants to keep
// or edit them needs a copy.
const EnvOptions& Options() {
    State& state = Held();
    if (!state.Current) {
        state.Current = LoadSaved();
        // The clock reads the day's length from here, so a saved length holds from the first frame on.
        ZqDayNight::DayNightMinutes = float(std::max(1, state.Current->dayNightMinutes));
    }
    return *state.Current;
}

EnvMode Mode() {
    return EnvMode(std::clamp(Options().mode, 0, 2));
}

Signal<>& Changed() {
    return Held().Changed;
}

// Empty, unreadable or non-object text gives the defaults. The options are filled in a local, so
// an exception halfway through drops what was read up to then.
EnvOptions LoadSaved() {
    try {
        const std::string text = Settings::Current().GetString(PrefKey);
        if (!text.empty()) {
            const Json json = MiniJson::Parse(text);
            if (json.IsObject()) {
                EnvOptions options;
                json.ReadInto(options);
                return options;
            }
        }
    } catch (const std::exception&) {
        // Broken saved options give the defaults.
    }
    return {};
}

// Returns to the state before first use; the next call of Options loads the saved choice again.
// Listeners are not told.
void Forget() {
    State& state = Held();
    // Must come before the resets, since it needs both the recorded setting and the engine's
    // serial.
    RestoreProject();
    state.SsaoWas.reset();
    state.SsaoEngine = 0;
    state.SsaoQuit = {};
    state.Current.reset();
    state.LastTime = -1;
    state.PrevTime = 0;
    state.Volume = {};
    state.SharpnessBloom = 0;
    MapSeasonal = false;
    ZqDayNight::DayNightMinutes = float(EnvOptions{}.dayNightMinutes);
    // What a look given by name holds beside the options.
    ZqDayNight::TimeOverride.reset();
    MapRemaster::NoTaa = false;
}

// No options means the defaults. Changed comes last, so a listener finds the new options, the
// day's length and the globals already in place.
void Set(std::optional<EnvOptions> options, bool save) {
    Held().Current = options.value_or(EnvOptions{});
    if (save) {
        try {
            Settings::Current().SetString(PrefKey, MiniJson::Write(Held().Current->ToJson()));
            Settings::Current().Flush();
        } catch (const std::exception&) {
            // The options hold for this run even when they cannot be kept.
        }
    }
    // A saved or given length of zero or less counts as one minute.
    ZqDayNight::DayNightMinutes = float(std::max(1, Held().Current->dayNightMinutes));
    ApplyGlobals();
    Held().Changed.Emit();
}

void SetMode(EnvMode mode, bool save) {
    // Works on a copy, so the other options stay as they are.
    EnvOptions options = Options().Clone();
    options.mode = int(mode);
    Set(options, save);
}

// Reads a look such as "Improved:Winter:Night": the mode first, then any number of tokens, where a
// later one wins over an earlier one. Unknown tokens after the mode are passed over.
void ApplyModeString(std::string_view text) {
    const std::vector<std::string_view> tokens = Split(text, ":");
    const std::optional<EnvMode> mode = tokens.empty() ? std::nullopt : ParseMode(tokens[0]);
    // Thrown before anything has changed, so a bad name leaves the current look alone.
    if (!mode) throw std::invalid_argument("no such look: " + std::string(text));
    EnvOptions o = Options().Clone();
    // These fields start from fixed values, so the same text gives the same season, materials and
    // time whatever was chosen before. Fields not set here, such as reflections and wind, keep
    // their current values unless a token changes them.
    o.season = int(Season::Summer);
    o.dayNight = true;
    o.modernCharacters = false;
    o.mode = int(*mode);
    o.denseGrass = false;
    o.modernMaterials = false;
    ZqDayNight::TimeOverride = 0.42f;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i];
        if (const std::optional<int> season = ParseSeason(token))
            o.season = *season;
        else if (token == "Day")
            ZqDayNight::TimeOverride = 0.42f;
        else if (token == "Dusk")
            ZqDayNight::TimeOverride = 0.735f;
        else if (token == "Dawn")
            ZqDayNight::TimeOverride = 0.27f;
        else if (token == "Noon")
            ZqDayNight::TimeOverride = 0.5f;
        else if (token == "Night")
            ZqDayNight::TimeOverride = 0.0f;
        else if (token == "Clock")
            ZqDayNight::TimeOverride.reset();
        else if (token == "FixedLight")
            o.dayNight = false;
        else if (token == "Modern")
            o.modernMaterials = o.modernCharacters = true;
        else if (token == "ModernMap")
            o.modernMaterials = true;
        else if (token == "NoModern")
            o.modernMaterials = o.modernCharacters = false;
        else if (token == "VHigh")
            o.denseGrass = true;
        else if (token == "TAA")
            o.antiAliasing = 1;
        else if (token == "NoTAA")
            MapRemaster::NoTaa = true;
        else if (token == "NoSSAO")
            o.ssao = false;
        else if (token == "NoSnowfall")
            o.snowfall = 0;
        else if (token == "NoReflect")
            o.waterReflections = false;
        else if (token == "Defaults") {
            // Throws away the options gathered so far and goes back to the clock, but keeps the
            // mode; tokens after this one still apply.
            o = EnvOptions{};
            o.mode = int(*mode);
            ZqDayNight::TimeOverride.reset();
        }
    }
    // Not saved, so a look given by name does not replace the player's stored choice.
    Set(o, false);
}

Season EffectiveSeason() {
    // Seasons show in Low and Improved on maps marked seasonal; otherwise it is summer, which
    // ApplyVolume takes as no colouring.
    return Mode() != EnvMode::Original && MapSeasonal ? ZqSeasons::Current() : Season::Summer;
}

// Can be called again at any time, as it sets values outright and adds nothing up.
void ApplyGlobals() {
    if (!Engine::Exists()) return;
    const EnvOptions& o = Options();
    const bool improved = o.mode >= 2;
    Graphics& graphics = Engine::Current().GetGraphics();
    graphics.GlobalKeywords.Set("ZQ_ENV_IMPROVED", improved);
    graphics.GlobalKeywords.Set("ZQ_WATER_SSR", improved && o.waterReflections);
    // Low has none, Original the pipeline's own, Improved the player's choice.
    SetSsao(o.mode < 1 ? std::optional(false) : improved ? std::optional(o.ssao) : std::nullopt);
    PropertyBlock& globals = graphics.Globals;
    // The shaders are told of occlusion only when the mode, the option and the engine all allow
    // it.
    globals.SetFloat("_ZqSsao", improved && o.ssao && SsaoAvailable() ? 1.0f : 0.0f);
    globals.SetFloat("_ZqWind", improved && o.foliageWind ? 1.0f : 0.0f);
    globals.SetVector("_ZqWindDir", {0.8f, 0, 0.6f, 0});
    // Outside Improved, day and night are set to neutral here, so values left from an earlier look
    // do not linger; in Improved they are left alone.
    if (!improved) {
        globals.SetVector("_ZqDayLight", Vec4(1));
        globals.SetVector("_ZqNight", Vec4(0));
        globals.SetFloat("_ZqModernMat", 0);
    } else {
        globals.SetFloat("_ZqModernMat", o.modernMaterials ? 1.0f : 0.0f);
    }
    globals.SetTexture("_ZqDetailTex", ZqMaterialLib::DetailTex());
    globals.SetVector("_ZqDetailParams", {0.71428573f, 0.55f, 35, 0});
    globals.SetColor("_ZqShadowTint", {0.5f, 0.55f, 0.65f, 1});
    Tick();
    ApplyVolume();
}

bool SsaoAvailable() {
    // The pipeline's ambient occlusion comes with every engine; without one there is nothing to switch.
    return Engine::Exists();
}

// An empty value means the engine's own setting. If that was on, Low switches it off and a change
// to Original brings it back on.
void SetSsao(std::optional<bool> on) {
    if (!SsaoAvailable()) return;
    State& state = Held();
    Engine& engine = Engine::Current();
    bool& occlusion = engine.GetGraphics().Settings.AmbientOcclusion;
    // The setting has to be read before the first write to this engine, or our own switch would be
    // taken for the original.
    if (!state.SsaoWas || state.SsaoEngine != engine.Serial) {
        state.SsaoWas = occlusion;
        state.SsaoEngine = engine.Serial;
        // Puts the setting back when the engine quits, even if Forget is never called.
        state.SsaoQuit = engine.OnQuit(RestoreProject);
    }
    occlusion = on.value_or(*state.SsaoWas);
}

void RestoreProject() {
    State& state = Held();
    // Does nothing unless a setting was recorded from this very engine. The record stays, so a
    // second call does no harm.
    if (!state.SsaoWas || !Engine::Exists() || state.SsaoEngine != Engine::Current().Serial) return;
    Engine::Current().GetGraphics().Settings.AmbientOcclusion = *state.SsaoWas;
}

void SetSharpnessBloom(float bloom) {
    Held().SharpnessBloom = bloom;
    // Without a volume the value simply waits; ApplyVolume reads it when it makes one.
    if (Held().Volume) ApplyVolume();
}

void ApplyVolume() {
    if (!Engine::Exists()) return;
    State& state = Held();
    const bool improved = Improved();
    const Season season = EffectiveSeason();
    // Summer outside Improved needs no post-processing, so no volume is made for it and an
    // existing one is only disabled.
    const bool off = season == Season::Summer && !improved;
    if (!state.Volume) {
        if (off) return;
        state.Volume = Engine::Current().GetScene().Create("ZQ Environment Volume");
        state.Volume->Add<PostVolume>()->Priority = 110;
    }
    const Handle<PostVolume> volume = state.Volume->Get<PostVolume>();
    if (!volume) return;
    volume->SetEnabled(!off);
    if (off) return;
    if (improved) {
        // The wish for bloom counts only above the look's own 0.22: 0.1 still gives 0.22, while
        // 0.5 gives 0.5.
        volume->Bloom = BloomSettings{
            .Intensity = std::max(state.SharpnessBloom, 0.22f), .Threshold = 1, .Scatter = 0.6f, .Clamp = 3};
        volume->Tone = ToneMapping::Neutral;
    } else {
        // The volume is reused between looks, so what Improved left in it has to be cleared.
        volume->Bloom = BloomSettings{};
        volume->Tone = ToneMapping::None;
    }
    // The look sets the base and the season adds to it. Winter in Improved ends at a saturation of
    // 6 - 14 = -8 and an exposure of 0.33, winter in Low at -14 and 0.05.
    ColorAdjustments adjustments{
        .Exposure = improved ? 0.28f : 0.0f, .Contrast = improved ? 6.0f : 0.0f, .Saturation = improved ? 6.0f : 0.0f};
    WhiteBalance balance;
    // Each season colours the light its own way: spring fresh, autumn warm, winter cold and pale.
    switch (season) {
        case Season::Spring:
            balance = {-3, -4};
            adjustments.Saturation += 10;
            break;
        case Season::Autumn:
            balance = {9, 0};
            adjustments.Saturation += 4;
            break;
        case Season::Winter:
            balance = {-16, 3};
            adjustments.Saturation -= 14;
            adjustments.Exposure += 0.05f;
            break;
        case Season::Summer: break;
    }
    volume->Adjustments = adjustments;
    volume->Balance = balance;
}

NodeHandle Volume() {
    return Held().Volume;
}

// Publishes the current time and the one before it as a pair.
void Tick() {
    if (!Engine::Exists()) return;
    State& state = Held();
    const float time = TimeOverride ? *TimeOverride : float(Engine::Current().Time().Now);
    // A second call at the same time leaves the pair alone. After 10.0 and 10.1, another call at
    // 10.1 still reports 10.0 as the previous time, so ApplyGlobals can call this in the middle of
    // a frame.
    if (time != state.LastTime) {
        // On the first call both times are equal, so the shaders see no jump from zero.
        state.PrevTime = state.LastTime < 0 ? time : state.LastTime;
        state.LastTime = time;
    }
    PropertyBlock& globals = Engine::Current().GetGraphics().Globals;
    globals.SetFloat("_ZqTimePrev", state.PrevTime);
    globals.SetFloat("_ZqTime", time);
}

}  // namespace ZqEnvironment
}  // namespace zq
