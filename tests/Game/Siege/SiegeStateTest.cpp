/*
 * Walks the siege state machine through request, deploying, deployed, release and off, with times
 * in seconds given by hand. Requests and server answers start a phase, while Tick ends the timed
 * ones, so time passes only where a tick is called. The byte layouts of the attack and of other
 * players' messages are checked too, as are the clip names.
 */
#include <gtest/gtest.h>

#include "Game/Siege/ZqSiegeState.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

using P = SiegePhase;

// A siege kit from its use to its release, with the answers as they come on the wire.
TEST(SiegeState, DeploysAttacksAndReleases) {
    ZqSiegeState siege;
    SentFrames zone;
    siege.Request(12, 100);
    EXPECT_EQ(siege.Phase, P::Requested);
    EXPECT_FALSE(siege.CanMove());
    // 0 lets a skill through, a text number refuses it with that message, and -1 is also a
    // refusal.
    EXPECT_EQ(siege.SfRuleNow(1), 0);
    // Exactly ten seconds without an answer is still in time; the next test gives up at 10.1.
    siege.Tick(110);
    EXPECT_EQ(siege.Phase, P::Requested);
    siege.OnTransformResult(Bytes{0}[0], 5, 110);
    EXPECT_EQ(siege.Phase, P::Deploying);
    EXPECT_EQ(siege.SfRuleNow(1), ZqSiegeState::TextSiegeSkillOnly);
    // Deploying takes three seconds from the answer at 110, so the attack opens at 113 and not at
    // 112.9.
    siege.Tick(112.9);
    EXPECT_FALSE(siege.CanSiegeAttack(112.9));
    siege.Tick(113);
    ASSERT_TRUE(siege.CanSiegeAttack(113));
    EXPECT_EQ(siege.SfRuleNow(ZqSiegeState::KeyCompoundSiege), 0);

    const Bytes attack = ZqSiegeState::BuildAttack(8, 1, 0x0304, -2, 7, 4, 9);
    // 18 is the length of the whole frame, header included. Numbers are little-endian: -2 becomes
    // FE FF, and 0x0304, passed third, is written last as 4, 3.
    EXPECT_EQ(attack, (Bytes{18, 0, 5, 55, 8, 0, 0, 0, 1, 0xFE, 0xFF, 7, 0, 4, 9, 0, 4, 3}));
    const FrameView view = *ZqWire::TryRead(attack);
    EXPECT_TRUE(zone.Send(view.Op, view.Body));

    siege.Request(13, 114);
    EXPECT_EQ(siege.KitSerial, 12);  // a second use while deployed asks nothing new
    siege.RequestRelease(115);
    // A non-zero answer refuses the release and the kit stays deployed. After the granted one at
    // 118, folding up takes three seconds more.
    siege.OnReleaseResult(4, 116);
    EXPECT_EQ(siege.Phase, P::Deployed);
    siege.RequestRelease(117);
    siege.OnReleaseResult(0, 118);
    EXPECT_EQ(siege.SfRuleNow(ZqSiegeState::KeyCompoundSiege), -1);
    siege.Tick(121);
    EXPECT_EQ(siege.Phase, P::Off);
    EXPECT_EQ(siege.KitIndex, -1);
    EXPECT_EQ(siege.SfRuleNow(ZqSiegeState::KeyDoomBlast), ZqSiegeState::TextSiegeSkillOnly);
}

TEST(SiegeState, EndsOnTimeOutsAndMapChanges) {
    ZqSiegeState siege;
    siege.Request(1, 0);
    siege.Tick(10.1);
    EXPECT_EQ(siege.Phase, P::Off);
    // It is honoured all the same and brings its own kit index, 5.
    siege.OnTransformResult(0, 5, 20);  // an answer to a request not recorded
    EXPECT_EQ(siege.KitIndex, 5);
    siege.ForceOff(21);
    siege.Tick(31);
    EXPECT_EQ(siege.Phase, P::Off);

    uint32_t serial = 0;
    int32_t kit = 0;
    // Nine bytes are needed, so eight fail. The serial comes first and the kit number starts at
    // index 6.
    EXPECT_FALSE(ZqSiegeState::ParseOtherOn(Bytes(8, 1), serial, kit));
    EXPECT_TRUE(ZqSiegeState::ParseOtherOn(Bytes{1, 0, 0, 0, 0, 0, 7, 0, 0}, serial, kit));
    EXPECT_EQ(kit, 7);
    EXPECT_FALSE(ZqSiegeState::ParseOtherOff(Bytes(5), serial));
    EXPECT_EQ(ZqSiegeState::ClipAttack("P", "K", 4), "P_COMBAT_ATTACK_K_BOTTOM_01_00");
    EXPECT_EQ(ZqSiegeState::ClipAttack("P", "K", 7), "P_COMBAT_ATTACK_K_MIDDLE_01_00");
    // A name without _WEAPON_ in it falls back to SIEGEKITLC.
    EXPECT_EQ(ZqSiegeState::KitKind("Items/kit.glb"), "SIEGEKITLC");
    EXPECT_EQ(ZqSiegeState::KitKind("Items/X_WEAPON_ROCKET_01.glb"), "ROCKET");
    EXPECT_EQ(ZqSiegeState::KitClip("Items/kit_a.glb", "EQUIP"), "kit_a_EQUIP");
}

}  // namespace
}  // namespace zq
