#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "Platform/Settings.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "UI/Options/ZqOptions.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {
namespace {

TEST(OptionsLink, StartUpLoadsTheStoredOptionsAndTheShadowLevelSetsTheShadowDistance) {
    ScopedPlatform platform;
    ZqOptions::V = {};
    Settings::Current().SetString(ZqOptions::Key, R"({"shadow":1,"cameraMode":3})");
    MemoryLog log;
    {
        ZqGameApp app{log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
        app.Start();
        EXPECT_EQ(ZqOptions::V.cameraMode, 3);
        ZqOptions::Set("shadow", 3);
        EXPECT_FLOAT_EQ(ZqGraphics::Current().shadowDistance, 60);
        EXPECT_EQ(ZqGraphics::Current().preset, GraphicsPreset::Custom);
        const float before = ZqGraphics::Current().shadowDistance;
        ZqOptions::Set("sfx", 10);
        EXPECT_FLOAT_EQ(ZqGraphics::Current().shadowDistance, before) << "only the shadow level moves it";
    }
    // With the controller gone nothing follows the store any more.
    ZqOptions::Set("shadow", 0);
    EXPECT_FLOAT_EQ(ZqGraphics::Current().shadowDistance, 60);
    ZqOptions::V = {};
}

}  // namespace
}  // namespace zq
