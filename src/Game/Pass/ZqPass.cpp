#include "Game/Pass/ZqPass.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"

namespace zq {

std::function<std::string(uint8_t, uint16_t)> ZqPass::ItemName = [](uint8_t table, uint16_t index) {
    const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
    return item != nullptr ? item->Name() : std::string();
};

bool ZqPass::Season::Bit(std::span<const uint8_t> bytes, size_t start, int level) {
    if (level < 1 || level > MaxLevels) return false;
    const size_t at = start + static_cast<size_t>(level - 1) / 8;
    return at < bytes.size() && (bytes[at] >> ((level - 1) % 8) & 1) != 0;
}

bool ZqPass::Season::IsClaimed(int branch, int level) const {
    if (branch == BranchFree) return Bit(Claimed, 0, level);
    if (branch == BranchPremium) return Bit(Claimed, 16, level);
    return false;
}

bool ZqPass::ParseState(ByteView body, StateMsg& m) {
    m = {};
    if (!StateShape(body) || body[1] > 3) return false;
    const ByteReader in(body);
    m.Ver = in.U8At(0);
    m.Event = in.U8At(1);
    m.Result = in.U8At(2);
    m.Branch = in.U8At(3);
    m.Level = in.U16At(4);
    m.Enabled = in.U8At(6) != 0;
    m.PremiumMode = in.U8At(7);
    m.Premium = in.U8At(8) != 0;
    m.Retro = in.U8At(9) != 0;
    m.Scope = in.U8At(10);
    m.ClaimMinLevel = in.U8At(11);
    m.Levels = in.U16At(12);
    m.PointsPerLevel = in.U16At(14);
    m.OverflowPoints = in.U16At(16);
    m.OverflowMax = in.U8At(18);
    m.TicketPrice = in.U32At(20);
    m.RewardHash = in.U32At(24);
    for (size_t season = 0; season < 2; ++season) {
        const size_t at = HeaderSize + SeasonSize * season;
        SeasonMsg& s = m.S[season];
        s.Id = in.U32At(at);
        s.TimeLeft = in.U32At(at + 4);
        s.Points = in.U32At(at + 8);
        s.ChestsClaimed = in.U8At(at + 12);
        std::ranges::copy(in.ViewAt(at + 13, 16), s.PremiumAt.begin());
        std::ranges::copy(in.ViewAt(at + 29, 32), s.Claimed.begin());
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
        to.Points = from.Id == 0 || from.Points == PointsUnknown ? -1 : int64_t{from.Points};
        to.ChestsClaimed = from.ChestsClaimed;
        to.PremiumAt = from.PremiumAt;
        to.Claimed = from.Claimed;
        to.EndsAt = now + from.TimeLeft;
    }
    std::erase_if(_tables, [&](const auto& table) { return table.first != Current.Id && table.first != Previous.Id; });
    return true;
}

bool ZqPass::RewardsShape(ByteView body) {
    return body.size() >= RewardsHeader && body[0] == Ver && body[11] <= RewardsPerPart &&
           body.size() == RewardsHeader + RewardSize * body[11] && body[9] < body[10];
}

bool ZqPass::ParseRewards(ByteView body, RewardsMsg& m) {
    m = {};
    if (!RewardsShape(body)) return false;
    const ByteReader in(body);
    m.Ver = in.U8At(0);
    m.Season = in.U32At(1);
    m.Hash = in.U32At(5);
    m.Part = in.U8At(9);
    m.Parts = in.U8At(10);
    m.N = in.U8At(11);
    for (size_t n = 0; n < m.N; ++n) {
        const size_t at = RewardsHeader + RewardSize * n;
        m.E.push_back({.Level = in.U16At(at),
                       .Index = in.U16At(at + 5),
                       .LendDays = in.U16At(at + 11),
                       .Branch = in.U8At(at + 2),
                       .Kind = in.U8At(at + 3),
                       .Table = in.U8At(at + 4),
                       .Amount = in.U32At(at + 7)});
    }
    return true;
}

bool ZqPass::OnRewards(ByteView body, RewardsMsg& m) {
    if (!ParseRewards(body, m)) return false;
    if (m.Season == 0) return true;
    return _tables[m.Season].Add(m.Hash, m.Part, m.Parts, m.E);
}

double ZqPass::TimeLeft(const Season* s) const {
    return s == nullptr || s->Id == 0 ? 0.0 : std::max(0.0, s->EndsAt - Clock());
}

int64_t ZqPass::LevelOf(int64_t points) const {
    if (points < 0 || PointsPerLevel <= 0) return 0;
    return std::min<int64_t>(Levels, points / PointsPerLevel);
}

int64_t ZqPass::ChestsOf(int64_t points) const {
    const int64_t top = int64_t{Levels} * PointsPerLevel;
    if (OverflowPoints <= 0 || OverflowMax <= 0 || points < top) return 0;
    return std::min<int64_t>(OverflowMax, (points - top) / OverflowPoints);
}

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
        if (r.Branch == branch && (branch == BranchChest || r.Level == level)) rewards.push_back(r);
    }
    return rewards;
}

bool ZqPass::HasReward(const Season& s, int level, int branch) const {
    return !TableReady(s.Id) || !Rewards(s.Id, level, branch).empty();
}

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
    if (charLevel > 0 && charLevel < ClaimMinLevel) return Cell::LowLevel;
    return Cell::Claimable;
}

ZqPass::Cell ZqPass::ChestOf(const Season* s, int n, int charLevel) const {
    if (s == nullptr || s->Id == 0 || OverflowPoints <= 0 || n < 1 || n > OverflowMax ||
        !HasReward(*s, 0, BranchChest)) {
        return Cell::NoReward;
    }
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

Bytes ZqPass::ClaimBody(int branch, int level, uint32_t season) {
    if (branch == BranchTicket || branch == BranchAll) {
        level = 0;
    } else if (branch < 0 || branch > BranchChest || level < 1 || level > MaxLevels) {
        return {};
    }
    return ByteWriter().U8(Ver).U8(static_cast<uint8_t>(branch)).U16(static_cast<uint16_t>(level)).U32(season).Take();
}

void ZqPass::Reset() {
    *this = ZqPass(std::move(_now));
}

}  // namespace zq
