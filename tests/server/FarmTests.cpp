// The stand-in's autofarm and training, read by the client's models: the lists and states come with the world, a
// start is refused until the machine is known and the character stands in the zone, the day's time ends a session,
// and a dummy takes every blow without dying or hitting back.
#include <cmath>

#include <gtest/gtest.h>

#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Training/ZqTraining.h"
#include "Net/Connection/ZqConnection.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "Support/server/ServiceMessages.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

// Messages from the server, which the tests count with Received and decode with the client's
// models. The requests that go the other way are written out where they are sent.
constexpr ZqOp FarmState{90, 13}, FarmZones{90, 14}, FarmEngaged{90, 15}, FarmRefused{90, 16}, TrainingState{90, 23},
    DummyList{90, 24}, TrainingRemoved{90, 25};

// The newest body of one kind, found by walking the client's packets from the back. The result
// refers into that packet list, so read it before the client pumps again.
const Bytes& LastBody(HeadlessClient& client, ZqOp op) {
    // Static, because the function returns a reference and the empty body must outlive the call.
    static const Bytes none;
    for (auto it = client.Packets.rbegin(); it != client.Packets.rend(); ++it) {
        if (it->first == op) return it->second;
    }
    return none;
}

// A machine identity over a 32-byte filler digest. Both farming and training starts below are sent
// after it.
Bytes Machine() {
    Bytes digest(32, 7);
    return ZqAutofarm::MachineBody(digest);
}

// One obstacle is removed at a time, so the order of the asks matters: the answers go 15, 7, 12, 0
// and then 1, and each shows the first condition that still fails.
TEST(ServerFarm, AStartWaitsForTheMachineAndTheZoneAndTheDaysTimeEndsIt) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Received(FarmState) >= 1 && ada.Received(FarmZones) >= 1; }, "the farm's state");
    ZqAutofarm farm;
    ASSERT_TRUE(farm.OnZones(LastBody(ada, FarmZones)));
    const int map = ada.Session.Base.MapIndex;
    // Searches by the zone's Map member and takes the first zone on the map where she stands.
    const auto zone = std::ranges::find(farm.Zones, uint16_t(map), &ZqAutofarm::Zone::Map);
    ASSERT_NE(zone, farm.Zones.end()) << "the home map's herd makes a zone";
    const int index = ada.Session.Base.ZoneIndex;
    // Sends a start and checks its answer. The states are counted before sending, so that one
    // received earlier cannot end the wait, and the answer is also read into the farm model for
    // the checks that follow.
    const auto ask = [&](uint8_t want, std::string_view what) {
        const int answers = ada.Received(FarmState);
        SendToZone(ada, {90, 10}, ZqAutofarm::StartBody(zone->Id));
        ada.PumpUntil([&] { return ada.Received(FarmState) > answers; }, what);
        const ZqAutofarm::StateMsg m = LastState(ada, FarmState, farm);
        EXPECT_EQ(m.Event, 1);
        EXPECT_EQ(m.Result, want) << what;
    };
    // She is outside the zone here too, yet the answer is 15 and not 7: the machine is asked for
    // before the place.
    ask(15, "no machine identity yet");
    // Nothing needs to be awaited, since the identity goes ahead of the next start on the same
    // connection.
    SendToZone(ada, {90, 17}, Machine());
    ask(7, "outside the zone");
    server.Command(Format("/move setpos {0} {1} 0 {2}", index, zone->Cx + 10, zone->Cz));
    // Holds for a single start: the next one is answered with 12, and the one after it succeeds
    // without another command.
    server.Command("/farm notready");
    ask(12, "not ready once");
    ask(0, "inside the zone");
    EXPECT_TRUE(farm.Active);
    EXPECT_EQ(farm.SessionZone, zone->Id);
    ask(1, "already running");

    const int states = ada.Received(FarmState);
    server.Command(Format("/farm limit {0} 0", index));
    // Waits for two more states, not one: with 6 counted before, it ends at 8. Stopping at the
    // first would read a state that is not yet the stop.
    ada.PumpUntil([&] { return ada.Received(FarmState) > states + 1; }, "the stop on the day's time");
    const ZqAutofarm::StateMsg stopped = LastState(ada, FarmState, farm);
    // Event 2 with reason 3 is the stop on the day's time; the training's stop is checked against
    // the same pair.
    EXPECT_EQ(stopped.Event, 2);
    EXPECT_EQ(stopped.Reason, 3);
    EXPECT_FALSE(farm.Active);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A monster of the zone that nobody fights yet.
struct Prey {
    uint16_t Index = 0;
    // Stays 0 when the search finds no monster, which the test asserts against.
    uint32_t Serial = 0;
    Point3 At{};
};

