#include <gtest/gtest.h>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DarkHoleRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/FieldMessages.h"
#include "server/World/DarkHoleFeature.h"

namespace zq {
namespace {

/// The two ways out of a dark hole, asked from outside, from a mission under way and from one done: only a player
/// inside is let out, a clear-out only once the mission is done, and the hole closes behind her as she goes home.
TEST(ServerDarkHole, AHoleIsGivenUpOrClearedOutOfOnlyFromInside) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const int start = ada.Session.Base.MapIndex;
    // The map she came from is another than the one she stands on, so that the way out is seen to take her there.
    const int away = server.With([&](ServerContext& context, ServerFeatures&) {
        for (const MapPlace& map : context.Content.Maps) {
            if (map.Index != start) return map.Index;
        }
        return -1;
    });
    ASSERT_GE(away, 0);
    // Put inside a hole of the dungeon she stands in, as an entry leaves her, with its mission done or not.
    const auto inside = [&](bool done, int home) {
        server.With([&](ServerContext&, ServerFeatures& features) {
            const CharacterRecord& character = *features.Clients.ByName("Ada")->Character;
            features.DarkHole.Holes[1] = {.Serial = 9, .Owner = character.Serial};
            features.DarkHole.Inside[character.Serial] = {
                .HomeMap = home, .DungeonMap = character.Map, .Complete = done};
        });
    };
    const auto still = [&] {
        return server.With([](ServerContext&, ServerFeatures& features) {
            return features.DarkHole.Inside.contains(features.Clients.ByName("Ada")->Character->Serial);
        });
    };
    const auto ask = [&](const Bytes& request, ZqOp answer) {
        const size_t before = CountOf(ada, answer);
        ada.Session.Send(request);
        return ZqWire::Read<_darkhole_giveup_out_result_zocl>(AwaitLast(ada, answer, before)).byRetCode;
    };
    const Bytes giveUp = ZqWire::Build(_darkhole_giveup_out_request_clzo{});
    const Bytes clearOut = ZqWire::Build(_darkhole_clear_out_request_clzo{});
    constexpr ZqOp GaveUp = Op::darkhole_giveup_out_result_zocl, ClearedOut = Op::darkhole_clear_out_result_zocl;

    EXPECT_EQ(ask(giveUp, GaveUp), DarkHoleFeature::Closed) << "outside";
    EXPECT_EQ(ask(clearOut, ClearedOut), DarkHoleFeature::Closed) << "outside";

    inside(false, away);
    EXPECT_EQ(ask(clearOut, ClearedOut), DarkHoleFeature::Refused) << "the mission is not done";
    EXPECT_TRUE(still());
    const auto left = [&](const Bytes& request, ZqOp answer, int home) {
        const size_t closes = CountOf(ada, Op::darkhole_channel_close_inform);
        EXPECT_EQ(ask(request, answer), DarkHoleFeature::Done);
        AwaitLast(ada, Op::darkhole_channel_close_inform, closes);
        ada.PumpUntil([&] { return ada.Session.State == SessionState::InWorld && ada.Session.Base.MapIndex == home; },
                      "home again");
        EXPECT_FALSE(still());
        EXPECT_TRUE(server.With([](ServerContext&, ServerFeatures& f) { return f.DarkHole.Holes.empty(); }))
            << "the hole closed behind her";
    };
    left(giveUp, GaveUp, away);

    inside(true, start);
    left(clearOut, ClearedOut, start);
    const auto [gaveUp, clearedOut] = server.With(
        [](ServerContext&, ServerFeatures& f) { return std::pair{f.DarkHole.GivenUp, f.DarkHole.ClearedOut}; });
    EXPECT_EQ(gaveUp, 1);
    EXPECT_EQ(clearedOut, 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
