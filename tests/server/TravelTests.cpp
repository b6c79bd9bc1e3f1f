#include <gtest/gtest.h>

#include "Game/Ship/ZqShip.h"
#include "Net/Feeds/Services/ZqNoticeFeed.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/WarRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/PlayedClient.h"
#include "server/World/ServerContent.h"

namespace zq {
namespace {

int MapOf(LocalServer& server, std::string_view code) {
    return server.With([&](ServerContext& context, ServerFeatures&) {
        const auto map = std::ranges::find(context.Content.Maps, code, &MapPlace::Code);
        return map == context.Content.Maps.end() ? -1 : map->Index;
    });
}

/// Every kind of map move that is not a portal ends with the client standing in the world on the new map, having
/// entered it with the mode that the server expects.
TEST(ServerTravel, EachRaceStartsInItsOwnTownAndACodeOfNoRaceInTheFirstTown) {
    ServerContent content;
    content.Maps = {
        {.Index = 3}, {.Index = 5, .HomeOfRace = 1}, {.Index = 7, .HomeOfRace = 0}, {.Index = 9, .HomeOfRace = 2}};
    const std::pair<uint8_t, int> homes[] = {{0, 7}, {1, 7}, {2, 5}, {3, 5}, {4, 9}, {5, 9}, {6, 5}, {7, 5}, {255, 5}};
    for (const auto& [code, home] : homes)
        EXPECT_EQ(content.HomeOf(code).Index, home) << int(code);
    // A race without a town of its own starts in the first one as well.
    content.Maps.pop_back();
    EXPECT_EQ(content.HomeOf(4).Index, 5);
}

TEST(ServerTravel, RecallsAndTheHolyStoneMoveTakeTheClientToItsNewMap) {
    LocalServer server;
    PlayedClient ada(server);
    PlayedClient bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    const auto arrived = [&](PlayedClient& client, int changes) {
        client.FramesUntil(
            [&] { return client.Session.MapChanges == changes && client.Session.State == SessionState::InWorld; },
            Format("map change {0}", changes));
    };

    // The console's moves come as recalls.
    const int far = MapOf(server, "NeutralBS1");
    ASSERT_GE(far, 0);
    server.Server->Command("/gm as Ada jump NeutralBS1 10.0 0.0 20.0");
    arrived(ada, 1);
    EXPECT_EQ(ada.Session.Base.MapIndex, far);
    EXPECT_EQ(ada.Session.MapInMode, RecallFeature::RecallMode);
    server.Server->Command("/gm as Ada port 0");
    arrived(ada, 2);
    EXPECT_EQ(ada.Session.Base.MapIndex,
              server.With([](ServerContext& context, ServerFeatures&) { return context.Content.HomeOf(0).Index; }));

    // A called player who agrees comes to where the caller stands; one who was not asked is refused.
    server.Server->Command("/gm as Ada jump NeutralBS1 30.0 0.0 40.0");
    arrived(ada, 3);
    ZqNoticeFeed::RecallQuestion call;
    EXPECT_NE(server.Server->Command(
                  Format("/player recall {0} {1}", bob.Session.Base.ZoneIndex, ada.Session.Base.ZoneIndex)),
              "");
    bob.PumpUntil(
        [&] {
            for (const auto& [op, body] : bob.Client.Packets) {
                if (op == ZqOp{17, 33}) call = ZqNoticeFeed::RecallRequest(body);
            }
            return call.Id != 0;
        },
        "the call");
    EXPECT_EQ(call.Name, "Ada");
    bob.Session.Send(ZqNoticeFeed::BuildRecallDecide(call.Id, true));
    arrived(bob, 1);
    EXPECT_EQ(bob.Session.Base.MapIndex, far);
    EXPECT_NEAR(bob.Session.Base.X, 30, 1);
    EXPECT_NEAR(bob.Session.Base.Z, 40, 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    bob.Session.Send(ZqNoticeFeed::BuildRecallDecide(call.Id, true));
    bob.PumpUntil(
        [&] { return std::ranges::count(bob.Client.Packets, ZqOp{17, 35}, &std::pair<ZqOp, Bytes>::first) > 0; },
        "the second answer's refusal");
    EXPECT_EQ(bob.Session.MapChanges, 1);
    EXPECT_EQ(server.Violations(), 1);

    // The holy-stone map, entered with the portal's mode.
    const int stone = MapOf(server, RecallFeature::StoneMapCode);
    ASSERT_GE(stone, 0);
    ada.Session.Send(ZqWarFeed::MoveToOwnStoneMap());
    arrived(ada, 4);
    EXPECT_EQ(ada.Session.Base.MapIndex, stone);
    EXPECT_EQ(ada.Session.MapInMode, RecallFeature::StoneMode);
    ada.Session.Send(ZqWarFeed::MoveToOwnStoneMap());
    const auto stoneAnswers = [&] {
        std::vector<uint8_t> codes;
        for (const auto& [op, body] : ada.Client.Packets) {
            if (op == Op::move_to_own_stonemap_result_zocl)
                codes.push_back(ZqWire::Read<_move_to_own_stonemap_result_zocl>(body).byRet);
        }
        return codes;
    };
    ada.PumpUntil([&] { return stoneAnswers().size() == 2; }, "the refusal on the stone map");
    EXPECT_EQ(stoneAnswers().back(), RecallFeature::StoneRefused);
    EXPECT_EQ(ada.Session.MapChanges, 4);
    EXPECT_EQ(ada.FeedErrors + bob.FeedErrors, 0);
    EXPECT_EQ(server.Violations(), 1) << server.ViolationText();
}

/// The ship's state comes with every entry into the world and after each step of the console, in the order of its
/// schedule.
TEST(ServerTravel, TheShipSailsItsScheduleAtTheConsolesWord) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ZqShip ship;
    size_t read = 0;
    const auto follow = [&] {
        for (; read < ada.Client.Packets.size(); ++read) {
            if (ada.Client.Packets[read].first == ZqOp{33, 1}) ship.OnState(ada.Client.Packets[read].second, false, {});
        }
        return ship.States;
    };
    ada.PumpUntil([&] { return follow() == 1; }, "the ship at login");
    EXPECT_FALSE(ship.Sailing);
    EXPECT_EQ(ship.Direct, 0) << "anchored at the headquarters";
    // Anchored, the direction is that of the voyage just made: 1 at the far port.
    const std::pair<bool, int> schedule[] = {{true, 1}, {false, 1}, {true, 0}, {false, 0}};
    for (const auto& [sailing, direct] : schedule) {
        const int before = ship.States;
        server.Server->Command("/ship step");
        ada.PumpUntil([&] { return follow() > before; }, "the next phase");
        EXPECT_EQ(ship.Sailing, sailing);
        EXPECT_EQ(ship.Direct, direct);
    }
}

/// Left to itself the ship keeps the timetable of the client's ship scene: where it stands at each minute of the
/// hour, and, started a minute before a departure with a minute of the timetable to the second, the voyage that
/// follows.
TEST(ServerTravel, TheShipSailsTheSceneTimetableOnItsOwn) {
    LocalServer server([](ServerOptions& options) {
        options.ShipMinute = 29;
        options.ShipPace = 60;
    });
    server.With([&](ServerContext&, ServerFeatures& features) {
        struct Case {
            double Seconds;
            int Phase;
        };
        // Out at :00 and :30, at the far port at :05 and :35, home at :15 and :45, at the quay from :20 and :50.
        constexpr Case Cases[] = {{0, 1},
                                  {4 * 60 + 59, 1},
                                  {5 * 60, 2},
                                  {15 * 60, 3},
                                  {20 * 60, 0},
                                  {29 * 60, 0},
                                  {30 * 60, 1},
                                  {23 * 3600 + 55 * 60, 0},
                                  {13 * 3600 + 47 * 60, 3}};
        for (const Case& c : Cases) {
            const auto phase = features.Ship.PhaseAt(c.Seconds);
            ASSERT_TRUE(phase);
            EXPECT_EQ(phase->first, c.Phase) << c.Seconds;
        }
        EXPECT_DOUBLE_EQ(features.Ship.PhaseAt(29 * 60 + 30)->second, 9 * 60 + 30) << "at the quay since :20";
    });
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ZqShip ship;
    size_t read = 0;
    std::vector<std::pair<bool, int>> seen;
    const auto follow = [&] {
        for (; read < ada.Client.Packets.size(); ++read) {
            if (ada.Client.Packets[read].first != ZqOp{33, 1}) continue;
            ship.OnState(ada.Client.Packets[read].second, false, {});
            seen.emplace_back(ship.Sailing, ship.Direct);
        }
        return seen.size();
    };
    ada.PumpUntil([&] { return follow() >= 3; }, "a departure and an arrival by the timetable");
    EXPECT_EQ(seen[0], std::pair(false, 0)) << "at the quay of the headquarters at login";
    EXPECT_EQ(seen[1], std::pair(true, 1)) << "out at half past";
    EXPECT_EQ(seen[2], std::pair(false, 1)) << "at the far port five minutes on";
}

/// The docks and the deck take a player only while the ship is anchored on their side; the console can lift the
/// rule, which the ship tour must then catch.
TEST(ServerTravel, ShipPortalsPassOnlyWhileTheShipLiesAtTheirDock) {
    LocalServer server;
    server.With([&](ServerContext&, ServerFeatures& features) {
        ShipFeature& ship = features.Ship;
        constexpr int Home = 0, Ship = ShipFeature::ShipMap, Far = ShipFeature::FarPortMap, Field = 4;
        struct Case {
            int Steps;
            int From;
            int To;
            bool Passes;
        };
        const Case cases[] = {
            {0, Home, Ship, true},  {0, Ship, Home, true},  {0, Ship, Far, false},  {0, Far, Ship, false},
            {1, Home, Ship, false}, {1, Ship, Far, false},  {1, Ship, Home, false}, {2, Ship, Far, true},
            {2, Far, Ship, true},   {2, Home, Ship, false}, {3, Far, Ship, false},  {3, Ship, Home, false},
            {1, Home, Field, true},
        };
        for (const Case& row : cases) {
            while (ship.Phase() != row.Steps)
                ship.Step();
            EXPECT_EQ(!ship.Refusal(row.From, row.To).has_value(), row.Passes)
                << "phase " << ship.Phase() << " from " << row.From << " to " << row.To;
        }
        ship.GuardPortals = false;
        EXPECT_FALSE(ship.Refusal(Home, Ship).has_value()) << "the lifted rule lets everybody through";
        return 0;
    });
}

/// A passenger gives up the ticket of the voyage at departure; one without it is told so and put ashore.
TEST(ServerTravel, TheShipTakesATicketAtDepartureAndPutsTheTicketlessAshore) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const auto tickets = [&](std::string_view code) {
        return server.With([&](ServerContext& context, ServerFeatures& features) {
            const auto item = context.Content.ItemByCode(code);
            int count = 0;
            features.Clients.ForEach([&](ZoneClient& client) {
                if (!client.Character || !item) return;
                count += int(std::ranges::count_if(client.Character->Items, [&](const StoredItem& held) {
                    return held.Table == item->Table && held.Index == item->Index;
                }));
            });
            return count;
        });
    };
    const auto ticketAnswers = [&] {
        std::vector<uint8_t> answers;
        for (const auto& [op, body] : ada.Client.Packets) {
            if (op == Op::trans_ship_ticket_pass_inform_zocl && !body.empty())
                answers.push_back(ZqWire::Read<_trans_ship_ticket_pass_inform_zocl>(body).byPaid);
        }
        return answers;
    };
    server.Server->Command("/player give 1 tibp001 1");
    ada.PumpUntil([&] { return tickets("tibp001") == 1; }, "the outward ticket");
    server.Server->Command("/gm as Ada jump Transport01 0.0 0.0 100.0");
    ada.PumpUntil([&] { return ada.Session.Base.MapIndex == ShipFeature::ShipMap; }, "on the deck");
    ada.FramesUntil([&] { return ada.Session.State == SessionState::InWorld; }, "in the world on the deck");
    server.Server->Command("/ship step");
    ada.PumpUntil([&] { return ticketAnswers().size() == 1; }, "the ticket of the voyage out");
    EXPECT_EQ(ticketAnswers().back(), 1);
    {
        // The client names the ticket's station by the voyage it has heard of, so the sailing state comes first.
        const auto& packets = ada.Client.Packets;
        const auto ticket = std::ranges::find(packets, ZqOp{33, 3}, [](const auto& packet) { return packet.first; });
        const auto state = std::find_if(std::make_reverse_iterator(ticket), packets.rend(),
                                        [](const auto& packet) { return packet.first == ZqOp{33, 1}; });
        ASSERT_NE(state, packets.rend());
        EXPECT_EQ(state->second.front(), 0) << "sailing";
    }
    EXPECT_EQ(tickets("tibp001"), 0) << "the ticket is used up";
    server.Server->Command("/ship step");
    server.Server->Command("/ship step");
    ada.PumpUntil([&] { return ticketAnswers().size() == 2; }, "the voyage home without a ticket");
    EXPECT_EQ(ticketAnswers().back(), 0);
    ada.PumpUntil([&] { return ada.Session.Base.MapIndex == ShipFeature::FarPortMap; }, "put ashore at the far port");
    ada.FramesUntil([&] { return ada.Session.State == SessionState::InWorld; }, "in the world at the far port");

