/*
 * Covers how the effects on other players reach the lists in the world model, and how the group
 * target slots are filled. A stranger's effects come from the character model's last-effect
 * signal, a party member's from the party's messages, and neither path may write for the other.
 * Group target messages go through the router and change three slots.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Play/AuraTicks.h"
#include "Game/Character/Step3Model.h"
#include "Game/World/WorldModel.h"
#include "Game/World/ZqContLists.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

/// A started controller whose login sees a stranger (serial 5) and a party member (serial 6).
class PlayAurasTest : public ::testing::Test {
protected:
    PlayAurasTest() {
        // An effect is a type in the upper four bits and an index below: 3 << 12 | 4 is type 3,
        // index 4, and goes to list 0. Other types get no list. The resolver is static, so the
        // destructor resets it.
        ZqContAura::ListResolver = [](int type, int index) { return type == 3 ? index % 2 : -1; };
        _app.Start();
        // Serial 1 is the own character, which the group target cases rely on.
        _app.Session()->AvatarSerial = 1;
        for (uint32_t serial : {5u, 6u})
            Model().OnAppear({.Kind = ObjKind::Player, .Serial = serial, .X = 10, .Z = 10, .Arriving = true});
        Step3().Group.OnPartyJoined({.Serial = 6});
    }

    ~PlayAurasTest() override { ZqContAura::ResetForTests(); }

    WorldModel& Model() { return _app.Login()->Model; }
    Step3Model& Step3() { return _app.Login()->Step3; }
    AuraTicks& Auras() { return FeatureOf<AuraTicks>(*_app.OfLogin()); }
    // A player who is not there or has no lists counts as 0.
    int Entries(uint32_t serial) {
        const EntityRef player = Model().TryGet(ObjKind::Player, serial);
        return player && player->Cont ? player->Cont->Count() : 0;
    }
    bool Route(ZqOp op, const Bytes& body) { return _app.App.Router.Route(op, ByteView(body.data(), body.size())); }

    ScopedPlatform _platform;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
};

TEST_F(PlayAurasTest, StrangersTakeTheLastEffectNoticeAndPartyMembersOnlyTheirPartysMessages) {
    Step3().LastEffectChanged.Emit(0, 5, uint16_t(3 << 12 | 4));
    EXPECT_EQ(Entries(5), 1);
    Step3().LastEffectChanged.Emit(0, 5, 0xFFFF);
    EXPECT_EQ(Entries(5), 0) << "no effect clears the lists";
    Step3().LastEffectChanged.Emit(0, 6, uint16_t(3 << 12 | 4));
    EXPECT_EQ(Entries(6), 0) << "a party member's notice leaves its lists to the party";

    // The count byte says ten, but the body holds four entries.
    ByteWriter info;
    // The head is 4 + 12 + 1 = 17 bytes and an entry takes three, so this body has 29 bytes, where
    // ten entries would need 47. Reading has to stop at the end of the body, not at the count.
    info.U32(6).Fill(12);
    info.U8(10);
    for (uint16_t index = 1; index <= 4; ++index)
        info.U16(uint16_t(3 << 12 | index)).U8(0);
    const Bytes body = info.Take();
    Auras().PartyMemberCont(ByteView(body.data(), body.size()));
    EXPECT_EQ(Entries(6), 4);
    // The flag tells adding from removing: index 2 goes, which leaves 3, and index 9 comes, which
    // makes 4 again.
    Auras().PartyMemberContEffect(6, false, uint16_t(3 << 12 | 2));
    EXPECT_EQ(Entries(6), 3);
    Auras().PartyMemberContEffect(6, true, uint16_t(3 << 12 | 9));
    EXPECT_EQ(Entries(6), 4);
}

TEST_F(PlayAurasTest, GroupTargetMessagesFillTheSlotsAndAreConsumedEvenWhenRefusedOrShort) {
    struct Case {
        const char* What;
        ZqOp Op;
        Bytes Body;
        std::array<uint32_t, 3> After;
    };
    constexpr uint32_t None = AuraTicks::NoTarget;
    // The rows run in order on the same slots, so the 9 set by the first stays until "cleared". In
    // (13,107) the first byte is the result and the second the slot. In (13,110) the slot comes
    // first, and the third byte is the flag that lets the own serial in.
    const Case cases[] = {
        {"set by request", {13, 107}, {0, 1, 0, 0, 9, 0, 0, 0}, {None, 9, None}},
        {"refused", {13, 107}, {4, 2, 0, 0, 8, 0, 0, 0}, {None, 9, None}},
        {"the own serial without the flag", {13, 110}, {0, 0, 0, 1, 0, 0, 0}, {None, 9, None}},
        {"the own serial with the flag", {13, 110}, {0, 0, 1, 1, 0, 0, 0}, {1, 9, None}},
        {"too short", {13, 110}, {2, 0}, {1, 9, None}},
        {"cleared", {13, 109}, {1}, {1, None, None}},
    };
    int packets = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(Route(c.Op, c.Body)) << c.What;
        EXPECT_EQ(Auras().GroupTargets, c.After) << c.What;
        // Counts the messages taken, including those that change no slot.
        EXPECT_EQ(Auras().GroupTargetPackets, ++packets);
    }
}

}  // namespace
}  // namespace zq
