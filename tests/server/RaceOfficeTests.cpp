// The race manager's side of the stand-in: the PvP cash drawn as gold, and the leader election with its
// prerequisites.
#include <algorithm>
#include <ranges>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Race/ZqRaceManager.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

using R = RaceOfficeFeature;

// Each request is paired with its own answer by counting. _results and _money hold how many
// answers of each kind have been asked for, so a request sent past Ask or Reward would leave the
// next call reading the wrong one. The server is declared first because the client is built on it
// and must be destroyed before it.
struct RaceOffice : testing::Test {
    RaceOffice() { ada.EnterWorld("ada", "pw", "Ada"); }

    // The count runs from the start of the session, so a caller who wants a new packet must ask
    // for one more than it has seen. It must be at least 1, since the search below relies on a
    // match.
    Bytes Await(ZqOp op, int count) {
        ada.PumpUntil([&] { return std::ranges::count(ada.Packets, op, &std::pair<ZqOp, Bytes>::first) >= count; },
                      op.ToString());
        const auto last = std::ranges::find(ada.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first);
        return last->second;
    }
    /// Sends the request and answers the code of the election's next answer.
    uint8_t Ask(ZqOp op, Bytes body = {}) {
        ada.Session.Send(ZqWire::Build(op, body));
        // The count goes up before the wait: the first call waits for one answer, the second for
        // two, so that an older code does not pass for the new one.
        return Await(Op::pt_result_code_zocl, ++_results)[0];
    }
    uint8_t Reward(uint32_t gold) {
        ada.Session.Send(ZqWire::Build(Op::exchange_gold_for_pvp_request_clzo, ByteWriter().U32(gold).Take()));
        return Await(Op::exchange_money_result_zocl, ++_money)[0];
    }
    static Bytes Ballot(uint8_t rank, std::string_view name) {
        return ByteWriter().U8(rank).FixedText(name, 17).Take();
    }
    std::string Command(const std::string& line) { return server.Server->Command(line); }
    std::string Pvp(int points, int cash, int grade) {
        return Command(Format("/pvp {0} {1} {2} {3}", ada.Session.Base.ZoneIndex, points, cash, grade));
    }

    LocalServer server;
    HeadlessClient ada{server};
    int _results = 0, _money = 0;
};

