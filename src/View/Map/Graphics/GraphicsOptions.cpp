/*
 * Turns a graphics choice into renderer state and back into saved text. A preset picks a row of
 * numbers from the desktop or the mobile table, and the resulting options travel as one JSON
 * object through the settings store. Applying them records them as current, keeps a one-time copy
 * of the engine's earlier state, then writes the clamped values to the renderer, the window and
 * the camera. In a developer's run that copy can be written back, after which the next apply takes
 * a new one. The current options and the copy are function-local statics shared by the whole
 * process.
 */
#include "View/Map/Graphics/GraphicsOptions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Base/Format.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Platform/Launch.h"
#include "Platform/Settings.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Map/Remaster/MapRemaster.h"

namespace zq {
namespace {

// Both tables are indexed by number in `Describe`, so their order must follow `GraphicsPreset` and
// `GraphicsOptions::Filter`.
constexpr std::string_view PresetNames[] = {"Low", "Medium", "High", "Ultra", "Custom"};
constexpr std::string_view FilterNames[] = {"Auto", "Linear", "Point", "FSR", "STP"};

// Takes a plain int because the filter is stored as one; a number outside the enum ends up as
// Auto.
Upscaler ToUpscaler(int filter) {
    switch (filter) {
        case GraphicsOptions::Linear: return Upscaler::Linear;
        case GraphicsOptions::Point: return Upscaler::Point;
        case GraphicsOptions::Fsr: return Upscaler::EdgeAdaptive;
        case GraphicsOptions::Stp: return Upscaler::Temporal;
        default: return Upscaler::Auto;
    }
}

/// What `Apply` changes in the engine, as it was before the first apply, so that a developer's run can put it back.
struct EngineSnapshot {
    // The serial of the engine that the copy was taken from; `Restore` writes nothing back to an
    // engine with another serial.
    uint64_t Engine = 0;
    RenderSettings Settings;
    bool VSync = true;
    bool PlainDetail = false;
};

// Empty until the first `Apply` with an engine running, and empty again after a `Restore` that
// went through.
std::optional<EngineSnapshot>& Snapshot() {
    static std::optional<EngineSnapshot> snapshot;
    return snapshot;
}

// Must run before `Apply` writes its first setting. Later applies to the same engine return early,
// as a second copy would hold values already changed by the first.
void TakeSnapshot(Engine& engine) {
    std::optional<EngineSnapshot>& snapshot = Snapshot();
    // A snapshot of an engine that has gone since says nothing about this one.
    if (snapshot && snapshot->Engine == engine.Serial) return;
    Graphics& graphics = engine.GetGraphics();
    snapshot = EngineSnapshot{engine.Serial, graphics.Settings, engine.GetWindow().VSync(),
                              graphics.GlobalKeywords.Has(PlainDetailKeyword)};
}

}  // namespace

GraphicsPreset GraphicsOptions::DefaultPreset() {
    return ZqPlatformPaths::IsMobile() ? GraphicsPreset::Medium : GraphicsPreset::High;
}

// `Custom` has no numbers of its own: it takes High's row on the desktop and Medium's on mobile,
// the same presets that `DefaultPreset` gives there.
GraphicsOptions GraphicsOptions::For(GraphicsPreset preset) {
    return ZqPlatformPaths::IsMobile() ? ForMobile(preset) : ForDesktop(preset);
}

// Fields without a column keep the initialisers of the struct, among them the temporal upscaler,
// vSync on and no frame rate target.
GraphicsOptions GraphicsOptions::ForDesktop(GraphicsPreset preset) {
    GraphicsOptions o;
    o.preset = preset;
    struct Row {
        float Scale;
        int Mips;
        float Shadows;
        int ShadowSide;
        float View;
        float Lod;
        int Aniso;
        float Budget;
        bool Hdr;
    };
    static constexpr Row Rows[] = {
        {0.67f, 2, 30, 1024, 400, 0.7f, 0, 256, false},
        {0.8f, 1, 60, 2048, 800, 1, 1, 512, true},
        {1, 0, 120, 2048, 1500, 1.5f, 2, 1024, true},
        {1, 0, 200, 4096, 2500, 2, 2, 2048, true},
    };
    // Custom is 4 and would otherwise be clamped to Ultra's row 3, so it is sent to row 2 first.
    // The clamp keeps any other stray number inside the table.
    const Row& row = Rows[preset == GraphicsPreset::Custom ? 2 : std::clamp(int(preset), 0, 3)];
    o.renderScale = row.Scale;
    o.textureMipLimit = row.Mips;
    o.shadowDistance = row.Shadows;
    o.shadowResolution = row.ShadowSide;
    o.viewDistance = row.View;
    o.lodBias = row.Lod;
    o.anisotropic = row.Aniso;
    o.mipStreamingBudgetMB = row.Budget;
    o.hdr = row.Hdr;
    return o;
}

GraphicsOptions GraphicsOptions::ForMobile(GraphicsPreset preset) {
    GraphicsOptions o;
    o.preset = preset;
    o.upscaler = Linear;
    // HDR stays off for every mobile preset, since the rows below have no column for it.
    o.hdr = false;
    o.anisotropic = 0;
    o.shadowResolution = 1024;
    struct Row {
        float Scale;
        int Filter;
        int Mips;
        float View;
        float Lod;
        float Budget;
        float Shadows;
        int ShadowSide;
        int Aniso;
        int Fps;
        bool MapHd;
    };
    // The second column holds `Filter` numbers: High's row upscales with 3 (Fsr), the others with
    // 1 (Linear). A shadow distance of 0, as in Low's row, makes `ApplyCamera` turn shadows off.
    static constexpr Row Rows[] = {
        {0.7f, 1, 1, 300, 0.6f, 256, 0, 1024, 0, 30, false},
        {0.8f, 1, 0, 400, 0.8f, 384, 40, 1024, 0, 30, true},
        {0.85f, 3, 0, 500, 1, 512, 60, 1024, 1, 60, true},
        {1, 1, 0, 600, 1.2f, 768, 80, 2048, 1, 60, true},
    };
    const Row& row = Rows[preset == GraphicsPreset::Custom ? 1 : std::clamp(int(preset), 0, 3)];
    o.renderScale = row.Scale;
    o.upscaler = row.Filter;
    o.textureMipLimit = row.Mips;
    o.viewDistance = row.View;
    o.lodBias = row.Lod;
    o.mipStreamingBudgetMB = row.Budget;
    o.shadowDistance = row.Shadows;
    o.shadowResolution = row.ShadowSide;
    o.anisotropic = row.Aniso;
    o.targetFps = row.Fps;
    o.mapHd = row.MapHd;
    return o;
}

namespace {

// Low, or a custom mix made from it on the desktop, which its shadow map tells (the options page never changes it,
// and only Low's is 1024).
bool FromLow(const GraphicsOptions& o) {
    if (o.preset == GraphicsPreset::Low) return true;
    const bool lowMap = o.shadowResolution <= GraphicsOptions::ForDesktop(GraphicsPreset::Low).shadowResolution;
    // Mobile is left out because three of its four rows share a 1024 map, so there the size could
    // not tell Low from Medium or High. On the desktop a custom mix with 1024 counts as Low's, one
    // with 2048 does not.
    return o.preset == GraphicsPreset::Custom && lowMap && !ZqPlatformPaths::IsMobile();
}

}  // namespace

// Decided by the map size in the options, not by the preset's name. The mobile rows end at 2048,
// below the 4096 asked for here, so each mobile preset gets the single read.
ShadowFilter GraphicsOptions::ShadowFiltering() const {
    // The tent reads the map four times a pixel, which a software renderer pays for on every shadowed pixel of the
    // ground; only Ultra's map, whose texels are the finest, is worth it.
    const bool finestMap = shadowResolution >= ForDesktop(GraphicsPreset::Ultra).shadowResolution;
    return finestMap ? ShadowFilter::Tent : ShadowFilter::OneTap;
}

bool GraphicsOptions::PlainDetail() const {
    return FromLow(*this);
}

// The keys must match those in `ReadJson`; a key changed on one side alone no longer carries its
// value across a save and a load.
Json GraphicsOptions::ToJson() const {
    return Json::Object({{"preset", int(preset)},
                         {"renderScale", renderScale},
                         {"upscaler", upscaler},
                         {"textureMipLimit", textureMipLimit},
                         {"mipStreaming", mipStreaming},
                         {"mipStreamingBudgetMB", mipStreamingBudgetMB},
                         {"shadowDistance", shadowDistance},
                         {"shadowResolution", shadowResolution},
                         {"viewDistance", viewDistance},
                         {"lodBias", lodBias},
                         {"anisotropic", anisotropic},
                         {"vSync", vSync},
                         {"targetFps", targetFps},
                         {"hdr", hdr},
                         {"uiHd", uiHd},
                         {"mapHd", mapHd}});
}

// No range is checked here. `Apply` puts the limits on scale, mip limit and anisotropy, and
// `Describe` clamps the numbers that it uses as indices.
void ReadJson(const Json& json, GraphicsOptions& o) {
    json.Read("preset", o.preset);
    json.Read("renderScale", o.renderScale);
    json.Read("upscaler", o.upscaler);
    json.Read("textureMipLimit", o.textureMipLimit);
    json.Read("mipStreaming", o.mipStreaming);
    json.Read("mipStreamingBudgetMB", o.mipStreamingBudgetMB);
    json.Read("shadowDistance", o.shadowDistance);
    json.Read("shadowResolution", o.shadowResolution);
    json.Read("viewDistance", o.viewDistance);
    json.Read("lodBias", o.lodBias);
    json.Read("anisotropic", o.anisotropic);
    json.Read("vSync", o.vSync);
    json.Read("targetFps", o.targetFps);
    json.Read("hdr", o.hdr);
    json.Read("uiHd", o.uiHd);
    json.Read("mapHd", o.mapHd);
}

namespace ZqGraphics {

// Starts as the platform's default preset, not as the saved options; those arrive only when a
// caller passes the result of `LoadSaved` to `Apply`.
GraphicsOptions& Current() {
    static GraphicsOptions current = GraphicsOptions::For(GraphicsOptions::DefaultPreset());
    return current;
}

GraphicsOptions LoadSaved() {
    try {
        const std::string text = Settings::Current().GetString(SettingsKey);
        if (!text.empty()) {
            const Json json = MiniJson::Parse(text);
            if (json.IsObject()) {
                // The fields are read over the struct's own initialisers, which are desktop High's
                // values, on mobile as well.
                GraphicsOptions options;
                json.ReadInto(options);
                return options;
            }
        }
    } catch (const std::exception&) {
        // A broken saved value falls back to the default below.
    }
    // Reached with no saved text, with text that parses to something other than an object, and
    // after an exception.
    return GraphicsOptions::For(GraphicsOptions::DefaultPreset());
}

void Save(const GraphicsOptions& options) {
    try {
        Settings::Current().SetString(SettingsKey, MiniJson::Write(options.ToJson()));
        Settings::Current().Flush();
    } catch (const std::exception&) {
        // The options stay applied; only their saving failed.
    }
}

// Parses the saved text on each call and ignores `Current()`, so a changed choice shows here once
// it has been saved.
bool UiHd() {
    return LoadSaved().uiHd;
}

// Without an engine only the current options, the map texture switch and the camera are touched.
// Settings are written from `o` each time, never from what an earlier apply left, so repeated
// applies do not add up.
void Apply(const GraphicsOptions& o, Camera* camera) {
    Current() = o;
    ZqMapTextures::Hd = o.mapHd;
    if (Engine::Exists()) {
        Engine& engine = Engine::Current();
        TakeSnapshot(engine);
        RenderSettings& settings = engine.GetGraphics().Settings;
        const bool mobile = ZqPlatformPaths::IsMobile();
        settings.RenderScale = std::clamp(o.renderScale, 0.5f, 1.0f);
        int filter = o.upscaler;
        const bool temporal = MapRemaster::EffectiveAntiAliasing() == AntiAliasing::Temporal;
        // Temporal upscaling is kept only on the desktop with temporal anti-aliasing in effect.
        // Desktop Low (scale 0.67, Stp) without it becomes Fsr and so `Upscaler::EdgeAdaptive`; on
        // mobile Stp becomes Linear.
        if (filter == GraphicsOptions::Stp && (mobile || !temporal)) {
            filter = mobile ? GraphicsOptions::Linear : GraphicsOptions::Fsr;
        }
        // From 0.995 up the picture counts as full size and the chosen filter is passed over for
        // Auto.
        settings.Upscaling = o.renderScale < 0.995f ? ToUpscaler(filter) : Upscaler::Auto;
        settings.ShadowDistance = std::max(0.0f, o.shadowDistance);
        settings.ShadowResolution = mobile ? std::min(2048, o.shadowResolution) : o.shadowResolution;
        if (mobile) settings.ShadowCascades = 1;
        settings.ShadowFiltering = o.ShadowFiltering();
        engine.GetGraphics().SetOptionKeyword(PlainDetailKeyword, o.PlainDetail());
        settings.Hdr = o.hdr;
        settings.TextureMipLimit = std::clamp(o.textureMipLimit, 0, 3);
        settings.Anisotropy = AnisotropicFiltering(std::clamp(o.anisotropic, 0, 2));
        settings.LodBias = std::max(0.1f, o.lodBias);
        // A target below 1 means no choice: 30 on mobile, 0 on the desktop.
        engine.TargetFrameRate = o.targetFps >= 1 ? o.targetFps : mobile ? 30 : 0;
        // Phones never wait for the display; their frame rate is capped instead.
        engine.GetWindow().SetVSync(o.vSync && !mobile);
    }
    ApplyCamera(o, camera);
}

// A null camera is allowed and skipped. The far plane never comes nearer than 100, however short
// the view distance.
void ApplyCamera(const GraphicsOptions& o, Camera* camera) {
    if (!camera) return;
    camera->Far = std::max(100.0f, o.viewDistance);
    camera->AllowHdr = o.hdr;
    camera->RenderShadows = o.shadowDistance > 0;
}

void Restore() {
    std::optional<EngineSnapshot>& snapshot = Snapshot();
    if (!snapshot || !Launch::Current().Options.Developer) return;
    if (Engine::Exists() && Engine::Current().Serial == snapshot->Engine) {
        Engine& engine = Engine::Current();
        RenderSettings& settings = engine.GetGraphics().Settings;
        const RenderSettings& before = snapshot->Settings;
        // Fields are copied back one by one, so settings that `Apply` does not touch keep changes
        // made in the meantime.
        settings.RenderScale = before.RenderScale;
        settings.Upscaling = before.Upscaling;
        settings.ShadowDistance = before.ShadowDistance;
        settings.ShadowResolution = before.ShadowResolution;
        settings.ShadowCascades = before.ShadowCascades;
        settings.ShadowFiltering = before.ShadowFiltering;
        engine.GetGraphics().SetOptionKeyword(PlainDetailKeyword, snapshot->PlainDetail);
        settings.Hdr = before.Hdr;
        settings.TextureMipLimit = before.TextureMipLimit;
        settings.Anisotropy = before.Anisotropy;
        settings.LodBias = before.LodBias;
        engine.GetWindow().SetVSync(snapshot->VSync);
    }
    // Dropped even when the engine has been replaced, since the copy is of no use to another one.
    snapshot.reset();
}

std::string Describe(const GraphicsOptions& o) {
    const int preset = std::clamp(int(o.preset), 0, 4);
    const int filter = std::clamp(o.upscaler, 0, 4);
    // The mip limit is shown as a fraction of the side: a limit of 2 gives 1 << 2 = 4, so
    // "textures 1/4". Clamping it to 30 keeps the shift within an int.
    return Format("{0}: scale {1:0.00} {2}, textures 1/{3}, streaming {4}, ", PresetNames[preset], o.renderScale,
                  FilterNames[filter], 1 << std::clamp(o.textureMipLimit, 0, 30), o.mipStreaming ? "on" : "off") +
           Format("shadows {0:0} m, view {1:0} m", o.shadowDistance, o.viewDistance);
}

}  // namespace ZqGraphics
}  // namespace zq
