#pragma once

#include <cstdint>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Pass/ZqPass.h"

namespace zq {

/// Battle pass messages as the server writes them, for the tests of the model's readers.
struct PassMessages {
    struct Season {
        uint32_t Id = 0;
        uint32_t Left = 86400;
        uint32_t Points = 0;
        uint8_t Chests = 0;
        /// Levels whose free or premium reward was taken, and levels that the premium branch covers.
        std::vector<int> FreeTaken, PremiumTaken, PremiumAt;
    };
    struct State {
        uint8_t Event = 0, Result = 0, Branch = 0;
        uint16_t Level = 0;
        bool Enabled = true;
        uint8_t PremiumMode = 2;
        bool Premium = false;
        uint16_t Levels = 30, PointsPerLevel = 100, OverflowPoints = 500;
        uint8_t OverflowMax = 3, ClaimMinLevel = 1;
        uint32_t TicketPrice = 500, Hash = 0;
        Season Current, Previous;
    };

    static void Bit(ByteWriter& out, size_t at, int level) {
        const size_t byte = at + size_t(level - 1) / 8;
        out.WriteAt<uint8_t>(byte, uint8_t(out.View()[byte] | 1 << ((level - 1) % 8)));
    }

    static Bytes Of(const State& s) {
        ByteWriter out(ZqPass::StateSize);
        out.WriteAt<uint8_t>(0, 1).WriteAt<uint8_t>(1, s.Event).WriteAt<uint8_t>(2, s.Result);
        out.WriteAt<uint8_t>(3, s.Branch).WriteAt<uint16_t>(4, s.Level).WriteAt<uint8_t>(6, s.Enabled ? 1 : 0);
        out.WriteAt<uint8_t>(7, s.PremiumMode).WriteAt<uint8_t>(8, s.Premium ? 1 : 0);
        out.WriteAt<uint8_t>(11, s.ClaimMinLevel).WriteAt<uint16_t>(12, s.Levels);
        out.WriteAt<uint16_t>(14, s.PointsPerLevel).WriteAt<uint16_t>(16, s.OverflowPoints);
        out.WriteAt<uint8_t>(18, s.OverflowMax).WriteAt<uint32_t>(20, s.TicketPrice).WriteAt<uint32_t>(24, s.Hash);
        for (size_t i = 0; i < 2; ++i) {
            const Season& season = i == 0 ? s.Current : s.Previous;
            const size_t at = ZqPass::HeaderSize + ZqPass::SeasonSize * i;
            out.WriteAt<uint32_t>(at, season.Id).WriteAt<uint32_t>(at + 4, season.Left);
            out.WriteAt<uint32_t>(at + 8, season.Points).WriteAt<uint8_t>(at + 12, season.Chests);
            for (const int level : season.PremiumAt)
                Bit(out, at + 13, level);
            for (const int level : season.FreeTaken)
                Bit(out, at + 29, level);
            for (const int level : season.PremiumTaken)
                Bit(out, at + 29 + 16, level);
        }
        return out.Take();
    }

    /// One part of a season's table.
    static Bytes Rewards(uint32_t season, uint32_t hash, uint8_t part, uint8_t parts,
                         const std::vector<ZqPass::Reward>& rewards) {
        ByteWriter out(ZqPass::RewardsHeader + ZqPass::RewardSize * rewards.size());
        out.WriteAt<uint8_t>(0, 1).WriteAt<uint32_t>(1, season).WriteAt<uint32_t>(5, hash);
        out.WriteAt<uint8_t>(9, part).WriteAt<uint8_t>(10, parts).WriteAt<uint8_t>(11, uint8_t(rewards.size()));
        for (size_t i = 0; i < rewards.size(); ++i) {
            const ZqPass::Reward& r = rewards[i];
            const size_t at = ZqPass::RewardsHeader + ZqPass::RewardSize * i;
            out.WriteAt<uint16_t>(at, r.Level).WriteAt<uint8_t>(at + 2, r.Branch).WriteAt<uint8_t>(at + 3, r.Kind);
            out.WriteAt<uint8_t>(at + 4, r.Table).WriteAt<uint16_t>(at + 5, r.Index);
            out.WriteAt<uint32_t>(at + 7, r.Amount).WriteAt<uint16_t>(at + 11, r.LendDays);
        }
        return out.Take();
    }

    /// A money reward on both branches of every level, and one chest reward.
    static std::vector<ZqPass::Reward> Table(int levels) {
        std::vector<ZqPass::Reward> table;
        for (int level = 1; level <= levels; ++level)
            for (const uint8_t branch : {uint8_t(0), uint8_t(1)})
                table.push_back(
                    {.Level = uint16_t(level), .Branch = branch, .Kind = 2, .Amount = uint32_t(level * 10)});
        table.push_back({.Level = 0, .Branch = 2, .Kind = 2, .Amount = 1000});
        return table;
    }
};

}  // namespace zq
