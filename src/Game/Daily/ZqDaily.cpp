/*
 * Decodes the daily board message in its two forms, keeps the last accepted one as the session's
 * state, and builds the request bodies. ParseState has StateShape settle size and version, then
 * GridState or ShortState brings the record to the common StateMsg, which OnState copies into the
 * members. A refused message leaves those members untouched. Slot, Claimable and ResetIn answer
 * from them afterwards.
 */
#include "Game/Daily/ZqDaily.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DailyRecords.h"
#include "Protocol/Records/ServiceRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {

// An unknown item gives an empty name, which the goal texts turn into "?"; MonsterName below does
// the same.
std::function<std::string(uint8_t, uint16_t)> ZqDaily::ItemName = [](uint8_t table, uint16_t index) {
    const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
    return item != nullptr ? item->Name() : std::string();
};

std::function<std::string(uint16_t)> ZqDaily::MonsterName = [](uint16_t record) {
    const MonsterEntry* monster = ZqTables::Monster(record);
    return monster != nullptr ? ZqLang::Data(monster->name) : std::string();
};

// Ties the sizes written by hand in the header, 124 and 85, to the record layouts, so that a
// change on one side alone stops the build.
static_assert(ZqDaily::StateSize == WireSize<daily_state> && ZqDaily::StateSizeV2 == WireSize<daily_state_v2>);

bool ZqDaily::StateShape(ByteView body) {
    // The entry allows the two forms; the version tells which of them came.
    if (!ZqMessages::Fits(Op::daily_state, false, body)) return false;
    // Version is read through the newer record whichever form came, so it must keep the same place
    // in both.
    const uint8_t version = ZqWire::Read<daily_state>(body).Version;
    return body.size() == WireSize<daily_state> ? version == 3 : version == 2;
}

namespace {

/// What both forms of the board begin with.
template <class State>
ZqDaily::StateMsg Head(const State& state) {
    return {.Ver = state.Version,
            .Event = state.Event,
            .Result = state.Result,
            .Task = state.Task,
            .Bonus = state.Bonus,
            .Enabled = state.Enabled != 0,
            .ResetIn = state.ResetIn,
            .Coin = state.BonusCredits};
}

ZqDaily::StateMsg GridState(const daily_state& state) {
    ZqDaily::StateMsg r = Head(state);
    r.Points = state.PassPoints;
    r.HuntAbove = state.HuntAbove;
    r.Scope = state.Scope;
    r.ReplaceLeft = state.ReplacementsLeft;
    r.BoardLevel = state.BoardLevel;
    r.HuntBelow = state.HuntBelow;
    // The newer form carries no level for each task: the first slot gets 1 and the others
    // BoardLevel, which must therefore be set before this loop.
    for (int slot = 0; slot < ZqDaily::Tasks; ++slot) {
        const daily_state___task& task = state.Entries[slot];
        r.E[slot] = {.Kind = task.Kind,
                     .State = task.State,
                     .MinLevel = static_cast<uint8_t>(slot == 0 ? 1 : r.BoardLevel),
                     .Flags = task.Flags,
                     .ArgTable = task.ArgTable,
                     .Progress = task.Progress,
                     .Target = task.Target,
                     .ExpBp = task.Exp,
                     .Arg = task.Arg,
                     .Points = task.PassPoints,
                     .Money = task.Rizazi};
    }
    return r;
}

ZqDaily::StateMsg ShortState(const daily_state_v2& state) {
    ZqDaily::StateMsg r = Head(state);
    // The older form has no points, and OnState turns this mark into -1.
    r.Points = ZqDaily::PointsUnknown;
    r.HuntAbove = 10;
    for (int slot = 0; slot < ZqDaily::Tasks; ++slot) {
        const daily_state_v2___task& task = state.Entries[slot];
        // Only the bonus bit is kept, so flags of 7 become 1, and Replaceable and ByAccount stay
        // false on this board. ArgTable keeps its default of 255.
        r.E[slot] = {.Kind = task.Kind,
                     .State = task.State,
                     .MinLevel = task.MinLevel,
                     .Flags = static_cast<uint8_t>(task.Flags & ZqDaily::FlagBonus),
                     .Progress = task.Progress,
                     .Target = task.Target,
                     .ExpBp = task.Exp,
                     .Money = task.Rizazi};
    }
    return r;
}

}  // namespace