TEST(ServerFarm, AMonsterThatAnotherPlayerFightsIsListedAndTheFarmersBlowAtItIsRefused) {
    LocalServer server;
    HeadlessClient ada(server), bo(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bo.EnterWorld("bo", "pw", "Bo");
    ada.PumpUntil([&] { return ada.Received(FarmZones) >= 1; }, "the zones");
    ZqAutofarm farm;
    ASSERT_TRUE(farm.OnZones(LastBody(ada, FarmZones)));
    const int map = ada.Session.Base.MapIndex;
    // The prey is sought on Ada's map and Bo is only moved by position, so he has to be on that
    // map already.
    ASSERT_EQ(bo.Session.Base.MapIndex, map) << "both start in the same town";
    const auto zone = std::ranges::find(farm.Zones, uint16_t(map), &ZqAutofarm::Zone::Map);
    ASSERT_NE(zone, farm.Zones.end());
    // The monster's values are copied out, so that no pointer to it is used after the call.
    const Prey prey = server.With([&](ServerContext&, ServerFeatures& features) {
        for (const auto& monster : features.Monsters.All()) {
            // The distance is taken on X and Z only. Half the radius leaves room for Ada, who
            // stands 5 further along X: in a zone of radius 100 the prey is less than 50 from the
            // centre and she less than 55, still inside.
            if (monster->Alive && !monster->Dummy && monster->Foe == 0 && monster->Map == map &&
                std::hypot(monster->Pos[0] - zone->Cx, monster->Pos[2] - zone->Cz) < zone->Radius / 2)
                return Prey{monster->Index, monster->Serial, monster->Pos};
        }
        return Prey{};
    });
    ASSERT_NE(prey.Serial, 0u) << "a monster grazes in the zone";

    // Bo fights the monster, and Ada farms beside them.
    const uint32_t boAvatar = server.With(
        [](ServerContext& context, ServerFeatures&) { return context.Clients->ByName("Bo")->AvatarSerial; });
    server.Command(Format("/move setpos {0} {1} 0 {2}", bo.Session.Base.ZoneIndex, prey.At[0], prey.At[2]));
    server.Command(Format("/move setpos {0} {1} 0 {2}", ada.Session.Base.ZoneIndex, prey.At[0] + 5, prey.At[2]));
    bo.Session.Send(ZqGameFeed::BuildAttackGen(1, CombatKind::Monster, prey.Index, 0, 0xFFFF));
    // Waits on the server's own record of the foe, because Ada's farm must start only once the
    // monster counts as Bo's.
    bo.PumpUntil(
        [&] {
            return server.With([&](ServerContext&, ServerFeatures& features) {
                return features.Monsters.Find(prey.Serial)->Foe == boAvatar;
            });
        },
        "Bo's fight");
    SendToZone(ada, {90, 17}, Machine());
    const int states = ada.Received(FarmState);
    SendToZone(ada, {90, 10}, ZqAutofarm::StartBody(zone->Id));
    ada.PumpUntil([&] { return ada.Received(FarmState) > states; }, "the start");
    ASSERT_EQ(LastState(ada, FarmState, farm).Result, 0);

    // The list of engaged monsters names Bo's, and the farm's model will not touch it.
    ada.PumpUntil(
        [&] {
            // The count is tested first, so that the model is never given the empty body. Each
            // look parses the newest list again, as an earlier one may not name the prey yet.
            return ada.Received(FarmEngaged) > 0 && farm.OnEngaged(LastBody(ada, FarmEngaged)) &&
                   farm.Untouchable(prey.Index, prey.Serial);
        },
        "the engaged monster");
    EXPECT_EQ(farm.EngagedCount(), 1);
    EXPECT_FALSE(farm.Untouchable(prey.Index + 1, prey.Serial)) << "the index must match the serial's";

    // A blow at it all the same is refused, naming the monster and when it is free.
    ada.Session.Send(ZqGameFeed::BuildAttackGen(1, CombatKind::Monster, prey.Index, 0, 0xFFFF));
    ada.PumpUntil([&] { return ada.Received(FarmRefused) > 0; }, "the refusal");
    ZqAutofarm::RefusedMsg refused;
    ASSERT_TRUE(farm.OnRefused(LastBody(ada, FarmRefused), refused));
    EXPECT_EQ(refused.Index, prey.Index);
    EXPECT_EQ(refused.Serial, prey.Serial);
    EXPECT_EQ(refused.FreeIn, FarmFeature::RefusedFreeS);
    EXPECT_EQ(farm.Malformed, 0);
    // Ada's one blow makes the one refusal; Bo's blow at the same monster adds none.
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& features) { return features.Farm.Refusals; }), 1);
}

/// A force or skill that the training casts again when it runs out on the trainee.
uint16_t SelfBuffCode() {
    // Tries up to 4 x 4096 = 16384 entries in order and gives the code of the first with block
    // kind 3, or 0 when there is none. Lookups that yield null are passed over.
    for (int type = 0; type < 4; ++type) {
        for (int index = 0; index < 0x1000; ++index) {
            const SfDef* sf = ZqStep3Data::Sf(type, index);
            if (sf && sf->HasBlockKind(3)) return EffectFeature::CodeOf(type, index);
        }
    }
    return 0;
}

