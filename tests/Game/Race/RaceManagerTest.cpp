#include <gtest/gtest.h>

#include "Game/Race/ZqRaceManager.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

void Entry(ByteWriter& out, std::string_view name, uint8_t rank, std::string_view guild) {
    out.U8(static_cast<uint8_t>(name.size())).Append(AsBytes(name)).U8(rank).U8(2);
    out.U8(static_cast<uint8_t>(guild.size())).Append(AsBytes(guild)).U8(9);
}

Bytes Page(uint8_t version, std::initializer_list<std::pair<std::string_view, uint8_t>> entries, int cut = 0) {
    ByteWriter list;
    for (const auto& [name, rank] : entries)
        Entry(list, name, rank, rank == 13 ? "*" : "Wolves");
    ByteWriter out;
    out.U8(1).U8(version).U8(2).U16(static_cast<uint16_t>(list.Size() - cut)).Append(list.View());
    return out.Take();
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
    EXPECT_EQ(manager.RankRows[1][2][2]->Name, "Cid");
    EXPECT_EQ(manager.RankRows[1][2][2]->Guild, "");
    EXPECT_FALSE(manager.RankRequestOrNull(1, 2));
    manager.OnRankVersion(Bytes{8});
    EXPECT_TRUE(manager.RankRequestOrNull(1, 2));
    EXPECT_FALSE(manager.RankRequestOrNull(3, 0));
}

TEST(RaceManager, ReadsTheElectionAndDrawsGold) {
    ZqRaceManager manager;
    EXPECT_FALSE(manager.OnCandidates(Bytes(94, 2)));
    Bytes two(95, 0);
    two[0] = 2;
    EXPECT_TRUE(manager.OnCandidates(two));
    EXPECT_EQ(manager.Candidates.size(), 2u);
    two[1] = 8;
    EXPECT_FALSE(manager.OnCandidates(two));
    EXPECT_EQ(manager.Candidates.size(), 2u);
    EXPECT_TRUE(manager.OnFinal(Bytes(85, 0)));
    EXPECT_FALSE(manager.OnScore(Bytes(3)));

    manager.PvpCash = 1999;
    EXPECT_EQ(manager.RewardMax(ZqRaceManager::GoldCap - 5), 5);
    EXPECT_EQ(manager.RewardMax(0), 9);
    manager.PvpCash = -5;
    EXPECT_EQ(manager.RewardMax(0), 0);
    EXPECT_EQ(manager.OnCash(ByteWriter().F64(2500.9).U8(1).Take()), 2505);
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

}  // namespace
}  // namespace zq
