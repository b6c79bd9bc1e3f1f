/*
 * Checks the season pass: reading its state, gathering its reward table, judging what can be
 * claimed, and wording it. OnState comes first, as it sets the seasons, the level rules and the
 * hash of the wanted table; OnRewards then collects parts until the table for that hash is whole.
 * CellOf combines both with the character's level. The helpers State and Part build the server's
 * bytes, and each test changes only the values it is about.
 */
#include <gtest/gtest.h>

#include "Game/Pass/ZqPass.h"
#include "Protocol/Records/PassRecords.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

// The bitmaps hold one bit per level, level 1 in the lowest bit of byte 0. Claimed has two halves:
// bytes 0 to 15 for the free branch and 16 to 31 for the premium one.
struct SeasonBytes {
    uint32_t Id = 9;
    uint32_t Points = 0;
    uint8_t Chests = 0;
    std::array<uint8_t, 16> Premium{};
    std::array<uint8_t, 32> Claimed{};
};

// An Id of 0 means no season, which is the default for the previous one. With the fixed values
// below, 50 levels need 5000 points, and three chests of 500 points follow them.
Bytes State(SeasonBytes current, SeasonBytes previous = {.Id = 0}, uint16_t levels = 50, uint8_t mode = 1,
            bool open = true, uint32_t hash = 77) {
    pass_state state{.Version = 1,
                     .Enabled = 1,
                     .PremiumMode = mode,
                     .PremiumOpen = uint8_t(open ? 1 : 0),
                     .ClaimMinLevel = 30,
                     .Levels = levels,
                     .PointsPerLevel = 100,
                     .PointsPerChest = 500,
                     .Chests = 3,
                     .TableHash = hash};
    const SeasonBytes seasons[] = {current, previous};
    for (size_t i = 0; i < state.Seasons.size(); ++i) {
        const SeasonBytes& s = seasons[i];
        state.Seasons[i] = {.Id = s.Id,
                            .SecondsLeft = 1000,
                            .Points = s.Points,
                            .ChestsClaimed = s.Chests,
                            .PremiumAt = s.Premium,
                            .Claimed = s.Claimed};
    }
    const auto bytes = EncodeRecord(state);
    return Bytes(bytes.begin(), bytes.end());
}

/// A part of the reward table written out by hand, so that it may also hold more rewards than a part has room for.
Bytes Part(uint32_t season, uint32_t hash, uint8_t part, uint8_t parts, std::vector<ZqPass::Reward> rewards) {
    ByteWriter out;
    // The reward count is a single byte, and each reward after it takes 13 bytes.
    out.U8(1).U32(season).U32(hash).U8(part).U8(parts).U8(static_cast<uint8_t>(rewards.size()));
    for (const ZqPass::Reward& r : rewards) {
        out.U16(r.Level).U8(r.Branch).U8(r.Kind).U8(r.Table).U16(r.Index).U32(r.Amount).U16(r.LendDays);
    }
    return out.Take();
}

TEST(Pass, CountsLevelsChestsAndProgress) {
    const GameData data;
    ZqPass pass;
    ZqPass::StateMsg m;
    ASSERT_TRUE(pass.OnState(State({.Points = 5200}), m));
    // Points below zero count as level 0, and 5099 points stay at the last level, 50.
    EXPECT_EQ(pass.LevelOf(-1), 0);
    EXPECT_EQ(pass.LevelOf(5099), 50);
    EXPECT_EQ(pass.LevelOf(4999), 49);
    // 5200 points are 5000 for the 50 levels and 200 towards the first chest of 500.
    EXPECT_EQ(pass.Progress(&pass.Current), (std::pair<int64_t, int64_t>{200, 500}));
    EXPECT_EQ(pass.LevelLine(&pass.Current), "Level 50 of 50, bonus chests 0 of 3");
    EXPECT_EQ(pass.NextLine(&pass.Current), "Next chest: 200 / 500");
    // 5000 + 3 x 500 = 6500 is the very end, so there is no next step to show.
    ASSERT_TRUE(pass.OnState(State({.Points = 6500}), m));
    EXPECT_EQ(pass.Progress(&pass.Current), (std::pair<int64_t, int64_t>{0, 0}));
    EXPECT_EQ(pass.NextLine(&pass.Current), "Every level reached");

    // 200 levels are held at 128, as many as the 16-byte bitmap has bits. With season Id 0 the 500
    // points sent are ignored and Points becomes -1.
    ASSERT_TRUE(pass.OnState(State({.Id = 0, .Points = 500}, {}, 200), m));
    EXPECT_EQ(pass.Levels, 128);
    EXPECT_EQ(pass.Current.Points, -1);
    Bytes late = State({});
    late[1] = 4;
    EXPECT_FALSE(pass.OnState(late, m));
}

