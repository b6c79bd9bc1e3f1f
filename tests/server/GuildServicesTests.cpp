// The guild NPCs on the server, read back by the client's guild NPC model: founding with a party of eight, the
// ranking by race, a battle's schedule and score, a room rented from the bank and entered, a deposit, and the
// race's sale tax that fills the bank of the guild that levies it.
#include <ranges>

#include <gtest/gtest.h>

#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Race/ZqRaceInfo.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Records/MarketRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/PlayedClient.h"
#include "server/Core/ServerFeatures.h"
#include "server/People/GuildFeature.h"

namespace zq {
namespace {

std::optional<Bytes> LastOf(const PlayedClient& client, ZqOp op) {
    for (auto it = client.Client.Packets.rbegin(); it != client.Client.Packets.rend(); ++it) {
        if (it->first == op) return it->second;
    }
    return std::nullopt;
}

size_t CountOf(const PlayedClient& client, ZqOp op) {
    return static_cast<size_t>(
        std::ranges::count_if(client.Client.Packets, [op](const auto& packet) { return packet.first == op; }));
}

class ServerGuildServices : public testing::Test {
protected:
    ServerGuildServices() { ada.EnterWorld("ada", "pw", "Ada"); }
    void Until(ZqOp op, size_t count, std::string_view what) {
        ada.FramesUntil([&] { return CountOf(ada, op) >= count; }, what);
    }
    std::string Index() const { return std::to_string(ada.Session.Base.ZoneIndex); }
    /// Works on a guild on the server's thread.
    void OnGuild(std::string_view name, const std::function<void(GuildFeature::Guild&)>& work) {
        server.Server->Call([&](ServerContext&, ServerFeatures& features) { work(*features.Guilds.Named(name)); });
    }

