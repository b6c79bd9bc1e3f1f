#include <gtest/gtest.h>

#include "Game/Pass/ZqPass.h"
#include "Net/Connection/ZqConnection.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

constexpr ZqOp PassState{90, 35}, PassRewards{90, 36}, PassQuery{90, 33}, PassClaim{90, 34};

/// The stand-in's battle pass, read by the client's own model: the state comes unasked, a query without the table
/// brings both seasons' tables in parts, claims follow the points and the premium branch opens with the season pass
/// bought for credits; taking everything empties what is due, and the console's points raise the level.
TEST(ServerPass, TheTableComesOnAskingAndClaimsFollowPointsPassAndCredits) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Received(PassState) >= 1; }, "the first state");
    ZqPass pass;
    size_t seen = 0;
    ZqPass::StateMsg last;
    // Applies what came since the last look, in order; the last state's message is kept.
    const auto apply = [&] {
        for (; seen < ada.Packets.size(); ++seen) {
            const auto& [op, body] = ada.Packets[seen];
            ZqPass::RewardsMsg parts;
            if (op == PassState) EXPECT_TRUE(pass.OnState(body, last)) << body.size();
            if (op == PassRewards) EXPECT_TRUE(pass.OnRewards(body, parts)) << body.size();
        }
    };
    const auto ask = [&](ZqOp op, const Bytes& body, const char* what) {
        const int answers = ada.Received(PassState);
        ASSERT_TRUE(ada.Session.Zone->Send(ZqWire::Build(op, body)));
        ada.PumpUntil([&] { return ada.Received(PassState) > answers; }, what);
        apply();
    };
    apply();
    ASSERT_TRUE(pass.Known && pass.Enabled);
    EXPECT_EQ(pass.Current.Id, 7u);
    EXPECT_EQ(pass.Previous.Id, 6u);
    EXPECT_TRUE(pass.NeedTable());

    ask(PassQuery, ZqPass::QueryBody(pass.HaveHash()), "the tables");
    ada.PumpUntil([&] { return ada.Received(PassRewards) >= 4; }, "four parts");
    apply();
    EXPECT_TRUE(pass.TableReady(7) && pass.TableReady(6));
    EXPECT_FALSE(pass.NeedTable());
    const int parts = ada.Received(PassRewards);
    ask(PassQuery, ZqPass::QueryBody(pass.HaveHash()), "a state without the tables");
    EXPECT_EQ(ada.Received(PassRewards), parts) << "the table held is the server's";

    struct Claim {
        uint8_t Branch;
        int Level;
        uint32_t Season;
        uint8_t Event, Result;
    };
    // 250 points: levels 1 and 2 are reached; the premium branch waits for the pass.
    for (const Claim& c : {Claim{0, 1, 0, 1, 0}, Claim{0, 1, 0, 1, 2}, Claim{0, 3, 0, 1, 1}, Claim{1, 1, 0, 1, 7},
                           Claim{254, 0, 0, 3, 0}, Claim{1, 1, 0, 1, 0}, Claim{254, 0, 0, 3, 2}, Claim{2, 2, 6, 1, 3},
                           Claim{0, 1, 9, 1, 10}}) {
        ask(PassClaim, ZqPass::ClaimBody(c.Branch, c.Level, c.Season), "a claim's answer");
        EXPECT_EQ(last.Event, c.Event) << int(c.Branch) << "/" << c.Level;
        EXPECT_EQ(last.Result, c.Result) << int(c.Branch) << "/" << c.Level;
    }
    EXPECT_TRUE(pass.PremiumOpen);
    EXPECT_EQ(pass.CellOf(&pass.Current, 1, 1, 30), ZqPass::Cell::Claimed);
    EXPECT_GT(pass.Claimable(30), 0);
    ask(PassClaim, ZqPass::ClaimBody(255, 0, 0), "take all");
    EXPECT_EQ(last.Result, 0);
    EXPECT_EQ(pass.Claimable(30), 0);
    EXPECT_EQ(pass.ChestOf(&pass.Previous, 1, 30), ZqPass::Cell::Claimed);
    ask(PassClaim, ZqPass::ClaimBody(255, 0, 0), "nothing left");
    EXPECT_EQ(last.Result, 13);

    // Points from the console: the level reached is said.
    const int answers = ada.Received(PassState);
    server.Server->Command(Format("/pass points {0} 100", ada.Session.Base.ZoneIndex));
    ada.PumpUntil([&] { return ada.Received(PassState) > answers; }, "the level reached");
    apply();
    EXPECT_EQ(last.Event, 2);
    EXPECT_EQ(last.Level, 3);
    EXPECT_EQ(pass.CellOf(&pass.Current, 3, 0, 30), ZqPass::Cell::Claimable);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The client asks for the table in answer to a state, so the query can reach the server after it has moved the
/// player to another map: it is dropped without blame, and the state comes again on the new map.
TEST(ServerPass, AQueryThatCrossesAMapMoveIsDroppedWithoutBlame) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Client.Received(PassState) >= 1; }, "the first state");
    server.Server->Command("/gm as Ada jump NeutralBS1 10.0 0.0 20.0");
    ASSERT_TRUE(ada.Session.Zone->Send(ZqWire::Build(PassQuery, ZqPass::QueryBody(0))));
    const int states = ada.Client.Received(PassState);
    ada.FramesUntil([&] { return ada.Session.MapChanges == 1 && ada.Session.State == SessionState::InWorld; },
                    "the other map");
    ada.PumpUntil([&] { return ada.Client.Received(PassState) > states; }, "the state on the new map");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST(ServerPass, TheSeasonPassIsRefusedWithoutTheCredits) {
    LocalServer server;
    HeadlessClient bob(server);
    bob.EnterWorld("bob", "pw", "Bob");
    bob.PumpUntil([&] { return bob.Received(PassState) >= 1; }, "the first state");
    EXPECT_EQ(server.Server->Command(Format("/credits {0} 499", bob.Session.Base.ZoneIndex)), "credits 499");
    ASSERT_TRUE(bob.Session.Zone->Send(ZqWire::Build(PassClaim, ZqPass::ClaimBody(254, 0, 0))));
    bob.PumpUntil([&] { return bob.Received(PassState) >= 2; }, "the refusal");
    ZqPass pass;
    ZqPass::StateMsg m;
    ASSERT_TRUE(pass.OnState(bob.Packets.back().second, m));
    EXPECT_EQ(m.Event, 3);
    EXPECT_EQ(m.Result, 14);
    EXPECT_FALSE(pass.PremiumOpen);
    EXPECT_EQ(server.Server->Command(Format("/credits {0}", bob.Session.Base.ZoneIndex)), "credits 499");
}

}  // namespace
}  // namespace zq
