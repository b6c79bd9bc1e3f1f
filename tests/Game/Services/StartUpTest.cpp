/*
 * Tests what happens before play begins: handing a direct start over to the launcher, reading
 * feature switches from arguments and environment, and making the machine identifier. The code
 * under test keeps its state in statics, so each test installs a fresh platform or game data and
 * puts back the statics that its fixture does not cover. Real files and a real child process are
 * used for the hand-off.
 */
#include <system_error>

#include <gmock/gmock.h>

#include "Game/Services/ZqDirectStart.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/Services/ZqMachineId.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

using Args = std::vector<std::string>;

TEST(DirectStart, HandsItsArgumentsToTheLauncherUntouched) {
    const ScopedPlatform platform;
    // The autoplay flag comes last here but is expected first and only once. The argument with a
    // space, a semicolon and $(x) shows that no shell splits or expands it on the way.
    Launch::Current().Arguments = {"-zqLang", "a b; $(x)", "--zqv-autoplay"};
    const Path launcher =
        platform.Data.Write("ZQVantor.exe", "#!/bin/sh\nprintf '%s|' \"$@\" > args.tmp && mv args.tmp args.txt\n");
    // A written file is not executable by itself; the next test leaves this step out to get
    // EACCES.
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);

    EXPECT_TRUE(ZqDirectStart::OnStart());
    // The launcher runs as its own process, so its output has to be waited for. The script renames
    // a finished file to args.txt, so the wait cannot end on a half-written one.
    ASSERT_TRUE(Eventually([&] { return Files::IsFile(platform.Data / "args.txt"); }));
    EXPECT_EQ(Files::ReadText(platform.Data / "args.txt"), "--zqv-autoplay|-zqLang|a b; $(x)|");
    // Leaving is static and would stay true for the next test, which expects false.
    EXPECT_TRUE(std::exchange(ZqDirectStart::Leaving, false));
}

TEST(DirectStart, RunsTheGameWhenTheLauncherWillNotStart) {
    const ScopedPlatform platform;
    const ConsoleCapture console;
    platform.Data.Write("ZQVantor.exe", "not a program");  // and not one that may be run
    EXPECT_FALSE(ZqDirectStart::OnStart());
    EXPECT_FALSE(ZqDirectStart::Leaving);
    EXPECT_EQ(
        console.Count("[zq] launcher hand-off failed, running as before: " + std::generic_category().message(EACCES)),
        1)
        << console.Text();
}

TEST(DirectStart, IsOnlyForPlayersWhoBypassedTheLauncher) {
    // A variable that is empty or "0" counts as not set. The lower-case -zqlauncher is not taken
    // for the launcher's flag, while -ZQHOST in capitals does count.
    const std::pair<Launch, bool> cases[] = {
        {Launch(), true},
        {Launch({"-zqlauncher"}, {{"ZQV_GAME", "0"}, {"ZQ_HOST", ""}}), true},
        {Launch({"-zqLauncher"}), false},
        {Launch({"-ZQHOST", "x"}), false},
        {Launch({"--headless"}), false},
        {Launch({}, {{"ZQV_GAME", "1"}}), false},
        {Launch({}, {{"ZQ_PORT", "1"}}), false},
    };
    for (const auto& [launch, bypassed] : cases) {
        EXPECT_EQ(ZqDirectStart::Decide(launch, true) == ZqDirectStart::Decision::StartLauncher, bypassed);
        EXPECT_EQ(ZqDirectStart::Decide(launch, false), ZqDirectStart::Decision::Run);
        EXPECT_EQ(ZqDirectStart::AskForLauncher(launch, "login server closed"), bypassed);
        EXPECT_FALSE(ZqDirectStart::AskForLauncher(launch, "zone server closed"));
    }
}

TEST(DirectStart, QuotesForAWindowsCommandLine) {
    // Backslashes are doubled only before a quote: a\b stays bare, the one ending "c d\" is
    // doubled because the closing quote follows, and an empty argument needs "" to survive.
    EXPECT_EQ(ZqDirectStart::Join(Args{R"(a\b)", "", R"(c d\)", R"(e\"f)"}), R"(a\b "" "c d\\" "e\\\"f")");
}

