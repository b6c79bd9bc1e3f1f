// The stand-in's own schedules, read back by the client's models: a guild battle booked, fought and recorded with
// no console line, and the mutants' march on a race's headquarters with its waves, its outcome, its reward and the
// race's penalty.
#include <algorithm>
#include <atomic>
#include <ranges>

#include <gtest/gtest.h>

#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Mutant/ZqMutant.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/server/HeldClock.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

std::vector<Bytes> All(const HeadlessClient& client, ZqOp op) {
    std::vector<Bytes> found;
    for (const auto& [got, body] : client.Packets)
        if (got == op) found.push_back(body);
    return found;
}

Bytes Await(HeadlessClient& client, ZqOp op, int count = 1) {
    client.PumpUntil([&] { return client.Received(op) >= count; }, op.ToString());
    return All(client, op).back();
}

std::string ZoneIndex(const HeadlessClient& client) {
    return std::to_string(client.Session.Base.ZoneIndex);
}

/// The guilds Oaks and Elms with a member each in the world, Ada and Bob, on a battle schedule of `period` seconds
/// whose clock the test holds.
struct TwoGuilds {
    explicit TwoGuilds(int period) : Server([period](ServerOptions& options) { options.GuildBattleEvery = period; }) {
        Ada.EnterWorld("ada", "pw", "Ada");
        Bob.EnterWorld("bob", "pw", "Bob");
        Clock.Hold(Server);
        Server.Command("/guild found Oaks 2");
        Server.Command("/guild found Elms 2");
        Server.Command("/guild join Oaks " + ZoneIndex(Ada));
        Server.Command("/guild join Elms " + ZoneIndex(Bob));
    }
    LocalServer Server;
    HeadlessClient Ada{Server}, Bob{Server};
    HeldClock Clock;
};

