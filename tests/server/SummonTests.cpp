// The animus companions on the stand-in: a stone set into the animus storage, a summons that everyone in view sees
// and only a summoner may make, its commands and its return.
#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Base/Format.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/WorldAnimusRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

using Summons = SummonFeature;

/// The last message of that kind that the client has had.
Bytes Last(const HeadlessClient& client, ZqOp op) {
    // Searching from the newest packet back makes the first match the latest one. It is returned
    // as a copy, so packets that arrive later do not change what a caller holds.
    for (auto it = client.Packets.rbegin(); it != client.Packets.rend(); ++it)
        if (it->first == op) return it->second;
    // Nothing of that kind yet gives empty bytes, so callers that index the result first wait
    // until `Received` shows that the message has come.
    return {};
}

/// Gives the player a stone and sets it into the animus storage; the stone's serial.
uint16_t SetStone(LocalServer& server, HeadlessClient& client) {
    const std::string given =
        server.Server->Command(Format("/player give {0} iabrk01 1", client.Session.Base.ZoneIndex));
    // The serial is the number after the first space of the console's reply; `stoi` throws if no
    // number stands there.
    const auto serial = static_cast<uint16_t>(std::stoi(given.substr(given.find(' ') + 1)));
    // Counted before the request goes out, so the wait below ends on the answer to this request
    // and not on an earlier one.
    const int before = client.Received(Op::animus_inven_change_result_zocl);
    client.Session.Send(
        ZqWire::Build(Op::animus_inven_change_request_clzo, ByteWriter().U8(0).U16(serial).U8(0).U16(0xFFFF).Take()));
    // The wait accepts an answer of any code; whether the stone was really taken is for the caller
    // to check, as the first test does.
    client.PumpUntil([&] { return client.Received(Op::animus_inven_change_result_zocl) > before; },
                     "the stone's answer");
    return serial;
}

// The empty default body serves requests that are nothing but their op, such as the animus's
// return.
void Send(HeadlessClient& client, ZqOp op, Bytes body = {}) {
    client.Session.Send(ZqWire::Build(op, body));
}