TEST(Features, StartFromTheLaunchUntilTheyAreSet) {
    // Without a setting Animus is on and Units is off. " OFF " is trimmed and matched in any case,
    // but "true" does not switch Units on; "1" does.
    const struct {
        Args Arguments;
        Launch::Variables Environment;
        bool Animus;
        bool Units;
    } cases[] = {
        {{}, {{"ZQ_FEATURE_ANIMUS", " OFF "}, {"ZQ_FEATURE_UNITS", "true"}}, false, false},
        {{"-ZQNOANIMUS", "-zqunits"}, {}, false, true},
        {{}, {{"ZQ_FEATURE_UNITS", "1"}}, true, true},
    };
    for (const auto& [arguments, environment, animus, units] : cases) {
        // New game data also drops the value that SetUnits left behind in the previous round.
        const GameData data(arguments, environment);
        EXPECT_EQ(ZqFeatures::Animus(), animus);
        EXPECT_EQ(ZqFeatures::Units(), units);
        ZqFeatures::SetUnits(!units);
        EXPECT_EQ(ZqFeatures::Units(), !units);
    }
}

Sha256Digest FreshDigest() {
    // Reset forgets the computed digest but not the install id behind it; ResetForTests forgets
    // both, which stands for a new run of the game.
    ZqMachineId::Reset();
    return ZqMachineId::Digest();
}

TEST(MachineId, KeepsOneInstallIdForTheRunAndStoresItOnce) {
    const ScopedPlatform platform;
    ZqMachineId::ResetForTests();
    ZqMachineId::KeepInstallIdIn(Settings::Current());
    const Sha256Digest first = FreshDigest();
    const std::string stored = Settings::Current().GetString("zq.install.id");
    EXPECT_THAT(stored, testing::MatchesRegex("[0-9a-f]{32}"));
    Settings::Current().DeleteKey("zq.install.id");
    EXPECT_EQ(FreshDigest(), first) << "the identifier holds for the whole run";
    EXPECT_FALSE(Settings::Current().HasKey("zq.install.id")) << "and is written once, when it is made";

    // The next run reads it back; a store that has none, or fails, gets a new one.
    Settings::Current().SetString("zq.install.id", stored);
    // The load and save hooks outlive this reset, so the next digest is built from the id put back
    // into the settings above.
    ZqMachineId::ResetForTests();
    EXPECT_EQ(FreshDigest(), first);
    ZqMachineId::LoadInstallId = []() -> std::optional<std::string> { throw std::runtime_error("unreadable"); };
    ZqMachineId::SaveInstallId = [](const std::string&) { throw std::runtime_error("unwritable"); };
    ZqMachineId::ResetForTests();
    const Sha256Digest fresh = FreshDigest();
    EXPECT_NE(fresh, first);
    EXPECT_EQ(FreshDigest(), fresh) << "an identifier that could not be stored still holds for this run";
    // The throwing hooks are static and survive ResetForTests, so they must be cleared by hand or
    // later tests would inherit them.
    ZqMachineId::LoadInstallId = nullptr;
    ZqMachineId::SaveInstallId = nullptr;
    ZqMachineId::ResetForTests();
}

TEST(MachineId, PrefersWhatTheSystemTells) {
    const ScopedPlatform platform;
    Device::Current().SystemVolumeSerial = [] { return 0xAB; };
    // The serial 0xAB is written as eight upper-case hex digits. Compute trims its parts and skips
    // blank ones, but letter case matters, as the next line shows.
    EXPECT_EQ(FreshDigest(), ZqMachineId::Compute(Args{" ", " 000000AB "}, {}));
    EXPECT_NE(FreshDigest(), ZqMachineId::Compute(Args{"000000ab"}, {}));
    // An install id is made only when the system offers nothing to identify the machine by.
    EXPECT_FALSE(Settings::Current().HasKey("zq.install.id"));
    EXPECT_EQ(ZqMachineId::Short(Bytes{10, 11, 12, 13}), "0a0b0c");
}

}  // namespace
}  // namespace zq