TEST(Pass, AssemblesItsRewardTableFromPartsInAnyOrder) {
    ZqPass pass;
    ZqPass::StateMsg state;
    ZqPass::RewardsMsg m;
    ASSERT_TRUE(pass.OnState(State({.Points = 300}), state));
    EXPECT_TRUE(pass.NeedTable());
    const ZqPass::Reward first{.Level = 1, .Kind = 2, .Amount = 10};
    const ZqPass::Reward second{.Level = 2, .Kind = 2, .Amount = 20};
    const ZqPass::Reward again{.Level = 2, .Kind = 2, .Amount = 25};

    // Parts count from 0, so a table of two has parts 0 and 1, and a part 2 is refused.
    EXPECT_FALSE(pass.OnRewards(Part(9, 77, 2, 2, {}), m));
    EXPECT_FALSE(pass.OnRewards(Part(9, 77, 0, 1, std::vector<ZqPass::Reward>(41)), m));
    Bytes cut = Part(9, 77, 0, 1, {first});
    cut.pop_back();
    EXPECT_FALSE(pass.OnRewards(cut, m));

    ASSERT_TRUE(pass.OnRewards(Part(9, 77, 1, 2, {second}), m));
    // The same part again replaces its rewards, hence the amount of 25 below, but doesn't count as
    // a second part: the table is not ready until part 0 arrives.
    ASSERT_TRUE(pass.OnRewards(Part(9, 77, 1, 2, {again}), m));
    EXPECT_FALSE(pass.TableReady(9));
    ASSERT_TRUE(pass.OnRewards(Part(9, 77, 0, 2, {first}), m));
    ASSERT_TRUE(pass.TableReady(9));
    EXPECT_EQ(pass.Rewards(9, 2, 0)[0].Amount, 25u);
    EXPECT_FALSE(pass.NeedTable());
    // The hash of the finished table goes out after the version byte, lowest byte first.
    EXPECT_EQ(pass.QueryBody(pass.HaveHash()), (Bytes{1, 77, 0, 0, 0}));

    // With the whole table known, a level without a reward has none to take.
    EXPECT_EQ(pass.CellOf(&pass.Current, 3, 0, 40), ZqPass::Cell::NoReward);
    EXPECT_EQ(pass.CellOf(&pass.Current, 2, 0, 40), ZqPass::Cell::Claimable);
    EXPECT_EQ(pass.CellOf(&pass.Current, 2, 0, 20), ZqPass::Cell::LowLevel);

    ASSERT_TRUE(pass.OnRewards(Part(9, 78, 0, 2, {first}), m));  // a new hash starts over
    EXPECT_FALSE(pass.TableReady(9));
    // Season 9 is now neither the current nor the previous one, so its table is forgotten.
    ASSERT_TRUE(pass.OnState(State({.Id = 10}), state));
    EXPECT_EQ(pass.TableHash(9), 0u);
}

TEST(Pass, JudgesCellsInOrder) {
    const GameData data;
    ZqPass pass;
    ZqPass::StateMsg m;
    // 1000 points reach level 10, and the previous season's 100 points reach its level 1.
    SeasonBytes season{.Points = 1000};
    season.Claimed[16] = 0x01;  // premium level 1 taken
    season.Premium[0] = 0x02;   // premium allowed for level 2
    ASSERT_TRUE(pass.OnState(State(season, {.Id = 8, .Points = 100}), m));
    using Cell = ZqPass::Cell;
    // The reward is already taken, and that is reported even though character level 1 is too low
    // to claim.
    EXPECT_EQ(pass.CellOf(&pass.Current, 1, 1, 1), Cell::Claimed);
    EXPECT_EQ(pass.CellOf(&pass.Current, 2, 1, 40), Cell::Claimable);
    EXPECT_EQ(pass.CellOf(&pass.Current, 3, 1, 40), Cell::PremiumMissed);
    EXPECT_EQ(pass.CellOf(&pass.Current, 11, 0, 40), Cell::NotReached);
    // Level 51 lies past the last one, so it counts as having no reward and not as still to be
    // reached.
    EXPECT_EQ(pass.CellOf(&pass.Current, 51, 0, 40), Cell::NoReward);
    // Free levels 1 to 10 and premium level 2 of this season, and free level 1 of the last one.
    EXPECT_EQ(pass.Claimable(40), 12);

    ASSERT_TRUE(pass.OnState(State(season, {}, 50, 2, false), m));
    EXPECT_EQ(pass.CellOf(&pass.Current, 2, 1, 40), Cell::PremiumLocked);
    EXPECT_EQ(pass.CellText(Cell::PremiumLocked), "Pass");
    EXPECT_EQ(pass.PremiumLine(), "The season pass is not sold now");
    // With branch 255 the level is not sent: 17 becomes 0, and the season 9 follows in four bytes.
    EXPECT_EQ(ZqPass::ClaimBody(255, 17, 9), (Bytes{1, 255, 0, 0, 9, 0, 0, 0}));
    // Level 129 and branch 3 lie outside what a claim can name, and an empty body means that
    // nothing is to be sent.
    EXPECT_TRUE(ZqPass::ClaimBody(1, 129, 0).empty());
    EXPECT_TRUE(ZqPass::ClaimBody(3, 1, 0).empty());
    // An item that can't be named shows as "?", but keeps its amount, with thousands marked, and
    // its days.
    EXPECT_EQ(ZqPass::RewardText({.LendDays = 7, .Kind = 1, .Table = 255, .Amount = 1500}), "? x 1,500 (7 days)");
    EXPECT_EQ(ZqPass::ClaimText(0, 255), "Battle pass rewards received");
}

}  // namespace
}  // namespace zq
