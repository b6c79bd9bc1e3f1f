#include "Game/Daily/ZqDaily.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"

namespace zq {

std::function<std::string(uint8_t, uint16_t)> ZqDaily::ItemName = [](uint8_t table, uint16_t index) {
    const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
    return item != nullptr ? item->Name() : std::string();
};

std::function<std::string(uint16_t)> ZqDaily::MonsterName = [](uint16_t record) {
    const MonsterEntry* monster = ZqTables::Monster(record);
    return monster != nullptr ? ZqLang::Data(monster->name) : std::string();
};

bool ZqDaily::StateShape(ByteView body) {
    return (body.size() == StateSize && body[0] == 3) || (body.size() == StateSizeV2 && body[0] == 2);
}

bool ZqDaily::ParseState(ByteView body, StateMsg& m) {
    m = {};
    if (!StateShape(body)) return false;
    const bool grid = body.size() == StateSize;
    const ByteReader in(body);
    if (in.U8At(1) > (grid ? 3 : 2) || in.U8At(grid ? 23 : 14) != Tasks) return false;
    StateMsg r{.Ver = in.U8At(0),
               .Event = in.U8At(1),
               .Result = in.U8At(2),
               .Task = in.U8At(3),
               .Bonus = in.U8At(5),
               .HuntAbove = 10,
               .Enabled = in.U8At(4) != 0,
               .ResetIn = in.U32At(6),
               .Coin = in.U32At(10),
               .Points = PointsUnknown};
    if (grid) {
        r.Points = in.U32At(14);
        r.Scope = in.U8At(18);
        r.ReplaceLeft = in.U8At(19);
        r.BoardLevel = in.U8At(20);
        r.HuntBelow = in.I8At(21);
        r.HuntAbove = in.I8At(22);
    }
    for (int slot = 0; slot < Tasks; ++slot) {
        Entry& e = r.E[slot];
        if (grid) {
            const size_t at = HeaderSize + EntrySize * slot;
            e = {.Kind = in.U8At(at),
                 .State = in.U8At(at + 1),
                 .MinLevel = static_cast<uint8_t>(slot == 0 ? 1 : r.BoardLevel),
                 .Flags = in.U8At(at + 19),
                 .ArgTable = in.U8At(at + 8),
                 .Progress = in.U16At(at + 2),
                 .Target = in.U16At(at + 4),
                 .ExpBp = in.U16At(at + 13),
                 .Arg = in.U16At(at + 9),
                 .Points = in.U16At(at + 11),
                 .Money = in.U32At(at + 15)};
        } else {
            const size_t at = HeaderSizeV2 + EntrySizeV2 * slot;
            e = {.Kind = in.U8At(at),
                 .State = in.U8At(at + 1),
                 .MinLevel = in.U8At(at + 6),
                 .Flags = static_cast<uint8_t>(in.U8At(at + 13) & FlagBonus),
                 .Progress = in.U16At(at + 2),
                 .Target = in.U16At(at + 4),
                 .ExpBp = in.U16At(at + 7),
                 .Money = in.U32At(at + 9)};
        }
    }
    m = r;
    return true;
}

bool ZqDaily::OnState(ByteView body, StateMsg& m) {
    if (!ParseState(body, m)) return false;
    Known = true;
    Enabled = m.Enabled;
    Version = m.Ver;
    BonusState = static_cast<Bonus>(m.Bonus);
    Coin = m.Coin;
    Points = m.Ver == 2 || m.Points == PointsUnknown ? -1 : int64_t{m.Points};
    Scope = m.Scope;
    ReplaceLeft = m.ReplaceLeft;
    BoardLevel = m.BoardLevel;
    HuntBelow = m.HuntBelow;
    HuntAbove = m.HuntAbove;
    Entries = m.E;
    _resetAt = Clock() + m.ResetIn;
    return true;
}

std::optional<ZqDaily::Entry> ZqDaily::Slot(int n) const {
    if (n < 1 || n > Tasks) return std::nullopt;
    return Entries[n - 1];
}

int ZqDaily::Claimable() const {
    const auto done = std::ranges::count_if(Entries, [](const Entry& e) { return e.St() == TaskState::Done; });
    return static_cast<int>(done) + (BonusState == Bonus::Ready ? 1 : 0);
}

double ZqDaily::ResetIn() const {
    return std::max(0.0, _resetAt - Clock());
}

Bytes ZqDaily::ClaimBody(int slot) {
    if (slot < 0 || slot > Tasks) return {};
    return {Ver, static_cast<uint8_t>(slot)};
}

Bytes ZqDaily::ReplaceBody(int slot) {
    if (slot < 2 || slot > Tasks) return {};
    return {Ver, static_cast<uint8_t>(slot)};
}

void ZqDaily::Reset() {
    *this = ZqDaily(std::move(_now));
}

}  // namespace zq
