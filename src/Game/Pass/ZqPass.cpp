/*
 * Decodes the battle pass messages, keeps their values as session state and works out from them
 * what a reward cell or chest shows. OnState fills the two seasons and the settings, and OnRewards
 * feeds reward table parts into a map by season. CellOf and ChestOf combine both sources, and
 * Claimable counts over them. A state has to arrive first, since Claimable and TicketOffered
 * report nothing before it, and each accepted state drops the tables of seasons it does not name.
 * A body that fails to parse leaves the session state untouched.
 */
#include "Game/Pass/ZqPass.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Net/Connection/RecvRule.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/PassRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {

static_assert(ZqPass::QuerySize == WireSize<pass_query> && ZqPass::ClaimSize == WireSize<pass_claim>);

// One function shared by all ZqPass objects and replaceable from outside. An index without an item
// definition gives an empty name.
std::function<std::string(uint8_t, uint16_t)> ZqPass::ItemName = [](uint8_t table, uint16_t index) {
    const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
    return item != nullptr ? item->Name() : std::string();
};

// Levels count from 1 but bits from 0: level 10 reads bit 1 of byte start + 1, because 9 / 8 and 9
// % 8 are both 1. A level outside 1 to 128, or a byte beyond the span, reads as not set.
bool ZqPass::Season::Bit(std::span<const uint8_t> bytes, size_t start, int level) {
    if (level < 1 || level > MaxLevels) return false;
    const size_t at = start + static_cast<size_t>(level - 1) / 8;
    return at < bytes.size() && (bytes[at] >> ((level - 1) % 8) & 1) != 0;
}

bool ZqPass::Season::IsClaimed(int branch, int level) const {
    if (branch == BranchFree) return Bit(Claimed, 0, level);
    // Claimed holds two maps of 16 bytes, 128 bits each, so the premium map starts at byte 16.
    if (branch == BranchPremium) return Bit(Claimed, 16, level);
    return false;
}

// Looser than ParseState: a body with Event 4 can pass here but is refused there.
bool ZqPass::StateShape(ByteView body) {
    const auto state = ZqMessages::TryRead<pass_state>(body);
    return state && state->Version == Ver;
}

bool ZqPass::ParseState(ByteView body, StateMsg& m) {
    m = {};
    const auto state = ZqMessages::TryRead<pass_state>(body);
    if (!state || state->Version != Ver || state->Event > 3) return false;
    m.Ver = state->Version;
    m.Event = state->Event;
    m.Result = state->Result;
    m.Branch = state->Branch;
    m.Level = state->Level;
    m.Enabled = state->Enabled != 0;
    m.PremiumMode = state->PremiumMode;
    m.Premium = state->PremiumOpen != 0;
    m.Retro = state->Retro != 0;
    m.Scope = state->Scope;
    m.ClaimMinLevel = state->ClaimMinLevel;
    m.Levels = state->Levels;
    m.PointsPerLevel = state->PointsPerLevel;
    m.OverflowPoints = state->PointsPerChest;
    m.OverflowMax = state->Chests;
    m.TicketPrice = state->PassPrice;
    m.RewardHash = state->TableHash;
    for (size_t season = 0; season < 2; ++season) {
        const pass_state___season& from = state->Seasons[season];
        m.S[season] = {.Id = from.Id,
                       .TimeLeft = from.SecondsLeft,
                       .Points = from.Points,
                       .ChestsClaimed = from.ChestsClaimed,
                       .PremiumAt = from.PremiumAt,
                       .Claimed = from.Claimed};
    }
    return true;
}

bool ZqPass::OnState(ByteView body, StateMsg& m) {
    if (!ParseState(body, m)) return false;
    Known = true;
    Enabled = m.Enabled;
    PremiumMode = m.PremiumMode;
    PremiumOpen = m.Premium;
    Retro = m.Retro;
    Scope = m.Scope;
    ClaimMinLevel = m.ClaimMinLevel;
    // The message keeps the number as sent, while the session's value stops at 128, the number of
    // bits a level map can hold.
    Levels = std::min<int>(m.Levels, MaxLevels);
    PointsPerLevel = m.PointsPerLevel;
    OverflowPoints = m.OverflowPoints;
    OverflowMax = m.OverflowMax;
    TicketPrice = m.TicketPrice;
    RewardHash = m.RewardHash;
    const double now = Clock();
    for (size_t season = 0; season < 2; ++season) {
        const SeasonMsg& from = m.S[season];
        Season& to = season == 0 ? Current : Previous;
        to.Id = from.Id;
        // -1 stands for unknown points, for an empty season slot as well as for the PointsUnknown
        // marker. LevelOf, Progress and the cell checks rely on it being negative, and 64 bits
        // keep large unsigned counts positive.
        to.Points = from.Id == 0 || from.Points == PointsUnknown ? -1 : int64_t{from.Points};
        to.ChestsClaimed = from.ChestsClaimed;
        to.PremiumAt = from.PremiumAt;
        to.Claimed = from.Claimed;
        // The message carries seconds remaining; storing an end time lets TimeLeft count down
        // between messages.
        to.EndsAt = now + from.TimeLeft;
    }
    // Runs after both Ids are set, since they decide which tables stay. A season that moves from
    // Current to Previous keeps its table.
    std::erase_if(_tables, [&](const auto& table) { return table.first != Current.Id && table.first != Previous.Id; });
    return true;
}

