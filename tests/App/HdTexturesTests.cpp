/*
 * Walks one set of high-definition character textures through its life in a temporary folder:
 * incomplete, complete, declined by the player, removed and installed again. At each stage it
 * calls EnableOnce and reads back the modern look and the stored mark. The stages build on one
 * another, so their order matters.
 */
#include <gtest/gtest.h>

#include "App/Startup/ZqHdTextures.h"
#include "Platform/Settings.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {
namespace {

// Changes a clone of the current options and hands that back, so the other options keep their
// values.
void SetModern(bool on) {
    EnvOptions options = ZqEnvironment::Options().Clone();
    options.modernCharacters = on;
    ZqEnvironment::Set(options, false);
}

TEST(HdTexturesTest, TheModernLookTurnsOnOncePerInstallation) {
    ScopedPlatform platform;
    TempDir content;
    const Path assets = content.Root() / "out";
    std::filesystem::create_directories(assets);
    const Path pbr = content.Root() / "out_hd" / "Character" / "_pbr" / "Human";
    std::filesystem::create_directories(pbr);
    content.Write("out_hd/Character/_pbr/Human/body.png", "x");
    EXPECT_FALSE(ZqHdTextures::Present(assets)) << "only ORM maps count";
    SetModern(false);

    ZqHdTextures::EnableOnce(assets, true);
    EXPECT_FALSE(ZqEnvironment::Options().modernCharacters);
    // The fallback of -1 tells a key that was never written from the stored 0 that the removal
    // stage expects.
    EXPECT_EQ(Settings::Current().GetInt(ZqHdTextures::PrefKey, -1), -1) << "nothing marked without the textures";

    // The textures lie in "out_hd", the sibling of the "out" folder passed as `assets`.
    content.Write("out_hd/Character/_pbr/Human/body.ORM.dds", "x");
    ASSERT_TRUE(ZqHdTextures::Present(assets)) << "found below the folder, in any case";
    ZqHdTextures::EnableOnce(assets, false);
    EXPECT_FALSE(ZqEnvironment::Options().modernCharacters) << "a start without the launcher checks nothing";

    ZqHdTextures::EnableOnce(assets, true);
    EXPECT_TRUE(ZqEnvironment::Options().modernCharacters);
    EXPECT_EQ(Settings::Current().GetInt(ZqHdTextures::PrefKey), 1);

    // The player turns it off; later starts leave it off while the textures stay.
    SetModern(false);
    ZqHdTextures::EnableOnce(assets, true);
    EXPECT_FALSE(ZqEnvironment::Options().modernCharacters);

    // Removed, the mark goes back, and a new installation turns the look on again.
    std::filesystem::remove_all(content.Root() / "out_hd");
    ZqHdTextures::EnableOnce(assets, true);
    EXPECT_EQ(Settings::Current().GetInt(ZqHdTextures::PrefKey), 0);
    std::filesystem::create_directories(pbr);
    content.Write("out_hd/Character/_pbr/Human/body.orm.dds", "x");
    ZqHdTextures::EnableOnce(assets, true);
    EXPECT_TRUE(ZqEnvironment::Options().modernCharacters);
    // The options are reached through static calls and outlive this test, so the look is left off.
    SetModern(false);
}

}  // namespace
}  // namespace zq