// The start is first refused from the wrong map, then accepted beside the dummy; blows, a buff
// that runs out and the day's limit follow within that one session.
TEST(ServerFarm, TheDummyTakesBlowsAndTheTrainingRefusesTheHeadquarters) {
    LocalServer server;
    HeadlessClient bo(server);
    bo.EnterWorld("bo", "pw", "Bo");
    bo.PumpUntil([&] { return bo.Received(DummyList) >= 1 && bo.Received(TrainingState) >= 1; }, "the dummies");
    ZqTraining training;
    ASSERT_TRUE(training.OnDummies(LastBody(bo, DummyList)));
    ASSERT_FALSE(training.Dummies.empty());
    EXPECT_TRUE(std::ranges::none_of(training.Dummies, [&](const ZqTraining::Dummy& d) {
        return d.Map == bo.Session.Base.MapIndex;
    })) << "no dummy stands in a race's headquarters";
    // A copy, because the training model is read into again further down.
    const ZqTraining::Dummy dummy = training.Dummies.front();
    EXPECT_TRUE(dummy.Standing());
    const int states = bo.Received(TrainingState);
    SendToZone(bo, {90, 17}, Machine());
    SendToZone(bo, {90, 18}, ZqTraining::StartBody(dummy.Id));
    bo.PumpUntil([&] { return bo.Received(TrainingState) > states; }, "the answer");
    EXPECT_EQ(LastState(bo, TrainingState, training).Result, 6) << "the dummy is on another map";

    server.Command(Format("/gm as Bo jump {0} {1} {2} {3}", server.MapCode(dummy.Map), dummy.X - 20, dummy.Y, dummy.Z));
    // The map change alone is not enough: the start is sent only once she is back in the world.
    bo.PumpUntil([&] { return bo.Session.MapChanges == 1 && bo.Session.State == SessionState::InWorld; },
                 "the dummy's map");
    const int answers = bo.Received(TrainingState);
    SendToZone(bo, {90, 18}, ZqTraining::StartBody(dummy.Id));
    // The map change's own state report can still be on its way; the start's answer names the dummy.
    bo.PumpUntil(
        [&] {
            // A model of its own, so that polling leaves the one under test untouched until the
            // right state is there.
            ZqTraining seen;
            return bo.Received(TrainingState) > answers &&
                   LastState(bo, TrainingState, seen).MonSerial == dummy.MonSerial;
        },
        "the start");
    const ZqTraining::StateMsg started = LastState(bo, TrainingState, training);
    EXPECT_EQ(started.Result, 0);
    EXPECT_TRUE(training.Active);
    EXPECT_EQ(started.MonSerial, dummy.MonSerial);
    EXPECT_EQ(started.MonIndex, dummy.MonIndex);

    for (uint32_t count = 1; count <= 4; ++count) {
        bo.Session.Send(ZqGameFeed::BuildAttackGen(count, CombatKind::Monster, dummy.MonIndex, 0, 0xFFFF));
        // Spaces the four blows by more than the swing interval, so that none is sent too early.
        const int64_t until = bo.Session.NowMs() + CombatFeature::SwingEveryMs + 50;
        bo.PumpUntil([&] { return bo.Session.NowMs() > until; }, "the next swing");
    }
    const bool stands = server.With([&](ServerContext&, ServerFeatures& features) {
        const Monster* body = features.Monsters.Find(dummy.MonSerial);
        return body && body->Alive && body->Hp == body->MaxHp && body->Foe == 0;
    });
    EXPECT_TRUE(stands) << "a dummy takes every blow, neither dies nor fights back";
    // Three of the four blows are enough here; the full health above is checked separately.
    EXPECT_GE(bo.Received({5, 7}), 3) << "the blows landed";

    // A buff of the trainee's own that runs out is named, so that the client casts it again; another is not.
    const uint16_t buff = SelfBuffCode();
    ASSERT_NE(buff, 0) << "the game has a self buff";
    // Put on directly through the server's effects, so that the test depends on its running out
    // and not on a cast.
    server.With([&](ServerContext& context, ServerFeatures& features) {
        ZoneClient& trainee = *context.Clients->ByName("Bo");
        features.Effects.Add(trainee, buff, 1, 100);
    });
    bo.PumpUntil([&] { return bo.Received(TrainingRemoved) > 0; }, "the buff's end");
    ZqTraining::RemovedMsg removed;
    ASSERT_TRUE(training.OnRemoved(LastBody(bo, TrainingRemoved), removed));
    EXPECT_TRUE(removed.OwnBuff());
    EXPECT_EQ(removed.SfCode(), buff);

    // Compared after the wait, to show that the stop came as a new state.
    const int before = bo.Received(TrainingState);
    server.Command(Format("/farm limit {0} 0", bo.Session.Base.ZoneIndex));
    bo.PumpUntil([&] { return LastState(bo, TrainingState, training).Event == 2; }, "the stop on the day's time");
    EXPECT_GT(bo.Received(TrainingState), before);
    EXPECT_EQ(LastState(bo, TrainingState, training).Reason, 3);
    EXPECT_FALSE(training.Active);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
