/*
 * Builds the bytes of battle pass messages, so that a test can describe a season in plain values
 * and feed the result to a reader. `State` and `Season` carry defaults, so a test sets just the
 * fields it is about, and `Of` turns them into a `pass_state` record. `Rewards` encodes one part
 * of a reward table, and `Table` makes a regular list to pass to it. The functions are static and
 * keep nothing between calls.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Pass/ZqPass.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/PassRecords.h"

namespace zq {

/// Battle pass messages as the server writes them, for the tests of the model's readers.
struct PassMessages {
    struct Season {
        uint32_t Id = 0;
        // In seconds, so the default season has one day left.
        uint32_t Left = 86400;
        uint32_t Points = 0;
        uint8_t Chests = 0;
        /// Levels whose free or premium reward was taken, and levels that the premium branch covers.
        std::vector<int> FreeTaken, PremiumTaken, PremiumAt;
    };
    // Some fields go out under other names: `OverflowPoints` as `PointsPerChest`, `OverflowMax` as
    // `Chests`, `Premium` as `PremiumOpen` and `TicketPrice` as `PassPrice`.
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

    /// Sets the bit of a level in a season's bit field.
    template <size_t N>
    static void Bit(std::array<uint8_t, N>& bits, size_t from, int level) {
        // Levels count from 1 and eight of them share a byte, lowest bit first: level 10 sets bit
        // 1 of byte `from + 1`. A level past the end of the array makes `at` throw.
        bits.at(from + size_t(level - 1) / 8) |= uint8_t(1 << ((level - 1) % 8));
    }

    static Bytes Of(const State& s) {
        pass_state state{.Version = 1,
                         .Event = s.Event,
                         .Result = s.Result,
                         .Branch = s.Branch,
                         .Level = s.Level,
                         .Enabled = uint8_t(s.Enabled ? 1 : 0),
                         .PremiumMode = s.PremiumMode,
                         .PremiumOpen = uint8_t(s.Premium ? 1 : 0),
                         .ClaimMinLevel = s.ClaimMinLevel,
                         .Levels = s.Levels,
                         .PointsPerLevel = s.PointsPerLevel,
                         .PointsPerChest = s.OverflowPoints,
                         .Chests = s.OverflowMax,
                         .PassPrice = s.TicketPrice,
                         .TableHash = s.Hash};
        for (size_t i = 0; i < state.Seasons.size(); ++i) {
            // Slot 0 takes `Current`; whatever follows it takes `Previous`.
            const Season& season = i == 0 ? s.Current : s.Previous;
            pass_state___season& out = state.Seasons[i];
            out.Id = season.Id;
            out.SecondsLeft = season.Left;
            out.Points = season.Points;
            out.ChestsClaimed = season.Chests;
            for (const int level : season.PremiumAt)
                Bit(out.PremiumAt, 0, level);
            for (const int level : season.FreeTaken)
                Bit(out.Claimed, 0, level);
            // Both branches share `Claimed`: free levels start at its first byte and premium
            // levels at its middle, so premium level 1 is bit 0 of the first byte of the second
            // half.
            for (const int level : season.PremiumTaken)
                Bit(out.Claimed, out.Claimed.size() / 2, level);
        }
        const auto bytes = EncodeRecord(state);
        return Bytes(bytes.begin(), bytes.end());
    }

    /// One part of a season's table.
    static Bytes Rewards(uint32_t season, uint32_t hash, uint8_t part, uint8_t parts,
                         const std::vector<ZqPass::Reward>& rewards) {
        pass_rewards out{.Version = 1,
                         .Season = season,
                         .TableHash = hash,
                         .Part = part,
                         .Parts = parts,
                         .Count = uint8_t(rewards.size())};
        for (size_t i = 0; i < rewards.size(); ++i) {
            const ZqPass::Reward& r = rewards[i];
            // `at` throws when there are more rewards than the record has room for, so a test has
            // to split a long table into parts itself.
            out.Rewards.at(i) = {.Level = r.Level,
                                 .Branch = r.Branch,
                                 .Kind = r.Kind,
                                 .Table = r.Table,
                                 .Index = r.Index,
                                 .Amount = r.Amount,
                                 .RentalDays = r.LendDays};
        }
        return EncodeCounted(out, &pass_rewards::Rewards, rewards.size());
    }

    /// A money reward on both branches of every level, and one chest reward.
    static std::vector<ZqPass::Reward> Table(int levels) {
        std::vector<ZqPass::Reward> table;
        // `Table(2)` gives five rewards: 10 on each branch for level 1, 20 on each for level 2,
        // and the chest reward, which has level 0 and branch 2.
        for (int level = 1; level <= levels; ++level)
            for (const uint8_t branch : {uint8_t(0), uint8_t(1)})
                table.push_back(
                    {.Level = uint16_t(level), .Branch = branch, .Kind = 2, .Amount = uint32_t(level * 10)});
        table.push_back({.Level = 0, .Branch = 2, .Kind = 2, .Amount = 1000});
        return table;
    }
};

}  // namespace zq