bool ZqPass::RewardsShape(ByteView body) {
    // Only the rewards that the count names come, and the body ends behind them.
    if (!HoldsCountedList(body, &pass_rewards::Count, &pass_rewards::Rewards, true)) return false;
    const auto rewards = ZqWire::Read<pass_rewards>(body);
    // Part counts from 0, so this test also refuses a Parts of 0.
    return rewards.Version == Ver && rewards.Part < rewards.Parts;
}

bool ZqPass::ParseRewards(ByteView body, RewardsMsg& m) {
    m = {};
    if (!RewardsShape(body)) return false;
    const auto rewards = ZqWire::Read<pass_rewards>(body);
    m.Ver = rewards.Version;
    m.Season = rewards.Season;
    m.Hash = rewards.TableHash;
    m.Part = rewards.Part;
    m.Parts = rewards.Parts;
    m.N = rewards.Count;
    for (const pass_rewards___reward& r : EntriesOf(rewards.Rewards, rewards.Count)) {
        m.E.push_back({.Level = r.Level,
                       .Index = r.Index,
                       .LendDays = r.RentalDays,
                       .Branch = r.Branch,
                       .Kind = r.Kind,
                       .Table = r.Table,
                       .Amount = r.Amount});
    }
    return true;
}

bool ZqPass::OnRewards(ByteView body, RewardsMsg& m) {
    if (!ParseRewards(body, m)) return false;
    // Season 0 means no season, so the message is accepted without creating a map entry.
    if (m.Season == 0) return true;
    return _tables[m.Season].Add(m.Hash, m.Part, m.Parts, m.E);
}

double ZqPass::TimeLeft(const Season* s) const {
    return s == nullptr || s->Id == 0 ? 0.0 : std::max(0.0, s->EndsAt - Clock());
}

// With 100 points per level and 50 levels, 730 points give level 7, and 9000 give 50 rather than
// 90. The PointsPerLevel test also prevents a division by zero.
int64_t ZqPass::LevelOf(int64_t points) const {
    if (points < 0 || PointsPerLevel <= 0) return 0;
    return std::min<int64_t>(Levels, points / PointsPerLevel);
}

// Chests are paid from the points beyond the last level. With 50 levels of 100 and 200 per chest,
// 5450 points leave 450, which is 2 chests.
int64_t ZqPass::ChestsOf(int64_t points) const {
    const int64_t top = int64_t{Levels} * PointsPerLevel;
    if (OverflowPoints <= 0 || OverflowMax <= 0 || points < top) return 0;
    return std::min<int64_t>(OverflowMax, (points - top) / OverflowPoints);
}

// Returns the points gained within the current step and the size of that step; {0, 0} means that
// no step is left or the points are unknown. With 50 levels of 100 and 200 per chest, 730 points
// give {30, 100} and 5450 give {50, 200}.
std::pair<int64_t, int64_t> ZqPass::Progress(const Season* s) const {
    if (s == nullptr || s->Points < 0 || PointsPerLevel < 1) return {0, 0};
    const int64_t level = LevelOf(s->Points);
    if (level < Levels) return {s->Points - int64_t{PointsPerLevel} * level, PointsPerLevel};
    if (!HasChests()) return {0, 0};
    const int64_t chests = ChestsOf(s->Points);
    if (chests >= OverflowMax) return {0, 0};
    return {s->Points - int64_t{OverflowPoints} * chests - int64_t{PointsPerLevel} * Levels, OverflowPoints};
}

const PartAssembly<ZqPass::Reward>* ZqPass::TableOf(uint32_t season) const {
    const auto found = _tables.find(season);
    return found == _tables.end() ? nullptr : &found->second;
}

bool ZqPass::TableReady(uint32_t season) const {
    const PartAssembly<Reward>* table = TableOf(season);
    return table != nullptr && table->Complete();
}

uint32_t ZqPass::TableHash(uint32_t season) const {
    return TableReady(season) ? TableOf(season)->Stamp() : 0;
}

