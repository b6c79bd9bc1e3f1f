/*
 * Feeds raw zone messages to a started app and checks what they change in the world, the feature
 * switches and the log. A message passes the voice hook first, then the server's switches, then
 * the chain of ranked handlers, and at last the feeds that move merchants or refresh monsters. A
 * handler that returns true ends the way there, one that returns false lets the message go on.
 * Handlers stay registered while their subscription lives, so each test keeps its own in locals.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Bytes.h"
#include "Game/Services/ZqFeatures.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

/// A started controller whose world holds one merchant and one monster; messages go straight to the dispatcher.
class ZoneDispatchTest : public ::testing::Test {
protected:
    // The start comes first, because the world is reached through the login. The monster's index 3
    // and serial 42 differ on purpose: lookups and keep-alives go by the serial.
    ZoneDispatchTest() {
        _app.Start();
        const StorePos stores[] = {{.StoreIndex = 7, .X = 100, .Y = 5, .Z = 200}};
        World().SetStores(stores);
        World().OnAppear({.Kind = ObjKind::Monster, .Index = 3, .Serial = 42, .X = 10, .Z = 10, .Arriving = true});
        ZqFeatures::ResetForTests();
    }
    // The switches are static and outlive the app, so they are reset on both sides of a test;
    // otherwise one that turns units on would leak into the next.
    ~ZoneDispatchTest() override { ZqFeatures::ResetForTests(); }

    WorldModel& World() { return _app.Login()->Model; }

    // The store stands at byte 2 and the three signed coordinates at bytes 10, 12 and 14, which
    // makes 16 bytes before any extra ones.
    static Bytes MerchantAt(uint16_t store, int16_t x, int16_t y, int16_t z, size_t extra = 0) {
        ByteWriter out;
        out.U16(0).U16(store).U16(0).U16(0).U16(0).I16(x).I16(y).I16(z);
        for (size_t i = 0; i < extra; ++i)
            out.U8(0);
        return out.Take();
    }
    // The kind is byte 1 and the serial starts at byte 4. The resize then cuts or lengthens the
    // body to get a wrong length with the right fields.
    static Bytes KeepAlive(uint8_t wire, uint32_t serial, size_t size = 8) {
        ByteWriter out;
        out.U8(0).U8(wire).U16(0).U32(serial);
        Bytes body = out.Take();
        body.resize(size);
        return body;
    }
    void Send(ZqOp op, const Bytes& body) { _app.Zone.OnZonePacket(op, ByteView(body.data(), body.size())); }

    // The app is given the log, so the log is declared before it and destroyed after it.
    ScopedPlatform _platform;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
};

TEST_F(ZoneDispatchTest, MerchantPositionsMoveTheMerchantAndCountOnlyRealFixes) {
    const EntityRef merchant = World().TryGet(ObjKind::Npc, 7);
    ASSERT_TRUE(merchant);
    Send({4, 12}, MerchantAt(7, 100, 5, 200));  // 0 units away
    EXPECT_EQ(_app.Zone.NpcPositionFixes, 0);
    // Off by 30 in x and 40 in z, a distance of 50. The four extra bytes do not hinder the
    // message.
    Send({4, 12}, MerchantAt(7, 130, 5, 240, 4));
    EXPECT_EQ(_app.Zone.NpcPositionFixes, 1);
    EXPECT_FLOAT_EQ(_app.Zone.NpcMaxFix, 50);
    EXPECT_EQ(merchant->Pos, glm::vec3(130, 5, 240));
    EXPECT_EQ(merchant->Target, merchant->Pos);
    EXPECT_EQ(_log.Count("(4,12) merchant"), 1) << _log.Text();

    // A store the world does not hold yet is remembered for when its merchant comes.
    Send({4, 12}, MerchantAt(9, 1, 2, 3));
    // Counted before the lookup, since the index operator would itself create a missing entry.
    ASSERT_EQ(_app.Login()->MerchantPositions.count(9), 1u);
    EXPECT_EQ(_app.Login()->MerchantPositions[9], glm::vec3(1, 2, 3));
}

TEST_F(ZoneDispatchTest, KeepAlivesTouchOnlyWithTheExactLengthAndTheRightKind) {
    const EntityRef monster = World().TryGet(ObjKind::Monster, 42);
    ASSERT_TRUE(monster);
    // Sets a time no update would leave, so any touch shows as a change.
    const auto touched = [&](const Bytes& body) {
        monster->LastUpdate = -1;
        Send({4, 10}, body);
        return monster->LastUpdate != -1;
    };
    EXPECT_TRUE(touched(KeepAlive(1, 42)));
    EXPECT_FALSE(touched(KeepAlive(1, 42, 7)));
    EXPECT_FALSE(touched(KeepAlive(1, 42, 9)));
    EXPECT_FALSE(touched(KeepAlive(0, 42))) << "wire kind 0 names a player";
    EXPECT_FALSE(touched(KeepAlive(1, 43)));
}

TEST_F(ZoneDispatchTest, TheChainSeesMessagesBeforeTheFeedsAndTheServerSwitchesBeforeTheChain) {
    std::vector<std::string> seen;
    Subscription revive = _app.App.Router.Add(ZoneRank::Revive, [&](ZqOp op, ByteView) {
        seen.push_back(op.ToString());
        return false;
    });
    Subscription quest = _app.App.Router.Add(ZoneRank::Quest, [&](ZqOp op, ByteView) { return op == ZqOp{4, 12}; });
    Send({4, 12}, MerchantAt(7, 130, 5, 240));
    EXPECT_EQ(_app.Zone.NpcPositionFixes, 0) << "a handler of the chain took it first";
    Send({90, 3}, Bytes{1, 0, 0, 0, 1});
    EXPECT_EQ(seen, (std::vector<std::string>{"(4,12)"})) << "the switches never reach the chain";
    EXPECT_TRUE(ZqFeatures::Units());
    EXPECT_TRUE(_log.Has("(90,3) server switches 0x1: MAU on (changed)")) << _log.Text();
}

TEST_F(ZoneDispatchTest, TheVoiceHookSeesEveryMessageFirstAndOneThatThrowsCostsItThatMessageOnly) {
    std::vector<std::string> hooked, chained;
    bool fail = false;
    Subscription hook = _app.App.Router.Add(ZoneRank::Voice, [&](ZqOp op, ByteView) {
        hooked.push_back(op.ToString());
        if (fail) throw std::runtime_error("relay gone");
        return op == ZqOp{4, 12};
    });
    Subscription premium = _app.App.Router.Add(ZoneRank::Premium, [&](ZqOp op, ByteView) {
        chained.push_back(op.ToString());
        return false;
    });
    Send({90, 3}, Bytes{1, 0, 0, 0, 1});
    EXPECT_EQ(hooked, (std::vector<std::string>{"(90,3)"})) << "the hook stands before the server's switches";
    EXPECT_TRUE(ZqFeatures::Units());
    Send({4, 12}, MerchantAt(7, 130, 5, 240));
    EXPECT_EQ(_app.Zone.NpcPositionFixes, 0) << "the hook consumed it";
    EXPECT_TRUE(chained.empty());

    // The hook captured the flag by reference, so it now throws on the message it consumed before.
    // A throw counts as not taken.
    fail = true;
    Send({4, 12}, MerchantAt(7, 130, 5, 240));
    EXPECT_TRUE(_log.Has("Error app: zone packet hook: ")) << _log.Text();
    EXPECT_TRUE(_log.Has("relay gone")) << _log.Text();
    EXPECT_EQ(chained, (std::vector<std::string>{"(4,12)"})) << "the dispatch goes on";
    EXPECT_EQ(_app.Zone.NpcPositionFixes, 1);
}

}  // namespace
}  // namespace zq
