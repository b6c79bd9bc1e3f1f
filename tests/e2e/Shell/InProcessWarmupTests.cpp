#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "Base/Bytes.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Services/ZqFs.h"
#include "Platform/Files.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "Support/e2e/InProcessClient.h"
#include "View/Assets/ZqWarmup.h"

namespace zq {
namespace {

struct WarmupAtStart {
    Path VariantFile;
    int Variants = 0;
    bool Tracing = false;
    bool DeviceTraced = false;
};

/// What the shader warm-up of a headless client in this process holds once the client has started, with its files
/// under `home`; the client quits then, and writes its lists as it ends.
WarmupAtStart Started(const TempDir& home) {
    MemoryLog log;
    InProcessClient client;
    client.Arguments = {"--headless", "--home", home.Root().string(), "--data", SampleGameFolder().string()};
    client.Log = &log;
    WarmupAtStart seen;
    bool once = false;
    client.EachFrame = [&](ZqGameApp& app) {
        if (!app.Started || std::exchange(once, true)) return;
        seen = {ZqWarmup::VariantFile(), ZqWarmup::Variants(), ZqWarmup::Tracing(),
                Engine::Current().GetGraphics().Trace != nullptr};
        app.App.Quit(0);
    };
    EXPECT_EQ(client.Run(), 0) << log.Text();
    return seen;
}

// A second client in the process starts a warm-up of its own: it reads the lists of its own folder, traces its own
// device, and writes into its folder nothing of the client before it.
TEST(InProcessWarmup, EachClientWarmsAndTracesForItsOwnDeviceAndFolder) {
    ZqWarmup::Reset();
    ZqWarmup::SetTraceOn(true);
    const TempDir first, second;
    // A line that only the first client's folder holds, and which nothing in the game draws.
    const std::string planted = "Engine/Lit|13|ZQ_ONLY_IN_THE_FIRST_FOLDER";
    const Path plantedFile = first.Root() / "files" / "pso" / "variants.txt";
    Files::CreateFolders(plantedFile.parent_path());
    Files::Write(plantedFile, AsBytes(planted + "\n"));

    const WarmupAtStart one = Started(first);
    EXPECT_EQ(one.VariantFile, plantedFile) << "the list is read where it was planted";
    EXPECT_GE(one.Variants, 1);
    EXPECT_TRUE(one.Tracing);
    EXPECT_TRUE(one.DeviceTraced);

    const WarmupAtStart two = Started(second);
    EXPECT_NE(two.VariantFile, plantedFile);
    EXPECT_TRUE(two.Tracing) << "a trace of its own begins";
    EXPECT_TRUE(two.DeviceTraced) << "on its own device";
    ASSERT_TRUE(ZqFs::Exists(two.VariantFile)) << "written as it ended";
    EXPECT_EQ(ZqFs::ReadAllText(two.VariantFile).find(planted), std::string::npos)
        << "the first client's list stays in its own folder";
    EXPECT_NE(ZqFs::ReadAllText(plantedFile).find(planted), std::string::npos);
    ZqWarmup::Reset();
}

}  // namespace
}  // namespace zq
