// The sample game's digest list, as the client's own check reads and rebuilds it.
#include <filesystem>

#include <gtest/gtest.h>

#include "App/Integrity/ZqIntegrity.h"
#include "Base/Json.h"
#include "Platform/Files.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

// Rebuilds the digest list from the sample game's two data folders and expects the stored text to
// match it character for character, then runs the client's own check against that stored list and
// expects it to pass with every listed file counted.
TEST(SampleGameIntegrity, TheListIsTheOneTheClientWouldBuildAndTheGamePassesIt) {
    const ScopedPlatform platform;
    const Path game = SampleGameFolder();
    ASSERT_TRUE(std::filesystem::exists(game / "integrity.json")) << "build sample_game first";
    const std::string list = Files::ReadText(game / "integrity.json");
    EXPECT_EQ(ZqIntegrity::BuildManifest(game / "ZqData", game / "Assets" / "out"), list);

    const TempDir cache;
    ZqIntegrity check(cache / "stamps.txt");
    check.StartCheck(game / "integrity.json", game / "ZqData", game / "Assets" / "out", true);
    // The check may still be running when StartCheck returns, so its state is polled until it
    // leaves Checking, and only then is the published result read.
    ASSERT_TRUE(Eventually([&] { return check.State() != ZqIntegrity::Status::Checking; }));
    const ZqIntegrity::Result result = check.Published();
    EXPECT_EQ(result.State, ZqIntegrity::Status::Ok) << result.Problem.value_or("");
    EXPECT_EQ(result.FilesChecked, std::ssize(MiniJson::Parse(list)["files"].Members()));
    EXPECT_TRUE(check.WorldAllowed());
}

}  // namespace
}  // namespace zq
