#include <cstdlib>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "ClientRun.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Texture.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/e2e/InProcessClient.h"
#include "View/Assets/ZqMaterialLib.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqDayNight.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {
namespace {

struct Look {
    EnvOptions Options;
    bool TimeStands = false;
};

/// The look that a headless client in this process holds at its first frame, with the settings under `home`; then it
/// chooses the `named` look, if any, as a tour does, and quits.
std::optional<Look> LookAtStart(const TempDir& home, std::string_view named = {}) {
    MemoryLog log;
    InProcessClient client;
    client.Arguments = {"--headless", "--home", home.Root().string(), "--data", SampleGameFolder().string()};
    client.Log = &log;
    std::optional<Look> look;
    client.EachFrame = [&](ZqGameApp& app) {
        if (look) return;
        look = Look{ZqEnvironment::Options(), ZqDayNight::TimeOverride.has_value()};
        if (!named.empty()) ZqEnvironment::ApplyModeString(named);
        app.App.Quit(0);
    };
    EXPECT_EQ(client.Run(), 0) << log.Text();
    return look;
}

// Clients run one after the other in one process each read the look of their own settings, whatever the one before
// them read or chose.
TEST(InProcessLook, EachClientReadsTheLookOfItsOwnSettings) {
    TempDir plain, fresh;
    ChooseThePlainestLook(plain);
    const std::optional<Look> first = LookAtStart(plain);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Options.mode, int(EnvMode::Low));
    EXPECT_FALSE(first->Options.waterReflections);

    const EnvOptions defaults;
    const std::optional<Look> second = LookAtStart(fresh, "Original:Night:NoReflect");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Options.mode, defaults.mode);
    EXPECT_EQ(second->Options.waterReflections, defaults.waterReflections);
    EXPECT_EQ(second->Options.ssao, defaults.ssao);

    // The look that the second chose by name held for it alone.
    const std::optional<Look> third = LookAtStart(fresh);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Options.mode, defaults.mode);
    EXPECT_EQ(third->Options.waterReflections, defaults.waterReflections);
    EXPECT_FALSE(third->TimeStands);
}

// A client finds the maps' air and light in its own game folder, and leaves no folder of its own behind for the
// next client of the process, whose game may lie elsewhere.
TEST(InProcessLook, AClientLeavesTheNextToFindTheMapsLightInItsOwnGame) {
    TempDir home;
    ASSERT_TRUE(MapEnvironment::DataFile.empty());
    ASSERT_TRUE(LookAtStart(home));
    EXPECT_TRUE(MapEnvironment::DataFile.empty()) << MapEnvironment::DataFile;
}

// The material library's textures are made again for each client's device: the detail noise that a later client
// draws with reads as it did in the first.
TEST(InProcessLook, ALaterClientDrawsWithTheMaterialLibrarysTexturesAsTheFirstDid) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const auto detail = [] {
        TempDir home;
        MemoryLog log;
        InProcessClient client;
        client.Arguments = {"--home", home.Root().string(), "--data", SampleGameFolder().string(), "--size", "96x64"};
        client.Log = &log;
        Image read;
        client.EachFrame = [&](ZqGameApp& app) {
            read = ZqMaterialLib::DetailTex()->ReadPixels(16, 16);
            app.App.Quit(0);
        };
        EXPECT_EQ(client.Run(), 0) << log.Text();
        return read;
    };
    const Image first = detail();
    ASSERT_EQ(first.Pixels.size(), 16u * 16u);
    EXPECT_NE(first.At(3, 5), (Color32{0, 0, 0, 0})) << "the noise has no empty texel";
    const Image second = detail();
    EXPECT_EQ(second.Pixels, first.Pixels);
}

}  // namespace
}  // namespace zq