std::vector<ZqPass::Reward> ZqPass::Rewards(uint32_t season, int level, int branch) const {
    std::vector<Reward> rewards;
    if (!TableReady(season)) return rewards;
    for (const Reward& r : TableOf(season)->All()) {
        // Chest rewards match by branch alone, so every chest has the same list whatever level is
        // passed.
        if (r.Branch == branch && (branch == BranchChest || r.Level == level)) rewards.push_back(r);
    }
    return rewards;
}

// Answers true while the table is incomplete, so cells can show progress before the rewards arrive
// and may turn to NoReward afterwards.
bool ZqPass::HasReward(const Season& s, int level, int branch) const {
    return !TableReady(s.Id) || !Rewards(s.Id, level, branch).empty();
}

// The first matching check decides, so their order matters: a claimed premium cell stays Claimed
// even when PremiumMode is 0, and an unreached one shows NotReached rather than PremiumLocked.
ZqPass::Cell ZqPass::CellOf(const Season* s, int level, int branch, int charLevel) const {
    if (s == nullptr || level <= 0 || s->Id == 0 || level > Levels || !HasReward(*s, level, branch)) {
        return Cell::NoReward;
    }
    if ((branch == BranchFree || branch == BranchPremium) && s->IsClaimed(branch, level)) return Cell::Claimed;
    if (s->Points < NeedLevel(level)) return Cell::NotReached;
    if (branch == BranchPremium) {
        if (PremiumMode == 0) return Cell::NoReward;
        if (!PremiumOpen) return Cell::PremiumLocked;
        if (!s->PremiumOk(level)) return Cell::PremiumMissed;
    }
    // A charLevel of 0 skips this check. With a minimum of 30, 29 gives LowLevel and 30 passes.
    if (charLevel > 0 && charLevel < ClaimMinLevel) return Cell::LowLevel;
    return Cell::Claimable;
}

ZqPass::Cell ZqPass::ChestOf(const Season* s, int n, int charLevel) const {
    if (s == nullptr || s->Id == 0 || OverflowPoints <= 0 || n < 1 || n > OverflowMax ||
        !HasReward(*s, 0, BranchChest)) {
        return Cell::NoReward;
    }
    // Claimed chests are a count, not a bit map: a count of 3 marks chests 1 to 3.
    if (s->ChestsClaimed >= n) return Cell::Claimed;
    if (s->Points < int64_t{n} * OverflowPoints + int64_t{PointsPerLevel} * Levels) return Cell::NotReached;
    if (charLevel > 0 && charLevel < ClaimMinLevel) return Cell::LowLevel;
    return Cell::Claimable;
}

int ZqPass::Claimable(int charLevel) const {
    if (!Known || !Enabled) return 0;
    int count = 0;
    for (const Season* s : {&Current, &Previous}) {
        if (s->Id == 0) continue;
        for (int level = 1; level <= Levels; ++level) {
            for (const int branch : {BranchFree, BranchPremium}) {
                if (CellOf(s, level, branch, charLevel) == Cell::Claimable) ++count;
            }
        }
        for (int n = 1; n <= OverflowMax; ++n) {
            if (ChestOf(s, n, charLevel) == Cell::Claimable) ++count;
        }
    }
    return count;
}

bool ZqPass::TicketOffered() const {
    return Known && Enabled && PremiumMode == 2 && HasCurrent() && TicketPrice > 0 && !PremiumOpen;
}

namespace {

template <WireRecord T>
Bytes BodyOf(const T& record) {
    const auto bytes = EncodeRecord(record);
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace

Bytes ZqPass::QueryBody(uint32_t hash) {
    return BodyOf(pass_query{.byVersion = Ver, .dwTableHash = hash});
}

Bytes ZqPass::ClaimBody(int branch, int level, uint32_t season) {
    if (branch == BranchTicket || branch == BranchAll) {
        // These two requests name no single cell, so a level passed in is dropped.
        level = 0;
    } else if (branch < 0 || branch > BranchChest || level < 1 || level > MaxLevels) {
        // An empty body marks an invalid request. The range check must precede the narrowing cast,
        // which would turn branch -1 into 255, the value of BranchAll.
        return {};
    }
    return BodyOf(pass_claim{.byVersion = Ver,
                             .byBranch = static_cast<uint8_t>(branch),
                             .wLevel = static_cast<uint16_t>(level),
                             .dwSeason = season});
}

// The clock travels through the temporary and back, so it survives. The other members return to
// their defaults, including a ClaimMinLevel of 30 and an empty table map.
void ZqPass::Reset() {
    *this = ZqPass(std::move(_now));
}

}  // namespace zq