/// Two guilds with a member each in the world are booked for the period's third quarter; the battle is fought by
/// itself, scored from the members' kills, ended when its time is up and recorded in the battle ranking, and the
/// schedule then holds it no more.
TEST(ServerGuildBattleSchedule, TwoGuildsInTheWorldAreBookedFightAndAreRanked) {
    constexpr int Period = 4;
    TwoGuilds guilds(Period);
    auto& [server, ada, bob, clock] = guilds;

    using Booking = GuildFeature::Booking;
    const auto booking = [&] {
        return server.With([](ServerContext&, ServerFeatures& features) -> std::optional<Booking> {
            const auto& list = features.Guilds.Bookings();
            return list.empty() ? std::nullopt : std::optional<Booking>(list.front());
        });
    };
    for (int step = 0; step < 2 * Period && !booking(); ++step)
        clock.Add(500, ada);
    const std::optional<Booking> booked = booking();
    ASSERT_TRUE(booked) << "a booking within a period";
    EXPECT_EQ(booked->EndMs - booked->StartMs, Period * 1000 / 4);

    ZqGuildNpc npc;
    ada.Session.Send(npc.AskSchedule(booked->Day, 0));
    ASSERT_TRUE(npc.OnSchedule(Await(ada, {27, 61})));
    ASSERT_EQ(npc.Schedule.size(), 1u);
    EXPECT_EQ(npc.Schedule[0].Name1, "Oaks") << "the older guild first when both have as many in the world";
    EXPECT_EQ(npc.Schedule[0].Name2, "Elms");
    ASSERT_TRUE(npc.OwnReservation);
    EXPECT_EQ(npc.OwnReservation->Name2, "Elms");

    ada.Session.Send(ZqGuildNpc::BuildScore());
    EXPECT_EQ(Await(ada, {27, 63}), Bytes{1}) << "nothing is fought before the booked time";

    // What everyone is told of a player's state flags, latest last.
    const auto battleFlag = [](const HeadlessClient& watcher, const HeadlessClient& of) {
        std::optional<bool> flag;
        for (const Bytes& body : All(watcher, {4, 25}))
            if (ByteReader(body).U32At(0) == of.Session.AvatarSerial)
                flag = (ByteReader(body).U64At(4) & GuildFeature::BattleFlag) != 0;
        return flag;
    };
    clock.Set(booked->StartMs, ada);
    ASSERT_TRUE(server.With([](ServerContext&, ServerFeatures& features) { return features.Guilds.Fought(); }));
    ada.PumpUntil([&] { return battleFlag(ada, bob) == true && battleFlag(ada, ada) == true; }, "the fighters' flag");
    // Ada fells a monster and then Bob: a point for the monster, five and a goal for the foe.
    server.With([](ServerContext&, ServerFeatures& features) {
        ZoneClient& winner = *features.Clients.ByName("Ada");
        ZoneClient& fallen = *features.Clients.ByName("Bob");
        const auto alive = std::ranges::find_if(features.Monsters.All(), [](const auto& m) { return m->Alive; });
        features.Combat.KilledBy(**alive, winner);
        for (const auto& told : features.Combat.PlayerKilled)
            told(winner, fallen);
    });
    ada.Session.Send(ZqGuildNpc::BuildScore());
    ASSERT_TRUE(npc.OnScore(Await(ada, {27, 64})));
    EXPECT_TRUE(npc.BattleRunning);
    EXPECT_EQ(npc.RedName, "Oaks");
    EXPECT_EQ(npc.BlueName, "Elms");
    EXPECT_EQ(npc.RedScore, GuildFeature::HuntPoints + GuildFeature::FoePoints);
    EXPECT_EQ(npc.BlueScore, 0u);
    EXPECT_EQ(npc.RedGoals, 1u);
    EXPECT_LE(npc.TimeLeft, 1.0f);
    // Bob falls in the battle: he rises by himself, later.
    server.Command("/player kill " + ZoneIndex(bob));
    bob.PumpUntil([&] { return bob.Received({3, 23}) == 1; }, "Bob's fall");

    const int updates = bob.Received({27, 40});
    clock.Set(booked->EndMs, ada);
    EXPECT_FALSE(server.With([](ServerContext&, ServerFeatures& features) { return features.Guilds.Fought(); }));
    Await(bob, {27, 40}, updates + 1);
    ada.Session.Send(ZqGuildNpc::BuildBattleRank(0, 0));
    ASSERT_TRUE(npc.OnBattleRank(Await(ada, {27, 52})));
    ASSERT_EQ(npc.BattleRanks.size(), 2u);
    EXPECT_EQ(npc.BattleRanks[0].Name, "Oaks");
    EXPECT_EQ(npc.BattleRanks[0].Win, 1u);
    EXPECT_EQ(npc.BattleRanks[0].Score, 6u);
    EXPECT_EQ(npc.BattleRanks[1].Lose, 1u);
    ada.Session.Send(npc.AskSchedule(booked->Day, 0));
    Await(ada, {27, 60});
    ada.PumpUntil([&] { return battleFlag(ada, bob) == false; }, "the flag off after the battle");

    // He fell while the clock stood at the battle's start.
    clock.Set(booked->StartMs + GuildFeature::BattleReviveMs - 1, bob);
    EXPECT_TRUE(
        server.With([](ServerContext&, ServerFeatures& features) { return features.Clients.ByName("Bob")->Dead; }));
    clock.Set(booked->StartMs + GuildFeature::BattleReviveMs, bob);
    bob.PumpUntil([&] { return bob.Session.MapInMode == 2 && bob.Session.State == SessionState::InWorld; },
                  "Bob's revival");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A booking that cannot be fought at its hour leaves the schedule: one whose whole time went by while the server
/// stood still, one whose hour comes while another battle holds the field, and one whose battle the console ended
/// early, once its hour is over.
TEST(ServerGuildBattleSchedule, ABookingThatIsNotFoughtLeavesTheSchedule) {
    constexpr int Period = 8;
    constexpr int64_t P = Period * 1000;
    TwoGuilds guilds(Period);
    auto& [server, ada, bob, clock] = guilds;
    const auto bookings = [&] {
        return server.With([](ServerContext&, ServerFeatures& features) { return features.Guilds.Bookings(); });
    };
    const auto fought = [&] {
        return server.With([](ServerContext&, ServerFeatures& f) { return f.Guilds.Fought().has_value(); });
    };
    // What the schedule shows for the booking's day.
    uint8_t day = 0;
    const auto shown = [&] {
        ZqGuildNpc npc;
        ada.Session.Send(npc.AskSchedule(day, 0));
        const int answers = ada.Received({27, 60}) + ada.Received({27, 61});
        ada.PumpUntil([&] { return ada.Received({27, 60}) + ada.Received({27, 61}) > answers; }, "the schedule");
        const auto& last = ada.Packets.back();
        return last.first == ZqOp{27, 61} && npc.OnSchedule(last.second) ? npc.Schedule.size() : size_t{0};
    };

    clock.Add(500, ada);
    ASSERT_EQ(bookings().size(), 1u) << "booked early in the period";
    const int64_t start = bookings().front().StartMs, end = bookings().front().EndMs;
    day = bookings().front().Day;
    EXPECT_EQ(shown(), 1u);
    // The server stands still from before the booking's hour to past its end.
    clock.Set(end + 1, ada);
    EXPECT_FALSE(fought());
    EXPECT_TRUE(bookings().empty()) << "a battle whose whole time went by is called off";
    EXPECT_EQ(shown(), 0u);

    // The next period's booking meets a battle that the console began.
    clock.Set(start + P - P / 4, ada);
    ada.PumpUntil([&] { return bookings().size() == 1; }, "the next period's booking");
    EXPECT_EQ(server.Command("/guildbattle start Elms Oaks 600"), "Elms against Oaks for 600 s");
    clock.Set(start + P, ada);
    EXPECT_TRUE(bookings().empty()) << "the field is taken at its hour";
    EXPECT_EQ(server.Command("/guildbattle end").find("error"), std::string::npos);

    // The third is fought and ended early by the console: it leaves once its hour is over.
    clock.Set(start + 2 * P - P / 4, ada);
    ada.PumpUntil([&] { return bookings().size() == 1; }, "the third period's booking");
    clock.Set(start + 2 * P, ada);
    ASSERT_TRUE(fought());
    server.Command("/guildbattle end");
    EXPECT_EQ(bookings().size(), 1u) << "its hour is not over yet";
    clock.Set(end + 2 * P, ada);
    EXPECT_TRUE(bookings().empty());
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

using Hq = HqDefenceFeature;

ZqMutant::StateMsg StateOf(const Bytes& body) {
    ZqMutant::StateMsg m;
    EXPECT_TRUE(ZqMutant::ParseState(body, m)) << body.size();
    return m;
}

/// Ada of race 0 and Cyd of race 1 in the world, on a schedule of the mutants' march of `period` seconds whose clock
/// the test holds.
struct TwoRaces {
    explicit TwoRaces(int period) : Server([period](ServerOptions& options) { options.HqDefenceEvery = period; }) {
        Ada.EnterWorld("ada", "pw", "Ada");
        Cyd.EnterWorld("cyd", "pw", "Cyd", 2);
        Clock.Hold(Server);
    }
    LocalServer Server;
    HeadlessClient Ada{Server}, Cyd{Server};
    HeldClock Clock;
};

/// Schedules started ahead, as the local server of the play script runs them (hourly, 1500 s ahead) and here ten
/// times as fast in the minute: the mutants march five seconds after start-up, where a server started with the
/// period alone waits half a minute; the guild battles' clock starts as far ahead.
TEST(ServerHqDefence, SchedulesStartedAheadHoldTheirFirstEventSoonAfterStartUp) {
    for (const bool ahead : {true, false}) {
        std::vector<std::string> arguments{"--hq-defence-every", "60", "--guild-battle-every", "60"};
        if (ahead) arguments.insert(arguments.end(), {"--events-ahead", "25"});
        const ServerOptions parsed = ServerOptions::Parse(arguments, "/");
        LocalServer server([&parsed](ServerOptions& options) {
            options.HqDefenceEvery = parsed.HqDefenceEvery;
            options.GuildBattleEvery = parsed.GuildBattleEvery;
            options.EventsAhead = parsed.EventsAhead;
        });
        HeadlessClient ada(server);
        ada.EnterWorld("ada", "pw", "Ada");
        HeldClock clock(server);
        clock.Add(1, ada);
        const auto [hq, battles] = server.With([](ServerContext&, ServerFeatures& f) {
            return std::pair(f.HqDefence.PeriodStartMs(), f.Guilds.BattlePeriodStartMs());
        });
        EXPECT_EQ(battles, hq) << "both clocks begin at the first tick, as far ahead";
        // The march is announced at the middle of the period.
        const int64_t announced = hq + 30 * 1000;
        const int64_t wait = announced - clock.Now();
        if (!ahead) {
            EXPECT_GE(wait, 29 * 1000) << "half a period after start-up";
            continue;
        }
        EXPECT_GT(wait, 0);
        EXPECT_LE(wait, 5 * 1000) << "within five seconds of start-up";
        clock.Set(announced - 1, ada);
        EXPECT_EQ(ada.Received(Op::mutant_state), 0);
        clock.Set(announced, ada);
        EXPECT_EQ(StateOf(Await(ada, Op::mutant_state)).Phase, Hq::Soon);
    }
}

/// The first event strikes race 0: it is announced, its waves come, and the monsters that Ada fells in her
/// headquarters shield the terminal, which holds, so that she is paid; the second strikes race 1, whom nobody
/// defends: the terminal falls and the race is weakened, a newcomer of the race is told so, and the penalty ends.
TEST(ServerHqDefence, TheScheduleAnnouncesWavesAndEndsInARewardOrAPenalty) {
    constexpr int Period = 8;
    constexpr int64_t P = Period * 1000;
    TwoRaces races(Period);
    auto& [server, ada, cyd, clock] = races;
    clock.Add(1, ada);
    const int64_t start = server.With([](ServerContext&, ServerFeatures& f) { return f.HqDefence.PeriodStartMs(); });
    ASSERT_GE(start, 0);
    const uint32_t creditsBefore =
        server.With([](ServerContext&, ServerFeatures& f) { return f.Credits.Balance(*f.Clients.ByName("Ada")); });

    clock.Set(start + P / 2, ada);
    const ZqMutant::StateMsg soon = StateOf(Await(ada, Op::mutant_state));
    EXPECT_EQ(soon.Phase, Hq::Soon);
    EXPECT_EQ(soon.Race, 0);
    EXPECT_EQ(soon.EventId, 1u);
    EXPECT_EQ(soon.Seconds, Period / 8);

    // Two monsters felled in each wave take 10 of its 40 percent; the rest of the terminal is what holds.
    const auto fellTwo = [&] {
        return server.With([](ServerContext&, ServerFeatures& features) {
            ZoneClient& ada = *features.Clients.ByName("Ada");
            int felled = 0;
            for (const auto& monster : features.Monsters.All()) {
                if (felled == 2 || !monster->Alive || monster->Map != ada.Character->Map) continue;
                features.Combat.KilledBy(*monster, ada);
                ++felled;
            }
            return felled;
        });
    };
    // The waves end where the server's integer thirds of the attack put them.
    const auto waveEnd = [&](int64_t attack, int w) { return attack + P / 8 * w / Hq::Waves; };
    const int64_t attack = start + P / 2 + P / 8;
    std::vector<int> percents;
    for (int w = 0; w < Hq::Waves; ++w) {
        clock.Set(waveEnd(attack, w), ada);
        const ZqMutant::StateMsg running = StateOf(Await(ada, Op::mutant_state, 2 + w));
        EXPECT_EQ(running.Phase, Hq::Running);
        EXPECT_EQ(running.Wave, w + 1);
        EXPECT_EQ(running.Reward, Hq::Reward);
        percents.push_back(running.Pct);
        ASSERT_EQ(fellTwo(), 2) << "monsters in Ada's headquarters";
    }
    EXPECT_EQ(percents, (std::vector<int>{100, 70, 40}));
    clock.Set(waveEnd(attack, Hq::Waves), ada);
    const std::vector<Bytes> states = (Await(ada, Op::mutant_state, 6), All(ada, Op::mutant_state));
    const ZqMutant::StateMsg held = StateOf(states[4]), reward = StateOf(states[5]);
    EXPECT_EQ(held.Phase, Hq::Held);
    EXPECT_EQ(held.Pct, 10);
    EXPECT_EQ(reward.Phase, Hq::Rewarded);
    EXPECT_EQ(
        server.With([](ServerContext&, ServerFeatures& f) { return f.Credits.Balance(*f.Clients.ByName("Ada")); }),
        creditsBefore + Hq::Reward);
    EXPECT_EQ(cyd.Received(Op::mutant_state), 0) << "the other races hear nothing of it";

    // Nobody defends race 1: 100, 60, 20 and then nothing is left.
    clock.Set(start + P + P / 2, cyd);
    EXPECT_EQ(StateOf(Await(cyd, Op::mutant_state)).Race, 1);
    for (int w = 0; w <= Hq::Waves; ++w)
        clock.Set(waveEnd(attack + P, w), cyd);
    const ZqMutant::StateMsg fell = StateOf(Await(cyd, Op::mutant_state, 5));
    EXPECT_EQ(fell.Phase, Hq::Fell);
    EXPECT_EQ(fell.Pct, 0);
    ZqMutant::DebuffMsg penalty;
    ASSERT_TRUE(ZqMutant::ParseDebuff(Await(cyd, Op::mutant_debuff), penalty));
    EXPECT_TRUE(penalty.On);
    EXPECT_EQ(penalty.SecondsLeft, static_cast<uint32_t>(Period / 4));
    EXPECT_EQ(ada.Received(Op::mutant_debuff), 0);

    HeadlessClient dan(server);
    dan.EnterWorld("dan", "pw", "Dan", 3);
    ASSERT_TRUE(ZqMutant::ParseDebuff(Await(dan, Op::mutant_debuff), penalty));
    EXPECT_TRUE(penalty.On) << "a newcomer of the weakened race is told of it";
    clock.Add(P / 4, cyd);
    ASSERT_TRUE(ZqMutant::ParseDebuff(Await(cyd, Op::mutant_debuff, 2), penalty));
    EXPECT_FALSE(penalty.On);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The damage of the last plain blow that `client` heard of, struck by `attacker` (0 for a miss), once one comes.
int BlowBy(HeadlessClient& client, uint32_t attacker, size_t after) {
    constexpr ZqOp AttackResult{5, 7};
    const auto blow = [&] {
        for (size_t i = client.Packets.size(); i > after; --i) {
            const auto& [op, body] = client.Packets[i - 1];
            if (op == AttackResult && ByteReader(body).U32At(1) == attacker) return int(ByteReader(body).U16At(15));
        }
        return -1;
    };
    client.PumpUntil([&] { return blow() >= 0; }, "the blow's result");
    return blow();
}

/// While race 0 is weakened by its destroyed terminal, the blows of its players lose a tenth and the blows they take
/// gain 15 %; a player of another race fights as before, and so does race 0 once the penalty has run out. At level
/// 50 a plain swing does 208 to 214, twice that when critical, so a weakened one (187 to 192, or 374 to 385) is
/// told apart from every unweakened one; a level-20 monster's blow does 42 to 44, weakened 48 to 50.
TEST(ServerHqDefence, ADestroyedTerminalWeakensTheRaceInCombat) {
    // Long enough for the fights below to fall within the penalty's quarter of it; no move of the clock reaches the
    // minute after which a silent connection is closed.
    constexpr int Period = 40;
    constexpr int64_t P = Period * 1000;
    TwoRaces races(Period);
    auto& [server, ada, cyd, clock] = races;
    server.Command("/gm as Ada lv 50");
    server.Command("/gm as Cyd lv 50");
    clock.Add(1, ada);
    const int64_t start = server.With([](ServerContext&, ServerFeatures& f) { return f.HqDefence.PeriodStartMs(); });
    // Nobody defends race 0: its terminal falls after the last wave.
    const int64_t attack = start + P / 2 + P / 8;
    clock.Set(start + P / 2, ada);
    for (int w = 0; w <= Hq::Waves; ++w)
        clock.Set(attack + P / 8 * w / Hq::Waves, ada);
    ZqMutant::DebuffMsg penalty;
    ASSERT_TRUE(ZqMutant::ParseDebuff(Await(ada, Op::mutant_debuff), penalty));
    ASSERT_TRUE(penalty.On);

    uint32_t swings = 0;
    // One swing at a fresh monster beside the player; the damage, or 0 for a miss.
    const auto swing = [&](HeadlessClient& client) {
        clock.Add(CombatFeature::SwingEveryMs, client);
        const BaseInfo& base = client.Session.Base;
        const uint16_t index = server.With([&](ServerContext&, ServerFeatures& features) {
            return features.Monsters
                .Spawn(*features.Monsters.All().front()->Kind, base.MapIndex, {base.X + 10, base.Y, base.Z}, 0)
                .Index;
        });
        const size_t before = client.Packets.size();
        client.Session.Send(ZqGameFeed::BuildAttackGen(++swings, CombatKind::Monster, index, 0, 0xFFFF));
        return BlowBy(client, client.Session.AvatarSerial, before);
    };
    // The first swing that hits.
    const auto hit = [&](HeadlessClient& client) {
        for (int tries = 0; tries < 30; ++tries)
            if (const int damage = swing(client); damage > 0) return damage;
        ADD_FAILURE() << "no swing hit";
        return 0;
    };
    const auto plain = [](int damage) { return (damage >= 208 && damage <= 214) || (damage >= 416 && damage <= 428); };
    const auto weakened = [](int damage) {
        return (damage >= 187 && damage <= 192) || (damage >= 374 && damage <= 385);
    };
    // A strong monster set on the player: the damage of its first blow.
    static const MonsterKind strong{.Code = "strong", .Name = "Strong", .Index = 1, .Level = 20};
    const auto struck = [&](HeadlessClient& client) {
        const BaseInfo& base = client.Session.Base;
        const size_t before = client.Packets.size();
        const uint32_t serial = server.With([&](ServerContext&, ServerFeatures& features) {
            Monster& monster = features.Monsters.Spawn(strong, base.MapIndex, {base.X + 5, base.Y, base.Z}, 0);
            features.Monsters.SetFoe(monster, client.Session.AvatarSerial);
            return monster.Serial;
        });
        clock.Add(CombatFeature::StrikeEveryMs, client);
        const int damage = BlowBy(client, serial, before);
        server.With([&](ServerContext&, ServerFeatures& features) {
            for (const auto& monster : features.Monsters.All())
                if (monster->Serial == serial)
                    features.Combat.KilledBy(*monster, *features.Clients.ByAvatar(client.Session.AvatarSerial));
        });
        return damage;
    };

    for (int round = 0; round < 2; ++round) {
        const int ada1 = hit(ada), cyd1 = hit(cyd);
        EXPECT_TRUE(weakened(ada1)) << "Ada's blow while her race is weakened: " << ada1;
        EXPECT_TRUE(plain(cyd1)) << "Cyd's race is not weakened: " << cyd1;
    }
    const int taken = struck(ada);
    EXPECT_GE(taken, 48) << "the blow at a weakened player";
    EXPECT_LE(taken, 50);
    const int takenByCyd = struck(cyd);
    EXPECT_GE(takenByCyd, 42);
    EXPECT_LE(takenByCyd, 44);

    clock.Set(attack + P / 8 + P / 4 + 1000, ada);
    ASSERT_TRUE(ZqMutant::ParseDebuff(Await(ada, Op::mutant_debuff, 2), penalty));
    ASSERT_FALSE(penalty.On);
    const int after = hit(ada);
    EXPECT_TRUE(plain(after)) << "the penalty is over: " << after;
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
