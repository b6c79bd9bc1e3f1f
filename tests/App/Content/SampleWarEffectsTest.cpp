// The effects that the holy stone war and the nuclear strike play, as the sample game has them.
#include <filesystem>

#include <gtest/gtest.h>

#include "Base/Json.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Platform/Files.h"
#include "Support/SampleGame.h"
#include "View/World/ZqBuffAura.h"

namespace zq {
namespace {

/// A missing script plays nothing, so the carrier would walk without its crystal and the strike would fall unseen:
/// each one is there, reads as a script and has tracks.
TEST(SampleWarEffects, TheCarriersCrystalsAndTheStrikesEffectsExist) {
    const std::string scripts[] = {ZqCarrierAura::ScriptOf(0),
                                   ZqCarrierAura::ScriptOf(1),
                                   ZqCarrierAura::ScriptOf(2),
                                   std::string(ZqNuclear::MarkerScript),
                                   std::string(ZqNuclear::MissileScript),
                                   std::string(ZqNuclear::ExplosionScript)};
    for (const std::string& script : scripts) {
        const std::filesystem::path file = SampleGameFolder() / "Assets" / "out" / "Effect" / script;
        ASSERT_TRUE(std::filesystem::exists(file)) << script;
        const Json parsed = MiniJson::Parse(Files::ReadText(Path(file)));
        EXPECT_GT(parsed["tracks"].Size(), 1u) << script;
    }
}

}  // namespace
}  // namespace zq
