#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "Base/Format.h"
#include "ClientRun.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Texture.h"
#include "PlayRoad.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/e2e/InProcessClient.h"
#include "View/Assets/ZqMaterialLib.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqDayNight.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Environment/ZqSeasonDecor.h"
#include "View/Map/Environment/ZqSeasons.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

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

/// How a client's map is lit as it stands in the world: from its map's own environment, or not.
struct MapLight {
    bool Seasonal = false;
    float SkyTime = -1;
    float Clock = -1;
    Season Shown = Season::Summer;
};

// A client that follows one before it in the same process, which played at night in a look chosen by name as a tour
// does, lights its map as a fresh process would: from the environment file of its own game folder (the one before
// it went with that client), by the clock and in the season of the day.
TEST(InProcessLook, ALaterClientLightsItsMapFromItsOwnGameFolderByTheClock) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const auto light = [](std::string_view named) {
        LocalServer server;
        PlayRoad road(server, "nightlook", "320x200");
        road.KeepTheDefaultLook();
        MapLight seen;
        road.Then("lit by its map", [&, frames = 0](ZqGameApp& app) mutable {
            if (++frames < 10) return false;
            const MapEnvironment& environment = app.World()->Map.Environment();
            seen = {environment.Settings().Snow, environment.SkyTimeOfDay(), ZqDayNight::TimeOfDay(),
                    ZqEnvironment::EffectiveSeason()};
            if (!named.empty()) ZqEnvironment::ApplyModeString(named);
            return true;
        });
        road.Then("a while after", [frames = 0](ZqGameApp&) mutable { return ++frames > 10; });
        EXPECT_EQ(road.Play(), "") << road.Log.Text();
        return seen;
    };
    const MapLight first = light("Improved:Summer:Night");
    ASSERT_TRUE(first.Seasonal) << "the home town takes part in the seasons and the day";
    const MapLight second = light({});
    EXPECT_TRUE(second.Seasonal) << "the map's environment is read from the game folder";
    ASSERT_GE(second.SkyTime, 0) << "the day and night follow the clock";
    const float off = std::abs(second.SkyTime - second.Clock);
    EXPECT_LT(std::min(off, 1 - off), 0.01f) << "the sky at " << second.SkyTime << ", the clock at " << second.Clock;
    EXPECT_EQ(second.Shown, first.Shown);
}

// The operator's season and the season's decorations are read from the game folder of each client, not kept from
// the folder of one before it.
TEST(InProcessLook, EachClientTakesTheSeasonFilesOfItsOwnGameFolder) {
    struct Seasons {
        std::optional<Season> Operator;
        bool Decorated = false;
    };
    const auto seasons = [](std::string_view named, bool decorated) {
        TempDir game, home;
        const Path sample = SampleGameFolder();
        std::filesystem::create_directory_symlink(sample / "Assets", game / "Assets");
        std::filesystem::create_directories(game / "ZqData");
        for (const auto& entry : std::filesystem::directory_iterator(sample / "ZqData")) {
            const Path name = entry.path().filename();
            if (name != "season.json" && (decorated || name != ZqSeasonDecor::FileName))
                std::filesystem::create_symlink(entry.path(), game / "ZqData" / name);
        }
        game.Write("ZqData/season.json", Format("{\"auto\":\"{0}\"}", named));
        MemoryLog log;
        InProcessClient client;
        client.Arguments = {"--headless", "--home", home.Root().string(), "--data", game.Root().string()};
        client.Log = &log;
        Seasons read;
        client.EachFrame = [&](ZqGameApp& app) {
            read = {ZqSeasons::OperatorSeason(), ZqSeasonDecor::Data() != nullptr};
            app.App.Quit(0);
        };
        EXPECT_EQ(client.Run(), 0) << log.Text();
        return read;
    };
    const Seasons first = seasons("Winter", true);
    EXPECT_EQ(first.Operator, Season::Winter);
    EXPECT_TRUE(first.Decorated);
    const Seasons second = seasons("Summer", false);
    EXPECT_EQ(second.Operator, Season::Summer);
    EXPECT_FALSE(second.Decorated) << "this game folder has no decorations";
}

}  // namespace
}  // namespace zq
