/*
 * Checks graphics options from their preset tables, through the saved JSON record, to the
 * renderer, camera, window and map textures they are applied to. The record is the only thing that
 * lasts between runs, so choices it doesn't name, such as the shadow filter, have to be worked out
 * again from its fields. Apply writes to shared engine state and static flags, which is why the
 * tests build a new platform or engine and put the look back after changing it.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Platform/Settings.h"
#include "Support/Engine/TestEngine.h"
#include "Support/ScopedPlatform.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {
namespace {

TEST(GraphicsOptions, DescribesThePresetsOfTheTables) {
    // The texture share halves with each step of the mip limit: Low's limit of 2 reads as 1/4, and
    // a limit of 0 as 1/1.
    EXPECT_EQ(ZqGraphics::Describe(GraphicsOptions::ForDesktop(GraphicsPreset::Low)),
              "Low: scale 0.67 STP, textures 1/4, streaming on, shadows 30 m, view 400 m");
    EXPECT_EQ(ZqGraphics::Describe(GraphicsOptions::ForDesktop(GraphicsPreset::Custom)),
              "Custom: scale 1.00 STP, textures 1/1, streaming on, shadows 120 m, view 1500 m");
    EXPECT_EQ(ZqGraphics::Describe(GraphicsOptions::ForMobile(GraphicsPreset::High)),
              "High: scale 0.85 FSR, textures 1/1, streaming on, shadows 60 m, view 500 m");
    const GraphicsOptions phoneLow = GraphicsOptions::ForMobile(GraphicsPreset::Low);
    EXPECT_FALSE(phoneLow.mapHd);
    EXPECT_EQ(phoneLow.targetFps, 30);
    EXPECT_FALSE(phoneLow.hdr);
}

TEST(GraphicsOptions, DesktopPresetsFollowTheirTable) {
    // The expected values of one preset, in the order in which the rows below list them.
    struct Row {
        GraphicsPreset Preset;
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
    const Row rows[] = {
        {GraphicsPreset::Low, 0.67f, 2, 30, 1024, 400, 0.7f, 0, 256, false},
        {GraphicsPreset::Medium, 0.8f, 1, 60, 2048, 800, 1, 1, 512, true},
        {GraphicsPreset::High, 1, 0, 120, 2048, 1500, 1.5f, 2, 1024, true},
        {GraphicsPreset::Ultra, 1, 0, 200, 4096, 2500, 2, 2, 2048, true},
        {GraphicsPreset::Custom, 1, 0, 120, 2048, 1500, 1.5f, 2, 1024, true},
    };
    for (const Row& row : rows) {
        // Names the preset by its number when a check in the loop fails, since the checks
        // themselves are the same for each row.
        SCOPED_TRACE(int(row.Preset));
        const GraphicsOptions o = GraphicsOptions::ForDesktop(row.Preset);
        EXPECT_EQ(o.preset, row.Preset);
        EXPECT_EQ(o.renderScale, row.Scale);
        EXPECT_EQ(o.textureMipLimit, row.Mips);
        EXPECT_EQ(o.shadowDistance, row.Shadows);
        EXPECT_EQ(o.shadowResolution, row.ShadowSide);
        EXPECT_EQ(o.viewDistance, row.View);
        EXPECT_EQ(o.lodBias, row.Lod);
        EXPECT_EQ(o.anisotropic, row.Aniso);
        EXPECT_EQ(o.mipStreamingBudgetMB, row.Budget);
        EXPECT_EQ(o.hdr, row.Hdr);
        // What every desktop preset shares.
        EXPECT_EQ(o.upscaler, GraphicsOptions::Stp);
        EXPECT_TRUE(o.mipStreaming && o.vSync && o.uiHd && o.mapHd);
        EXPECT_EQ(o.targetFps, 0);
    }
}

TEST(GraphicsOptions, LoadsWhatWasSavedAndFallsBackOnAnythingElse) {
    ScopedPlatform platform;
    // Nothing has been written by this test yet, so this is the preset a first run gets.
    EXPECT_EQ(ZqGraphics::LoadSaved().preset, GraphicsPreset::High);
    Settings::Current().SetString(ZqGraphics::SettingsKey, R"({"preset":1})");
    const GraphicsOptions saved = ZqGraphics::LoadSaved();
    EXPECT_EQ(saved.preset, GraphicsPreset::Medium);
    // Medium's own view distance is 800, so 1500 shows that loading doesn't fill the missing
    // fields from the preset's table.
    EXPECT_EQ(saved.viewDistance, 1500) << "the other fields keep the values of a new record";
    // A record that can't be parsed gives the defaults and must not throw to the caller.
    Settings::Current().SetString(ZqGraphics::SettingsKey, "{broken");
    EXPECT_EQ(ZqGraphics::LoadSaved().preset, GraphicsPreset::High);

    GraphicsOptions low = GraphicsOptions::ForDesktop(GraphicsPreset::Low);
    // This departs from Low's table while the preset still says Low, so the comparison below fails
    // if loading rebuilds the record from its preset.
    low.uiHd = false;
    ZqGraphics::Save(low);
    EXPECT_EQ(ZqGraphics::LoadSaved().ToJson(), low.ToJson());
    EXPECT_FALSE(ZqGraphics::UiHd());
}

TEST(GraphicsOptions, ApplyToTheRendererAndTheCamera) {
    HeadlessEngine engine;
    const Handle<Camera> camera = engine.AddCamera();
    GraphicsOptions options = GraphicsOptions::ForDesktop(GraphicsPreset::Low);
    // The three values lie at or below what can be used: a scale of 0.3 is raised to 0.5, a shadow
    // distance of 0 turns the camera's shadows off, and a view distance of 20 is raised to 100.
    options.renderScale = 0.3f;
    options.shadowDistance = 0;
    options.viewDistance = 20;
    ZqGraphics::Apply(options, camera.Get());
    // A reference, so the checks after each later Apply read the new values without fetching the
    // settings again.
    const RenderSettings& settings = engine.GetGraphics().Settings;
    EXPECT_EQ(settings.RenderScale, 0.5f);
    EXPECT_EQ(settings.Upscaling, Upscaler::EdgeAdaptive) << "the temporal filter needs temporal smoothing";
    EXPECT_EQ(settings.TextureMipLimit, 2);
    EXPECT_EQ(settings.LodBias, 0.7f);
    EXPECT_FALSE(settings.Hdr);
    EXPECT_FALSE(camera->RenderShadows);
    EXPECT_EQ(camera->Far, 100);

    // So near to full size the upscaler is left at Auto, yet Current() still returns the 0.996
    // that was asked for and not a rounded value.
    options.renderScale = 0.996f;
    options.lodBias = 0;
    ZqGraphics::Apply(options, camera.Get());
    EXPECT_EQ(settings.Upscaling, Upscaler::Auto);
    EXPECT_EQ(settings.LodBias, 0.1f) << "at least 0.1";
    EXPECT_EQ(ZqGraphics::Current().renderScale, 0.996f);

    // With temporal smoothing chosen in the look's options, the temporal upscaler stays.
    EnvOptions temporal;
    temporal.antiAliasing = 1;
    // The look is set before the Apply that has to see it. The scale also drops to 0.7, because at
    // 0.996 the choice was Auto whatever the smoothing.
    ZqEnvironment::Set(temporal, false);
    options.renderScale = 0.7f;
    ZqGraphics::Apply(options, camera.Get());
    EXPECT_EQ(settings.Upscaling, Upscaler::Temporal);
    // The look is shared by the whole process, so its defaults go back before anything else reads
    // it.
    ZqEnvironment::Set(EnvOptions{}, false);

    // The display's pace and the map's HD pictures follow the record too.
    options.vSync = false;
    options.mapHd = false;
    ZqGraphics::Apply(options, camera.Get());
    EXPECT_FALSE(engine.GetWindow().VSync());
    EXPECT_FALSE(ZqMapTextures::Hd);
    // Switching both on again checks the other direction and also leaves the static Hd flag on for
    // the tests that follow.
    options.vSync = true;
    options.mapHd = true;
    ZqGraphics::Apply(options, camera.Get());
    EXPECT_TRUE(engine.GetWindow().VSync());
    EXPECT_TRUE(ZqMapTextures::Hd);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// One way of making the options, with the shadow filter and the level of detail that must come out
// of it.
struct ShadowFilterCase {
    const char* Name;
    // Starts the platform with --phone, which changes what the same preset and map side lead to.
    bool Phone;
    GraphicsPreset Preset;
    /// The shadow map's side of a custom mix; the preset's own at 0.
    int ShadowSide;
    ShadowFilter Expected;
    /// Whether the map's shaders leave their fine detail out, which only Low and what is made from it do.
    bool Plain;
};

// The custom rows show the shadow map's side standing in for the preset the mix was made from. On
// a desktop 1024 or less counts as Low, 2048 gives neither the tent nor plain detail, and 4096
// counts as Ultra. On a phone a side of 1024 does not mean Low, so the last row keeps its fine
// detail.
const ShadowFilterCase ShadowFilterCases[] = {
    {"Low", false, GraphicsPreset::Low, 0, ShadowFilter::OneTap, true},
    {"Medium", false, GraphicsPreset::Medium, 0, ShadowFilter::OneTap, false},
    {"High", false, GraphicsPreset::High, 0, ShadowFilter::OneTap, false},
    {"Ultra", false, GraphicsPreset::Ultra, 0, ShadowFilter::Tent, false},
    {"a custom mix made from Low", false, GraphicsPreset::Custom, 1024, ShadowFilter::OneTap, true},
    {"a custom mix with a smaller map", false, GraphicsPreset::Custom, 512, ShadowFilter::OneTap, true},
    {"a custom mix made from Medium", false, GraphicsPreset::Custom, 2048, ShadowFilter::OneTap, false},
    {"a custom mix made from Ultra", false, GraphicsPreset::Custom, 4096, ShadowFilter::Tent, false},
    {"a phone at Low", true, GraphicsPreset::Low, 0, ShadowFilter::OneTap, true},
    {"a phone at High", true, GraphicsPreset::High, 0, ShadowFilter::OneTap, false},
    {"a phone's custom mix", true, GraphicsPreset::Custom, 1024, ShadowFilter::OneTap, false},
};

// The soft tent of the sun's shadow's rim, four reads a pixel, comes only with Ultra's finest map; Low leaves the
// map's fine detail out for fewer reads again; a custom mix keeps its preset's choice, also after a restart, since
// the saved record says nothing of it.
TEST(GraphicsOptions, OnlyUltraFiltersTheSunsShadowWithTheTentAndLowLeavesTheMapsFineDetailOut) {
    for (const ShadowFilterCase& test : ShadowFilterCases) {
        SCOPED_TRACE(test.Name);
        // Comes before the options and the engine because For() depends on the kind of device, and
        // is made anew for each case so that no saved record carries over.
        const ScopedPlatform platform(test.Phone ? std::vector<std::string>{"--phone"} : std::vector<std::string>{});
        HeadlessEngine engine;
        GraphicsOptions options = GraphicsOptions::For(test.Preset);
        if (test.ShadowSide > 0) options.shadowResolution = test.ShadowSide;
        ZqGraphics::Save(options);
        // The checks use the loaded copy, not the options in memory, so both choices must come
        // from what the record holds.
        const GraphicsOptions saved = ZqGraphics::LoadSaved();
        EXPECT_EQ(saved.ShadowFiltering(), test.Expected);
        const bool plain = test.Plain;
        EXPECT_EQ(saved.PlainDetail(), plain);
        EXPECT_EQ(MiniJson::Write(saved.ToJson()), MiniJson::Write(options.ToJson())) << "the record is as it was";

        // The renderer is first given the opposite of both expected values. Without this, a case
        // that expects the starting value would pass even if Apply wrote nothing.
        engine.GetGraphics().Settings.ShadowFiltering =
            test.Expected == ShadowFilter::Tent ? ShadowFilter::OneTap : ShadowFilter::Tent;
        engine.GetGraphics().SetOptionKeyword(PlainDetailKeyword, !plain);
        // With no camera to set up, Apply must still reach the renderer's settings and keywords.
        ZqGraphics::Apply(saved, nullptr);
        EXPECT_EQ(engine.GetGraphics().Settings.ShadowFiltering, test.Expected);
        EXPECT_EQ(engine.GetGraphics().GlobalKeywords.Has(PlainDetailKeyword), plain);
    }
}

TEST(GraphicsOptions, ADevelopersRunGetsTheEngineBackAsItWasAndAPlayersKeepsIt) {
    for (const bool developer : {true, false}) {
        ScopedPlatform platform(developer ? std::vector<std::string>{"--developer"} : std::vector<std::string>{});
        HeadlessEngine engine;
        // A copy, since the settings themselves change with the calls below; the keywords are a
        // reference and show the state at the time of each check.
        const RenderSettings before = engine.GetGraphics().Settings;
        const KeywordSet& keywords = engine.GetGraphics().GlobalKeywords;
        ZqGraphics::Apply(GraphicsOptions::ForDesktop(GraphicsPreset::Medium), nullptr);
        // Two applies in a row, so a snapshot taken again at the second would bring back Medium's
        // values and fail the developer's checks.
        ZqGraphics::Apply(GraphicsOptions::ForDesktop(GraphicsPreset::Low), nullptr);
        ZqGraphics::Restore();
        const RenderSettings& after = engine.GetGraphics().Settings;
        if (developer) {
            EXPECT_EQ(after.RenderScale, before.RenderScale) << "what it was before the first apply";
            EXPECT_EQ(after.Anisotropy, before.Anisotropy);
            EXPECT_EQ(after.TextureMipLimit, before.TextureMipLimit);
            EXPECT_EQ(after.LodBias, before.LodBias);
            EXPECT_EQ(after.ShadowFiltering, before.ShadowFiltering);
            EXPECT_FALSE(keywords.Has(PlainDetailKeyword));
        } else {
            // For a player Restore changes nothing, and the values are still those of Low, the
            // last preset applied.
            EXPECT_EQ(after.RenderScale, 0.67f);
            EXPECT_EQ(after.Anisotropy, AnisotropicFiltering::Off);
            EXPECT_EQ(after.LodBias, 0.7f);
            EXPECT_EQ(after.ShadowFiltering, ShadowFilter::OneTap);
            EXPECT_TRUE(keywords.Has(PlainDetailKeyword));
        }
        // A second call in a row has to get through as well, with the values already put back or
        // kept.
        ZqGraphics::Restore();
    }
}

}  // namespace
}  // namespace zq