    LocalServer server;
    PlayedClient ada{server};
};

TEST_F(ServerGuildServices, OnlyTheLeaderOfExactlyEightFoundsAndTheMatesJoin) {
    ada.Session.Send(ZqGuildNpc::BuildEstablish("Oaks"));
    Until({27, 2}, 1, "a founding without a party refused");
    EXPECT_EQ(LastOf(ada, {27, 2}), Bytes{GuildFeature::FoundNotEight});

    server.Server->Command("/party bots " + Index() + " 6");
    ada.Session.Send(ZqGuildNpc::BuildEstablish("Oaks"));
    Until({27, 2}, 2, "seven are not enough");
    EXPECT_EQ(LastOf(ada, {27, 2}), Bytes{GuildFeature::FoundNotEight});

    server.Server->Command("/guild found Elms");
    server.Server->Command("/party bots " + Index() + " 1");
    ada.Session.Send(ZqGuildNpc::BuildEstablish("Elms"));
    Until({27, 2}, 3, "a taken name");
    EXPECT_EQ(LastOf(ada, {27, 2}), Bytes{GuildFeature::FoundNameTaken});

    ada.Session.Send(ZqGuildNpc::BuildEstablish("Oaks"));
    ada.FramesUntil([&] { return LastOf(ada, {27, 3}) && LastOf(ada, {27, 3})->at(0) == 1; }, "the new guild");
    ZqGuildBoard board;
    board.Reset(ada.Session.AvatarSerial, 1);
    ASSERT_TRUE(board.OnDownload(*LastOf(ada, {27, 3})));
    EXPECT_EQ(board.Name, "Oaks");
    EXPECT_EQ(board.Members.size(), 8u);
    EXPECT_EQ(board.State, 5) << "the founder is the master";

    ada.Session.Send(ZqGuildNpc::BuildEstablish("Pines"));
    Until({27, 2}, 4, "a second guild");
    EXPECT_EQ(LastOf(ada, {27, 2}), Bytes{GuildFeature::FoundInGuild});
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(ServerGuildServices, RankingsScheduleAndScoreReadBackByTheModel) {
    server.Server->Command("/guild found Oaks 3");
    server.Server->Command("/guild found Elms 2");
    server.Server->Command("/guild join Oaks " + Index());
    ZqGuildNpc npc;
    ada.Session.Send(ZqGuildNpc::BuildGuildRank(false, 0, 0));
    Until({13, 38}, 1, "the total ranking");
    ASSERT_TRUE(npc.OnGuildRank(false, *LastOf(ada, {13, 38})));
    ASSERT_EQ(npc.RankLists[0][0].size(), 2u);
    EXPECT_EQ(npc.RankLists[0][0][0].Name, "Oaks") << "the higher grade first";
    EXPECT_EQ(npc.RankLists[0][0][0].Last, "Ada") << "its master";
    ASSERT_TRUE(npc.OwnRank[0][0]);
    EXPECT_EQ(npc.OwnRank[0][0]->Rank, 1);
    ada.Session.Send(ZqGuildNpc::BuildGuildRank(true, 0, 0));
    Until({13, 41}, 1, "no weekly points yet");

    ada.Session.Send(ZqGuildNpc::BuildSchedule(0, 0, 0));
    Until({27, 60}, 1, "an empty schedule");
    EXPECT_NE(server.Server->Command("/guildbattle book Oaks Elms 0 20:00 20:30").find("booked"), std::string::npos);
    ada.Session.Send(ZqGuildNpc::BuildSchedule(0, 0, 0));
    Until({27, 61}, 1, "the schedule");
    ASSERT_TRUE(npc.OnSchedule(*LastOf(ada, {27, 61})));
    ASSERT_EQ(npc.Schedule.size(), 1u);
    EXPECT_EQ(npc.Schedule[0].Name2, "Elms");
    EXPECT_EQ(npc.Schedule[0].SH, 20);
    ASSERT_TRUE(npc.OwnReservation);
    ada.Session.Send(ZqGuildNpc::BuildSchedule(npc.SchedVer, 0, 0));
    Until({27, 59}, 1, "an unchanged schedule");

    ada.Session.Send(ZqGuildNpc::BuildScore());
    Until({27, 63}, 1, "no battle");
    server.Server->Command("/guildbattle start Oaks Elms 3700");
    server.Server->Command("/guildbattle score 30 10 2 1");
    ada.Session.Send(ZqGuildNpc::BuildScore());
    Until({27, 64}, 1, "the score");
    ASSERT_TRUE(npc.OnScore(*LastOf(ada, {27, 64})));
    EXPECT_EQ(npc.RedName, "Oaks");
    EXPECT_EQ(npc.RedScore, 30u);
    EXPECT_EQ(npc.BlueGoals, 1u);
    EXPECT_GT(npc.TimeLeft, 3600);
    EXPECT_LE(npc.TimeLeft, 3700);
    server.Server->Command("/guildbattle end");
    ada.Session.Send(ZqGuildNpc::BuildBattleRank(0, 0));
    Until({27, 52}, 1, "the battle ranking");
    ASSERT_TRUE(npc.OnBattleRank(*LastOf(ada, {27, 52})));
    ASSERT_EQ(npc.BattleRanks.size(), 2u);
    EXPECT_EQ(npc.BattleRanks[0].Name, "Oaks");
    EXPECT_EQ(npc.BattleRanks[0].Win, 1u);
    EXPECT_EQ(npc.BattleRanks[1].Lose, 1u);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The guild's hunting raises its grade, a grade a hundred monsters, and its members read the new grade from a fresh
/// download; a kill by a player outside any guild raises nothing.
TEST_F(ServerGuildServices, TheMembersHuntingRaisesTheGrade) {
    PlayedClient bob(server);
    bob.EnterWorld("bob", "pw", "Bob");
    server.Server->Command("/guild found Oaks 1");
    server.Server->Command("/guild join Oaks " + Index());
    const auto hunt = [&](const char* name, uint32_t kills) {
        server.Server->Call([&](ServerContext&, ServerFeatures& features) {
            ZoneClient& hunter = *features.Clients.ByName(name);
            for (uint32_t kill = 0; kill < kills; ++kill) {
                Monster& monster = features.Monsters.Spawn(*features.Monsters.All().front()->Kind,
                                                           hunter.Character->Map, hunter.Character->Pos, 0);
                features.Combat.KilledBy(monster, hunter);
            }
        });
    };
    const auto grade = [&] {
        uint8_t now = 0;
        OnGuild("Oaks", [&](GuildFeature::Guild& g) { now = g.Grade; });
        return now;
    };
    hunt("Bob", GuildFeature::HuntsPerGrade);
    hunt("Ada", GuildFeature::HuntsPerGrade - 1);
    EXPECT_EQ(grade(), 1);
    hunt("Ada", 1);
    EXPECT_EQ(grade(), 2);
    ZqGuildNpc::Download head;
    ada.FramesUntil(
        [&] {
            const auto last = LastOf(ada, {27, 3});
            return last && ZqGuildNpc::ParseDownload(*last, head) && head.Grade == 2;
        },
        "the download of the new grade");
}

TEST_F(ServerGuildServices, ARoomNeedsItsGradeAndFundsAndOnlyItsGuildGoesIn) {
    server.Server->Command("/guild found Oaks 1");
    server.Server->Command("/guild join Oaks " + Index());
    uint32_t serial = 0, elms = 0;
    double left = -1;
    OnGuild("Oaks", [&](GuildFeature::Guild& g) { serial = g.Serial; });
    ada.Session.Send(ZqGuildNpc::BuildRoomRent(serial, 0));
    Until({27, 103}, 1, "grade 1 refused");
    EXPECT_EQ(LastOf(ada, {27, 103})->at(0), GuildFeature::RoomLowGrade);
    server.Server->Command("/guild found Elms 2");
    OnGuild("Elms", [&](GuildFeature::Guild& g) { elms = g.Serial; });
    ada.Session.Send(ZqGuildNpc::BuildRoomRent(elms, 0));
    Until({27, 103}, 2, "another guild's money");
    EXPECT_EQ(LastOf(ada, {27, 103})->at(0), GuildFeature::RoomNotMember);

    OnGuild("Oaks", [](GuildFeature::Guild& g) { g.Grade = 2; });
    server.Server->Command("/guild bank Oaks 4999999 0");
    ada.Session.Send(ZqGuildNpc::BuildRoomRent(serial, 0));
    Until({27, 103}, 3, "too little in the bank");
    EXPECT_EQ(LastOf(ada, {27, 103})->at(0), GuildFeature::RoomNoFunds);
    server.Server->Command("/guild bank Oaks 5000000 0");
    ada.Session.Send(ZqGuildNpc::BuildRoomEnter(serial));
    Until({27, 105}, 1, "no room to enter yet");
    EXPECT_EQ(LastOf(ada, {27, 105})->at(0), GuildFeature::RoomNone);
    ada.Session.Send(ZqGuildNpc::BuildRoomRent(serial, 0));
    Until({27, 103}, 4, "rented");
    EXPECT_EQ(LastOf(ada, {27, 103}), (Bytes{GuildFeature::RoomDone, 0, 0}));
    OnGuild("Oaks", [&](GuildFeature::Guild& g) { left = g.Rizazi; });
    EXPECT_EQ(left, 0);

    ada.Session.Send(ZqGuildNpc::BuildRoomEnter(serial));
    Until({27, 105}, 2, "entered");
    ZqGuildNpc npc;
    const ZqGuildNpc::RoomAnswer answer = npc.OnEnterResult(*LastOf(ada, {27, 105}));
    EXPECT_TRUE(answer.Move);
    EXPECT_EQ(answer.Map, 10);

    // In the room when the rental runs out: the guild hears it has none, and the guest goes home.
    ada.Session.ServerMapOut(answer.Map, answer.X, answer.Y, answer.Z, 3);
    ada.FramesUntil([&] { return ada.Session.Base.MapIndex == 10 && ada.Session.State == SessionState::InWorld; },
                    "standing in the room");
    EXPECT_NE(server.Server->Command("/guild roomtime Oaks 0").find("rented"), std::string::npos);
    Until({27, 107}, 1, "taken out of the room");
    const ZqGuildNpc::RoomAnswer out = npc.OnOutResult(*LastOf(ada, {27, 107}));
    ASSERT_TRUE(out.Move);
    EXPECT_NE(out.Map, 10);
    EXPECT_EQ(LastOf(ada, {27, 110}), Bytes{GuildFeature::RoomNone});
    OnGuild("Oaks", [&](GuildFeature::Guild& g) { EXPECT_EQ(g.Room, GuildFeature::RoomNone); });
    ada.Session.ServerMapOut(out.Map, out.X, out.Y, out.Z, 3);
    ada.FramesUntil([&] { return ada.Session.Base.MapIndex == out.Map && ada.Session.State == SessionState::InWorld; },
                    "back home");
    ada.Session.Send(ZqGuildNpc::BuildRoomEnter(serial));
    Until({27, 105}, 3, "no room any more");
    EXPECT_EQ(LastOf(ada, {27, 105})->at(0), GuildFeature::RoomNone);
    EXPECT_EQ(server.Server->Command("/guild roomtime Oaks 60").rfind("error", 0), 0u) << "nothing left to lengthen";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(ServerGuildServices, AWeekStartsOnMondayAndClearsTheWeeklyPoints) {
    constexpr int64_t Monday = 1767571200;  // 2026-01-05 00:00 UTC
    const struct {
        int64_t At;
        int64_t Week;
    } weeks[] = {{Monday - 1, GuildFeature::WeekOf(Monday) - 1},
                 {Monday, GuildFeature::WeekOf(Monday)},
                 {Monday + 7 * 86400 - 1, GuildFeature::WeekOf(Monday)},
                 {Monday + 7 * 86400, GuildFeature::WeekOf(Monday) + 1},
                 {0, 0},
                 {-1, 0},
                 {-3 * 86400 - 1, -1}};
    for (const auto& w : weeks)
        EXPECT_EQ(GuildFeature::WeekOf(w.At), w.Week) << w.At;

    server.Server->Command("/guild found Oaks 3");
    server.Server->Command("/guild found Elms 2");
    server.Server->Command("/guild join Oaks " + Index());
    server.Server->Command("/guildbattle start Oaks Elms 60");
    server.Server->Command("/guildbattle score 30 10");
    server.Server->Command("/guildbattle end");
    Until({27, 40}, 1, "the new record");
    ZqGuildBoard board;
    board.Reset(ada.Session.AvatarSerial, 1);
    ASSERT_TRUE(board.OnInfoUpdate(*LastOf(ada, {27, 40})));
    EXPECT_EQ(board.Win, 1u);
    ada.Session.Send(ZqGuildNpc::BuildGuildRank(true, 0, 0));
    Until({13, 40}, 1, "the week's points");
    server.Server->Command("/guild newweek");
    ada.Session.Send(ZqGuildNpc::BuildGuildRank(true, 0, 0));
    Until({13, 41}, 1, "a new week without points");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(ServerGuildServices, ADepositMovesTheMoneyAndEntersTheLedger) {
    server.Server->Command("/guild found Oaks 1");
    server.Server->Command("/guild join Oaks " + Index());
    ada.Session.Send(ZqGuildBoard::BuildPushMoney(1, 0));
    Until({27, 36}, 1, "more than the purse refused");
    EXPECT_NE(LastOf(ada, {27, 36})->at(0), 0);
    server.Server->Call([&](ServerContext&, ServerFeatures& features) {
        features.Clients.ForEach([](ZoneClient& client) {
            if (!client.Character) return;
            client.Character->Rizazi = 500;
            client.Character->Gold = 20;
        });
    });
    ada.Session.Send(ZqGuildBoard::BuildPushMoney(300, 5));
    Until({27, 37}, 1, "the deposit told");
    const Bytes result = *LastOf(ada, {27, 36});
    EXPECT_EQ(result.at(0), 0);
    EXPECT_EQ(ByteReader(result).U32At(1), 200u) << "race currency left";
    EXPECT_EQ(ByteReader(result).U32At(5), 15u) << "gold left";
    ada.Session.Send(ZqGuildBoard::BuildDownload());
    Until({27, 41}, 1, "the ledger");
    ZqGuildBoard board;
    board.Reset(ada.Session.AvatarSerial, 1);
    board.OnDownload(*LastOf(ada, {27, 3}));
    ASSERT_TRUE(board.OnMoneyIoDownload(*LastOf(ada, {27, 41})));
    ASSERT_EQ(board.Ledger.size(), 1u);
    EXPECT_EQ(board.Ledger[0].Name, "Ada");
    EXPECT_EQ(board.Ledger[0].Rizazi, 300);
    EXPECT_EQ(board.Ledger[0].LeftRizazi, 300) << "the bank holds the deposit once";
    EXPECT_EQ(board.Ledger[0].LeftGold, 5);
    EXPECT_TRUE(board.Ledger[0].Input);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The sale tax of a race goes to the bank of the first guild of the race's ranking, which the tax question and the
/// race's panel name; a
/// sale of another race leaves that bank alone. A withdrawal that the guild's seniors pass pays the tax out to its
/// proposer, and both movements reach the members as the guild board reads them.
TEST_F(ServerGuildServices, TheRacesSaleTaxFillsTheLevyingGuildsBankAndAPassedWithdrawalPaysItOut) {
    constexpr uint8_t AnyStore = 255;
    server.Server->Command("/guild found Elms 1");
    server.Server->Command("/guild found Oaks 2");
    server.Server->Command("/guild join Oaks " + Index());
    ada.Session.Send(ZqGuildBoard::BuildDownload());
    Until({27, 41}, 1, "the guild's data");
    ZqGuildBoard board;
    board.Reset(ada.Session.AvatarSerial, 2);
    ASSERT_TRUE(board.OnDownload(*LastOf(ada, {27, 3})));
    ASSERT_EQ(board.Name, "Oaks");

    HeadlessClient ben(server), cid(server), dee(server);
    ben.EnterWorld("ben", "pw", "Ben");
    cid.EnterWorld("cid", "pw", "Cid");
    dee.EnterWorld("dee", "pw", "Dee", 2);
    const auto last = [](HeadlessClient& client, ZqOp op, int count) {
        client.PumpUntil([&] { return client.Received(op) >= count; }, op.ToString());
        return std::ranges::find(client.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first)->second;
    };
    const auto sell = [&](HeadlessClient& seller, HeadlessClient& buyer, int sales) {
        const std::string zone = std::to_string(seller.Session.Base.ZoneIndex);
        server.Command("/gm as " + std::string(&seller == &dee ? "Dee" : "Ben") + " show me the money 100");
        server.Command("/gm as " + std::string(&buyer == &cid ? "Cid" : "Ben") + " show me the money 10000");
        const std::string given = server.Command("/player give " + zone + " 17.0 5");
        const auto serial = static_cast<uint16_t>(std::stoi(given.substr(given.find(' ') + 1)));
        seller.Session.Send(
            ZqAuctionFeed::BuildRegist(AnyStore, serial, 5, ServerItemTable::Ore, 0, 1000, 10, false, false));
        const auto listed = DecodeRecord<_unmannedtrader_regist_item_success_result_zocl>(last(seller, {30, 28}, 1));
        const ZqAuctionFeed::CartEntry line{listed.regist, 1000};
        buyer.Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, 0, AnyStore, {&line, 1}, false, false));
        return DecodeRecord<a_trade_sell_inform>(last(seller, {30, 9}, sales)).tax;
    };
    const auto bank = [&](std::string_view name) {
        double held = -1;
        OnGuild(name, [&](GuildFeature::Guild& guild) { held = guild.Rizazi; });
        return held;
    };

    // The race's panel, told at each entry, names the two leading guilds and the tax.
    ZqRaceInfo race;
    ASSERT_TRUE(race.OnLeaders(last(ben, {13, 101}, 1), 0, {}));
    EXPECT_EQ(race.Guild1, "Oaks");
    EXPECT_EQ(race.Master1, "Ada");
    EXPECT_EQ(race.Guild2, "Elms");
    EXPECT_EQ(race.TaxRate, AuctionHouse::TaxRate);
    ben.Session.Send(ZqAuctionFeed::BuildTaxRate());
    const auto rate = DecodeRecord<_atrade_taxrate_result_zocl>(last(ben, {30, 24}, 1));
    EXPECT_EQ(ZqText::CStr(ByteView(rate.guild)), "Oaks") << "the higher grade levies the race's tax";
    EXPECT_EQ(rate.rate, AuctionHouse::TaxRate);
    ASSERT_EQ(sell(ben, cid, 1), 50u);
    Until({27, 37}, 1, "the tax in the bank");
    board.OnIoMoney(*LastOf(ada, {27, 37}), "");
    EXPECT_EQ(board.Rizazi, 50);
    ASSERT_FALSE(board.Ledger.empty());
    EXPECT_TRUE(board.Ledger[0].Input);
    EXPECT_EQ(board.Ledger[0].Rizazi, 50);
    EXPECT_EQ(bank("Oaks"), 50);
    EXPECT_EQ(bank("Elms"), 0);
    ASSERT_EQ(sell(dee, ben, 1), 50u);
    EXPECT_EQ(bank("Oaks"), 50) << "another race's sale";

    const std::string before = server.Command("/gm as Ada show me the money 0");
    ada.Session.Send(*board.BuildCase(6, 0, 51, 0, 0));
    Until({27, 20}, 1, "more than the bank holds");
    EXPECT_NE(LastOf(ada, {27, 20})->at(0), 0);
    ada.Session.Send(*board.BuildCase(6, 0, 50, 0, 0));
    Until({27, 37}, 2, "the withdrawal");
    EXPECT_EQ(LastOf(ada, {27, 29})->at(6), 1) << "passed by the only senior";
    board.OnIoMoney(*LastOf(ada, {27, 37}), "");
    EXPECT_EQ(board.Rizazi, 0);
    EXPECT_FALSE(board.Ledger[0].Input);
    EXPECT_EQ(board.Ledger[0].Name, "Ada");
    EXPECT_EQ(bank("Oaks"), 0);
    EXPECT_EQ(before, "rizazi 0 gold 0");
    EXPECT_EQ(server.Command("/gm as Ada show me the money 0"), "rizazi 50 gold 0");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