bool ZqDaily::ParseState(ByteView body, StateMsg& m) {
    // Cleared first, so a refused body leaves an empty message and not the previous one.
    m = {};
    if (!StateShape(body)) return false;
    if (body.size() == WireSize<daily_state>) {
        const auto state = ZqWire::Read<daily_state>(body);
        // Event 3, ReplaceAnswer, is accepted in the newer form only; the older one stops at 2.
        if (state.Event > 3 || state.Count != Tasks) return false;
        m = GridState(state);
    } else {
        const auto state = ZqWire::Read<daily_state_v2>(body);
        if (state.Event > 2 || state.Count != Tasks) return false;
        m = ShortState(state);
    }
    return true;
}

bool ZqDaily::OnState(ByteView body, StateMsg& m) {
    if (!ParseState(body, m)) return false;
    Known = true;
    Enabled = m.Enabled;
    Version = m.Ver;
    BonusState = static_cast<Bonus>(m.Bonus);
    Coin = m.Coin;
    // The wider signed type keeps -1 apart from every count that the message can carry.
    Points = m.Ver == 2 || m.Points == PointsUnknown ? -1 : int64_t{m.Points};
    Scope = m.Scope;
    ReplaceLeft = m.ReplaceLeft;
    BoardLevel = m.BoardLevel;
    HuntBelow = m.HuntBelow;
    HuntAbove = m.HuntAbove;
    Entries = m.E;
    // The message gives seconds left, stored here as a moment on the local clock: 3600 received at
    // 100 gives 3700, so ResetIn returns 3540 at 160.
    _resetAt = Clock() + m.ResetIn;
    return true;
}

std::optional<ZqDaily::Entry> ZqDaily::Slot(int n) const {
    if (n < 1 || n > Tasks) return std::nullopt;
    // This is a copy, so a later state message does not change it.
    return Entries[n - 1];
}

int ZqDaily::Claimable() const {
    const auto done = std::ranges::count_if(Entries, [](const Entry& e) { return e.St() == TaskState::Done; });
    // Two finished tasks and a ready bonus count as 3.
    return static_cast<int>(done) + (BonusState == Bonus::Ready ? 1 : 0);
}

double ZqDaily::ResetIn() const {
    return std::max(0.0, _resetAt - Clock());
}

Bytes ZqDaily::QueryBody() {
    // Ver is the version of the requests, separate from the 2 or 3 that a state message carries.
    const auto body = EncodeRecord(daily_query{.byVersion = Ver});
    return Bytes(body.begin(), body.end());
}

Bytes ZqDaily::ClaimBody(int slot) {
    // The check must precede the cast to a byte, where 258 would turn into slot 2.
    if (slot < 0 || slot > Tasks) return {};
    const auto body = EncodeRecord(daily_claim{.byVersion = Ver, .bySlot = static_cast<uint8_t>(slot)});
    return Bytes(body.begin(), body.end());
}

Bytes ZqDaily::ReplaceBody(int slot) {
    if (slot < 2 || slot > Tasks) return {};
    const auto body = EncodeRecord(daily_replace{.byVersion = Ver, .bySlot = static_cast<uint8_t>(slot)});
    return Bytes(body.begin(), body.end());
}

// Everything returns to its default, Known included, and only the clock is carried over; the
// static lookups and VoteUrl are not touched.
void ZqDaily::Reset() {
    *this = ZqDaily(std::move(_now));
}

}  // namespace zq
