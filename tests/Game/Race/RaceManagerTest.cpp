/*
 * Feeds one race manager after another with encoded records and checks what it stores, refuses and
 * answers. Ranking pages built by Page go in through OnRankData, and RankRequestOrNull then shows
 * whether a page must still be asked for. The election test keeps a single manager throughout, so
 * the cash checks depend on the values set just before them. Outgoing frames are parsed again
 * before they are sent or compared.
 */
#include <gtest/gtest.h>

#include "Game/Race/ZqRaceManager.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/RaceOfficeRecords.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

// The cut is taken off both the size field and the body, so the two still agree. A page with a cut
// of 1 can thus fail only on its incomplete last row, not on a wrong length.
Bytes Page(uint8_t version, std::initializer_list<std::pair<std::string_view, uint8_t>> entries, int cut = 0) {
    Bytes rows;
    for (const auto& [name, rank] : entries) {
        const std::string_view guild = rank == 13 ? "*" : "Wolves";
        PvpRankRow::Append(rows, {.Who = {.Name = Bytes(name.begin(), name.end()), .Fields = {rank, 2}},
                                  .Of = {.Name = Bytes(guild.begin(), guild.end()), .Fields = {9}}});
    }
    const _pvp_rank_list_result_data_zocl head{
        .byRace = 1, .byVersion = version, .byPage = 2, .wDataSize = static_cast<uint16_t>(rows.size() - cut)};
    return EncodeHeaded(head, ByteView(rows).first(rows.size() - cut));
}

TEST(RaceManager, CachesRankingPagesByVersion) {
    ZqRaceManager manager;
    SentFrames zone;
    const std::optional<Bytes> first = manager.RankRequestOrNull(1, 2);
    ASSERT_TRUE(first);
    const FrameView view = *ZqWire::TryRead(*first);
    EXPECT_TRUE(zone.Send(view.Op, view.Body));
    manager.RankWaiting = true;
    EXPECT_FALSE(manager.OnRankData(Page(7, {{"Ann", 1}, {"Bo", 2}}, 1)));  // the last entry is cut short
    EXPECT_FALSE(manager.RankWaiting);
    EXPECT_FALSE(manager.RankRows[1][2][0]);
    ASSERT_TRUE(manager.OnRankData(Page(7, {{"Ann", 1}, {"Cid", 13}, {"Dee", 0}})));
    EXPECT_EQ(manager.RankRows[1][2][0]->Name, "Ann");
    // Cid comes second in the list but is expected in slot 2, so slots do not follow the order of
    // arrival. The guild was sent as "*" and reads back as an empty name.
    EXPECT_EQ(manager.RankRows[1][2][2]->Name, "Cid");
    EXPECT_EQ(manager.RankRows[1][2][2]->Guild, "");
    EXPECT_FALSE(manager.RankRequestOrNull(1, 2));
    // The page was stored under version 7. Announcing 8 makes it stale, so the request that was
    // withheld just above is built again.
    manager.OnRankVersion(Bytes{8});
    EXPECT_TRUE(manager.RankRequestOrNull(1, 2));
    EXPECT_FALSE(manager.RankRequestOrNull(3, 0));
}

TEST(RaceManager, ReadsTheElectionAndDrawsGold) {
    ZqRaceManager manager;
    using Candidates = pt_result_fcandidacy_list;
    Candidates list{.byCount = 2};
    std::ranges::copy(std::string_view("Ann"), list.List[1].wszName.begin());
    list.List[1].dwWins = 4;
    const Bytes two = EncodeCounted(list, &Candidates::List, 2);
    EXPECT_FALSE(manager.OnCandidates(ByteView(two).first(94)));
    EXPECT_TRUE(manager.OnCandidates(two));
    ASSERT_EQ(manager.Candidates.size(), 2u);
    EXPECT_EQ(manager.Candidates[1].Name, "Ann");
    EXPECT_EQ(manager.Candidates[1].Wins, 4u);
    // One bad grade refuses the whole list, and two candidates remain afterwards.
    list.List[0].byGrade = 8;
    EXPECT_FALSE(manager.OnCandidates(EncodeCounted(list, &Candidates::List, 2)));
    EXPECT_EQ(manager.Candidates.size(), 2u);
    EXPECT_TRUE(manager.OnFinal(Bytes(85, 0)));
    EXPECT_FALSE(manager.OnScore(Bytes(3)));

    manager.PvpCash = 1999;
    // Two limits meet here: five below the gold cap only 5 fits, while with no gold held the 1999
    // cash allows 9. Negative cash gives 0, not a negative maximum.
    EXPECT_EQ(manager.RewardMax(ZqRaceManager::GoldCap - 5), 5);
    EXPECT_EQ(manager.RewardMax(0), 9);
    manager.PvpCash = -5;
    EXPECT_EQ(manager.RewardMax(0), 0);
    // The result is the gain over the cash held so far: from -5 to 2500.9 is 2505.9, and the
    // fraction is dropped.
    EXPECT_EQ(manager.OnCash(EncodeRecord(alter_pvp_cash{.dPvpCash = 2500.9, .byShowGain = 1})), 2505);
    EXPECT_EQ(ZqRaceManager::ResultTextId(12), ZqRaceManager::ResultTextId(6));
    EXPECT_EQ(ZqRaceManager::ResultTextId(20), 3291);
    EXPECT_EQ(ZqRaceManager::GradeIconCell(3, 5), 20);
    EXPECT_FALSE(ZqRaceManager::Title(9, 8, 0).UseText);

    SentFrames zone;
    for (const Bytes& frame : {ZqRaceManager::BuildReward(5), ZqRaceManager::BuildCandidateList(),
                               ZqRaceManager::BuildRegister(), ZqRaceManager::BuildVote(1, "Ann")}) {
        const FrameView view = *ZqWire::TryRead(frame);
        EXPECT_TRUE(zone.Send(view.Op, view.Body)) << view.Op.ToString();
    }
}

TEST(RaceManager, ReadsEveryCandidateThatTheCountNamesAndVotesByName) {
    using List = pt_result_fcandidacy_list;
    List list{.byCount = 9};
    // Wins are set on the ninth entry alone, so a reader that stops early or misplaces a row is
    // noticed.
    list.List[8].dwWins = 7;
    ZqRaceManager manager;
    ASSERT_TRUE(manager.OnCandidates(EncodeCounted(list, &List::List, 9)));
    ASSERT_EQ(manager.Candidates.size(), 9u);
    EXPECT_EQ(manager.Candidates[8].Wins, 7u);

    const Bytes frame = ZqRaceManager::BuildVote(3, "Ann");
    const FrameView vote = *ZqWire::TryRead(frame);
    // One byte holds the number and 17 hold the name, filled with zeros after its last letter.
    Bytes expected(18, 0);
    expected[0] = 3;
    expected[1] = 'A';
    expected[2] = expected[3] = 'n';
    EXPECT_EQ(Bytes(vote.Body.begin(), vote.Body.end()), expected);
}

}  // namespace
}  // namespace zq
