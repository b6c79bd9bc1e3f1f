/*
 * Checks that saved options reach the running game and that later changes are passed on. The tests
 * start a controller over a headless engine and write through the settings, the options store or
 * ApplyGraphics. They then read the result where it lands: the camera's far plane, the map's
 * stream distance, the engine's graphics settings and the static object distance. Saved text has
 * to be written before the controller starts.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Play/OptionsLink.h"
#include "Engine/Render/Graphics.h"
#include "Platform/Settings.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "UI/Options/ZqOptions.h"
#include "View/Map/Graphics/GraphicsOptions.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// A controller started at once over a headless engine, so that it has a world view and a camera.
class OptionsLinkTest : public ::testing::Test {
protected:
    // The options store is static and outlives a test, so it is emptied on both sides; otherwise a
    // cameraMode of 3 set here would still be there for the next test.
    OptionsLinkTest() { ZqOptions::V = {}; }
    ~OptionsLinkTest() override { ZqOptions::V = {}; }

    // The new controller is built before the assignment destroys an old one, so a test that starts
    // twice resets _app in between.
    ZqGameApp& Start() {
        _app = std::make_unique<ZqGameApp>(_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false});
        _app->Start();
        return *_app;
    }
    ZqWorldView& World() { return *_app->World(); }

    // Members are destroyed in reverse order: the controller goes first, while the log, engine and
    // platform it was started over still exist.
    ScopedPlatform _platform;
    HeadlessEngine _engine;
    MemoryLog _log;
    std::unique_ptr<ZqGameApp> _app;
};

TEST_F(OptionsLinkTest, TheSavedGraphicsOptionsAreInForceFromTheStartAndReachTheWorldView) {
    struct Case {
        const char* Saved;
        GraphicsPreset Preset;
        float Far, Stream;
        AnisotropicFiltering Anisotropy;
    };
    // Case keeps only a pointer into this string, so it has to live as long as the loop.
    const std::string low = MiniJson::Write(GraphicsOptions::ForDesktop(GraphicsPreset::Low).ToJson());
    // The desktop's default is High: 1,500 m of view, which the map streams to 16,500 units.
    for (const Case& c : {Case{"", GraphicsPreset::High, 1500, 16500, AnisotropicFiltering::ForcedOn},
                          Case{low.c_str(), GraphicsPreset::Low, 400, 4400, AnisotropicFiltering::Off}}) {
        Settings::Current().SetString(ZqGraphics::SettingsKey, c.Saved);
        ZqGameApp& app = Start();
        EXPECT_EQ(app.PlayerOptions.Gfx.preset, c.Preset);
        EXPECT_EQ(ZqGraphics::Current().preset, c.Preset);
        EXPECT_FLOAT_EQ(World().MainCamera()->Far, c.Far);
        EXPECT_FLOAT_EQ(World().Map.StreamDistance, c.Stream);
        EXPECT_EQ(_engine.GetGraphics().Settings.Anisotropy, c.Anisotropy);
        _app.reset();
    }
}

TEST_F(OptionsLinkTest, ApplyingGraphicsSavesThemAndHandsTheViewDistanceToTheWorldView) {
    ZqGameApp& app = Start();
    app.PlayerOptions.ApplyGraphics(GraphicsOptions::ForDesktop(GraphicsPreset::Ultra));
    // LoadSaved reads the options back from the settings, so this proves the saving, while Gfx
    // below shows what is in force.
    EXPECT_EQ(ZqGraphics::LoadSaved().preset, GraphicsPreset::Ultra);
    EXPECT_EQ(app.PlayerOptions.Gfx.preset, GraphicsPreset::Ultra);
    EXPECT_EQ(_engine.GetGraphics().Settings.ShadowResolution, 4096);
    EXPECT_FLOAT_EQ(World().MainCamera()->Far, 2500);
    // The stream distance is eleven times the view distance: 2500 gives 27500, as 1500 gives 16500
    // above.
    EXPECT_FLOAT_EQ(World().Map.StreamDistance, 27500);
    EXPECT_FLOAT_EQ(_engine.GetGraphics().Lighting.Fog.End, 2375);
}

TEST_F(OptionsLinkTest, TheShadowLevelMakesTheOptionsCustomAndTheObjectDistanceFollowsEveryChange) {
    Settings::Current().SetString(ZqOptions::Key, R"({"shadow":1,"cameraMode":3,"viewRange":2})");
    ZqGameApp& app = Start();
    EXPECT_EQ(ZqOptions::V.cameraMode, 3);
    const float near = ZqOptions::ObjectDistance();
    EXPECT_FLOAT_EQ(EntityViews::ObjectDistance, near) << "set once at the start";
    ZqOptions::Set("viewRange", 4);
    EXPECT_GT(EntityViews::ObjectDistance, near);
    EXPECT_FLOAT_EQ(EntityViews::ObjectDistance, ZqOptions::ObjectDistance());

    ZqOptions::Set("shadow", 3);
    // A reference, so the checks below see later changes; "before" is a copy and keeps the old
    // distance.
    const GraphicsOptions& gfx = app.PlayerOptions.Gfx;
    EXPECT_FLOAT_EQ(gfx.shadowDistance, ZqOptions::ShadowDistanceOf(3));
    EXPECT_EQ(gfx.preset, GraphicsPreset::Custom);
    EXPECT_EQ(ZqGraphics::LoadSaved().preset, GraphicsPreset::Custom) << "it goes through the saving hand-over";
    EXPECT_FLOAT_EQ(gfx.viewDistance, 1500) << "the rest of the options in force stay";
    const float before = gfx.shadowDistance;
    ZqOptions::Set("sfx", 10);
    EXPECT_FLOAT_EQ(gfx.shadowDistance, before) << "only the shadow level moves it";

    // With the controller gone nothing follows the store any more.
    _app.reset();
    // Level 0 would move the shadow distance if a subscription had outlived the controller. The
    // check reads the static options, because gfx now refers to a destroyed object.
    ZqOptions::Set("shadow", 0);
    EXPECT_FLOAT_EQ(ZqGraphics::Current().shadowDistance, before);
}

}  // namespace
}  // namespace zq