// One session is carried through all the steps. `Received` counts from the start of the session,
// so a second answer of the same kind is awaited as a count of 2.
TEST(ServerSummons, ASummonerCallsHisAnimusForAllInViewCommandsItAndSendsItHome) {
    LocalServer server;
    HeadlessClient ada(server), cyd(server);
    // The last argument decides who may summon: with 2 the summons is granted here, while in the
    // next test Bob enters with 0 and is refused as `NotSummoner`.
    ada.EnterWorld("ada", "pw", "Ada", 2);
    cyd.EnterWorld("cyd", "pw", "Cyd", 3);
    const uint16_t stone = SetStone(server, ada);
    EXPECT_EQ(Last(ada, Op::animus_inven_change_result_zocl), Bytes{0});
    // The wait is on the fp message but the check after it reads the hp one, so the hp message
    // must be in by the time the fp one is.
    ada.PumpUntil([&] { return ada.Received(Op::animus_fp_inform_zocl) == 1; }, "the new animus's points");
    EXPECT_EQ(ByteReader(Last(ada, Op::animus_hp_inform_zocl)).U16At(2), 240)
        << "a fresh animus has its first level's HP";

    // The two 9999s are points claimed by the client. The stone holds 240 HP, and the answer must
    // carry that 240, which shows that the claim is ignored.
    Send(ada, Op::animus_recall_request_clzo, ByteWriter().U32(stone).U16(9999).U16(9999).Take());
    for (HeadlessClient* client : {&ada, &cyd})
        client->PumpUntil([&] { return client->Received(Op::animus_create) == 1; }, "the animus appears");
    const Bytes answer = Last(ada, Op::animus_recall_result_zocl);
    ASSERT_EQ(answer.size(), WireSize<_animus_recall_result_zocl>);
    const auto recalled = ZqWire::Read<_animus_recall_result_zocl>(answer);
    EXPECT_EQ(recalled.byErrCode, 0);
    const uint32_t object = recalled.dwAnimusSerial;
    EXPECT_EQ(ByteReader(answer).U16At(5), 240) << "the stone's own points, whatever the client asked";
    // Cyd's copy is read, not Ada's, to prove that a bystander gets the object's serial and its
    // master. The master fills the last four bytes, 15 to 18 of 19.
    const Bytes created = Last(cyd, Op::animus_create);
    ASSERT_EQ(created.size(), 19u);
    EXPECT_EQ(ByteReader(created).U32At(4), object);
    EXPECT_EQ(ByteReader(created).U32At(15), ada.Session.AvatarSerial) << "its master";
    EXPECT_EQ(server.Server->Command("/animus Ada"), Format("out {0}", object));

    // It follows its summoner, and those who see him hear of it again before they would forget it.
    server.With(
        [](ServerContext& context, ServerFeatures&) { context.Clients->ByName("Ada")->Character->Pos[0] += 200; });
    // One displacement must give exactly one move, while the position record is repeated over
    // time, so one or more of those will do.
    cyd.PumpUntil([&] { return cyd.Received(Op::animus_move) == 1 && cyd.Received(Op::animus_fix_position) >= 1; },
                  "it follows");
    const Bytes move = Last(cyd, Op::animus_move);
    ASSERT_EQ(move.size(), 18u);
    EXPECT_EQ(ByteReader(move).U32At(0), object);
    // Target X less the X at creation equals the summoner's own shift: created at 100, it must
    // head for 300, so it keeps its place relative to him.
    EXPECT_EQ(ByteReader(move).I16At(10) - ByteReader(created).I16At(8), 200) << "to beside where he went";
    const Bytes fix = Last(cyd, Op::animus_fix_position);
    ASSERT_EQ(fix.size(), 21u);
    EXPECT_EQ(ByteReader(fix).U32At(17), ada.Session.AvatarSerial);

    Send(ada, Op::animus_recall_request_clzo, ByteWriter().U32(stone).U16(0).U16(0).Take());
    ada.PumpUntil([&] { return ada.Received(Op::animus_recall_result_zocl) == 2; }, "the second summons");
    EXPECT_EQ(Last(ada, Op::animus_recall_result_zocl)[0], Summons::AlreadyOut);

    Send(ada, Op::animus_command_request_clzo, Bytes{0});
    ada.PumpUntil([&] { return ada.Received(Op::animus_command_inform_zocl) == 1; }, "the mode");
    EXPECT_EQ(Last(ada, Op::animus_command_inform_zocl), Bytes{0});
    // An unknown mode is seen in the server's violation count, so the wait looks there and not at
    // the client's packets.
    Send(ada, Op::animus_command_request_clzo, Bytes{5});
    ada.PumpUntil([&] { return server.Violations() == 1; }, "an unknown mode reported");

    Send(ada, Op::animus_return_request_clzo);
    for (HeadlessClient* client : {&ada, &cyd})
        client->PumpUntil([&] { return client->Received(Op::animus_destroy) == 1; }, "the animus leaves");
    EXPECT_EQ(Last(ada, Op::animus_return_result_zocl), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(ByteReader(Last(cyd, Op::animus_destroy)).U32At(2), object);
    Send(ada, Op::animus_return_request_clzo);
    ada.PumpUntil([&] { return ada.Received(Op::animus_return_result_zocl) == 2; }, "a return with nothing out");
    EXPECT_EQ(Last(ada, Op::animus_return_result_zocl)[0], Summons::NoneOut);
    EXPECT_EQ(server.Server->Command("/animus Ada"), "none out");

    const Bytes list = server.With([&](ServerContext& context, ServerFeatures& features) {
        ZoneClient* client = context.Clients->ByName("Ada");
        // `NextSerial` is saved and put back around this extra download, so that numbers drawn for
        // it do not shift the serials the player's session goes on with.
        const uint16_t next = client->NextSerial;
        Bytes download = features.Summons.Download(*client);
        client->NextSerial = next;
        return download;
    });
    using Download = _animus_download_result_zocl;
    // The list is sent cut to its count, so the expected size is that of a record encoded with one
    // entry, not that of the whole structure.
    ASSERT_EQ(list.size(), EncodeCounted(Download{}, &Download::AnimusList, 1).size());
    const auto download = ZqWire::Read<Download>(list);
    EXPECT_EQ(download.byAnimusNum, 1) << "the stone is kept with the animus";
    EXPECT_EQ(download.AnimusList[0].byItemIndex, 0) << "its kind";
}

// The two refusals differ in a single condition: Bob has a stone but is no summoner, while Ada is
// a summoner but names a stone set in Bob's storage.
TEST(ServerSummons, OnlyASummonerSummonsAndOnlyWithAStoneOfHisOwn) {
    LocalServer server;
    HeadlessClient bob(server), ada(server);
    bob.EnterWorld("bob", "pw", "Bob", 0);
    ada.EnterWorld("ada", "pw", "Ada", 2);
    const uint16_t stone = SetStone(server, bob);
    Send(bob, Op::animus_recall_request_clzo, ByteWriter().U32(stone).U16(1).U16(1).Take());
    bob.PumpUntil([&] { return bob.Received(Op::animus_recall_result_zocl) == 1; }, "the refusal");
    EXPECT_EQ(Last(bob, Op::animus_recall_result_zocl)[0], Summons::NotSummoner);

    Send(ada, Op::animus_recall_request_clzo, ByteWriter().U32(stone).U16(1).U16(1).Take());
    ada.PumpUntil([&] { return ada.Received(Op::animus_recall_result_zocl) == 1; }, "the refusal");
    EXPECT_EQ(Last(ada, Op::animus_recall_result_zocl)[0], Summons::NoStone)
        << "a serial of nothing in the animus storage";
    // A refusal is as long as a granted answer: code, object serial and points are all there, 15
    // bytes.
    EXPECT_EQ(Last(ada, Op::animus_recall_result_zocl).size(), 15u);
    EXPECT_EQ(ada.Received(Op::animus_create), 0);
}

/// Sent at a monster, the animus runs to it and strikes it on each beat, the monster striking back at the animus's
/// points; the kill is the summoner's, and teaches the animus enough for its next level, which all in view see. A
/// target that is no monster is refused.
TEST(ServerSummons, AnAnimusSentAtAMonsterFightsItAndLearnsFromTheKill) {
    LocalServer server;
    // Both lambdas hold the counter by shared pointer, because the server is declared first and so
    // outlives this local. Time stands still until the test adds to it, which makes the beats
    // below countable.
    const auto now = std::make_shared<std::atomic<int64_t>>(SteadyNowMs());
    server.With([now](ServerContext& context, ServerFeatures&) { context.NowMs = [now] { return now->load(); }; });
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada", 2);
    const uint16_t stone = SetStone(server, ada);
    Send(ada, Op::animus_recall_request_clzo, ByteWriter().U32(stone).U16(0).U16(0).Take());
    ada.PumpUntil([&] { return ada.Received(Op::animus_create) == 1; }, "the animus appears");
    const uint32_t object = ByteReader(Last(ada, Op::animus_recall_result_zocl)).U32At(1);

    // The leading byte is 0 here and 1 for the monster below; Ada's own avatar is a real object,
    // so the refusal is about its kind and not about a missing serial.
    Send(ada, Op::animus_target_request_clzo, ByteWriter().U8(0).U16(0).U32(ada.Session.AvatarSerial).Take());
    ada.PumpUntil([&] { return ada.Received(Op::animus_target_result_zocl) == 1; }, "a player refused");
    EXPECT_EQ(Last(ada, Op::animus_target_result_zocl), Bytes{Summons::NoTarget});

    // A monster of level 8 some way off: the animus goes to it first.
    const std::string spawned =
        server.Server->Command(Format("/monster spawn 00F00 {0} {1} {2} {3}", ada.Session.Base.MapIndex,
                                      ada.Session.Base.X + 80, ada.Session.Base.Y, ada.Session.Base.Z));
    // The reply has one character before the serial, which `substr(1)` drops.
    const auto monster = static_cast<uint32_t>(std::stoul(spawned.substr(1)));
    Send(ada, Op::animus_target_request_clzo, ByteWriter().U8(1).U16(0).U32(monster).Take());
    ada.PumpUntil([&] { return ada.Received(Op::animus_target_result_zocl) == 2; }, "the target taken");
    EXPECT_EQ(Last(ada, Op::animus_target_result_zocl), Bytes{0});
    ada.PumpUntil([&] { return ada.Received(Op::animus_move) >= 1; }, "the run to the monster");
    // The run ends half a strike's reach beyond the monster's X, which leaves the animus within
    // reach of it. The tolerance of 1 covers the rounding to whole coordinates.
    EXPECT_NEAR(ByteReader(Last(ada, Op::animus_move)).I16At(10), ada.Session.Base.X + 80 + Summons::StrikeReach / 2,
                1);

    const auto strikes = [&] {
        return server.With([](ServerContext&, ServerFeatures& features) { return features.Summons.Strikes; });
    };
    // Neither strikes while the animus runs there.
    EXPECT_EQ(strikes(), 0);
    *now += 3000;
    ada.PumpUntil([&] { return strikes() > 0; }, "the first strike, once there");
    // At most 60 beats, so a fight that never ends fails at the assertion below instead of looping
    // on.
    for (int beat = 0; beat < 60 && ada.Received(Op::animus_level_up) == 0; ++beat) {
        const int before = strikes();
        *now += Summons::StrikeEveryMs;
        // The killing blow may raise the strike count before the level-up reaches the client. The
        // next beat then brings no strike from a dead monster, and the level-up has to end the
        // wait.
        ada.PumpUntil([&] { return strikes() > before || ada.Received(Op::animus_level_up) > 0; }, "a strike");
    }
    ASSERT_EQ(ada.Received(Op::animus_level_up), 1) << "the kill took it to its next level";
    const Bytes up = Last(ada, Op::animus_level_up);
    ASSERT_EQ(up.size(), 7u);
    EXPECT_EQ(ByteReader(up).U32At(2), object);
    EXPECT_EQ(up[6], 2);
    const Bytes learned = Last(ada, Op::animus_exp_inform_zocl);
    EXPECT_EQ(ByteReader(learned).U16At(0), stone);
    // The monster is of level 8, so 8 × 20 = 160.
    EXPECT_EQ(ByteReader(learned).U32At(2), 160u) << "twenty a level of the monster";
    // One report came when the stone was set, so more than one is needed to show a loss of points.
    EXPECT_GT(ada.Received(Op::animus_hp_inform_zocl), 1) << "the monster struck back";
    EXPECT_LT(ByteReader(Last(ada, Op::animus_hp_inform_zocl)).U16At(2), 240);
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& features) { return features.Summons.Kills; }), 1);
    EXPECT_EQ(server.Server->Command("/animus Ada"), Format("out {0}", object)) << "it lives on";
}

}  // namespace
}  // namespace zq
