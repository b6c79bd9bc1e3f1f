#include <algorithm>

#include <gtest/gtest.h>

#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/World/ZqGameFeed.h"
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

namespace zq {
namespace {

int CountOf(const HeadlessClient& client, ZqOp op) {
    return static_cast<int>(std::ranges::count(client.Packets, op, &std::pair<ZqOp, Bytes>::first));
}

TEST(ServerWorld, FightKillEarnDieAndRevive) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const BaseInfo base = ada.Session.Base;
    const std::string reply = server.Server->Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + 10, base.Y, base.Z));
    const auto serial = static_cast<uint32_t>(std::stoul(reply.substr(1)));
    const auto index =
        server.With([&](ServerContext&, ServerFeatures& features) { return features.Monsters.Find(serial)->Index; });

    // Swing at the pace that the server allows until the monster falls; it fights back meanwhile.
    uint32_t count = 0;
    const auto alive = [&] {
        return server.With(
            [&](ServerContext&, ServerFeatures& features) { return features.Monsters.Find(serial)->Alive; });
    };
    while (alive()) {
        ada.Session.Send(ZqGameFeed::BuildAttackGen(++count, CombatKind::Monster, index, 0, 0xFFFF));
        const int64_t until = ada.Session.NowMs() + CombatFeature::SwingEveryMs + 50;
        ada.PumpUntil([&] { return ada.Session.NowMs() > until; }, "the next swing");
        ASSERT_LT(count, 100u);
    }
    ada.PumpUntil([&] { return CountOf(ada, {11, 4}) > 0; }, "the experience");
    EXPECT_GE(CountOf(ada, {5, 7}), static_cast<int>(count));
    const int swings = server.With(
        [](ServerContext&, ServerFeatures& f) { return f.Combat.Hits + f.Combat.Misses + f.Combat.Criticals; });
    EXPECT_EQ(swings, static_cast<int>(count));

    server.Server->Command(Format("/player kill {0}", base.ZoneIndex));
    ada.PumpUntil([&] { return CountOf(ada, {3, 23}) == 1; }, "the death");
    ada.Session.Send(ZqWire::Build({3, 37}));
    ada.PumpUntil([&] { return ada.Session.MapInMode == 2 && ada.Session.State == SessionState::InWorld; },
                  "the revival");
    EXPECT_EQ(ada.Session.Base.Hp, EntryFeature::MaxPoints(1));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

std::vector<ChatLine> ChatHeard(const HeadlessClient& client) {
    std::vector<ChatLine> lines;
    for (const auto& [op, body] : client.Packets) {
        if (const auto line = ZqChat::TryParse(op, body)) lines.push_back(*line);
    }
    return lines;
}

TEST_F(TwoPlayers, ChatReachesTheChannelsListeners) {
    ada.Session.Send(*ZqChat::Build(ChatChannel::Circle, "hello there"));
    bob.PumpUntil([&] { return !ChatHeard(bob).empty(); }, "Ada's line");
    const ChatLine line = ChatHeard(bob).front();
    EXPECT_EQ(line.Sender, "Ada");
    EXPECT_EQ(line.SenderSerial, ada.Session.AvatarSerial);
    EXPECT_EQ(line.Text, "hello there");
    ada.PumpUntil([&] { return !ChatHeard(ada).empty(); }, "Ada's own line");

    bob.Session.Send(*ZqChat::Build(ChatChannel::Whisper, "psst", "Ada"));
    ada.PumpUntil([&] { return ChatHeard(ada).size() == 2; }, "the whisper");
    EXPECT_EQ(ChatHeard(ada).back().Text, "psst");
    bob.Session.Send(*ZqChat::Build(ChatChannel::Whisper, "anyone?", "Nobody"));
    bob.PumpUntil([&] { return std::ranges::count(bob.Packets, ZqOp{2, 4}, &std::pair<ZqOp, Bytes>::first) == 1; },
                  "the failed whisper");

    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Chat.Lines; }), 3);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