    // With the rule lifted a departure neither takes nor mentions a ticket.
    server.Server->Command("/ship rule tickets off");
    server.Server->Command("/gm as Ada jump Transport01 0.0 0.0 100.0");
    ada.PumpUntil([&] { return ada.Session.Base.MapIndex == ShipFeature::ShipMap; }, "on the deck again");
    ada.FramesUntil([&] { return ada.Session.State == SessionState::InWorld; }, "in the world on the deck again");
    const int states =
        int(std::ranges::count(ada.Client.Packets, ZqOp{33, 1}, [](const auto& packet) { return packet.first; }));
    server.Server->Command("/ship step");
    server.Server->Command("/ship step");
    ada.PumpUntil(
        [&] {
            return std::ranges::count(ada.Client.Packets, ZqOp{33, 1},
                                      [](const auto& packet) { return packet.first; }) >= states + 2;
        },
        "the voyage out without the rule");
    EXPECT_EQ(ticketAnswers().size(), 2u);
    EXPECT_EQ(ada.Session.Base.MapIndex, ShipFeature::ShipMap);
}

/// Items that the console lays down lie in boxes beside the player, which anybody may take.
TEST(ServerTravel, TheConsoleLaysItemsOnTheGroundBesideThePlayer) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const std::string stack = server.Server->Command("/gm as Ada *irjwl51 2");
    EXPECT_NE(stack.find("amount 2"), std::string::npos) << stack;
    const std::string pieces = server.Server->Command("/gm as Ada *iwswd01 2");
    EXPECT_EQ(std::ranges::count(pieces, '\n'), 2) << pieces;
    EXPECT_NE(server.Server->Command("/gm as Ada *nothing 2").find("error"), std::string::npos);

    for (int box = 0; box < 3; ++box) {
        const int32_t version = ada.Character.InventoryVersion;
        // The model keeps a gap between two takes.
        ada.FramesUntil(
            [&] {
                const GroundRef near = ada.Character.Loot.NearestLoot(ada.Avatar->Pos);
                return near && ada.Character.Loot.Take(near);
            },
            "a box taken");
        ada.AwaitChange(version, "the loot");
    }
    const auto count = [](const std::set<std::string>& held, std::string_view item) {
        return std::ranges::count_if(held, [&](const std::string& line) { return line.find(item) != line.npos; });
    };
    // A take changes the model before the server's answer brings the item, so the last box may still be on its way.
    ada.PumpUntil([&] { return count(ada.Held(), " 6:1 1 ") == 2 && count(ada.Held(), " 18:54 2 ") == 1; },
                  "both swords and the stack in the bag");
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
