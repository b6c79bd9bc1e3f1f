#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// One season of the battle pass as its holder stands in it.
struct pass_state___season {
    uint32_t Id = 0;  ///< 0 for none
    uint32_t SecondsLeft = 0;
    uint32_t Points = 0;
    uint8_t ChestsClaimed = 0;
    std::array<uint8_t, 16> PremiumAt{};  ///< a bit for each level whose premium reward is open
    std::array<uint8_t, 32> Claimed{};    ///< the free branch's bits, then the premium branch's
    std::array<uint8_t, 3> Reserved{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Id, r.SecondsLeft, r.Points, r.ChestsClaimed, r.PremiumAt, r.Claimed, r.Reserved);
    }
};
static_assert(WireSize<pass_state___season> == 64);

/// The battle pass: the answer to one of its requests, its rules and the current and the previous season.
struct pass_state {
    static constexpr ZqOp Op{90, 35};
    uint8_t Version = 0;
    uint8_t Event = 0;
    uint8_t Result = 0;
    uint8_t Branch = 0;
    uint16_t Level = 0;
    uint8_t Enabled = 0;
    uint8_t PremiumMode = 0;
    uint8_t PremiumOpen = 0;
    uint8_t Retro = 0;
    uint8_t Scope = 0;
    uint8_t ClaimMinLevel = 0;
    uint16_t Levels = 0;
    uint16_t PointsPerLevel = 0;
    uint16_t PointsPerChest = 0;
    uint8_t Chests = 0;
    uint8_t Reserved = 0;
    uint32_t PassPrice = 0;  ///< in credits
    uint32_t TableHash = 0;
    std::array<pass_state___season, 2> Seasons{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Version, r.Event, r.Result, r.Branch, r.Level, r.Enabled, r.PremiumMode, r.PremiumOpen,
                        r.Retro, r.Scope, r.ClaimMinLevel, r.Levels, r.PointsPerLevel, r.PointsPerChest, r.Chests,
                        r.Reserved, r.PassPrice, r.TableHash, r.Seasons);
    }
};
static_assert(WireSize<pass_state> == 156);

/// One reward of the battle pass's table.
struct pass_rewards___reward {
    uint16_t Level = 0;
    uint8_t Branch = 0;
    uint8_t Kind = 0;
    uint8_t Table = 0;
    uint16_t Index = 0;
    uint32_t Amount = 0;
    uint16_t RentalDays = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Level, r.Branch, r.Kind, r.Table, r.Index, r.Amount, r.RentalDays);
    }
};
static_assert(WireSize<pass_rewards___reward> == 13);

/// One part of a season's reward table.
struct pass_rewards {
    static constexpr ZqOp Op{90, 36};
    static constexpr size_t PerPart = 40;
    uint8_t Version = 0;
    uint32_t Season = 0;
    uint32_t TableHash = 0;
    uint8_t Part = 0;
    uint8_t Parts = 0;
    uint8_t Count = 0;
    std::array<pass_rewards___reward, PerPart> Rewards{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Version, r.Season, r.TableHash, r.Part, r.Parts, r.Count, r.Rewards);
    }
};
static_assert(WireSize<pass_rewards> == 532);

}  // namespace zq