TEST_F(RaceOffice, PvpCashIsDrawnAsGoldAtTwoHundredAGoldNearARaceManagerOnly) {
    Pvp(50, 1000, 0);
    EXPECT_EQ(ByteReader(Await(Op::alter_pvp_cash, 2)).F64At(0), 1000) << "told on entering and again when set";
    EXPECT_EQ(Reward(6), MoneyDeskFeature::NoPvpCash) << "1,200 is more than is held";
    EXPECT_EQ(Reward(0), MoneyDeskFeature::Refused);
    server.With([](ServerContext& context, ServerFeatures& features) {
        CharacterRecord& ada = *features.Clients.ByName("Ada")->Character;
        const MapPlace& map = *context.Content.Map(ada.Map);
        const auto manager = std::ranges::find_if(map.Npcs, [](const NpcPlace& npc) {
            const StoreEntry* store = ZqTables::Store(npc.Store);
            return store && std::ranges::find(store->menu, MoneyDeskFeature::RewardCode) != store->menu.end();
        });
        ASSERT_NE(manager, map.Npcs.end());
        // She is put 500 off along x on the manager's own z, so the step back of 500 further down
        // lands her on his very spot in the plan.
        ada.Pos = {manager->At[0] + 500, ada.Pos[1], manager->At[2]};
    });
    EXPECT_EQ(Reward(5), MoneyDeskFeature::TooFar);
    server.With([](ServerContext&, ServerFeatures& features) {
        CharacterRecord& ada = *features.Clients.ByName("Ada")->Character;
        ada.Pos[0] -= 500;
    });
    EXPECT_EQ(Reward(5), MoneyDeskFeature::Ok);
    // _money has not moved since the last Reward, so this reads that same answer again; the gold
    // stands behind the one-byte code.
    EXPECT_EQ(ByteReader(Await(Op::exchange_money_result_zocl, _money)).U32At(1), 5u) << "the gold after the draw";
    // An amount of 0 adds nothing, which makes the command a way to read the purse as the server
    // holds it.
    EXPECT_EQ(Command("/gm as Ada show me the money 0"), "rizazi 0 gold 5");
    EXPECT_EQ(Reward(1), MoneyDeskFeature::NoPvpCash) << "all the cash went";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// The election's phases are walked in order, and refusals are provoked before their condition is
// met, so the order of the commands matters.
TEST_F(RaceOffice, CandidatesNeedTheGradeAndTheCurrencyAndBallotsNeedLevelThirty) {
    EXPECT_EQ(Ask(Op::pt_request_candidate_clzo), R::RegistrationClosed);
    Command("/election open");
    Pvp(100, 0, 2);
    EXPECT_EQ(Ask(Op::pt_request_candidate_clzo), R::GradeLow);
    Pvp(100, 0, 3);
    Command("/gm as Ada show me the money 9999999");
    EXPECT_EQ(Ask(Op::pt_request_candidate_clzo), R::NoStanding) << "9,999,999 is not more than 9,999,999";
    // The command adds to the purse, which now holds 10,000,000, one more than the limit.
    Command("/gm as Ada show me the money 1");
    EXPECT_EQ(Ask(Op::pt_request_candidate_clzo), R::Done);
    const Bytes list = Await(Op::pt_result_fcandidacy_list, 1);
    ASSERT_EQ(list.size(), 48u);
    EXPECT_EQ(AsText(ByteView(list).subspan(14, 3)), "Ada");
    EXPECT_EQ(Ask(Op::pt_request_candidate_clzo), R::Standing);

    EXPECT_EQ(Ask(Op::pt_request_vote_clzo, Ballot(1, "Ada")), R::VoteClosed);
    Command("/election vote");
    EXPECT_EQ(Await(Op::pt_trans_votepaper_zocl, 1)[0], 1) << "one candidate on the ballot";
    EXPECT_EQ(Ask(Op::pt_request_vote_clzo, Ballot(1, "Ada")), R::LevelLow);
    Command("/gm as Ada lv 30");
    // Rank 255 marks an abstention, which must carry the voter's own name. The refused ballots
    // here do not use up the vote, or Ada's own would be answered with Voted.
    EXPECT_EQ(Ask(Op::pt_request_vote_clzo, Ballot(255, "Bob")), R::NoVote) << "nobody abstains in another's name";
    EXPECT_EQ(Ask(Op::pt_request_vote_clzo, Ballot(1, "Bob")), R::NoSuchCandidate);
    EXPECT_EQ(Ask(Op::pt_request_vote_clzo, Ballot(1, "Ada")), R::Done);
    const Bytes scores = Await(Op::pt_notify_vote_score_zocl, 1);
    // A head of 4 bytes and one row of 19 for the single candidate; index 22 is the last byte of
    // that row.
    ASSERT_EQ(scores.size(), 4u + 19);
    EXPECT_EQ(scores[1], 100) << "everyone in the world of that race voted";
    EXPECT_EQ(scores[22], 100) << "and all for Ada";
    EXPECT_EQ(Ask(Op::pt_request_vote_clzo, Ballot(1, "Ada")), R::Voted);

    Command("/election close");
    const Bytes final = Await(Op::pt_notify_final_decision, 1);
    // Five names of 17 bytes make 85, so index 17 is the first byte of the second place.
    ASSERT_EQ(final.size(), 85u);
    EXPECT_EQ(AsText(ByteView(final).subspan(0, 3)), "Ada");
    EXPECT_EQ(final[17], 0) << "the other places stay empty";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(RaceOffice, ACyrillicNameReadsBackInTheElectionListsAndTheRanking) {
    // Sixteen letters, the most a name may have: none is lost on the way.
    const std::string name = "Олександраоленка";
    // Olena keeps her own packets, so the fixture's Await and Ask, which read Ada's, cannot serve
    // her; hence the local await.
    HeadlessClient olena{server};
    olena.EnterWorld("olena", "pw", name);
    const auto await = [&](ZqOp op) {
        olena.PumpUntil([&] { return std::ranges::count(olena.Packets, op, &std::pair<ZqOp, Bytes>::first) > 0; },
                        op.ToString());
        return std::ranges::find(olena.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first)->second;
    };
    Command("/election open");
    Command(Format("/pvp {0} 100 0 3", olena.Session.Base.ZoneIndex));
    Command(Format("/gm as {0} show me the money 10000000", name));
    olena.Session.Send(ZqWire::Build(Op::pt_request_candidate_clzo));
    ZqRaceManager manager;
    ASSERT_TRUE(manager.OnCandidates(await(Op::pt_result_fcandidacy_list)));
    ASSERT_EQ(manager.Candidates.size(), 1u);
    EXPECT_EQ(manager.Candidates[0].Name, name);

    // The ballot names the candidate in the chat's code page, as the client writes it.
    Command("/election vote");
    Command(Format("/gm as {0} lv 30", name));
    // Braces make one byte of value 1, the rank, and not a size. The sixteen letters take 32 bytes
    // in UTF-8 but 16 in the code page, and the resize fills the rest of the name field with
    // zeroes.
    Bytes ballot{1};
    const Bytes coded = ZqText::Cp1251(name, ZqText::NameField);
    ballot.insert(ballot.end(), coded.begin(), coded.end());
    ballot.resize(1 + ZqText::NameField);
    olena.Session.Send(ZqWire::Build(Op::pt_request_vote_clzo, ballot));
    EXPECT_EQ(await(Op::pt_result_code_zocl)[0], R::Done);

    olena.Session.Send(ZqWire::Build(Op::pvp_rank_list_request_clzo, Bytes{0, 0, 0}));
    ASSERT_TRUE(manager.OnRankData(await(Op::pvp_rank_list_result_data_zocl)));
    ASSERT_TRUE(manager.RankRows[0][0][0]);
    EXPECT_EQ(manager.RankRows[0][0][0]->Name, name);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
