#include <algorithm>

#include <gtest/gtest.h>

#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

constexpr ZqOp PlayerMove{4, 4};
constexpr ZqOp PlayerStop{4, 20};
constexpr ZqOp PlayerDestroy{3, 22};
constexpr ZqOp FixPosition{4, 9};
constexpr ZqOp NewView{3, 36};
constexpr ZqOp MoveError{4, 3};

/// Whether a client was told of a message about an avatar, whose serial leads the body at `at`.
bool Heard(const HeadlessClient& client, ZqOp op, uint32_t serial, size_t at = 0) {
    return std::ranges::any_of(client.Packets, [&](const auto& packet) {
        if (packet.first != op || packet.second.size() < at + 4) return false;
        ByteReader in(packet.second);
        in.Skip(at);
        return in.U32() == serial;
    });
}

struct TwoPlayers : testing::Test {
    TwoPlayers() {
        ada.EnterWorld("ada", "pw", "Ada");
        bob.EnterWorld("bob", "pw", "Bob");
    }

    void Settle(HeadlessClient& client, const std::function<bool()>& condition, std::string_view what) {
        client.PumpUntil(condition, what);
    }

    LocalServer server;
    HeadlessClient ada{server};
    HeadlessClient bob{server};
};

TEST_F(TwoPlayers, SeeEachOtherMoveStopAndLeave) {
    const uint32_t adaSerial = ada.Session.AvatarSerial;
    const uint32_t bobSerial = bob.Session.AvatarSerial;
    Settle(ada, [&] { return Heard(ada, NewView, bobSerial, 2); }, "Bob's arrival");
    Settle(bob, [&] { return Heard(bob, FixPosition, adaSerial, 2); }, "Ada in sight");

    const BaseInfo& base = ada.Session.Base;
    ZqMover& mover = *ada.Session.Mover;
    ASSERT_TRUE(mover.Move(ada.Session.NowMs(), base.X, base.Y, base.Z, base.X + 60, base.Z, MoveType::Run));
    Settle(bob, [&] { return Heard(bob, PlayerMove, adaSerial); }, "Ada's move");
    // The mover hears its own move back, which is how it corrects itself.
    Settle(ada, [&] { return Heard(ada, PlayerMove, adaSerial); }, "the echo");
    ASSERT_TRUE(mover.Stop(ada.Session.NowMs(), base.X + 5, base.Y, base.Z));
    Settle(bob, [&] { return Heard(bob, PlayerStop, adaSerial); }, "Ada's stop");

    bob.Session.Logout();
    bob.PumpUntil(SessionState::Closed);
    Settle(ada, [&] { return Heard(ada, PlayerDestroy, bobSerial, 2); }, "Bob leaving");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(TwoPlayers, AnImpossibleMoveIsRefusedWithTheServersPosition) {
    const BaseInfo base = ada.Session.Base;
    ZqMover& mover = *ada.Session.Mover;
    ASSERT_TRUE(mover.Move(ada.Session.NowMs(), base.X + 2000, base.Y, base.Z, base.X + 2100, base.Z, MoveType::Run));
    Settle(
        ada, [&] { return std::ranges::any_of(ada.Packets, [](auto& p) { return p.first == MoveError; }); },
        "the refusal");
    const auto refusal = std::ranges::find(ada.Packets, MoveError, &std::pair<ZqOp, Bytes>::first);
    ByteReader in(refusal->second);
    EXPECT_EQ(in.U8(), MoveFeature::RefusedCode);
    EXPECT_FLOAT_EQ(in.F32(), base.X);
    EXPECT_EQ(server.Violations(), 1);
    EXPECT_FALSE(Heard(bob, PlayerMove, ada.Session.AvatarSerial));
    EXPECT_EQ(ada.Session.State, SessionState::InWorld);
}

TEST_F(TwoPlayers, PortalTakesAPlayerInItsBoxToTheLinkedMap) {
    // Far from the portal it refuses.
    ada.Session.Send(ZqStep3Feed::BuildPortal(0));
    Settle(ada, [&] { return server.Violations() == 1; }, "the refusal");
    EXPECT_EQ(ada.Session.MapChanges, 0);

    const PortalPlace portal = server.With([](ServerContext& context, ServerFeatures& features) {
        const PortalPlace& first = context.Content.Map(0)->Portals[0];
        ZoneClient* ada = features.Clients.ByName("Ada");
        for (size_t axis = 0; axis < 3; ++axis)
            ada->Character->Pos[axis] = (first.Min[axis] + first.Max[axis]) / 2;
        return first;
    });
    ada.Session.Send(ZqStep3Feed::BuildPortal(0));
    ada.PumpUntil([&] { return ada.Session.MapChanges == 1 && ada.Session.State == SessionState::InWorld; },
                  "the far map");
    EXPECT_EQ(ada.Session.Base.MapIndex, portal.LinkMap);
    EXPECT_EQ(ada.Session.MapInMode, PortalFeature::PortalMapOut);
    // Bob stays behind and sees her go.
    Settle(bob, [&] { return Heard(bob, {3, 39}, ada.Session.AvatarSerial, 1); }, "Ada's map out");
    EXPECT_EQ(server.Violations(), 1) << server.ViolationText();
}

TEST(ServerWorld, SpeedCheckAnsweredByTheRealConnectionPasses) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    server.With([](ServerContext&, ServerFeatures& features) {
        features.SpeedCheck.Challenge(*features.Clients.ByName("Ada"));
    });
    // The connection holds its answer back for a fixed five seconds or so.
    ada.PumpUntil(
        [&] { return server.With([](ServerContext&, ServerFeatures& f) { return f.SpeedCheck.Passed; }) == 1; },
        "the answer");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(ServerWorld, MonstersInSightAppearWanderAndDie) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const BaseInfo& base = ada.Session.Base;
    const std::string reply = server.Server->Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + 20, base.Y, base.Z));
    ASSERT_TRUE(reply.starts_with("#")) << reply;
    const auto serial = static_cast<uint32_t>(std::stoul(reply.substr(1)));

    const auto heard = [&](ZqOp op, size_t at, uint8_t code) {
        return std::ranges::any_of(ada.Packets, [&](const auto& packet) {
            if (packet.first != op || packet.second.size() <= at + 4) return false;
            ByteReader in(packet.second);
            in.Skip(at);
            return in.U32() == serial && (code == 0xFF || packet.second[at + 4] == code);
        });
    };
    ada.PumpUntil([&] { return heard({3, 16}, 4, 0xFF); }, "the monster");
    EXPECT_NE(server.Server->Command(Format("/monster area {0} {1:0} {2:0} 400", base.MapIndex, base.X, base.Z))
                  .find(Format("#{0} Bristle Hog", serial)),
              std::string::npos);

    server.Server->Command(Format("/monster kill {0}", serial));
    ada.PumpUntil([&] { return heard({3, 24}, 2, 1); }, "the monster's death");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
